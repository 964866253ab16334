#pragma once
// Our own PNG writer for true-colour pictures. Rows are filtered the way
// libpng does by default (each row takes the filter whose bytes, read as
// signed, sum to the least magnitude) and deflated in bands on several
// threads: each band starts with an empty window and ends on a byte boundary
// (a sync flush), so the bands join into one zlib stream that any reader
// inflates as usual, at nearly the size one deflate over the whole picture
// gives. Saving a photo-sized picture is the case this
// is for; libpng's single deflate keeps one core busy for seconds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qm::kit {

// PNG filter types.
enum class PngFilter : uint8_t
{
    None = 0,
    Sub = 1,
    Up = 2,
    Average = 3,
    Paeth = 4
};

// Fills out with row `row` (0 = top) of the picture: width * channels bytes,
// RGB or RGBA. Called from several threads at once.
using PngRowSource = std::function<void(int row, uint8_t* out)>;

struct PngPicture
{
    int width = 0;
    int height = 0;
    int channels = 3; // 3: RGB, 4: RGBA, 8 bits each
    PngRowSource rows;
};

// Filters rows of `bytes` bytes, `bpp` bytes per pixel: out[0] the filter
// type, out[1 .. bytes] the row filtered with it. prev is the row above
// (nullptr on the first row). Holds the candidates' rows; one per thread.
class PngRowFilter
{
public:
    PngRowFilter(size_t bytes, int bpp);
    void filter(const uint8_t* row, const uint8_t* prev, uint8_t* out);

private:
    size_t m_bytes;
    size_t m_bpp;
    std::vector<uint8_t> m_candidates;
    std::vector<uint8_t> m_zeros;
};

// How the work is split: threads <= 0 picks the count from the picture's
// size; bandBytes 0 picks the bands' size (about this many filtered bytes
// each, at least one row).
struct PngWriteSplit
{
    int threads = 0;
    size_t bandBytes = 0;
};

// The whole file (signature, IHDR, IDAT, IEND) appended to out. False when
// out of memory or the picture is empty or not 3 or 4 channels; out is then
// left as it was.
bool writePng(const PngPicture& picture, std::vector<uint8_t>& out, const PngWriteSplit& split = {});

} // namespace qm::kit

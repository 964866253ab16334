/*
 * Checks the PNG writer by having libpng read its files back. makePicture builds a picture of a
 * chosen content, source wraps it as the row callback writePng pulls from, and readWithLibpng
 * returns the decoded bytes for comparison. The tests vary threads and band sizes, since joins
 * between separately compressed bands must not show in the pixels and should cost little size. The
 * filter choice and the refusal of bad pictures are tested apart.
 */
#include "platform/image/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture
{
    int width;
    int height;
    int channels;
    std::vector<uint8_t> bytes; // top-down rows
};

enum class Content
{
    Smooth,
    Noise,
    Flat
};

Picture makePicture(int w, int h, int channels, Content content)
{
    Picture p{w, h, channels, std::vector<uint8_t>(static_cast<size_t>(w) * h * channels)};
    uint32_t state = 777;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // Taken from the top byte, because the low bits of such a generator repeat after
                // few steps.
                state = state * 1103515245u + 12345u;
                const int noise = static_cast<int>(state >> 24);
                int v = 90;
                if (content == Content::Smooth)
                    v = x / 3 + y / 5 * (c + 1) + (noise & 3);
                else if (content == Content::Noise)
                    v = noise;
                // Values wrap at 256: in the 1200-pixel row x / 3 reaches 399, which puts a few
                // hard edges into the smooth content.
                p.bytes[(static_cast<size_t>(y) * w + x) * channels + c] = static_cast<uint8_t>(v);
            }
    return p;
}

// The callback keeps a reference to p, so the Picture must outlive the result. It reads p without
// changing it, so rows can be asked for in any order.
qm::kit::PngPicture source(const Picture& p)
{
    qm::kit::PngPicture s;
    s.width = p.width;
    s.height = p.height;
    s.channels = p.channels;
    s.rows = [&p](int row, uint8_t* out) {
        const size_t n = static_cast<size_t>(p.width) * p.channels;
        std::memcpy(out, p.bytes.data() + static_cast<size_t>(row) * n, n);
    };
    return s;
}

// The file read by libpng itself; empty with the message on failure.
std::vector<uint8_t> readWithLibpng(const std::vector<uint8_t>& file, int channels, std::string& message)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        message = image.message;
        return {};
    }
    // The format has to be set between the two read calls, and before PNG_IMAGE_SIZE, which works
    // out the buffer size from it.
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        message = image.message;
        return {};
    }
    return pixels;
}

TEST(PngWriter, LibpngReadsEverySplitBackBitForBit)
{
    // One-row bands put a join after every row, at every bit offset the
    // deflater ends on; noise makes stored blocks, flat rows tiny ones.
    struct Case
    {
        const char* name;
        int w, h, channels;
        Content content;
        int threads;
        size_t bandBytes;
    };
    // A bandBytes of 1 is less than any row here, so a band ends after each one. 5000 bytes
    // against rows of 513 * 4 = 2052 gives bands of a few rows.
    const Case cases[] = {
        {"one pixel", 1, 1, 3, Content::Smooth, 0, 0},
        {"rgba, one band", 37, 23, 4, Content::Smooth, 1, 0},
        {"smooth, a band per row", 301, 97, 3, Content::Smooth, 3, 1},
        {"noise, a band per row", 257, 64, 3, Content::Noise, 4, 1},
        {"flat rgba, a band per row", 64, 80, 4, Content::Flat, 2, 1},
        {"smooth rgba, bands of a few rows", 513, 129, 4, Content::Smooth, 8, 5000},
        {"smooth, automatic split", 1200, 800, 3, Content::Smooth, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture p = makePicture(c.w, c.h, c.channels, c.content);
        std::vector<uint8_t> file;
        ASSERT_TRUE(qm::kit::writePng(source(p), file, {c.threads, c.bandBytes}));
        std::string message;
        const std::vector<uint8_t> back = readWithLibpng(file, c.channels, message);
        ASSERT_FALSE(back.empty()) << message;
        EXPECT_EQ(back, p.bytes);
    }
}

TEST(PngWriter, SplittingCostsLittleSize)
{
    const Picture p = makePicture(800, 600, 3, Content::Smooth);
    std::vector<uint8_t> whole, split;
    // The pixels take 800 * 600 * 3 = 1440000 bytes, far below 64 MiB, so this file is one band.
    // The second limit of 200000 forces several.
    ASSERT_TRUE(qm::kit::writePng(source(p), whole, {1, size_t{64} << 20}));
    ASSERT_TRUE(qm::kit::writePng(source(p), split, {4, 200000}));
    EXPECT_LT(static_cast<double>(split.size()), 1.02 * static_cast<double>(whole.size()));
}

TEST(PngWriter, RowsTakeTheFilterWithTheLeastSum)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> row, above; // above empty: the first row
        int bpp;
        qm::kit::PngFilter expected;
    };
    // The sums behind two cases, with each difference taken by its size. The ramp leaves 10 six
    // times with Sub, 60 in all, against 210 unfiltered. The mean case leaves 30, 0, 0, 5 with
    // Average, 35 in all, just below the 40 that Paeth leaves.
    const Case cases[] = {
        {"zeros stay unfiltered (ties keep the earlier)", {0, 0, 0, 0}, {}, 1, qm::kit::PngFilter::None},
        {"a ramp takes its left neighbour", {10, 20, 30, 40, 50, 60}, {}, 1, qm::kit::PngFilter::Sub},
        {"a repeated row takes the row above",
         {200, 17, 99, 3, 250, 128},
         {200, 17, 99, 3, 250, 128},
         3,
         qm::kit::PngFilter::Up},
        {"the mean of left and above", {100, 140, 180, 220}, {140, 180, 220, 250}, 1, qm::kit::PngFilter::Average},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qm::kit::PngRowFilter filter(c.row.size(), c.bpp);
        // One byte longer than the row: the filter's number comes first, then the filtered bytes.
        std::vector<uint8_t> out(c.row.size() + 1);
        filter.filter(c.row.data(), c.above.empty() ? nullptr : c.above.data(), out.data());
        EXPECT_EQ(out[0], static_cast<uint8_t>(c.expected));
    }
}

TEST(PngWriter, RefusesWhatItCannotWriteAndLeavesOutAsItWas)
{
    const Picture p = makePicture(4, 4, 3, Content::Smooth);
    // Each bad picture differs from a good one in a single field, so the refusal can have just
    // that cause.
    qm::kit::PngPicture empty = source(p);
    empty.width = 0;
    qm::kit::PngPicture twoChannels = source(p);
    twoChannels.channels = 2;
    qm::kit::PngPicture noRows = source(p);
    noRows.rows = nullptr;
    for (const qm::kit::PngPicture* bad : {&empty, &twoChannels, &noRows}) {
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(qm::kit::writePng(*bad, out));
        EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    }
}

} // namespace

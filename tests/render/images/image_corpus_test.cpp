// Files written by other programs (tests/data/images/make_corpus.sh), read
// through the image door and compared with each writer's own decode; every
// one of them cut short must be refused; headers that claim a huge picture
// in a small file are refused from the header.
#include "render/images/image_file.h"

#include "geometry/raster/pixel_buffer.h"
#include "render/images/picture_cache.h"
#include "render/material/material_fill.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

std::string corpusFile(const std::string& name)
{
    return std::string(QM_TEST_DATA_DIR) + "/images/" + name;
}

struct Decoded
{
    int open = 0;
    int read = 0;
    int32_t width = 0, height = 0;
    Pixels pixels;
};

// The picture as the door reads it into the caller's pixels, or whole for a
// paint object of its own (ReadPicture).
Decoded readThroughTheDoor(const std::string& path, bool forAPaintObject = false)
{
    Decoded d;
    CImageFile file;
    d.open = file.Open(path);
    int32_t x = 0, y = 0;
    if (!d.open || !file.GetInfo(x, y, d.width, d.height))
        return d;
    if (forAPaintObject) {
        CPixelBuffer pixels;
        d.read = file.ReadPicture(pixels);
        if (d.read)
            d.pixels.assign(pixels.Data(), pixels.Data() + pixels.PixelCount());
        return d;
    }
    d.pixels.assign(size_t(d.width) * size_t(d.height), 0xDEADBEEFu);
    d.read = file.ReadPixels(d.pixels.data(), d.width, d.height);
    return d;
}

struct Case
{
    const char* file;
    int tolerance; // largest channel difference to the writer's decode
    bool alpha;    // the writer's decode carries alpha we must match
};

// Every variant each writer produces that the corpus holds.
const Case kCases[] = {
    {"bmp24_im.bmp", 0, false},         {"bmp24_netpbm.bmp", 0, false},      {"bmp4_netpbm.bmp", 0, false},
    {"bmp8_netpbm.bmp", 0, false},      {"bmp8_rle_im.bmp", 0, false},       {"bmp_os2_netpbm.bmp", 0, false},
    {"bmp_os2_im.bmp", 0, false},       {"bmp16_565_im.bmp", 1, false},      {"bmp16_555_im.bmp", 1, false},
    {"bmp32_alpha_im.bmp", 0, true},    {"bmp32_zero_alpha.bmp", 0, false},  {"tga24_im.tga", 0, false},
    {"tga32_im.tga", 0, true},          {"tga32_rle_im.tga", 0, true},       {"tga24_rle_netpbm.tga", 0, false},
    {"tga8_cmap_netpbm.tga", 0, false}, {"psd_rgb_im.psd", 0, false},        {"psd_rgba_im.psd", 0, true},
    {"psd_rgba_raw_im.psd", 0, true},   {"psd_cmyk_im.psd", 1, false},       {"psd_indexed_im.psd", 0, false},
    {"psd_grey_im.psd", 0, false},      {"psd_rgb16_im.psd", 1, false},      {"psd_bitmap_im.psd", 0, false},
    {"jpeg_baseline.jpg", 2, false},    {"jpeg_progressive.jpeg", 2, false}, {"jpeg_grey.jpg", 2, false},
    {"jpeg_orient3.jpg", 2, false},     {"jpeg_orient6.jpg", 2, false},      {"jpeg_orient8.jpg", 2, false},
    {"tiff_none.tif", 0, false},        {"tiff_lzw.tiff", 0, false},         {"tiff_packbits.tif", 0, false},
    {"tiff_zip.tif", 0, false},         {"tiff_palette_im.tif", 0, false},   {"tiff_orient5.tif", 0, false},
    {"tiff_orient6.tif", 0, false},     {"gif_netpbm.gif", 0, true},         {"png_alpha_netpbm.png", 0, true},
    {"png_alpha_im.png", 0, true},      {"pcx8_netpbm.pcx", 0, false},       {"pcx24_netpbm.pcx", 0, false},
    {"ico_netpbm.ico", 0, true},        {"wbmp_netpbm.wbmp", 0, false},
};

class ImageCorpus : public testing::Test
{
protected:
    void SetUp() override { GetPictureCache().clear(); }
};

} // namespace

TEST_F(ImageCorpus, EveryFileOpensAsItsWriterDecodesIt)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const Decoded d = readThroughTheDoor(corpusFile(c.file));
        ASSERT_EQ(d.open, 1);
        ASSERT_EQ(d.read, 1);
        const Bytes ref = qm::test::readFileBytes(corpusFile(std::string(c.file) + ".rgba"));
        ASSERT_EQ(ref.size(), d.pixels.size() * 4) << d.width << " x " << d.height;
        int worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < d.pixels.size(); ++i) {
            const uint32_t p = d.pixels[i];
            const uint8_t* r = ref.data() + 4 * i;
            // Colours under full transparency are free; alpha is compared
            // where the writer's decode has it, else ours must be opaque.
            const int alpha = c.alpha ? r[3] : 255;
            int diff = std::abs(int(p >> 24) - alpha);
            if (alpha != 0) {
                diff = std::max({diff, std::abs(int((p >> 16) & 0xFF) - r[0]), std::abs(int((p >> 8) & 0xFF) - r[1]),
                                 std::abs(int(p & 0xFF) - r[2])});
            }
            if (diff > worst) {
                worst = diff;
                worstAt = i;
            }
        }
        EXPECT_LE(worst, c.tolerance) << "at pixel " << worstAt % size_t(d.width) << ", " << worstAt / size_t(d.width);
    }
}

// A paint object's picture is the door's, pixel for pixel, and a preview is
// the door's picture scaled down; a JPEG's preview, decoded at a reduced
// size first (libjpeg keeps only the coarser frequencies of each block),
// stays close to it and turned the same way.
TEST_F(ImageCorpus, PaintObjectsAndPreviewsShowWhatTheDoorReads)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const std::string path = corpusFile(c.file);
        const Decoded door = readThroughTheDoor(path);
        ASSERT_EQ(door.read, 1);
        const Decoded whole = readThroughTheDoor(path, true);
        ASSERT_EQ(whole.read, 1);
        EXPECT_EQ(whole.pixels, door.pixels);

        const int32_t w = std::max(door.width / 3, 1), h = std::max(door.height / 3, 1);
        Pixels want(size_t(w) * size_t(h));
        qm::scaleImageArea(door.pixels.data(), door.width, door.height, want.data(), w, h);
        CImageFile file;
        ASSERT_EQ(file.Open(path), 1);
        Pixels preview(want.size(), 0xDEADBEEFu);
        ASSERT_EQ(file.ReadScaled(preview.data(), w, h), 1);
        const bool reduced = file.kind() == qm::kImageKindJpeg;
        int worst = 0;
        for (size_t i = 0; i < want.size(); ++i)
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((preview[i] >> shift) & 0xFF) - int((want[i] >> shift) & 0xFF)));
        EXPECT_LE(worst, reduced ? 20 : 0);
    }
}

TEST_F(ImageCorpus, TurnedPhotosOpenUpright)
{
    // The stored picture is 24 x 16; orientations 5 to 8 swap the sides.
    for (const char* name : {"jpeg_orient6.jpg", "jpeg_orient8.jpg", "tiff_orient5.tif", "tiff_orient6.tif"}) {
        SCOPED_TRACE(name);
        const Decoded d = readThroughTheDoor(corpusFile(name));
        ASSERT_EQ(d.read, 1);
        EXPECT_EQ(d.width, 16);
        EXPECT_EQ(d.height, 24);
    }
}

TEST_F(ImageCorpus, MetafilesOpenAtTheirOwnSizeWithTheirDrawing)
{
    struct Meta
    {
        const char* file;
        int width, height;
    };
    // Inkscape's export of a 120 x 80 drawing: a red square on the left, a
    // blue disc on the right, a green line along the bottom.
    for (const Meta& m : {Meta{"meta_inkscape.wmf", 120, 80}, Meta{"meta_inkscape.emf", 121, 83}}) {
        SCOPED_TRACE(m.file);
        const Decoded d = readThroughTheDoor(corpusFile(m.file));
        ASSERT_EQ(d.open, 1);
        EXPECT_EQ(d.width, m.width);
        EXPECT_EQ(d.height, m.height);
        ASSERT_EQ(d.read, 1);
        // Opaque pixels of each colour, counted in the part of the picture
        // where the drawing has it.
        auto count = [&](uint32_t colour, double x0, double y0, double x1, double y1) {
            int n = 0;
            for (int32_t y = int32_t(y0 * d.height); y < int32_t(y1 * d.height); ++y)
                for (int32_t x = int32_t(x0 * d.width); x < int32_t(x1 * d.width); ++x)
                    n += d.pixels[size_t(y) * size_t(d.width) + size_t(x)] == (0xFF000000u | colour);
            return n;
        };
        const int area = d.width * d.height;
        EXPECT_GT(count(0xFF0000u, 0, 0, 0.5, 0.75), area / 8);
        EXPECT_GT(count(0x0000FFu, 0.5, 0, 1, 1), area / 8);
        EXPECT_GT(count(0x009900u, 0, 0.75, 1, 1), area / 40);
        EXPECT_EQ(count(0xFF0000u, 0.5, 0, 1, 1) + count(0x0000FFu, 0, 0, 0.5, 1), 0);
    }
}

// Opens the file in a child process that cannot see libwmf's fonts (an empty
// folder mounted over theirs in a mount namespace of its own), as on a
// machine without fonts-urw-base35. The child's open result and error text;
// nullopt when this machine cannot make the namespace (not root).
std::optional<std::pair<int, std::string>> openWithoutWmfFonts(const std::string& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const char* fonts = "/usr/share/fonts/type1/urw-base35";
        std::string answer = "skip";
        if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            (!std::filesystem::exists(fonts) || mount("none", fonts, "tmpfs", 0, nullptr) == 0)) {
            CImageFile file;
            const int open = file.Open(path);
            answer = std::to_string(open) + file.error();
        }
        const ssize_t written = write(pipeEnds[1], answer.data(), answer.size());
        _exit(written == ssize_t(answer.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (answer.empty() || answer == "skip")
        return std::nullopt;
    return std::make_pair(answer[0] - '0', answer.substr(1));
}

TEST_F(ImageCorpus, WithoutItsFontsTheWmfReaderSaysSo)
{
    const auto answer = openWithoutWmfFonts(corpusFile("meta_inkscape.wmf"));
    if (!answer)
        GTEST_SKIP() << "no mount namespace here (needs root)";
    EXPECT_EQ(answer->first, 0);
    EXPECT_NE(answer->second.find("fonts-urw-base35"), std::string::npos) << answer->second;
    // The same file with the fonts in place opens: the text is about the
    // fonts, not about the file.
    CImageFile file;
    EXPECT_EQ(file.Open(corpusFile("meta_inkscape.wmf")), 1) << file.error();
}

TEST_F(ImageCorpus, CutFilesOfEveryFormatAreRefused)
{
    qm::test::TempDir dir;
    std::vector<std::string> files;
    for (const Case& c : kCases)
        files.push_back(c.file);
    files.push_back("meta_inkscape.wmf");
    files.push_back("meta_inkscape.emf");
    for (const std::string& name : files) {
        const Bytes whole = qm::test::readFileBytes(corpusFile(name));
        const Decoded intact = readThroughTheDoor(corpusFile(name));
        // Keep the extension: it chooses the reader.
        const std::string cutPath = dir.file("cut_" + name);
        for (double keep : {0.5, 0.9}) {
            SCOPED_TRACE(name + " cut to " + std::to_string(keep));
            GetPictureCache().clear();
            Bytes cut(whole.begin(), whole.begin() + long(double(whole.size()) * keep));
            qm::test::writeFileBytes(cutPath, cut);
            for (const Decoded& d : {readThroughTheDoor(cutPath), readThroughTheDoor(cutPath, true)}) {
                // Cut through its picture, a file is refused; cut only
                // through what comes after (tags, comments) it may open, as
                // it is.
                if (keep == 0.5) {
                    EXPECT_FALSE(d.open == 1 && d.read == 1) << "a cut file must not open as a picture";
                } else if (d.open == 1 && d.read == 1) {
                    EXPECT_EQ(d.pixels, intact.pixels) << "a cut file opened with other pixels";
                }
            }
        }
    }
}

TEST_F(ImageCorpus, HugeSizeInASmallFileIsRefusedFromTheHeader)
{
    // 16384 x 16384 declared in each format's header, with a few KB of data.
    // The address space is capped far below what decoding would allocate,
    // so an allocation of the declared size fails the test.
    qm::test::TempDir dir;
    auto put16 = [](Bytes& b, size_t at, uint32_t v, bool big) {
        b[at + (big ? 1 : 0)] = uint8_t(v);
        b[at + (big ? 0 : 1)] = uint8_t(v >> 8);
    };
    auto put32 = [&](Bytes& b, size_t at, uint32_t v, bool big) {
        put16(b, at + (big ? 2 : 0), v & 0xFFFF, big);
        put16(b, at + (big ? 0 : 2), v >> 16, big);
    };
    struct Huge
    {
        const char* file;
        void (*patch)(Bytes&);
    };
    static auto p16 = put16;
    static auto p32 = put32;
    const Huge cases[] = {
        {"bmp24_im.bmp", [](Bytes& b) { p32(b, 18, 16384, false), p32(b, 22, 16384, false); }},
        {"bmp8_rle_im.bmp", [](Bytes& b) { p32(b, 18, 16384, false), p32(b, 22, 16384, false); }},
        {"tga24_im.tga", [](Bytes& b) { p16(b, 12, 16384, false), p16(b, 14, 16384, false); }},
        {"tga32_rle_im.tga", [](Bytes& b) { p16(b, 12, 16384, false), p16(b, 14, 16384, false); }},
        {"psd_rgb_im.psd", [](Bytes& b) { p32(b, 14, 16384, true), p32(b, 18, 16384, true); }},
        {"png_alpha_netpbm.png", [](Bytes& b) { p32(b, 16, 16384, true), p32(b, 20, 16384, true); }},
        {"pcx24_netpbm.pcx",
         [](Bytes& b) { p16(b, 8, 16383, false), p16(b, 10, 16383, false), p16(b, 66, 16384, false); }},
        {"wbmp_netpbm.wbmp", [](Bytes& b) { b = {0, 0, 0x81, 0x80, 0x00, 0x81, 0x80, 0x00}, b.resize(4000, 0); }},
    };
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    const bool underSanitizer =
#if defined(__SANITIZE_ADDRESS__)
        true;
#else
        false;
#endif
    if (!underSanitizer) {
        rlimit capped = old;
        capped.rlim_cur = rlim_t(2) << 30; // far below the 1 GiB + kit copies a decode would take
        ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    }
    for (const Huge& h : cases) {
        SCOPED_TRACE(h.file);
        Bytes b = qm::test::readFileBytes(corpusFile(h.file));
        b.resize(std::max<size_t>(b.size(), 4000), 0);
        h.patch(b);
        const std::string path = dir.file(std::string("huge_") + h.file);
        qm::test::writeFileBytes(path, b);
        CImageFile file;
        EXPECT_EQ(file.Open(path), 0);
        EXPECT_NE(file.error(), "");
    }
    if (!underSanitizer)
        setrlimit(RLIMIT_AS, &old);
}

// The scanline flood fill and the region grow: hand-checked fixtures (4-
// connectivity, tolerance, the fill colour as a wall, the mask's alpha) and
// random pictures against a plain pixel-by-pixel form of the same search.
#include "geometry/raster/flood_fill.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One letter per pixel, rows separated by '|'.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> px;
};

uint32_t colorOf(char c)
{
    switch (c) {
    case 'a':
        return 0xFF808080u;
    case 'b':
        return 0xFF808090u; // 16 from a (blue)
    case 'c':
        return 0xFF8080A0u; // 32 from a
    case 'd':
        return 0x80808080u; // a at half alpha: 127 from a
    case 'F':
        return 0xFF00FF00u; // the fill colour of the fixtures
    default:
        return 0xFF000000u;
    }
}

Picture picture(const std::string& rows)
{
    Picture p;
    int x = 0;
    for (char c : rows) {
        if (c == '|') {
            p.width = x;
            x = 0;
            continue;
        }
        p.px.push_back(colorOf(c));
        ++x;
    }
    if (p.width == 0)
        p.width = x;
    p.height = static_cast<int>(p.px.size()) / p.width;
    return p;
}

// '#' where the pixel carries fill, '.' elsewhere.
std::string filledMap(const Picture& p, uint32_t fill)
{
    std::string out;
    for (int y = 0; y < p.height; ++y) {
        if (y)
            out += '|';
        for (int x = 0; x < p.width; ++x)
            out += p.px[static_cast<size_t>(y * p.width + x)] == fill ? '#' : '.';
    }
    return out;
}

// The search written out pixel by pixel on a working copy that takes the
// fill colour, as the fill has always been described.
void referenceFill(const std::vector<uint32_t>& source, std::vector<uint32_t>& dest, const uint8_t* mask, int w, int h,
                   int sx, int sy, uint32_t c, int tol)
{
    if (sx < 0 || sy < 0 || sx >= w || sy >= h)
        return;
    std::vector<uint32_t> test = source;
    const uint32_t s = test[static_cast<size_t>(sy * w + sx)];
    auto in = [&](uint32_t p) { return qm::colorDistance(p, s) <= tol; };
    auto paint = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y * w + x);
        test[i] = c;
        const uint32_t m = mask ? mask[i] : 255u;
        if (!m)
            return;
        dest[i] = c;
        if (m != 255u)
            dest[i] = (c & 0xFFFFFFu) | (((m * (c >> 24)) >> 8) << 24);
    };
    std::vector<std::pair<int, int>> stack{{sx, sy}};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        paint(x, y);
        int right = x;
        for (int i = x + 1; i < w && in(test[static_cast<size_t>(y * w + i)]); ++i) {
            paint(i, y);
            right = i;
        }
        int left = x;
        for (int i = x - 1; i >= 0 && in(test[static_cast<size_t>(y * w + i)]); --i) {
            paint(i, y);
            left = i;
        }
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            int i = left;
            while (i <= right) {
                auto open = [&](int col) {
                    const uint32_t p = test[static_cast<size_t>(ny * w + col)];
                    return p != c && in(p);
                };
                while (i <= right && !open(i))
                    ++i;
                if (i > right)
                    break;
                while (i <= right && open(i))
                    ++i;
                stack.emplace_back(i - 1, ny);
            }
        }
    }
}

std::string fillMap(const std::string& rows, int sx, int sy, int tol)
{
    Picture p = picture(rows);
    ScanlineFloodFill(p.px.data(), p.px.data(), nullptr, p.width, p.height, sx, sy, colorOf('F'), tol);
    return filledMap(p, colorOf('F'));
}

} // namespace

TEST(FloodFill, SpreadsThroughSidesOnlyWithinTheTolerance)
{
    struct Case
    {
        const char* rows;
        int sx, sy, tol;
        const char* expected;
    };
    const Case cases[] = {
        // Corners alone do not connect.
        {"aba|bab|aba", 0, 0, 0, "#..|...|..."},
        {"aba|bab|aba", 1, 1, 0, "...|.#.|..."},
        {"aba|bab|aba", 0, 0, 16, "###|###|###"},
        // Tolerance 0: all four channels equal, alpha included.
        {"aad|aba|caa", 0, 0, 0, "##.|#..|..."},
        {"aad|aba|caa", 0, 0, 16, "##.|###|.##"},
        {"aad|aba|caa", 0, 0, 32, "##.|###|###"},
        {"aad|aba|caa", 0, 0, 255, "###|###|###"},
        // A U-shaped region reached around its bend.
        {"acaca|acaca|aaaaa", 0, 0, 0, "#.#.#|#.#.#|#####"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillMap(c.rows, c.sx, c.sy, c.tol), c.expected) << c.rows << " tol " << c.tol;
}

TEST(FloodFill, PixelsOfTheFillColourWallTheRowsAboveAndBelow)
{
    // A full row of the fill colour stops even tolerance 255 from crossing.
    EXPECT_EQ(fillMap("aaa|FFF|aaa", 0, 0, 255), "###|###|...");
    // A fill colour within the tolerance of the seed ends and paints once.
    Picture p = picture("aab|aaa");
    const uint32_t nearFill = 0xFF808088u;
    ScanlineFloodFill(p.px.data(), p.px.data(), nullptr, p.width, p.height, 0, 0, nearFill, 16);
    EXPECT_EQ(filledMap(p, nearFill), "###|###");
}

TEST(FloodFill, TheMaskLimitsWhatIsWrittenNotWhereTheRegionGoes)
{
    Picture p = picture("aaaa|aaaa");
    const std::vector<uint32_t> before = p.px;
    // The region spreads through the masked-out left half into the right.
    const uint8_t mask[] = {0, 0, 255, 128, 0, 0, 64, 255};
    const uint32_t fill = 0xC8102030u;
    const qm::Rect r = ScanlineFloodFill(before.data(), p.px.data(), mask, 4, 2, 0, 0, fill, 0);
    EXPECT_EQ(r, (qm::Rect{0, 0, 4, 2}));
    const std::vector<uint32_t> expected = {before[0], before[1], fill,        0x64102030u,
                                            before[4], before[5], 0x32102030u, fill};
    EXPECT_EQ(p.px, expected);
}

TEST(FloodFill, ASeedOutsideChangesNothing)
{
    Picture p = picture("aa|aa");
    const std::vector<uint32_t> before = p.px;
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}})
        EXPECT_TRUE(ScanlineFloodFill(p.px.data(), p.px.data(), nullptr, 2, 2, x, y, 0xFFFFFFFFu, 255).isEmpty());
    std::vector<uint8_t> region(4, 0);
    EXPECT_TRUE(RegionGrowMask(p.px.data(), 2, 2, region.data(), 2, 0, 255).isEmpty());
    EXPECT_EQ(p.px, before);
    EXPECT_EQ(region, std::vector<uint8_t>(4, 0));
}

TEST(FloodFill, MatchesThePixelByPixelSearchOnRandomPictures)
{
    std::mt19937 rng(7);
    // Few colours close together, so that regions, tolerance edges and
    // pixels already of the fill colour all occur; widths across the
    // vector steps.
    const uint32_t palette[] = {0xFF808080u, 0xFF808090u, 0xFF8080A0u, 0xFF00FF00u, 0x80808080u, 0xFF7F8080u};
    for (int round = 0; round < 300; ++round) {
        const int w = 1 + static_cast<int>(rng() % 53);
        const int h = 1 + static_cast<int>(rng() % 23);
        std::vector<uint32_t> px(static_cast<size_t>(w * h));
        for (uint32_t& p : px)
            p = palette[rng() % 6];
        std::vector<uint8_t> mask(px.size());
        for (uint8_t& m : mask)
            m = static_cast<uint8_t>((rng() % 3 == 0) ? 0 : (rng() % 3 == 0 ? rng() % 256 : 255));
        const int sx = static_cast<int>(rng() % w), sy = static_cast<int>(rng() % h);
        const int tol = static_cast<int>(rng() % 40);
        const uint32_t fill = (round % 3 == 0) ? 0xFF00FF00u : (round % 3 == 1 ? 0xFF808088u : 0x40FFFFFFu);
        const bool withMask = round % 2 == 0;

        std::vector<uint32_t> expected = px;
        referenceFill(px, expected, withMask ? mask.data() : nullptr, w, h, sx, sy, fill, tol);
        std::vector<uint32_t> got = px;
        ScanlineFloodFill(got.data(), got.data(), withMask ? mask.data() : nullptr, w, h, sx, sy, fill, tol);
        ASSERT_EQ(got, expected) << "round " << round;

        // The wand's search: the region the fill reaches when its colour
        // occurs nowhere and lies beyond every tolerance.
        std::vector<uint32_t> marked = px;
        referenceFill(px, marked, nullptr, w, h, sx, sy, 0x00000001u, tol);
        std::vector<uint8_t> region(px.size(), 0);
        RegionGrowMask(px.data(), w, h, region.data(), sx, sy, tol);
        for (size_t i = 0; i < px.size(); ++i)
            ASSERT_EQ(region[i], marked[i] == 0x00000001u ? 255 : 0) << "round " << round << " at " << i;
    }
}

TEST(FloodFill, PadMaskPlacesTheRowsInsideAZeroBorder)
{
    const uint8_t mask[] = {1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t> padded = PadMask(mask, 3, 2, 1);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, //
                                           0, 1, 2, 3, 0, //
                                           0, 4, 5, 6, 0, //
                                           0, 0, 0, 0, 0};
    EXPECT_EQ(padded, expected);
}

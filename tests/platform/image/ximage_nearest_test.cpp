/*
 * Holds the fast palette search to the answers of a plain linear one, including which entry wins a
 * tie. The first test runs both on random and clustered palettes; the second goes through
 * CxImage's cache and checks that palette changes empty it and that a small bucket array still
 * remembers thousands of colours.
 */
#include "platform/image/ximage.h"
#include "platform/image/ximage_nearest.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using qm::RgbQuad;

namespace {

// Every entry tried, the first of the smallest distance kept.
int linearNearest(const std::vector<RgbQuad>& palette, RgbQuad c)
{
    // The start value is above the largest distance, 3 * 255 * 255 = 195075, so the first entry is
    // taken at once. An empty palette gives 0.
    int best = 0, bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int db = c.rgbBlue - palette[i].rgbBlue, dg = c.rgbGreen - palette[i].rgbGreen,
                  dr = c.rgbRed - palette[i].rgbRed;
        const int d = db * db + dg * dg + dr * dr;
        // Strictly less, so of equal distances the lowest index stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

RgbQuad randomColour(std::mt19937& rng)
{
    return RgbQuad{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                   static_cast<uint8_t>(rng())};
}

} // namespace

TEST(NearestPaletteSearch, GivesTheLinearSearchesAnswer)
{
    std::mt19937 rng(21);
    // Random palettes, clustered ones with repeated entries (ties), tiny ones.
    for (int trial = 0; trial < 12; ++trial) {
        // Trials 0 to 5 and 6 to 11 run through the same six sizes, the second time with clustered
        // colours.
        const int size = std::vector<int>{1, 2, 7, 16, 64, 256}[static_cast<size_t>(trial % 6)];
        std::vector<RgbQuad> palette(static_cast<size_t>(size));
        for (auto& e : palette) {
            e = randomColour(rng);
            if (trial >= 6) { // clustered: few levels, many equal entries
                // The masks leave 4 red, 2 green and 8 blue levels, 64 colours at most, so a
                // palette of 256 must contain repeats.
                e.rgbRed = static_cast<uint8_t>(e.rgbRed & 0xC0);
                e.rgbGreen = static_cast<uint8_t>(e.rgbGreen & 0x80);
                e.rgbBlue = static_cast<uint8_t>(e.rgbBlue & 0xE0);
            }
        }
        qm::NearestPaletteSearch search;
        search.reset(palette.data(), size);
        for (int i = 0; i < 20000; ++i) {
            const RgbQuad c = randomColour(rng);
            ASSERT_EQ(search.find(c), linearNearest(palette, c)) << "trial " << trial;
        }
        for (int corner = 0; corner < 8; ++corner) {
            const RgbQuad c{static_cast<uint8_t>(corner & 1 ? 255 : 0), static_cast<uint8_t>(corner & 2 ? 255 : 0),
                            static_cast<uint8_t>(corner & 4 ? 255 : 0), 0};
            EXPECT_EQ(search.find(c), linearNearest(palette, c));
        }
    }
    // A search that was not given a palette answers 0.
    qm::NearestPaletteSearch none;
    EXPECT_EQ(none.find(RgbQuad{1, 2, 3, 4}), 0);
}

TEST(NearestPaletteSearch, KitCacheFollowsPaletteChangesAndGrows)
{
    CxImage image;
    ASSERT_TRUE(image.Create(4, 4, 8));
    image.SetPaletteColor(1, RgbQuad{200, 200, 200, 0});
    // Entries 0 and 1 alone take part, so the rest of the palette cannot win.
    image.SetNearestSearchLimit(2);
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{190, 190, 190, 0}), 1);
    // A palette change drops what was remembered.
    image.SetPaletteColor(1, RgbQuad{0, 0, 10, 0});
    // Entry 1 is now red 10, at distance 104600 from the grey asked for, less than the 108300
    // black would have.
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{190, 190, 190, 0}), 1);
    image.SetPaletteColor(0, RgbQuad{180, 180, 180, 0});
    // Entry 0 is now at distance 300. An answer remembered from before the change would still be
    // 1.
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{190, 190, 190, 0}), 0);
    // Many colours through a small bucket array: all remembered, all right.
    image.InitIndexCache(3);
    // Read after the cache is set up and used as a difference, so earlier searches do not count.
    const int64_t before = image.GetIndexCacheSearches();
    std::vector<uint8_t> first;
    // Blue holds bits 0 to 7 of v and green bits 4 to 11, so the 4096 values give 4096 different
    // colours: 0x123 becomes blue 0x23, green 0x12.
    auto colour = [](int v) { return RgbQuad{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 4), 7, 0}; };
    for (int v = 0; v < 4096; ++v)
        first.push_back(image.GetNearestIndexCached(colour(v)));
    for (int v = 0; v < 4096; ++v) {
        const RgbQuad c = colour(v);
        // The two distances written out, to grey 180 and to red 10; <= gives a tie to entry 0, as
        // the search does.
        const int expected = (c.rgbBlue - 180) * (c.rgbBlue - 180) + (c.rgbGreen - 180) * (c.rgbGreen - 180) +
                                         (c.rgbRed - 180) * (c.rgbRed - 180) <=
                                     (c.rgbBlue - 0) * (c.rgbBlue - 0) + (c.rgbGreen - 0) * (c.rgbGreen - 0) +
                                         (c.rgbRed - 10) * (c.rgbRed - 10)
                                 ? 0
                                 : 1;
        ASSERT_EQ(first[static_cast<size_t>(v)], expected) << v;
        ASSERT_EQ(image.GetNearestIndexCached(c), expected) << v;
    }
    EXPECT_EQ(image.GetIndexCacheSearches() - before, 4096); // the second pass only hits
}

/*
 * Checks how a brush turns its cached stamp into the dab that is painted: scattering by style,
 * canvas tone, relief, turning and pressure. Most tests place a known stamp in the cache, call
 * ComposeStamp and compare the image from GetStampImage with pixels worked out here; others go
 * through PrepareStamp to see which cached parts a style builds or drops. The scattering styles
 * draw from the shared process generator, so it is seeded right before the call and a local
 * generator repeats the same sequence. Changing the number or order of draws breaks those
 * comparisons.
 */
#include "render/brushes/brush_dab.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/classic_rand.h"
#include "render/brushes/bristle_set.h"
#include "render/brushes/paint_brush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSeed = 4242;

// A w x h stamp with distinct colours and alphas 100..199.
std::unique_ptr<CPixelBuffer> makeStamp(int w, int h)
{
    // The rectangle is centred on the origin, with the odd pixel on the far side: a width of 5
    // spans -2 to 3.
    auto p = std::make_unique<CPixelBuffer>(qm::Rect{-w / 2, -h / 2, w - w / 2, h - h / 2});
    // The multiplication wraps at 32 bits and the shift leaves 24, so the scattered colour bits
    // cannot reach the alpha. Differing pixels make a copy from the wrong place show up.
    for (int k = 0; k < w * h; ++k)
        p->Data()[k] = static_cast<uint32_t>(100 + k % 100) << 24 | static_cast<uint32_t>(k * 2654435761u) >> 8;
    return p;
}

// A brush whose cache holds the stamp, as PrepareStamp leaves it.
void installStamp(CPaintBrush& b, int w, int h)
{
    b.Cache().stampImage = makeStamp(w, h);
    // The dab starts with the stamp's size and pixels; tests that need to see it cleared or
    // overwritten fill it first.
    b.Cache().dabImage = std::make_unique<CPixelBuffer>(*b.Cache().stampImage);
}

std::vector<uint32_t> pixelsOf(const CPixelBuffer& p)
{
    return std::vector<uint32_t>(p.Data(), p.Data() + p.PixelCount());
}

// The new alpha must fit in eight bits, as it is shifted into place without a mask.
uint32_t alphaSet(uint32_t p, uint32_t a)
{
    return (p & 0xffffffu) | a << 24;
}

// The crumb patterns as (left, right, up, down) flags.
const char* const kCrumbRows[15] = {"1000", "0100", "0010", "0001", "1100", "1010", "1001", "0110",
                                    "0101", "0011", "1110", "1101", "1011", "0111", "1111"};

// Charcoal and crayon dabs computed here from the description of the styles.
std::vector<uint32_t> expectedCrumbs(const std::vector<uint32_t>& src, int w, int h, float density, uint32_t seed,
                                     const std::vector<uint16_t>* crayon)
{
    qm::ClassicRand r(seed);
    const int n = w * h;
    std::vector<uint32_t> dst(n, 0);
    // The product is truncated: an 8 x 6 dab at density 1 gives 14.4, so 14 picks.
    const int picks = static_cast<int>(density * 0.3f * static_cast<float>(n));
    for (int i = 0; i < picks; ++i) {
        // One draw per pick reaches every pixel only while the dab has at most 32768 of them, so
        // this helper suits small dabs.
        int k = r.next() % n;
        if (crayon)
            k = w * (*crayon)[2 * k + 1] + (*crayon)[2 * k];
        // The picked pixel keeps its full alpha and overwrites whatever an earlier crumb left
        // there, so the order of picks matters.
        dst[k] = src[k];
        // The pattern is drawn even for a pick on the edge, where it goes unused; skipping that
        // draw would put the later picks out of step.
        const char* g = kCrumbRows[r.next() % 15];
        const int x = k % w;
        const int y = k / w;
        // Picks on the outer edge paint only themselves, which also keeps the four neighbour
        // indices inside the image.
        if (x >= 1 && x <= w - 2 && y >= 1 && y <= h - 2) {
            // The order matches the flags: left, right, up, down. A neighbour's alpha is halved
            // from the stamp, not from the dab, so overlapping crumbs do not fade it twice.
            const int nb[4] = {k - 1, k + 1, k - w, k + w};
            for (int f = 0; f < 4; ++f)
                if (g[f] == '1')
                    dst[nb[f]] = alphaSet(src[nb[f]], (src[nb[f]] >> 24) >> 1);
        }
    }
    return dst;
}

} // namespace

TEST(BrushDab, PlainStylesCopyTheStamp)
{
    for (int style : {kBrushStylePaint, kBrushStyleBristle, kBrushStyleChineseBrush}) {
        CPaintBrush b;
        b.m_style = style;
        installStamp(b, 6, 5);
        // Without this fill the test would pass even if nothing were copied, since the dab starts
        // as a copy of the stamp.
        b.Cache().dabImage->Fill(0x12345678);
        EXPECT_EQ(b.ComposeStamp(0, 0, 0.0f, 1.0f), 1);
        EXPECT_EQ(pixelsOf(*b.GetStampImage()), pixelsOf(*b.Cache().stampImage)) << style;
    }
}

TEST(BrushDab, ChalkPicksWithRepeatsAndScalesAlpha)
{
    struct Case
    {
        float density;
        int picks;
    };
    const int w = 9, h = 7, n = w * h;
    // The stamp has 63 pixels, so half density means 31 picks after truncation.
    for (const Case& c : {Case{1.0f, n}, Case{0.5f, n / 2}, Case{0.0f, 0}}) {
        CPaintBrush b;
        b.m_style = kBrushStyleChalk;
        b.m_density = c.density;
        installStamp(b, w, h);
        const std::vector<uint32_t> src = pixelsOf(*b.Cache().stampImage);
        // Pixels that no pick reaches must come out as 0, not keep this white.
        b.Cache().dabImage->Fill(0xffffffff);

        std::vector<uint32_t> expected(n, 0);
        std::set<int> picked;
        qm::ClassicRand r(kSeed);
        for (int i = 0; i < c.picks; ++i) {
            const int k = r.next() % n;
            // Each pick takes two draws, position first and then the alpha factor from 0 to 1. A
            // repeated pick replaces the earlier value, scaled afresh from the stamp.
            const float u = static_cast<float>(r.next()) / 32767.0f;
            expected[k] = alphaSet(src[k], static_cast<uint32_t>(u * static_cast<float>(src[k] >> 24)));
            picked.insert(k);
        }
        qm::processRand().seed(kSeed);
        b.ComposeStamp(0, 0, 0.0f, 1.0f);
        EXPECT_EQ(pixelsOf(*b.GetStampImage()), expected) << c.density;
        // Picks repeat, so even a full density leaves some of the dab empty.
        if (c.density == 1.0f) {
            EXPECT_LT(picked.size(), static_cast<size_t>(n));
            // Drawing 63 times among 63 pixels touches about 63 percent of them, near 40, well
            // between the two bounds.
            EXPECT_GT(picked.size(), static_cast<size_t>(n / 2));
        }
    }
}

TEST(BrushDab, CharcoalSpreadsCrumbsAndThinDensityIsEmpty)
{
    const int w = 8, h = 6, n = w * h;
    struct Case
    {
        float density;
        bool empty;
    };
    // This density gives exactly one pick in theory, 1 / 14.4 or about 0.069 for 48 pixels. Just
    // below it the count truncates to 0 and the dab stays empty.
    const float threshold = 1.0f / (0.3f * static_cast<float>(n));
    for (const Case& c : {Case{1.0f, false}, Case{0.4f, false}, Case{threshold * 0.99f, true}}) {
        CPaintBrush b;
        b.m_style = kBrushStyleCharCoal;
        b.m_density = c.density;
        installStamp(b, w, h);
        const std::vector<uint32_t> src = pixelsOf(*b.Cache().stampImage);
        qm::processRand().seed(kSeed);
        b.ComposeStamp(0, 0, 0.0f, 1.0f);
        const std::vector<uint32_t> got = pixelsOf(*b.GetStampImage());
        EXPECT_EQ(got, expectedCrumbs(src, w, h, c.density, kSeed, nullptr)) << c.density;
        EXPECT_EQ(got == std::vector<uint32_t>(n, 0), c.empty) << c.density;
    }
}

TEST(BrushDab, CrayonTablePullsTowardsTheCentre)
{
    std::vector<uint16_t> table;
    qm::buildCrayonTable(8, 8, table);
    ASSERT_EQ(table.size(), 8u * 8u * 2u);
    const auto entry = [&](int x, int y) {
        // Each table entry is a pair, column before row, telling where a pick at (x, y) is moved.
        return std::pair<int, int>(table[2 * (y * 8 + x)], table[2 * (y * 8 + x) + 1]);
    };
    // A corner is at distance 1 of the reach and stays; halfway in moves to
    // a quarter; the centre itself counts as distance 1.
    EXPECT_EQ(entry(0, 0), std::make_pair(0, 0));
    // The distance from (4, 4) is 2.83 and the reach 4 x sqrt(2) = 5.66, so the factor is 0.5 and
    // the offset -2 shrinks to -1.
    EXPECT_EQ(entry(2, 2), std::make_pair(3, 3));
    EXPECT_EQ(entry(4, 4), std::make_pair(4, 4));
    // Here the factor is 3 / 5.66 = 0.53, and 4 + 0.53 x 3 = 5.59 truncates to 5.
    EXPECT_EQ(entry(7, 4), std::make_pair(5, 4));

    // Any size, against the formula worked out here.
    for (auto [w, h] : {std::pair{5, 9}, std::pair{12, 3}, std::pair{1, 1}}) {
        qm::buildCrayonTable(w, h, table);
        const float a = w * 0.5f, c = h * 0.5f;
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j) {
                // The reach depends on the width alone, so in a tall image the factor can exceed 1
                // and push pixels outwards.
                float d = std::sqrt((i - c) * (i - c) + (j - a) * (j - a)) / (a * std::sqrt(2.0f));
                if (d < 0.0001f)
                    d = 1.0f;
                const int col = std::clamp(static_cast<int>(a + d * (j - a)), 0, w - 1);
                // In the 5 x 9 case the top left pixel has a factor of about 1.46, which puts its
                // row at -2.05; the clamp brings it back to 0.
                const int row = std::clamp(static_cast<int>(c + (i - c) * d), 0, h - 1);
                ASSERT_EQ(table[2 * (i * w + j)], col) << w << "x" << h << " " << j << "," << i;
                ASSERT_EQ(table[2 * (i * w + j) + 1], row) << w << "x" << h << " " << j << "," << i;
            }
    }
}

TEST(BrushDab, CrayonMovesPicksThroughTheTable)
{
    const int w = 10, h = 10;
    CPaintBrush b;
    b.m_style = kBrushStyleCrayon;
    b.m_density = 1.0f;
    installStamp(b, w, h);
    // A table that does not fit the dab is rebuilt for it.
    b.Cache().crayonTable.assign(6, 0);
    const std::vector<uint32_t> src = pixelsOf(*b.Cache().stampImage);
    std::vector<uint16_t> table;
    qm::buildCrayonTable(w, h, table);
    qm::processRand().seed(kSeed);
    b.ComposeStamp(0, 0, 0.0f, 1.0f);
    const std::vector<uint32_t> got = pixelsOf(*b.GetStampImage());
    // The table only redirects the picks and takes no draws, so the same seed serves both sides.
    EXPECT_EQ(got, expectedCrumbs(src, w, h, 1.0f, kSeed, &table));
    // The same seed without the table scatters differently.
    EXPECT_NE(got, expectedCrumbs(src, w, h, 1.0f, kSeed, nullptr));
}

TEST(BrushDab, PrepareStampBuildsTheCrayonTableOnlyForCrayon)
{
    CPaintBrush b;
    b.m_size = 6.0f;
    b.m_style = kBrushStyleCrayon;
    b.PrepareStamp();
    // The stamp is two pixels wider than the brush size, so a size of 6 needs an 8 x 8 table of
    // pairs.
    EXPECT_EQ(b.Cache().crayonTable.size(), 8u * 8u * 2u);
    b.m_style = kBrushStyleChalk;
    b.PrepareStamp();
    // Preparing again after a change of style must drop the table, not leave the old one in the
    // cache.
    EXPECT_TRUE(b.Cache().crayonTable.empty());
}

TEST(BrushDab, TurnImageIsEmptyUntilTheFirstDab)
{
    CPaintBrush b;
    b.m_trackDirection = 1;
    b.PrepareStamp();
    const CPixelBuffer* turned = b.GetStampImage();
    // With direction tracking on, the brush hands out a separate turned image, which PrepareStamp
    // leaves blank and ComposeStamp fills.
    ASSERT_EQ(turned, b.Cache().pressureImage.get());
    EXPECT_EQ(pixelsOf(*turned), std::vector<uint32_t>(turned->PixelCount(), 0));
}

TEST(BrushDab, BigDabsArePickedAllOver)
{
    // Beyond 32768 pixels a single draw would only ever reach the top rows.
    const int w = 250, h = 250;
    // The dab has 62500 pixels, while a single draw ends at 32767, which is in row 131 of 250.
    CPaintBrush b;
    b.m_style = kBrushStyleChalk;
    b.m_density = 1.0f;
    installStamp(b, w, h);
    b.ComposeStamp(0, 0, 0.0f, 1.0f);
    const uint32_t* px = b.GetStampImage()->Data();
    int lastRowHits = 0;
    for (int x = 0; x < w; ++x)
        lastRowHits += px[(h - 1) * w + x] != 0;
    // The generator is not seeded here, so the bound is loose: about 63 percent of the 250 pixels
    // should be hit and 84 are enough.
    EXPECT_GT(lastRowHits, w / 3);
}

TEST(BrushDab, ToneTilesTheCanvas)
{
    // 1 x 1 of 128 halves every alpha.
    {
        CPaintBrush b;
        installStamp(b, 5, 4);
        b.Cache().toneMask = std::make_unique<CMaskBuffer>(1, 1);
        // The alpha is multiplied by the tone and shifted right by 8, so 128 gives half, rounded
        // down: 101 becomes 50.
        b.Cache().toneMask->Fill(128);
        b.ComposeStamp(17, 3, 0.0f, 1.0f);
        const std::vector<uint32_t> src = pixelsOf(*b.Cache().stampImage);
        const std::vector<uint32_t> got = pixelsOf(*b.GetStampImage());
        for (size_t k = 0; k < src.size(); ++k)
            EXPECT_EQ(got[k], alphaSet(src[k], (src[k] >> 24) / 2)) << k;
    }
    // A 3 x 2 pattern stays fixed to the canvas; negative offsets count as 0.
    struct Case
    {
        int ox, oy, useX, useY;
    };
    // The huge offset checks that the wrap-around holds far from the origin: 1000001 leaves 2 on
    // division by 3.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{5, 7, 5, 7}, Case{-4, -9, 0, 0}, Case{1000001, 3, 1000001, 3}}) {
        CPaintBrush b;
        installStamp(b, 4, 4);
        b.Cache().stampImage->Fill(0xff102030);
        b.Cache().toneMask = std::make_unique<CMaskBuffer>(3, 2);
        const uint8_t tone[6] = {10, 60, 110, 160, 210, 255};
        std::copy(tone, tone + 6, b.Cache().toneMask->Data());
        b.ComposeStamp(c.ox, c.oy, 0.0f, 1.0f);
        const uint32_t* px = b.GetStampImage()->Data();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // The canvas offset is added before wrapping, so neighbouring dabs continue one
                // pattern. At offset (5, 7) the first pixel reads column 2, row 1, the tone 255,
                // and its alpha becomes 255 x 255 >> 8 = 254.
                const uint32_t t = tone[((i + c.useY) % 2) * 3 + (j + c.useX) % 3];
                EXPECT_EQ(px[i * 4 + j], alphaSet(0xff102030, t * 255 >> 8)) << c.ox << " " << j << "," << i;
            }
    }
}

TEST(BrushDab, ReliefLightensAndDarkens)
{
    struct Case
    {
        uint8_t relief;
        uint32_t in, out;
    };
    // A relief above 128 moves each colour channel towards white and one below it towards black,
    // by the distance from 128; the alpha stays as it was.
    const Case cases[] = {
        {255, 0xff000000, 0xff7e7e7e}, // black to 126
        {0, 0xffffffff, 0xff808080},   // white to 128
        {128, 0x80123456, 0x80123456}, // 128 leaves the pixel
        {192, 0x40004080, 0x403f6f9f}, // c + (255 - c) x 64 >> 8
        {64, 0x20ff8040, 0x20c06030},  // c - c x 64 / 256
    };
    for (const Case& c : cases) {
        CPaintBrush b;
        installStamp(b, 3, 3);
        b.Cache().stampImage->Fill(c.in);
        b.Cache().reliefMask = std::make_unique<CMaskBuffer>(2, 2);
        b.Cache().reliefMask->Fill(c.relief);
        b.ComposeStamp(1, 1, 0.0f, 1.0f);
        for (uint32_t p : pixelsOf(*b.GetStampImage()))
            ASSERT_EQ(p, c.out) << int(c.relief);
    }
}

TEST(BrushDab, DirectionTurnsOnlyWideBrushes)
{
    // A 6 x 4 stamp turned a quarter becomes 4 x 6 inside a one-pixel frame.
    struct Case
    {
        float size;
        int track, pressure;
        float direction;
        bool turned;
    };
    const Case cases[] = {
        {3.0f, 1, 0, 90.0f, false}, // narrower than 4: never turned
        {16.0f, 1, 0, 90.0f, true},
        {16.0f, 1, 0, 0.0f, false}, // straight on: copied
        {16.0f, 0, 0, 90.0f, false},
    };
    for (const Case& c : cases) {
        CPaintBrush b;
        b.m_size = c.size;
        b.m_trackDirection = c.track;
        b.m_pressureActive = c.pressure;
        installStamp(b, 6, 4);
        b.ComposeStamp(0, 0, c.direction, 1.0f);
        const CPixelBuffer* out = b.GetStampImage();
        ASSERT_NE(out, nullptr);
        // A wide brush with tracking or pressure uses the turn image even when heading straight
        // on; it then holds an exact copy of the stamp without a frame.
        const bool usesTurnImage = (c.track || c.pressure) && c.size >= 4.0f;
        EXPECT_EQ(out == b.Cache().pressureImage.get(), usesTurnImage) << c.size;
        if (c.turned) {
            // The turned stamp is 4 x 6, and a pixel on each side makes the image 6 x 8, centred
            // on the origin.
            EXPECT_EQ(out->m_rect, (qm::Rect{-3, -4, 3, 4}));
        } else {
            EXPECT_EQ(out->m_rect, b.Cache().stampImage->m_rect) << c.size;
            EXPECT_EQ(pixelsOf(*out), pixelsOf(*b.Cache().stampImage)) << c.size;
        }
    }
}

TEST(BrushDab, PressureScalesAndFades)
{
    CPaintBrush b;
    b.m_pressureActive = 1;
    installStamp(b, 8, 8);
    b.Cache().stampImage->Fill(0xff204060);
    b.ComposeStamp(0, 0, 0.0f, 0.5f);
    const CPixelBuffer* out = b.GetStampImage();
    ASSERT_EQ(out, b.Cache().pressureImage.get());
    // Half the size inside a one-pixel frame; half the opacity.
    EXPECT_EQ(out->Width(), 6);
    EXPECT_EQ(out->Height(), 6);
    int painted = 0;
    for (uint32_t p : pixelsOf(*out)) {
        if (p == 0)
            continue;
        ++painted;
        EXPECT_EQ(p & 0xffffff, 0x204060u);
        // Half of 255 is 127.5, so either way of rounding is accepted.
        EXPECT_NEAR(static_cast<int>(p >> 24), 127, 1);
    }
    // The 4 x 4 shrunken stamp is painted in full and the frame stays empty.
    EXPECT_EQ(painted, 16);
    // No pressure reading at all counts as full pressure.
    b.ComposeStamp(0, 0, 0.0f, std::nanf(""));
    // Full size plus the frame gives 8 + 2 = 10, so the NaN does not reach the size arithmetic.
    EXPECT_EQ(b.GetStampImage()->Width(), 10);
}

TEST(BrushDab, MissingOrEmptyImagesAreLeftAlone)
{
    CPaintBrush b;
    // A brush that was never prepared has no images, yet the call still reports 1, as it does for
    // an image without pixels.
    EXPECT_EQ(b.ComposeStamp(0, 0, 0.0f, 1.0f), 1);
    b.Cache().stampImage = std::make_unique<CPixelBuffer>(qm::Rect{0, 0, 0, 0});
    EXPECT_EQ(b.ComposeStamp(0, 0, 0.0f, 1.0f), 1);
    // A dab of another size than the stamp is remade for it.
    installStamp(b, 4, 4);
    // Crumbs are written by stamp index, so a 2 x 1 dab under a 4 x 4 stamp must be replaced
    // before scattering starts.
    b.Cache().dabImage = std::make_unique<CPixelBuffer>(qm::Rect{0, 0, 2, 1});
    b.m_style = kBrushStyleCharCoal;
    b.ComposeStamp(0, 0, 0.0f, 1.0f);
    EXPECT_EQ(b.GetStampImage()->m_rect, b.Cache().stampImage->m_rect);
}

TEST(BrushDab, OilPaintRunsTheBristles)
{
    CPaintBrush b;
    b.m_style = kBrushStyleOilPaint;
    b.m_density = 0.7f;
    b.m_size = 12.0f;
    qm::processRand().seed(kSeed);
    b.PrepareStamp();
    // PrepareStamp must build both the bristle set and the scatter cells, since the lines below
    // fill those cells as paint picked up from the canvas.
    ASSERT_NE(b.Cache().bristles, nullptr);
    ASSERT_NE(b.GetScatterBuffer(), nullptr);
    const size_t cells = b.Cache().scatterCells.size();
    for (size_t k = 0; k < cells; ++k)
        b.GetScatterBuffer()[k].color = 0xff0000ff;
    b.ComposeStamp(0, 0, 0.0f, 1.0f);
    const CBristleSet& set = *b.Cache().bristles;
    // The brush passes its own density on to the set, replacing the set's default of 0.5.
    EXPECT_FLOAT_EQ(set.m_density, 0.7f);
    EXPECT_EQ(set.m_width, 14);
    // Painted pixels lean to the picked-up blue.
    int painted = 0;
    for (uint32_t p : pixelsOf(*b.GetStampImage())) {
        if (p == 0)
            continue;
        ++painted;
        // Only the lean towards blue is checked, as the exact shade depends on the random
        // intensity.
        EXPECT_GT(p & 0xff, (p >> 16) & 0xff);
    }
    // Without this count an entirely empty dab would pass the colour check.
    EXPECT_GT(painted, 0);

    b.m_style = kBrushStyleChalk;
    b.PrepareStamp();
    // Leaving the oil style frees the bristles at the next preparation.
    EXPECT_EQ(b.Cache().bristles, nullptr);
}

/*
 * Checks how CVaryColor gradients turn into pixels, and how they are blended and stored. Most
 * tests fill a gradient, hand it to a renderer's Prepare, which builds the lookup data for one
 * width and height, and then read the result through ColourAt, LookUp or the tables. Prepare has
 * to run again whenever the gradient or the size changes. The remaining tests cover the free
 * functions Ramp and renderGradient, Interpolate between two gradients, and the byte layout of the
 * stored record. Expected values are mostly worked out by hand from integer arithmetic.
 */
#include "render/shading/vary_color.h"

#include "geometry/raster/pixel_ops.h"
#include "platform/archive.h"

#include "tests/support/archive_round_trip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qm::test::loadRecord;
using qm::test::storeRecord;

constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kWhite = 0xffffffff;

// Only the first two stops and the angle are replaced. Type, frequency, midpoints and later stops
// keep their defaults, so a test that raises m_count to 3 picks up the default third stop unless
// it sets its own. The angle is zeroed because the default is 45.
CVaryColor twoStops(uint32_t c0, uint32_t c1)
{
    CVaryColor g;
    g.m_count = 2;
    g.m_colors[0] = c0;
    g.m_colors[1] = c1;
    g.m_positions[0] = 0.0f;
    g.m_positions[1] = 1.0f;
    g.m_angle = 0.0f;
    return g;
}

// The cast drops the alpha bits above red. For the grey ramps used here, red alone stands for the
// brightness.
uint8_t red(uint32_t c)
{
    return static_cast<uint8_t>(c >> 16);
}

} // namespace

TEST(VaryColor, DefaultsMatchTheGradientEditorsStart)
{
    const CVaryColor g;
    EXPECT_EQ(g.m_count, 5);
    EXPECT_EQ(g.m_type, kGradientLine);
    EXPECT_EQ(g.m_frequency, 1);
    EXPECT_FLOAT_EQ(g.m_angle, 45.0f);
    EXPECT_EQ(g.m_straightRepeat, 0);
    const uint32_t colors[] = {0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffff00, 0xff00ffff, 0};
    const float positions[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.9f, 0.9f + 5 * 0.000390625f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g.m_colors[i], colors[i]) << i;
        EXPECT_FLOAT_EQ(g.m_positions[i], positions[i]) << i;
    }
    // Unused stops keep rising in tiny steps and stay below 1: entry 255 is 0.9 + 0.0996, about
    // 0.9996. All 256 positions are therefore in order even before they are set.
    EXPECT_FLOAT_EQ(g.m_positions[255], 0.9f + 255 * 0.000390625f);
    EXPECT_FLOAT_EQ(g.m_midpoints[254], 0.5f);
}

TEST(VaryColor, RampFillsEndsExactlyAndStepsByIntegerDivision)
{
    uint32_t t[5] = {1, 1, 1, 1, 1};
    // A count of 0 must write nothing, so the filler value 1 survives.
    Ramp(t, 0xff000000, 0xff0a0a0a, 0);
    EXPECT_EQ(t[0], 1u);
    // With a single entry there is no step to divide by, so the result is the average: 11 / 2 = 5
    // per channel, with alpha staying 0xff.
    Ramp(t, 0xff000000, 0xff0b0b0b, 1);
    EXPECT_EQ(t[0], 0xff050505u);
    Ramp(t, 0xff000000, 0xff0a0a0a, 4);
    EXPECT_EQ(t[0], 0xff000000u);
    EXPECT_EQ(t[1], 0xff030303u); // 10 * 1 / 3
    EXPECT_EQ(t[2], 0xff060606u);
    EXPECT_EQ(t[3], 0xff0a0a0au);
    Ramp(t, 0xff0a0a0a, 0xff000000, 4); // going down truncates toward zero
    EXPECT_EQ(t[1], 0xff070707u);       // 10 - 10 / 3, not floor's 6
}

TEST(VaryColor, LastStopAtOneStaysInsideTheTable)
{
    // Width 11, angle 0: one segment of 11 entries; the last stop lands on
    // entry 11, one past the segment, which the spare entries hold.
    CLinearGradientRenderer r;
    r.Prepare(twoStops(kBlack, kWhite), 11, 3);
    ASSERT_EQ(r.TotalLength(), 11);
    const auto& t = r.Table();
    ASSERT_EQ(t.size(), 13u);
    uint32_t mid = 0;
    LerpColor(kBlack, kWhite, mid, 0.5f);
    EXPECT_EQ(t[0], kBlack);
    EXPECT_EQ(t[5], mid); // split = (int)(12 * 0.5) = 6 entries up to the mid colour
    EXPECT_EQ(t[6], mid);
    EXPECT_EQ(t[11], kWhite);
    // The second spare entry repeats the last colour, so reading two past the segment still gives
    // the end of the ramp.
    EXPECT_EQ(t[12], kWhite);
    EXPECT_EQ(r.ColourAt(0, 1), kBlack);
    EXPECT_EQ(r.LookUp(11.0f), kWhite);
    EXPECT_EQ(r.LookUp(40.0f), kWhite); // clamped
    EXPECT_EQ(r.LookUp(-3.0f), kBlack);
}

TEST(VaryColor, AngledGradientsReachTheLastColourAtTheFarCorner)
{
    // Angles with a negative sine or cosine measure from the far edges and
    // read up to two entries past the end at the far corner.
    struct Case
    {
        float angle;
        int nearX, nearY, farX, farY;
    };
    // Pixel y grows downwards while the angle turns counterclockwise, so 45 degrees starts at the
    // bottom left (0, 9) and ends at the top right (9, 0).
    const Case cases[] = {
        {45.0f, 0, 9, 9, 0},
        {135.0f, 9, 9, 0, 0},
        {225.0f, 9, 0, 0, 9},
        {315.0f, 0, 0, 9, 9},
    };
    for (const auto& c : cases) {
        CVaryColor g = twoStops(kBlack, kWhite);
        g.m_angle = c.angle;
        CLinearGradientRenderer r;
        r.Prepare(g, 10, 10);
        // The diagonal of a 10 by 10 square is about 14 pixels, so one pixel is worth roughly 18
        // of the 255 levels. The corners are therefore checked with a margin of about two pixels,
        // not for exact colours.
        EXPECT_LT(red(r.ColourAt(c.nearX, c.nearY)), 40) << c.angle;
        EXPECT_GT(red(r.ColourAt(c.farX, c.farY)), 215) << c.angle;
    }
}

TEST(VaryColor, LineAngleNinetyRunsFromBottomToTop)
{
    CVaryColor g = twoStops(kBlack, kWhite);
    g.m_angle = 90.0f;
    CLinearGradientRenderer r;
    r.Prepare(g, 5, 20);
    EXPECT_EQ(r.GetLength(g, 5, 20), 20);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(r.ColourAt(x, 19), kBlack);
        EXPECT_GT(red(r.ColourAt(x, 0)), 230);
        EXPECT_EQ(r.ColourAt(x, 7), r.ColourAt(0, 7));
    }
    // 360 counts as 0: left to right.
    g.m_angle = 360.0f;
    // The same renderer is prepared again with another angle and size, so nothing from the 5 by 20
    // table may remain.
    r.Prepare(g, 20, 5);
    EXPECT_EQ(r.ColourAt(0, 4), kBlack);
    EXPECT_GT(red(r.ColourAt(19, 0)), 230);
}

TEST(VaryColor, RepeatsAreMirroredUnlessStraight)
{
    struct Case
    {
        int frequency;
        int straight;
    };
    for (const Case c : {Case{1, 0}, Case{1, 1}, Case{2, 0}, Case{2, 1}, Case{3, 0}}) {
        CVaryColor g = twoStops(kBlack, kWhite);
        g.m_frequency = c.frequency;
        g.m_straightRepeat = c.straight;
        CLinearGradientRenderer r;
        // 60 divides evenly by each frequency in the list, so whole segments fill the width.
        r.Prepare(g, 60, 1);
        const int seg = r.SegmentLength();
        ASSERT_EQ(seg * c.frequency, r.TotalLength());
        const auto& t = r.Table();
        for (int k = 1; k < c.frequency; ++k)
            for (int j = 0; j < seg; ++j) {
                // Odd repeats run backwards unless straight is set. With two segments of 30, entry
                // 30 equals entry 29 and entry 59 equals entry 0.
                const uint32_t expect = (c.straight == 0 && (k & 1)) ? t[seg - 1 - j] : t[j];
                ASSERT_EQ(t[k * seg + j], expect) << c.frequency << " " << c.straight;
            }
        if (c.frequency == 2 && c.straight == 0) { // there and back without a jump
            EXPECT_EQ(r.ColourAt(59, 0), kBlack);
        }
    }
}

TEST(VaryColor, UnsoundStopsAndRepeatsStayInsideTheTable)
{
    // Positions out of range or out of order, odd midpoints and repeat
    // counts: the table is built with clamped, monotonic stops.
    struct Case
    {
        float p0, p1, p2, mid;
        int frequency;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.8f, 0.2f, 1.5f, 0.5f, 1},  {-2.0f, 3.0f, 0.5f, 7.0f, 2}, {nan, 0.5f, nan, nan, 1},
        {0.0f, 0.5f, 1.0f, -1.0f, 0}, {0.0f, 0.5f, 1.0f, 0.5f, -4}, {0.0f, 0.5f, 1.0f, 0.5f, 1 << 30},
    };
    for (const auto& c : cases) {
        CVaryColor g = twoStops(kBlack, kWhite);
        g.m_count = 3;
        g.m_colors[2] = 0xffff0000;
        g.m_positions[0] = c.p0;
        g.m_positions[1] = c.p1;
        g.m_positions[2] = c.p2;
        g.m_midpoints[0] = g.m_midpoints[1] = c.mid;
        g.m_frequency = c.frequency;
        for (int type : {kGradientLine, kGradientCircle, kGradientAngle}) {
            g.m_type = type;
            auto r = qm::createGradientRenderer(type);
            r->Prepare(g, 33, 17);
            // The diagonal of 33 by 17 is about 37, so 82 leaves ample room for a sane table,
            // while a repeat count of 1 << 30 taken literally would go far beyond it.
            EXPECT_LE(r->TotalLength(), 2 * 40 + 2);
            std::vector<uint32_t> px(33 * 17);
            qm::renderGradient(g, 33, 17, px.data());
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 33; ++x)
                    ASSERT_EQ(px[y * 33 + x] >> 24, 0xffu);
        }
    }
}

TEST(VaryColor, FastFillMatchesTheRendererPixelForPixel)
{
    struct Case
    {
        int type;
        float angle;
        int w, h, frequency;
    };
    const Case cases[] = {
        {0, 0.0f, 37, 5, 1},   {0, 180.0f, 37, 5, 2},  {0, 90.0f, 9, 31, 1},   {0, 270.0f, 9, 31, 3},
        {0, 33.0f, 41, 23, 1}, {0, 200.0f, 41, 23, 2}, {0, -30.0f, 41, 23, 1}, {1, 0.0f, 41, 23, 1},
        {1, 0.0f, 40, 40, 3},  {2, 0.0f, 41, 23, 1},   {2, 0.0f, 30, 30, 2},
    };
    // The default five-stop gradient is used here, so differences in the bulk fill show up across
    // several colour changes and not just along one ramp.
    for (const auto& c : cases) {
        CVaryColor g;
        g.m_type = c.type;
        g.m_angle = c.angle;
        g.m_frequency = c.frequency;
        auto r = qm::createGradientRenderer(c.type);
        r->Prepare(g, c.w, c.h);
        std::vector<uint32_t> px(static_cast<size_t>(c.w) * c.h);
        qm::renderGradient(g, c.w, c.h, px.data());
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(px[y * c.w + x], r->ColourAt(x, y)) << c.type << " " << c.angle << " @" << x << "," << y;
    }
    CVaryColor shaped;
    shaped.m_type = kGradientRadialLiner;
    // The buffer is filled with 1 beforehand to show that a type without a renderer gets its
    // pixels cleared to 0, not left as they were.
    std::vector<uint32_t> px(4, 1u);
    qm::renderGradient(shaped, 2, 2, px.data());
    EXPECT_EQ(px, std::vector<uint32_t>(4, 0u));
    EXPECT_EQ(qm::createGradientRenderer(kGradientRadialLiner), nullptr);
}

TEST(VaryColor, RadialLengthAndCentre)
{
    CRadialGradientRenderer r;
    const CVaryColor g;
    // The three expected lengths fit (n + 1) / 2 in integer division, n being the diagonal rounded
    // up: 6 / 2 = 3, 3 / 2 = 1 and 5001 / 2 = 2500.
    EXPECT_EQ(r.GetLength(g, 3, 4), 3); // hypot 5, no rounding up
    EXPECT_EQ(r.GetLength(g, 1, 1), 1); // hypot 1.41 rounds up to 2
    EXPECT_EQ(r.GetLength(g, 4000, 3000), 2500);
    // An odd size puts pixel (10, 10) exactly in the middle, so the edge pixels compared below are
    // all 10 away from it and must match exactly.
    r.Prepare(twoStops(kBlack, kWhite), 21, 21);
    EXPECT_EQ(r.ColourAt(10, 10), kBlack);
    EXPECT_EQ(r.ColourAt(0, 10), r.ColourAt(20, 10));
    EXPECT_EQ(r.ColourAt(10, 0), r.ColourAt(0, 10));
    EXPECT_GT(red(r.ColourAt(0, 0)), 230); // corners reach the end
}

TEST(VaryColor, AngleRendererBuildsRingLevels)
{
    CAngleGradientRenderer r;
    r.Prepare(twoStops(kBlack, kWhite), 10, 10);
    EXPECT_TRUE(r.Table().empty());
    // rings = (int)sqrt(50) + 2 = 9; 1 + (int)(2 pi 9) = 57 -> 64 entries.
    ASSERT_EQ(r.Rings().size(), 9u);
    // Each level doubles the one before, from 1 entry up to 64, which makes seven.
    ASSERT_EQ(r.Levels().size(), 7u);
    EXPECT_EQ(r.Levels().back().size(), 64u);
    EXPECT_EQ(r.Rings()[0].size, 1);
    EXPECT_FLOAT_EQ(r.Rings()[0].fraction, 0.0f);
    // A ring takes the largest power of two not above its circumference, here 4, which is level 2.
    // The fraction is how far the circumference lies towards the next size: 2.28 / 4, about 0.57.
    EXPECT_EQ(r.Rings()[1].size, 4); // circumference 6.28
    EXPECT_EQ(r.Rings()[1].level, 2);
    EXPECT_NEAR(r.Rings()[1].fraction, (6.283185f - 4) / 4, 1e-6);
    const auto& fine = r.Levels()[6];
    const auto& coarse = r.Levels()[5];
    for (size_t j = 0; j < coarse.size(); ++j)
        EXPECT_EQ(red(coarse[j]), (red(fine[2 * j]) + red(fine[2 * j + 1])) / 2);
    // The two stops sit at entries 0 and 63; the ramp back round the circle
    // has only those two entries, and a one-entry ramp is an average.
    EXPECT_EQ(fine[1], 0xff040404u);
    EXPECT_EQ(fine[62], 0xfffafafau); // 127 + 128 * 30 / 31
    // Entry 0 is not black although the first stop sits there: the ramp back round the circle ends
    // on it and leaves the average of the halfway grey and black.
    EXPECT_EQ(fine[0], 0xff404040u);

    CAngleGradientRenderer big;
    big.Prepare(twoStops(kBlack, kWhite), 200, 200);
    // The seam between the last and first colours is softened, so pixels next to it are checked
    // against loose limits instead of pure black and white.
    EXPECT_LT(red(big.ColourAt(199, 100)), 50);      // angle 0
    EXPECT_NEAR(red(big.ColourAt(100, 199)), 64, 8); // a quarter turn (y down)
    EXPECT_NEAR(red(big.ColourAt(0, 100)), 128, 8);  // half a turn
    EXPECT_GT(red(big.ColourAt(199, 99)), 200);      // just short of a full turn
    EXPECT_EQ(big.ColourAt(100, 100) >> 24, 0xffu);  // the centre is defined
}

TEST(VaryColor, InterpolateTakesTheSmallerStopCount)
{
    CVaryColor a;
    CVaryColor b = twoStops(kWhite, kWhite);
    b.m_count = 3;
    b.m_colors[2] = kWhite;
    b.m_positions[1] = 0.5f;
    b.m_midpoints[0] = 0.1f;
    // The target starts with an angle and a frequency that neither input has, so the checks at the
    // end prove that Interpolate leaves both alone.
    CVaryColor out = twoStops(kBlack, kBlack);
    out.m_angle = 12.0f;
    out.m_frequency = 4;
    CVaryColor::Interpolate(a, b, 0.5f, out);
    EXPECT_EQ(out.m_count, 3);
    uint32_t c = 0;
    LerpColor(a.m_colors[1], kWhite, c, 0.5f);
    EXPECT_EQ(out.m_colors[1], c);
    // Halfway between 0.25 and 0.5. The midpoint below is likewise halfway between 0.5 and 0.1.
    EXPECT_FLOAT_EQ(out.m_positions[1], 0.375f);
    EXPECT_FLOAT_EQ(out.m_midpoints[0], 0.3f);
    EXPECT_FLOAT_EQ(out.m_angle, 12.0f);
    EXPECT_EQ(out.m_frequency, 4);
}

TEST(VaryColor, RecordRoundTripsAndHasItsLayout)
{
    CVaryColor g = twoStops(0x11223344, 0x55667788);
    g.m_count = 3;
    g.m_colors[2] = 0x99aabbcc;
    g.m_positions[1] = 0.25f;
    g.m_midpoints[0] = 0.4f;
    g.m_midpoints[1] = 0.6f;
    g.m_frequency = 3;
    g.m_angle = 30.0f;
    g.m_straightRepeat = 1;
    g.m_type = 2;
    g.m_extra = 77;
    g.m_points[2] = CPointF(1.5f, -2.5f);
    const auto bytes = storeRecord(g);
    // count, 3 colours and positions, 2 midpoints, 4 settings, 4 points, extra.
    ASSERT_EQ(bytes.size(), 2u + 3 * 8 + 2 * 4 + 16 + 32 + 4);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0);
    // Numbers are stored low byte first, so 0x11223344 begins with 0x44, and the 77 in the last
    // field is followed by three zero bytes.
    EXPECT_EQ(bytes[2], 0x44);
    EXPECT_EQ(bytes.back(), 0);
    EXPECT_EQ(bytes[bytes.size() - 4], 77);
    CVaryColor back;
    loadRecord(back, bytes);
    EXPECT_TRUE(back == g);
}

TEST(VaryColor, CorruptRecordsAreRefused)
{
    const auto good = storeRecord(twoStops(kBlack, kWhite));
    // A gradient needs at least two stops and the arrays hold 256, so these counts lie just
    // outside both limits and at the far extreme.
    for (uint16_t count : {0, 1, 257, 0xFFFF}) {
        auto bytes = good;
        bytes[0] = static_cast<uint8_t>(count);
        bytes[1] = static_cast<uint8_t>(count >> 8);
        CVaryColor g;
        EXPECT_THROW(loadRecord(g, bytes), qm::ArchiveError) << count;
        // A failed load must leave the target as it was. The stored angle of 0 differs from the
        // default 45, so a partial load would be noticed.
        EXPECT_TRUE(g == CVaryColor()) << count;
    }
    auto cut = good;
    // Dropping three bytes leaves one of the four in the last field, so reading fails only after
    // everything before it has been read, and still none of it may reach g.
    cut.erase(cut.end() - 3, cut.end());
    CVaryColor g;
    EXPECT_THROW(loadRecord(g, cut), qm::ArchiveError);
    EXPECT_TRUE(g == CVaryColor());
}

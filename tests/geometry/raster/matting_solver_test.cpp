// The matting solver: its parts (the sampling window and weights, the
// chromaticity, the opacity of a band pixel), the coverage of an outline,
// and whole runs over a red disc on blue (inside, outside, the band, a stop,
// threads, the grid against the plain search).
#include "geometry/raster/matting_solver.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/work_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

qm::IntPolygon circle(float cx, float cy, float r, int count = 64)
{
    qm::IntPolygon points;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * M_PI * i / count;
        points.push_back({int(std::lround(cx + r * std::cos(a))), int(std::lround(cy + r * std::sin(a)))});
    }
    return points;
}

// A disc of radius 14 in red on blue, its rim blended over two pixels as a
// photo's would be; alpha 255 everywhere.
CPixelBuffer discPicture(int side = 64)
{
    CPixelBuffer pixels(qm::Rect{0, 0, side, side});
    const float c = side / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const float t = std::clamp((15.0f - d) / 2.0f, 0.0f, 1.0f);
            const uint32_t r = uint32_t(std::lround(255 * t));
            pixels.Data()[y * side + x] = 0xFF000000u | r << 16 | (255 - r);
        }
    return pixels;
}

uint8_t alphaAt(const CPixelBuffer& p, int x, int y)
{
    return uint8_t(p.Data()[y * p.Width() + x] >> 24);
}

// A progress that says stop when told that a given row is next, and keeps
// what it was told.
class StopAt : public qm::WorkProgress
{
public:
    explicit StopAt(int row) : m_row(row) {}
    void SetRange(int total) override { range = total; }
    bool Update(int done) override
    {
        ++updates;
        return done < m_row;
    }
    int range = 0;
    int updates = 0;

private:
    int m_row;
};

} // namespace

TEST(MattingSolver, WindowWeightsAndChromaticityAreAsDefined)
{
    EXPECT_EQ(qm::MattingWindow(CPointF(50.0f, 50.0f)), (qm::Rect{40, 40, 60, 60}));
    EXPECT_EQ(qm::MattingWindow(CPointF(50.6f, 3.2f)), (qm::Rect{41, -6, 61, 13}));

    // Two labelled pixels at squared distances 0 and 25 from the centre;
    // one unlabelled and one beyond the radius count for nothing.
    const uint32_t pixels[4] = {0xFF640000u, 0xFF00C800u, 0xFFFFFFFFu, 0xFF0000FFu};
    const uint8_t labels[4] = {1, 1, 0, 1};
    // The row is 4 wide; the centre is pixel 0; pixel 3 lies 3 away (q 9),
    // beyond a radius of 2.5.
    qm::MattingColor c =
        qm::SampleColour(pixels, labels, qm::MattingLabels::Set, 4, qm::Rect{0, 0, 4, 1}, CPointF(0, 0), 6.25f);
    const float w0 = 1.0f;                      // e^0
    const float w1 = std::exp(1.0f / 12.5f);    // e^(1 / (2 * 6.25)): the rim weighs more
    EXPECT_NEAR(c.r, 100.0f * w0 / (w0 + w1), 1e-3f);
    EXPECT_NEAR(c.g, 200.0f * w1 / (w0 + w1), 1e-3f);
    EXPECT_NEAR(c.b, 0.0f, 1e-6f);
    // The clear labels count instead: pixel 2 alone.
    c = qm::SampleColour(pixels, labels, qm::MattingLabels::Clear, 4, qm::Rect{0, 0, 4, 1}, CPointF(0, 0), 6.25f);
    EXPECT_NEAR(c.r, 255.0f, 1e-3f);
    // No labelled pixel in reach: pure green.
    const uint8_t none[4] = {0, 0, 0, 0};
    c = qm::SampleColour(pixels, none, qm::MattingLabels::Set, 4, qm::Rect{0, 0, 4, 1}, CPointF(0, 0), 100.0f);
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.g, 255.0f);
    EXPECT_EQ(c.b, 0.0f);

    // The luma weights in their order: red 0.114, green 0.588, blue 0.298.
    float luma = 0.0f;
    const qm::MattingColor red = qm::Chromaticity({200.0f, 0.0f, 0.0f}, luma);
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_FLOAT_EQ(luma, 0.114f);
    qm::Chromaticity({0.0f, 0.0f, 50.0f}, luma);
    EXPECT_FLOAT_EQ(luma, 0.298f);
    // Black stays black (no division by a sum that small).
    const qm::MattingColor black = qm::Chromaticity({0.0005f, 0.0f, 0.0f}, luma);
    EXPECT_EQ(black.r, 0.0005f);
}

TEST(MattingSolver, BandOpacityBlendsTheEstimatesAndStaysFiniteOnEqualLumas)
{
    auto chroma = [](float r, float g, float b) { return qm::ChromaOf({r, g, b}); };
    struct Case
    {
        const char* name;
        qm::MattingChroma pixel, background, foreground;
        int expected;
    };
    const std::vector<Case> cases = {
        {"the foreground colour", chroma(255, 0, 0), chroma(0, 0, 255), chroma(255, 0, 0), 255},
        {"the background colour", chroma(0, 0, 255), chroma(0, 0, 255), chroma(255, 0, 0), 0},
        // Half way along the colour line; the lumas (0.114 and 0.298) differ.
        {"between", chroma(128, 0, 128), chroma(0, 0, 255), chroma(255, 0, 0), 127},
        // Same colour on both sides: no colour line, no luma difference.
        {"equal colours", chroma(10, 200, 30), chroma(0, 255, 0), chroma(0, 255, 0), 0},
        // Different colours of equal luma: the colour estimate alone.
        {"equal lumas", chroma(0.5f, 0.0f, 0.5f), {{1, 0, 0}, 0.2f}, {{0, 0, 1}, 0.2f}, 127},
        {"black both sides", chroma(0, 0, 0), chroma(0, 0, 0), chroma(0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int a = qm::BandOpacity(c.pixel, c.background, c.foreground);
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 255);
        EXPECT_NEAR(a, c.expected, 1);
    }
}

TEST(MattingSolver, CoverageHoldsTheFillAndTheBorderAndClipsFarOutlines)
{
    // A triangle: its fill and every pixel its outline passes through.
    const qm::IntPolygon triangle = {{2, 2}, {12, 4}, {5, 11}};
    CMaskBuffer mask(16, 16);
    qm::PolygonCoverage(triangle, mask);
    const uint8_t* cover = mask.Data();
    for (const qm::Point& p : triangle)
        EXPECT_EQ(cover[p.y * 16 + p.x], 255);
    EXPECT_EQ(cover[5 * 16 + 6], 255); // inside
    EXPECT_EQ(cover[0 * 16 + 0], 0);   // outside
    EXPECT_EQ(cover[3 * 16 + 7], 255); // on the edge from (2, 2) to (12, 4)

    // The same outline moved far up and left, seen through a block that
    // shows the part near its origin: the pixels are the same as those of
    // the outline unmoved in a large block.
    const qm::IntPolygon big = {{0, 0}, {1500, 200}, {1250, 1450}, {100, 1000}};
    qm::IntPolygon moved;
    for (const qm::Point& p : big)
        moved.push_back({p.x - 1200, p.y - 900});
    CMaskBuffer whole(1500, 1500);
    CMaskBuffer part(300, 300);
    qm::PolygonCoverage(big, whole);
    qm::PolygonCoverage(moved, part);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(part.Data()[y * 300 + x], whole.Data()[(y + 900) * 1500 + x + 1200]) << x << "," << y;
}

TEST(MattingSolver, MattesADiscOutOfItsBackground)
{
    CPixelBuffer pixels = discPicture();
    const CPixelBuffer before = pixels;
    const qm::MattingReport report = SolveMatting(circle(32, 32, 9), circle(32, 32, 21), pixels);
    EXPECT_EQ(report.rowsDone, 64);
    EXPECT_FALSE(report.stopped);
    // Inside the inner outline: 255 becomes 254; outside the outer one: 0.
    EXPECT_EQ(alphaAt(pixels, 32, 32), 254);
    EXPECT_EQ(alphaAt(pixels, 2, 2), 0);
    EXPECT_EQ(alphaAt(pixels, 32, 60), 0);
    // Along a ray out of the disc the band's alpha rises toward the disc:
    // opaque red inside its rim, clear blue past it.
    int previous = 255;
    for (int x = 43; x <= 52; ++x) {
        const int a = alphaAt(pixels, x, 32);
        EXPECT_LE(a, previous) << x;
        previous = a;
    }
    EXPECT_GE(alphaAt(pixels, 43, 32), 250);
    EXPECT_LE(alphaAt(pixels, 50, 32), 5);
    // Colour is left alone.
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(pixels.Data()[i] & 0xFFFFFFu, before.Data()[i] & 0xFFFFFFu);
}

TEST(MattingSolver, WindowsOutsideThePictureGiveClearOrOpaque)
{
    const int side = 24;
    CPixelBuffer pixels(qm::Rect{0, 0, side, side});
    pixels.Fill(kBlue);
    // The outer outline lies more than 11 pixels beyond the picture on every
    // side, so no background sample window reaches it: every band pixel is
    // clear. The inner outline is a small square in the middle.
    const qm::IntPolygon farOuter = {{-40, -40}, {side + 40, -40}, {side + 40, side + 40}, {-40, side + 40}};
    const qm::IntPolygon middle = {{10, 10}, {13, 10}, {13, 13}, {10, 13}};
    SolveMatting(middle, farOuter, pixels);
    EXPECT_EQ(alphaAt(pixels, 1, 1), 0);
    EXPECT_EQ(alphaAt(pixels, 11, 11), 254);

    // The inner outline lies far off to the left and the outer one hugs the
    // picture: each band pixel's foreground window misses the picture, so
    // the band is opaque.
    pixels.Fill(kRed);
    const qm::IntPolygon farInner = {{-100, 0}, {-90, 0}, {-90, 10}, {-100, 10}};
    const qm::IntPolygon hugging = {{-2, -2}, {side + 1, -2}, {side + 1, side + 1}, {-2, side + 1}};
    SolveMatting(farInner, hugging, pixels);
    EXPECT_EQ(alphaAt(pixels, 12, 12), 254);
    EXPECT_EQ(alphaAt(pixels, 0, 0), 254);
}

TEST(MattingSolver, AStopLeavesTheRowsNotDoneUntouched)
{
    for (int stopRow : {0, 1, 17, 40}) {
        SCOPED_TRACE(stopRow);
        CPixelBuffer full = discPicture();
        SolveMatting(circle(32, 32, 9), circle(32, 32, 21), full);
        CPixelBuffer pixels = discPicture();
        const CPixelBuffer before = pixels;
        StopAt progress(stopRow);
        qm::MattingOptions options;
        options.progress = &progress;
        const qm::MattingReport report = SolveMatting(circle(32, 32, 9), circle(32, 32, 21), pixels, options);
        EXPECT_TRUE(report.stopped);
        EXPECT_EQ(report.rowsDone, stopRow);
        EXPECT_EQ(progress.range, 64);
        for (int y = 0; y < 64; ++y) {
            const CPixelBuffer& expected = y < stopRow ? full : before;
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(pixels.Data()[y * 64 + x], expected.Data()[y * 64 + x]) << x << "," << y;
        }
    }
}

TEST(MattingSolver, ThreadsAndThePlainSearchGiveTheSameBytes)
{
    // A noisy picture with a wobbly pair of outlines, some points outside.
    std::mt19937 rng(7);
    const int width = 150, height = 120;
    CPixelBuffer source(qm::Rect{0, 0, width, height});
    for (int i = 0; i < width * height; ++i)
        source.Data()[i] = 0xFF000000u | (rng() & 0xFFFFFFu);
    qm::IntPolygon inner, outer;
    for (int i = 0; i < 90; ++i) {
        const double a = 2.0 * M_PI * i / 90;
        const double wobble = 6.0 * std::sin(5 * a);
        inner.push_back({int(75 + (30 + wobble) * std::cos(a)), int(60 + (25 + wobble) * std::sin(a))});
        outer.push_back({int(75 + (80 + wobble) * std::cos(a)), int(60 + (62 + wobble) * std::sin(a))});
    }
    CPixelBuffer one = source;
    SolveMatting(inner, outer, one);
    for (int threads : {2, 3, 8}) {
        CPixelBuffer many = source;
        qm::MattingOptions options;
        options.threads = threads;
        const qm::MattingReport report = SolveMatting(inner, outer, many, options);
        EXPECT_EQ(report.rowsDone, height);
        EXPECT_TRUE(many.IsSamePixels(one)) << threads << " threads";
    }
    CPixelBuffer plain = source;
    qm::MattingOptions options;
    options.edgeGrid = false;
    SolveMatting(inner, outer, plain, options);
    EXPECT_TRUE(plain.IsSamePixels(one));
}

TEST(MattingSolver, AStopOnWorkersMattesWholeRowsOnly)
{
    const int side = 300;
    CPixelBuffer full = discPicture(side);
    const qm::IntPolygon inner = circle(150, 150, 20, 200);
    const qm::IntPolygon outer = circle(150, 150, 140, 300);
    SolveMatting(inner, outer, full);
    CPixelBuffer pixels = discPicture(side);
    const CPixelBuffer before = pixels;
    StopAt progress(0);
    qm::MattingOptions options;
    options.threads = 4;
    options.progress = &progress;
    const qm::MattingReport report = SolveMatting(inner, outer, pixels, options);
    int matted = 0;
    for (int y = 0; y < side; ++y) {
        const bool asFull = std::equal(pixels.Data() + y * side, pixels.Data() + (y + 1) * side, full.Data() + y * side);
        const bool asBefore =
            std::equal(pixels.Data() + y * side, pixels.Data() + (y + 1) * side, before.Data() + y * side);
        ASSERT_TRUE(asFull || asBefore) << "row " << y << " is half done";
        // A row whose matting changes nothing counts as done either way.
        if (asFull && !asBefore)
            ++matted;
    }
    EXPECT_LE(matted, report.rowsDone);
    if (report.stopped) {
        EXPECT_LT(report.rowsDone, side);
    }
}

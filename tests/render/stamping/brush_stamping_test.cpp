#include "render/stamping/brush_stamping.h"

#include "geometry/bezier_flatten.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "render/brushes/paint_brush.h"
#include "render/stamping/stroke_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Outlines and drags without a history: each segment takes its own direction.
const CPointFArray kNoDrag;

using Points = std::vector<qm::Point>;

// A one-pixel opaque brush whose dabs lie spacingPixels apart, so every dab
// shows as exactly one pixel.
CPaintBrush dotBrush(float spacingPixels)
{
    CPaintBrush b;
    b.m_size = 1.0f;
    b.m_spacing = spacingPixels * 100.0f;
    b.PrepareStamp();
    return b;
}

CPixelBuffer clearBuffer(int w, int h, uint32_t fill = 0)
{
    CPixelBuffer p(qm::Rect{0, 0, w, h});
    p.Fill(fill);
    return p;
}

// Pixels whose value differs from fill, in row order.
Points changedPixels(const CPixelBuffer& p, uint32_t fill = 0)
{
    Points out;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            if (p.Data()[static_cast<size_t>(y) * p.Width() + x] != fill)
                out.push_back(qm::Point{x, y});
    return out;
}

Points row(std::initializer_list<int> xs, int y)
{
    Points out;
    for (int x : xs)
        out.push_back(qm::Point{x, y});
    return out;
}

} // namespace

TEST(BrushStamping, LineDdaStepsAlongTheMajorAxis)
{
    struct Case
    {
        qm::Point a, b;
        int count;
    };
    const Case cases[] = {{{0, 0}, {20, 0}, 20},
                          {{0, 0}, {10, 10}, 10},
                          {{3, 4}, {3, 4}, 0},
                          {{5, 5}, {-2, 8}, 7},
                          {{0, 0}, {3, -12}, 12}};
    for (const Case& c : cases) {
        Points pts;
        qm::lineDdaPoints(c.a, c.b, pts);
        ASSERT_EQ(static_cast<int>(pts.size()), c.count) << c.b.x << "," << c.b.y;
        if (pts.empty())
            continue;
        EXPECT_EQ(pts.front(), c.a);
        // Every step moves one pixel at most along each axis, and the walk
        // stops one step short of the end.
        for (size_t i = 1; i < pts.size(); ++i) {
            EXPECT_LE(std::abs(pts[i].x - pts[i - 1].x), 1);
            EXPECT_LE(std::abs(pts[i].y - pts[i - 1].y), 1);
        }
        EXPECT_LE(std::abs(c.b.x - pts.back().x), 1);
        EXPECT_LE(std::abs(c.b.y - pts.back().y), 1);
        EXPECT_FALSE(pts.back() == c.b);
    }
}

TEST(BrushStamping, SpacePointsCarriesTheDistanceAcrossSegments)
{
    CPointFArray pts;
    float carry = 4.0f;
    SpacePointsAlongSegment(CPointF(0, 0), CPointF(25, 0), 10.0f, pts, carry);
    ASSERT_EQ(pts.GetSize(), 2);
    EXPECT_FLOAT_EQ(pts[0].x, 6.0f);
    EXPECT_FLOAT_EQ(pts[1].x, 16.0f);
    EXPECT_FLOAT_EQ(carry, 9.0f);

    // Round a corner: the next dab is still 10 along the path.
    SpacePointsAlongSegment(CPointF(25, 0), CPointF(25, 30), 10.0f, pts, carry);
    ASSERT_EQ(pts.GetSize(), 5);
    EXPECT_FLOAT_EQ(pts[2].x, 25.0f);
    EXPECT_FLOAT_EQ(pts[2].y, 1.0f);
    EXPECT_FLOAT_EQ(pts[4].y, 21.0f);
    EXPECT_FLOAT_EQ(carry, 9.0f);

    // Nothing for a point segment, a useless spacing or a non-finite end.
    for (float spacing : {10.0f, 0.0f, -3.0f}) {
        CPointFArray none;
        float c = 0.0f;
        SpacePointsAlongSegment(CPointF(1, 1), spacing == 10.0f ? CPointF(1, 1) : CPointF(50, 1), spacing, none, c);
        EXPECT_EQ(none.GetSize(), 0);
    }
    CPointFArray none;
    float c = 0.0f;
    SpacePointsAlongSegment(CPointF(0, 0), CPointF(INFINITY, 0), 1.0f, none, c);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(BrushStamping, StrokeSpacingCountsLinePointsAndCarriesPendingPoints)
{
    for (int first = 0; first < 2; ++first) {
        CPaintBrush brush = dotBrush(5.0f);
        CPixelBuffer dest = clearBuffer(40, 3);
        Points pending;
        StampBrushAlongStroke(dest, nullptr, brush, {0, 1}, {20, 1}, 0, first, pending, 0.0f, {}, kNoDrag);
        EXPECT_EQ(changedPixels(dest), first ? row({0, 5, 10, 15}, 1) : row({5, 10, 15}, 1));
        EXPECT_EQ(pending, row({15, 16, 17, 18, 19}, 1));

        // The next segment measures from the last dab.
        CPixelBuffer next = clearBuffer(40, 3);
        StampBrushAlongStroke(next, nullptr, brush, {20, 1}, {31, 1}, 0, 0, pending, 0.0f, {}, kNoDrag);
        EXPECT_EQ(changedPixels(next), row({20, 25, 30}, 1));
        EXPECT_EQ(pending, row({30}, 1));
    }

    // A diagonal of 10 steps is 10 line points, whatever its length.
    CPaintBrush brush = dotBrush(5.0f);
    CPixelBuffer dest = clearBuffer(12, 12);
    Points pending;
    StampBrushAlongStroke(dest, nullptr, brush, {0, 0}, {10, 10}, 0, 0, pending, 0.0f, {}, kNoDrag);
    EXPECT_EQ(changedPixels(dest), (Points{{5, 5}}));
    EXPECT_EQ(pending.size(), 5u);

    // A short segment leaves every point pending.
    pending.clear();
    CPixelBuffer shortDest = clearBuffer(12, 12);
    StampBrushAlongStroke(shortDest, nullptr, brush, {0, 0}, {3, 0}, 0, 0, pending, 0.0f, {}, kNoDrag);
    EXPECT_TRUE(changedPixels(shortDest).empty());
    EXPECT_EQ(pending, row({0, 1, 2}, 0));
}

TEST(BrushStamping, StrokeDabsOutsideOrWithoutPressureStillAdvance)
{
    // Dabs at -10 and -5 fall outside the buffer; the one at 0 lands.
    CPaintBrush brush = dotBrush(5.0f);
    CPixelBuffer dest = clearBuffer(10, 3);
    Points pending;
    StampBrushAlongStroke(dest, nullptr, brush, {-15, 1}, {5, 1}, 0, 0, pending, 0.0f, {}, kNoDrag);
    EXPECT_EQ(changedPixels(dest), row({0}, 1));

    // No pressure: the spacing shrinks to one point and nothing is painted.
    CPixelBuffer faint = clearBuffer(30, 3);
    pending.clear();
    StampBrushAlongStroke(faint, nullptr, brush, {0, 1}, {20, 1}, 0, 0, pending, 0.0f, {0.001f, 0.001f}, kNoDrag);
    EXPECT_TRUE(changedPixels(faint).empty());
    EXPECT_EQ(pending, row({19}, 1));
}

TEST(BrushStamping, StrokeWithoutLengthUsesTheStartPressureAndKeepsTheAngle)
{
    CPaintBrush brush = dotBrush(5.0f);
    CPixelBuffer dest = clearBuffer(30, 3);
    Points pending = row({15, 16, 17, 18, 19}, 1);
    // Half pressure halves the spacing (default size curve): dabs at the
    // pending points 17 and 19.
    const float angle =
        StampBrushAlongStroke(dest, nullptr, brush, {20, 1}, {20, 1}, 0, 0, pending, 123.0f, {0.5f, 1.0f}, kNoDrag);
    EXPECT_EQ(angle, 123.0f);
    EXPECT_EQ(changedPixels(dest), row({17, 19}, 1));
    EXPECT_EQ(pending, row({19}, 1));
}

TEST(BrushStamping, StrokeProtectingTransparentPixels)
{
    CPaintBrush brush = dotBrush(1.0f);
    CPixelBuffer dest = clearBuffer(10, 1);
    for (int x = 5; x < 10; ++x)
        dest.Data()[x] = 0x80FFFFFF;
    Points pending;
    StampBrushAlongStroke(dest, nullptr, brush, {0, 0}, {10, 0}, 1, 1, pending, 0.0f, {}, kNoDrag);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(dest.Data()[x], 0u) << x;
    for (int x = 5; x < 10; ++x)
        EXPECT_EQ(dest.Data()[x], 0x800000FFu) << x;
}

TEST(BrushStamping, PickUpBrushesPaintFromTheSecondSegmentOn)
{
    // Big enough for bristles to live in the dab.
    CPaintBrush brush;
    brush.m_size = 16.0f;
    brush.m_spacing = 25.0f;
    brush.m_style = kBrushStyleOilPaint;
    brush.PrepareStamp();
    ASSERT_NE(brush.GetScatterBuffer(), nullptr);
    constexpr uint32_t kGrey = 0xFF808080;
    CPixelBuffer dest = clearBuffer(120, 30, kGrey);
    Points pending;
    StampBrushAlongStroke(dest, nullptr, brush, {10, 15}, {50, 15}, 0, 1, pending, 0.0f, {}, kNoDrag);
    EXPECT_TRUE(changedPixels(dest, kGrey).empty());
    StampBrushAlongStroke(dest, nullptr, brush, {50, 15}, {110, 15}, 0, 0, pending, 0.0f, {}, kNoDrag);
    EXPECT_FALSE(changedPixels(dest, kGrey).empty());

    // The same along an outline.
    CPixelBuffer outline = clearBuffer(120, 30, kGrey);
    float carry = 0.0f;
    StampBrushAlongPath(outline, nullptr, brush, CPointF(10, 15), CPointF(50, 15), 0, 1, carry, 0.0f, 1, {}, kNoDrag);
    EXPECT_TRUE(changedPixels(outline, kGrey).empty());
    StampBrushAlongPath(outline, nullptr, brush, CPointF(50, 15), CPointF(110, 15), 0, 0, carry, 0.0f, 1, {}, kNoDrag);
    EXPECT_FALSE(changedPixels(outline, kGrey).empty());
}

TEST(BrushStamping, PathDabsKeepTheSpacingAcrossSegments)
{
    CPaintBrush brush = dotBrush(5.0f);
    CPixelBuffer dest = clearBuffer(30, 3);
    float carry = 0.0f;
    float angle =
        StampBrushAlongPath(dest, nullptr, brush, CPointF(0, 1), CPointF(7, 1), 0, 1, carry, 0.0f, 1, {}, kNoDrag);
    EXPECT_NEAR(angle, 180.0f, 1e-3f);
    angle =
        StampBrushAlongPath(dest, nullptr, brush, CPointF(7, 1), CPointF(20, 1), 0, 0, carry, angle, 1, {}, kNoDrag);
    EXPECT_EQ(changedPixels(dest), row({0, 5, 10, 15}, 1));
    EXPECT_FLOAT_EQ(carry, 5.0f);
    // A point segment keeps the angle it was given.
    EXPECT_EQ(
        StampBrushAlongPath(dest, nullptr, brush, CPointF(3, 1), CPointF(3, 1), 0, 0, carry, 77.0f, 1, {}, kNoDrag),
        77.0f);

    // One-pixel brushes round their positions.
    CPixelBuffer rounded = clearBuffer(10, 10);
    carry = 0.0f;
    StampBrushAlongPath(rounded, nullptr, brush, CPointF(2.6f, 1.4f), CPointF(2.6f, 4.4f), 0, 1, carry, 0.0f, 1, {},
                        kNoDrag);
    EXPECT_EQ(changedPixels(rounded), (Points{{3, 1}}));
}

TEST(BrushStamping, PathDabsAreTruncatedForLargerBrushes)
{
    CPaintBrush brush;
    brush.m_size = 2.0f;
    brush.m_spacing = 1000.0f;
    brush.m_transparencyPoints[1].y = 255.0f;
    brush.PrepareStamp();
    CPixelBuffer dest = clearBuffer(10, 10);
    float carry = 0.0f;
    StampBrushAlongPath(dest, nullptr, brush, CPointF(4.9f, 4.9f), CPointF(4.9f, 5.9f), 0, 1, carry, 0.0f, 1, {},
                        kNoDrag);
    // The 2 x 2 tip sits in a 4 x 4 stamp whose rectangle starts at -2.
    CPixelBuffer* stamp = brush.GetStampImage();
    ASSERT_NE(stamp, nullptr);
    Points expected;
    for (int y = 0; y < stamp->Height(); ++y)
        for (int x = 0; x < stamp->Width(); ++x)
            if (stamp->Data()[y * stamp->Width() + x] >> 24)
                expected.push_back(qm::Point{4 + stamp->m_rect.left + x, 4 + stamp->m_rect.top + y});
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(changedPixels(dest), expected);
}

namespace {

// A corner-node sub-path through the given anchors.
std::unique_ptr<CSubPath> polygonPath(std::initializer_list<CPointF> anchors, bool closed)
{
    auto path = std::make_unique<CSubPath>();
    path->m_closed = closed ? 1 : 0;
    CPathNodeArray& nodes = path->EnsureNodes();
    for (const CPointF& a : anchors)
        nodes.Add(CPathNode{a, a, a, 0, 0});
    return path;
}

// Position along the boundary of the square (0, 0) .. (side, side), walked
// right, down, left, up; -1 off the boundary.
int arcPosition(qm::Point p, int side)
{
    if (p.y == 0)
        return p.x;
    if (p.x == side)
        return side + p.y;
    if (p.y == side)
        return 3 * side - p.x;
    if (p.x == 0)
        return 4 * side - p.y;
    return -1;
}

} // namespace

TEST(BrushStamping, OutlineDabsAreEvenlySpaced)
{
    constexpr int kSide = 200;
    const CPointF origin(10, 10);
    CCompoundShape shape;
    shape.GetSubPaths().Add(polygonPath({{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}}, true));
    // Shorter than half the spacing: one dab at its start.
    shape.GetSubPaths().Add(polygonPath({{50, 50}, {52, 50}, {53, 50}}, false));

    // 1-pixel dabs 7 pixels apart (700 percent of the size); the perimeter
    // of 800 takes 114 of them, stretched to 800 / 114 pixels each.
    CPaintBrush brush = dotBrush(7.0f);
    CPixelBuffer target = clearBuffer(kSide + 20, kSide + 20);
    std::vector<uint8_t> coverage(static_cast<size_t>(target.PixelCount()), 255);
    StampBrushAlongOutline(shape, brush, target, coverage.data(), origin);
    // The stretched spacing never reaches the caller's brush.
    EXPECT_EQ(brush.m_spacing, 700.0f);

    std::vector<int> arcs;
    bool sawShortPath = false;
    for (qm::Point p : changedPixels(target)) {
        const qm::Point local{p.x - 10, p.y - 10};
        if (local == qm::Point{50, 50}) {
            sawShortPath = true;
            continue;
        }
        const int arc = arcPosition(local, kSide);
        ASSERT_GE(arc, 0) << local.x << "," << local.y;
        arcs.push_back(arc);
    }
    EXPECT_TRUE(sawShortPath);
    std::sort(arcs.begin(), arcs.end());
    ASSERT_EQ(arcs.size(), 114u);
    EXPECT_EQ(arcs.front(), 0);
    for (size_t i = 1; i < arcs.size(); ++i)
        EXPECT_NEAR(arcs[i] - arcs[i - 1], 7, 1) << i;
    // The gap that closes the square is as wide as the others.
    EXPECT_NEAR(4 * kSide - arcs.back(), 7, 1);
}

TEST(BrushStamping, OutlineDabsStayInsideTheCoverage)
{
    CCompoundShape shape;
    shape.GetSubPaths().Add(polygonPath({{0, 5}, {200, 5}}, false));
    CPaintBrush brush = dotBrush(1.0f);
    CPixelBuffer target = clearBuffer(200, 10);
    std::vector<uint8_t> coverage(static_cast<size_t>(target.PixelCount()), 0);
    for (int x = 10; x < 20; ++x)
        coverage[5 * 200 + x] = 255;
    StampBrushAlongOutline(shape, brush, target, coverage.data(), CPointF(0, 0));
    EXPECT_EQ(changedPixels(target), row({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 5));
}

TEST(BrushStamping, SegmentFactorIsZeroWithoutLengthAndClamped)
{
    struct Case
    {
        float distance, length, k;
    };
    const Case cases[] = {
        {5.0f, 10.0f, 0.5f},
        {0.0f, 10.0f, 0.0f},
        {3.0f, 0.0f, 0.0f},   // a segment without length: the start's values
        {14.0f, 10.0f, 1.0f}, // a pending point farther than the end
        {-1.0f, 10.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 10.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::segmentFactor(c.distance, c.length), c.k) << c.distance << " / " << c.length;
}

TEST(BrushStamping, TheOutcomeSaysWhetherAnOpenPixelWasReached)
{
    CPaintBrush brush = dotBrush(2.0f);
    CPixelBuffer dest = clearBuffer(20, 3);
    std::vector<uint8_t> closed(60, 0);
    Points pending;
    qm::StampOutcome outcome;
    StampBrushAlongStroke(dest, closed.data(), brush, {0, 1}, {19, 1}, 0, 1, pending, 0.0f, {}, kNoDrag, &outcome);
    EXPECT_FALSE(outcome.painted);
    EXPECT_TRUE(changedPixels(dest).empty());
    closed[20 + 8] = 1;
    pending.clear();
    StampBrushAlongStroke(dest, closed.data(), brush, {0, 1}, {19, 1}, 0, 1, pending, 0.0f, {}, kNoDrag, &outcome);
    EXPECT_TRUE(outcome.painted);
    // Outside the buffer nothing is reached either.
    qm::StampOutcome outside;
    pending.clear();
    StampBrushAlongStroke(dest, nullptr, brush, {-40, 1}, {-20, 1}, 0, 1, pending, 0.0f, {}, kNoDrag, &outside);
    EXPECT_FALSE(outside.painted);
}

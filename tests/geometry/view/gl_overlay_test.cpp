/*
 * Checks the OpenGL overlay drawing by what it sends: each drawing test sets up a GlRecorder
 * before the call and then compares the recorded primitives, blend modes or stipple state. Two
 * blend modes recur, ordinary alpha blending and an inverting one chosen by the xor flag. Arc
 * flattening, the stipple pattern and the render flags need no recorder, as their results can be
 * read directly.
 */
#include "geometry/view/gl_overlay.h"

#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using qm::test::GlCall;
using qm::test::GlPrimitive;
using qm::test::GlRecorder;

namespace {

constexpr int kOpaqueWhite = static_cast<int>(0xFFFFFFFFu);

GlCall blendCall(qm::GlEnum src, qm::GlEnum dst)
{
    return GlCall{"blendFunc", {static_cast<double>(src), static_cast<double>(dst)}};
}

CPointFArray pointArray(std::initializer_list<CPointF> pts)
{
    CPointFArray a;
    for (const CPointF& p : pts)
        a.Add(p);
    return a;
}

std::vector<CPointF> positions(const GlPrimitive& prim)
{
    std::vector<CPointF> out;
    for (const auto& v : prim.vertices)
        out.emplace_back(v.x, v.y);
    return out;
}

} // namespace

TEST(GlOverlay, FillRectOverhangsOnePixelRightAndTop)
{
    GlRecorder gl;
    GlFillRect(qm::Rect{10, 10, 20, 20}, static_cast<int>(0x80FF4020u), 0);

    const auto prims = gl.primitives();
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].mode, qm::kGlQuads);
    // Left 10, top 10, right 20, bottom 20 gives x from 10 to 21 and y from 9 to 20, so the quad
    // is 11 pixels each way.
    EXPECT_EQ(positions(prims[0]),
              (std::vector<CPointF>{{10.0f, 9.0f}, {21.0f, 9.0f}, {21.0f, 20.0f}, {10.0f, 20.0f}}));
    // ARGB goes out as R, G, B, A.
    const auto& rgba = prims[0].vertices[0].rgba;
    EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}), (std::vector<int>{0xFF, 0x40, 0x20, 0x80}));
    EXPECT_EQ(gl.callsNamed("blendFunc"), (std::vector<GlCall>{blendCall(qm::kGlSrcAlpha, qm::kGlOneMinusSrcAlpha)}));
}

TEST(GlOverlay, XorFlagChoosesInvertingBlend)
{
    struct Case
    {
        void (*draw)(int xorFlag);
    };
    // Lambdas without captures turn into plain function pointers, so four different signatures fit
    // one table. Each call must set the blend mode exactly once, since the whole list of blendFunc
    // calls is compared.
    const Case cases[] = {
        {[](int x) {
            GlFillRect(qm::Rect{0, 0, 4, 4}, kOpaqueWhite, x);
        }},
        {[](int x) {
            GlFrameRect(qm::Rect{0, 0, 4, 4}, kOpaqueWhite, x);
        }},
        {[](int x) { GlDrawCircle(CPointF(5.0f, 5.0f), 3, kOpaqueWhite, x); }},
        {[](int x) { GlDrawArc(5.0f, CPointF(0, 0), CPointF(5, 0), CPointF(0, 5), kOpaqueWhite, x); }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        for (int xorFlag : {0, 1}) {
            GlRecorder gl;
            cases[i].draw(xorFlag);
            const GlCall expected = xorFlag ? blendCall(qm::kGlOneMinusDstColor, qm::kGlZero)
                                            : blendCall(qm::kGlSrcAlpha, qm::kGlOneMinusSrcAlpha);
            EXPECT_EQ(gl.callsNamed("blendFunc"), std::vector<GlCall>{expected}) << "case " << i << " xor " << xorFlag;
        }
    }
}

TEST(GlOverlay, FrameRectIsClosedStripThroughCorners)
{
    GlRecorder gl;
    GlFrameRect(qm::Rect{1, 2, 30, 40}, kOpaqueWhite, 1);
    const auto prims = gl.primitives();
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].mode, qm::kGlLineStrip);
    EXPECT_EQ(positions(prims[0]), (std::vector<CPointF>{{1, 2}, {30, 2}, {30, 40}, {1, 40}, {1, 2}}));
}

TEST(GlOverlay, CircleSegmentCountsKeepChordsWithinHalfPixel)
{
    struct Case
    {
        int r;
        int segments;
    };
    // These are the smallest counts that keep the chord's sag, r * (1 - cos(pi / n)), within 0.5.
    // For r 10, 10 segments give 0.49 and 9 would give 0.60; for r 100, 32 give 0.48 and 31 would
    // give 0.51.
    for (const Case& c : {Case{1, 3}, Case{2, 5}, Case{10, 10}, Case{100, 32}}) {
        GlRecorder gl;
        const CPointF centre(50.0f, 60.0f);
        GlDrawCircle(centre, c.r, kOpaqueWhite, 0);
        const auto prims = gl.primitives();
        ASSERT_EQ(prims.size(), 1u);
        EXPECT_EQ(prims[0].mode, qm::kGlLineStrip);
        const auto pts = positions(prims[0]);
        ASSERT_EQ(static_cast<int>(pts.size()), c.segments + 1) << "r " << c.r;
        EXPECT_NEAR(pts.front().x, pts.back().x, 1e-3f);
        EXPECT_NEAR(pts.front().y, pts.back().y, 1e-3f);
        EXPECT_NEAR(pts.front().x, centre.x + c.r, 1e-4f);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            EXPECT_NEAR((pts[i] - centre).Length(), static_cast<float>(c.r), 1e-3f);
            // The chord's middle stays within half a pixel of the circle.
            const CPointF mid((pts[i].x + pts[i + 1].x) / 2, (pts[i].y + pts[i + 1].y) / 2);
            // With r 1 and three segments the sag is exactly 0.5, so the comparison needs the
            // small allowance for float error.
            EXPECT_LE(c.r - (mid - centre).Length(), 0.5f + 1e-4f);
        }
    }
}

TEST(GlOverlay, CircleWithoutRadiusDrawsNothing)
{
    GlRecorder gl;
    GlDrawCircle(CPointF(0, 0), 0, kOpaqueWhite, 0);
    GlDrawCircle(CPointF(0, 0), -5, kOpaqueWhite, 0);
    EXPECT_TRUE(gl.calls().empty());
    // A radius far beyond any window still gives a bounded strip.
    GlDrawCircle(CPointF(0, 0), std::numeric_limits<int>::max(), kOpaqueWhite, 0);
    ASSERT_EQ(gl.primitives().size(), 1u);
    // The half pixel rule alone would ask for about pi * sqrt(r), some 145000 segments here, so
    // the count has to be capped.
    EXPECT_LE(gl.primitives()[0].vertices.size(), 70000u);
}

TEST(GlOverlay, AntsPatternRotatesWithPhase)
{
    struct Case
    {
        unsigned phase;
        uint16_t pattern;
    };
    // The pattern is 0x0F0F rotated right by the phase, so it repeats every 8 steps: 17 acts like
    // 1. 0xFFFFFFFF leaves 7, which gives 0x1E1E, so a counter that wraps around to 0 goes on
    // without a jump.
    for (const Case& c : {Case{0, 0x0F0F}, Case{1, 0x8787}, Case{4, 0xF0F0}, Case{8, 0x0F0F}, Case{16, 0x0F0F},
                          Case{17, 0x8787}, Case{0xFFFFFFFFu, 0x1E1E}})
        EXPECT_EQ(MarchingAntsPattern(c.phase), c.pattern) << "phase " << c.phase;
}

TEST(GlOverlay, DashedAntsDrawWhiteThenBlackWithComplementaryStipples)
{
    GlRecorder gl;
    const CPointFArray loop = pointArray({{0, 0}, {10, 0}, {10, 10}});
    GlDrawMarchingAntsLoop(loop, 1, 1);

    const auto d = [](double v) { return v; };
    // 0x7878 is the complement of 0x8787, so black fills exactly the gaps the white pass leaves.
    // Blending is One, Zero, which overwrites what is below, and is set once for both passes. The
    // full pattern 0xFFFF goes back before stippling is disabled, so later stippled lines don't
    // inherit the dashes.
    const std::vector<GlCall> expected = {
        {"enable", {d(qm::kGlLineStipple)}},
        {"lineStipple", {1, 0x8787}},
        blendCall(qm::kGlOne, qm::kGlZero),
        {"begin", {d(qm::kGlLineStrip)}},
        {"end", {}},
        {"lineStipple", {1, 0x7878}},
        {"begin", {d(qm::kGlLineStrip)}},
        {"end", {}},
        {"lineStipple", {1, 0xFFFF}},
        {"disable", {d(qm::kGlLineStipple)}},
    };
    EXPECT_EQ(gl.stateCalls(), expected) << gl.log();

    const auto prims = gl.primitives();
    ASSERT_EQ(prims.size(), 2u);
    // The loop starts at the last point, which puts the closing segment first and makes four
    // vertices of three points.
    const std::vector<CPointF> strip = {{10, 10}, {0, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(positions(prims[0]), strip);
    EXPECT_EQ(positions(prims[1]), strip);
    EXPECT_EQ(prims[0].vertices[0].rgba[0], 255);
    EXPECT_EQ(prims[0].vertices[0].rgba[3], 255);
    EXPECT_EQ(prims[1].vertices[0].rgba[0], 0);
    EXPECT_EQ(prims[1].vertices[0].rgba[3], 255);
}

TEST(GlOverlay, SolidAntsInvertAndOpenAntsSkipClosingSegment)
{
    const CPointFArray pts = pointArray({{0, 0}, {5, 0}, {5, 5}});
    {
        GlRecorder gl;
        // With the second argument 0 the line is solid and inverted in a single pass, and the
        // phase of 3 has no effect as no stipple is set.
        GlDrawMarchingAntsLoop(pts, 0, 3);
        EXPECT_EQ(gl.count("lineStipple"), 0);
        EXPECT_EQ(gl.callsNamed("blendFunc"), (std::vector<GlCall>{blendCall(qm::kGlOneMinusDstColor, qm::kGlZero)}));
        ASSERT_EQ(gl.primitives().size(), 1u);
        EXPECT_EQ(positions(gl.primitives()[0]), (std::vector<CPointF>{{5, 5}, {0, 0}, {5, 0}, {5, 5}}));
    }
    {
        GlRecorder gl;
        GlDrawMarchingAnts(pts, 1, 0);
        const auto prims = gl.primitives();
        ASSERT_EQ(prims.size(), 2u);
        EXPECT_EQ(positions(prims[1]), (std::vector<CPointF>{{0, 0}, {5, 0}, {5, 5}}));
    }
    {
        GlRecorder gl;
        GlDrawMarchingAntsLoop(CPointFArray(), 1, 0);
        GlDrawMarchingAnts(CPointFArray(), 0, 0);
        EXPECT_TRUE(gl.calls().empty());
    }
}

TEST(GlOverlay, XorPolylineInvertsInCurrentColour)
{
    GlRecorder gl;
    GlXorPolyline({});
    EXPECT_TRUE(gl.calls().empty());
    const std::vector<qm::Point> pts = {{1, 2}, {3, 4}, {5, 6}};
    GlXorPolyline(pts);
    // No colour is sent, so the caller's current colour decides the result: with One minus
    // destination, Zero, white inverts fully.
    EXPECT_EQ(gl.count("color4ub"), 0);
    EXPECT_EQ(gl.callsNamed("blendFunc"), (std::vector<GlCall>{blendCall(qm::kGlOneMinusDstColor, qm::kGlZero)}));
    ASSERT_EQ(gl.primitives().size(), 1u);
    EXPECT_EQ(positions(gl.primitives()[0]), (std::vector<CPointF>{{1, 2}, {3, 4}, {5, 6}}));
}

TEST(GlOverlay, FlattenArcFollowsCircleInChainedPairs)
{
    CPointFArray out;
    const CPointF centre(10.0f, 20.0f);
    const float r = 50.0f;
    // Start lies 50 straight below the centre and end 50 to its right, so both are on the circle.
    // A sag of 0.2 at radius 50 allows steps of about 10 degrees, so the quarter needs at least
    // nine pairs.
    FlattenArc(CPointF(10, 70), CPointF(60, 20), r, centre, out);
    ASSERT_GE(out.GetSize(), 4);
    ASSERT_EQ(out.GetSize() % 2, 0);
    EXPECT_EQ(out[0], CPointF(10, 70));
    EXPECT_EQ(out[out.GetSize() - 1], CPointF(60, 20));
    for (int i = 0; i < out.GetSize(); i += 2) {
        if (i > 0) {
            EXPECT_EQ(out[i], out[i - 1]);
        }
        // Every end lies on the circle, every chord's middle within 0.2 of it.
        EXPECT_NEAR((out[i + 1] - centre).Length(), r, 1e-3f);
        const CPointF mid((out[i].x + out[i + 1].x) / 2, (out[i].y + out[i + 1].y) / 2);
        EXPECT_LE(r - (mid - centre).Length(), 0.2f + 1e-3f);
        // This quarter runs below and right of the centre (y down).
        EXPECT_GE(out[i + 1].x, centre.x - 1e-3f);
        EXPECT_GE(out[i + 1].y, centre.y - 1e-3f);
    }
}

TEST(GlOverlay, FlattenArcDegenerateAndDamagedInputsAppendOnePair)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        CPointF start, end;
        float radius;
    };
    // Equal ends mean no arc at all, not a full circle. For NaN and infinite input just the point
    // count is checked, which still rules out an endless or huge subdivision.
    for (const Case& c : {Case{{3, 4}, {3, 4}, 10.0f}, Case{{nan, 0}, {5, 5}, 10.0f}, Case{{0, 0}, {inf, 0}, 10.0f},
                          Case{{0, 0}, {10, 0}, nan}}) {
        CPointFArray out;
        FlattenArc(c.start, c.end, c.radius, CPointF(0, 0), out);
        ASSERT_EQ(out.GetSize(), 2);
    }
    CPointFArray out;
    FlattenArc(CPointF(3, 4), CPointF(3, 4), 10.0f, CPointF(0, 0), out);
    // (3, 4) is 5 from the centre and not 10, yet it comes back unchanged: the ends are passed on
    // and not moved to the radius.
    EXPECT_EQ(out[0], CPointF(3, 4));
    EXPECT_EQ(out[1], CPointF(3, 4));
}

TEST(GlOverlay, BezierPolylineDrawsCompleteSegmentsOnly)
{
    // Two straight, evenly spaced segments: each flattens to its midpoint.
    const qm::Point pts[] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {30, 20}, {30, 30}, {99, 99}};
    struct Case
    {
        int count;
        std::vector<CPointF> strip;
    };
    // A segment takes three new points and shares its first with the one before, so 7 points make
    // two. The eighth, (99, 99), starts an incomplete segment and is dropped, and 3 points leave
    // nothing but the start.
    const Case cases[] = {
        {7, {{0, 0}, {15, 0}, {30, 0}, {30, 15}, {30, 30}}},
        {8, {{0, 0}, {15, 0}, {30, 0}, {30, 15}, {30, 30}}},
        {3, {{0, 0}}},
    };
    for (const Case& c : cases) {
        GlRecorder gl;
        GlDrawBezierPolyline(pts, c.count, kOpaqueWhite, 1);
        const auto prims = gl.primitives();
        ASSERT_EQ(prims.size(), 1u);
        EXPECT_EQ(prims[0].mode, qm::kGlLineStrip);
        EXPECT_EQ(positions(prims[0]), c.strip) << "count " << c.count;
        // The xor form switches blending on itself.
        EXPECT_EQ(gl.count("enable"), 1);
    }
    GlRecorder gl;
    GlDrawBezierPolyline(pts, 4, kOpaqueWhite, 0);
    EXPECT_EQ(gl.count("enable"), 0);
}

TEST(GlOverlay, RenderFlagsStartClearingOnScreen)
{
    qm::RenderFlags* flags = GetRenderFlags();
    ASSERT_EQ(flags, &g_renderFlags);
    EXPECT_EQ(flags->m_clearBackground, 1);
    EXPECT_EQ(flags->m_offscreen, 0);
    SetOffscreenRenderFlag(1);
    SetClearBackgroundFlag(0);
    EXPECT_EQ(flags->m_offscreen, 1);
    EXPECT_EQ(flags->m_clearBackground, 0);
    // The flags are global, so they go back to their starting values for the tests that run after
    // this one.
    SetOffscreenRenderFlag(0);
    SetClearBackgroundFlag(1);
}

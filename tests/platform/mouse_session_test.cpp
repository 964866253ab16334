/*
 * Checks the outline shown during a drag: the rectangle its polylines cover, and the GL calls that
 * draw it. A recorder stands in for GL, so blend state, stipple and vertices can be compared as
 * plain values.
 */
#include "platform/mouse_session.h"

#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

using qm::test::GlCall;
using qm::test::GlRecorder;

TEST(DragFeedback, BoundsCoverEveryPoint)
{
    qm::DragFeedback f;
    EXPECT_TRUE(f.bounds().isEmpty());
    f.polylines = {{{10, 20}, {-5, 40}}, {{30, 0}}};
    // Right and bottom lie one past the largest point: x runs from -5 to 30 and y from 0 to 40,
    // giving 31 and 41. The single-point polyline counts too.
    EXPECT_EQ(f.bounds(), (qm::Rect{-5, 0, 31, 41}));
}

TEST(DragFeedback, GlDrawingInvertsWithDottedLines)
{
    GlRecorder gl;
    qm::DragFeedback f;
    f.polylines = {{{1, 2}, {11, 2}, {11, 12}}};
    qm::DrawFeedbackGl(f);
    const std::vector<GlCall> state = gl.stateCalls();
    // This blend yields source x (1 - destination), so a full-intensity source inverts what is on
    // screen: 0.2 becomes 0.8.
    const GlCall invert{"blendFunc", {double(qm::kGlOneMinusDstColor), double(qm::kGlZero)}};
    const GlCall stipple{"lineStipple", {1.0, double(qm::kFeedbackStipple)}};
    EXPECT_NE(std::find(state.begin(), state.end(), invert), state.end()) << gl.log();
    EXPECT_NE(std::find(state.begin(), state.end(), stipple), state.end()) << gl.log();
    const auto prims = gl.primitives();
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].mode, qm::kGlLineStrip);
    ASSERT_EQ(prims[0].vertices.size(), 3u);
    // Vertices sit at pixel centres, so x = 11 is sent as 11.5.
    EXPECT_FLOAT_EQ(prims[0].vertices[1].x, 11.5f);
    EXPECT_EQ(prims[0].vertices[0].rgba[0], 255);
    // Blending goes back to ordinary alpha afterwards.
    EXPECT_EQ(state.back(), (GlCall{"blendFunc", {double(qm::kGlSrcAlpha), double(qm::kGlOneMinusSrcAlpha)}}));

    gl.clear();
    qm::DrawFeedbackGl(qm::DragFeedback{});
    // Empty feedback must leave even the blend state untouched.
    EXPECT_TRUE(gl.calls().empty());
}

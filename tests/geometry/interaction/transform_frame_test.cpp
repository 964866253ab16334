/*
 * Checks the transform frame's handle geometry, hit testing, cursors, drawing and drags. A drag
 * updates the frame's rectangle or angle and also leaves a step transform, which the tests read
 * back through MapPoint to see that the path would follow the frame. The rectangle is kept
 * unrotated, with the angle beside it, so expected sides are given in the frame's own axes even
 * when it is turned. Drawing is checked from recorded GL calls.
 */
#include "geometry/interaction/transform_frame.h"

#include "geometry/scene_form.h"
#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using qm::CursorId;
using qm::test::GlCall;
using qm::test::GlRecorder;

namespace {

// SetRect also sets the angle to 0, so a test that wants a turned frame assigns m_angle after this
// call.
CTransformFrame frame(float l, float t, float r, float b)
{
    CTransformFrame f;
    CRectF rect;
    rect.SetRect(l, t, r, b);
    f.SetRect(rect);
    return f;
}

void expectNear(const CPointF& a, const CPointF& b, float tol = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Compares side by side without sorting, so a crossed rectangle such as left 60, right 40 can be
// expected as it is.
void expectRect(const CRectF& r, float l, float t, float rr, float b)
{
    EXPECT_NEAR(r.left, l, 1e-4f);
    EXPECT_NEAR(r.top, t, 1e-4f);
    EXPECT_NEAR(r.right, rr, 1e-4f);
    EXPECT_NEAR(r.bottom, b, 1e-4f);
}

} // namespace

TEST(TransformFrame, HandlePointsOfUnrotatedFrame)
{
    const CTransformFrame f = frame(0, 0, 100, 50);
    CPointF pts[qm::kFrameHandleCount];
    f.GetHandlePoints(pts, 0);
    // Corners 0 to 3 run clockwise from the top left, 4 is the rotation handle 15 units beyond the
    // right edge, and 5 to 8 are the edge middles from the top, clockwise.
    const CPointF expected[qm::kFrameHandleCount] = {{0, 0},  {100, 0},  {100, 50}, {0, 50}, {115, 25},
                                                     {50, 0}, {100, 25}, {50, 50},  {0, 25}};
    for (int i = 0; i < qm::kFrameHandleCount; ++i)
        EXPECT_EQ(pts[i], expected[i]) << "handle " << i;
}

TEST(TransformFrame, RotatedFrameTurnsAboutItsCentre)
{
    CTransformFrame f = frame(0, 0, 100, 50);
    f.m_angle = 90.0f;
    CPointF pts[5];
    f.GetFramePoints(pts, 0);
    // Positive angles turn clockwise on screen (y down).
    expectNear(pts[0], CPointF(75, -25));
    expectNear(pts[1], CPointF(75, 75));
    expectNear(pts[2], CPointF(25, 75));
    expectNear(pts[3], CPointF(25, -25));
    expectNear(pts[4], CPointF(50, 90));
}

TEST(TransformFrame, ScreenUnitsMeasureRotationHandleInWindowPixels)
{
    CSceneForm* form = GetSceneForm();
    // The form is not owned by the test, so its zoom is saved and put back before the check;
    // otherwise the doubled value would carry over into later tests.
    const float zoom = form->GetZoom();
    form->SetZoom(2.0f);
    CPointF pts[5];
    frame(0, 0, 100, 50).GetFramePoints(pts, 1);
    form->SetZoom(zoom);
    // The 15 is now in window pixels, so at zoom 2 it covers 7.5 units beyond the edge at 100.
    expectNear(pts[4], CPointF(107.5f, 25));
}

TEST(TransformFrame, HitTestPrefersHandlesInIndexOrder)
{
    // Result 1 with handle -1 means inside the frame but on no handle. Hit squares reach 6 to each
    // side: handle 5 at (50, 0) takes x from 44 up to but not including 56.
    struct Case
    {
        qm::Point mouse;
        int result;
        int handle;
    };
    const CTransformFrame f = frame(0, 0, 100, 50);
    const Case cases[] = {
        {{115, 25}, 1, 4}, {{50, 0}, 1, 5},     {{0, 25}, 1, 8},
        {{100, 50}, 1, 2}, {{44, -6}, 1, 5}, // left and top edges of a hit square are inside
        {{56, -6}, 0, -1},                   // its right edge is not
        {{50, 6}, 1, -1},                    // nor its bottom edge: inside the frame instead
        {{30, 30}, 1, -1}, {{200, 200}, 0, -1}, {{-7, 25}, 0, -1},
        {{50, 25}, 1, -1}, {{20, 10}, 1, -1}, // the centre and a point on a diagonal are inside
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a miss has to write -1 itself.
        int handle = 99;
        EXPECT_EQ(f.HitTest(CMatrix3(), c.mouse, handle, 0), c.result) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(handle, c.handle) << c.mouse.x << "," << c.mouse.y;
    }

    // A tiny frame: the squares of corners 0, 1 and handle 5 overlap; 0 wins.
    const CTransformFrame tiny = frame(0, 0, 8, 8);
    int handle = 99;
    // At x = 3 the squares of corner 0 (-6 to 6), corner 1 (2 to 14) and handle 5 (-2 to 10) all
    // contain the point. At x = 7, below, corner 0 drops out and corner 1 wins over handle 5.
    EXPECT_EQ(tiny.HitTest(CMatrix3(), qm::Point{3, 0}, handle, 0), 1);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(tiny.HitTest(CMatrix3(), qm::Point{7, 1}, handle, 0), 1);
    EXPECT_EQ(handle, 1);

    // The view maps the handles into the window before testing.
    CMatrix3 view;
    view.SetScale(CPointF(2, 2));
    // Doubling puts handle 5 from (50, 0) at (100, 0). Without the view, the same point would be
    // corner 1.
    EXPECT_EQ(f.HitTest(view, qm::Point{100, 0}, handle, 0), 1);
    EXPECT_EQ(handle, 5);
}

TEST(TransformFrame, CursorAngleSectors)
{
    struct Case
    {
        float angle;
        CursorId cursor;
    };
    // Sectors are 45 degrees wide around multiples of 45 and repeat after 180. Of the edges, 22.5
    // already belongs to the next sector, while 337.5 still belongs to the one before. Negative
    // angles and full turns wrap: -45 acts as 315 and 720 as 0.
    const Case cases[] = {
        {0, CursorId::SizeWE},   {22.4f, CursorId::SizeWE}, {22.5f, CursorId::SizeNESW},  {45, CursorId::SizeNESW},
        {90, CursorId::SizeNS},  {135, CursorId::SizeNWSE}, {180, CursorId::SizeWE},      {225, CursorId::SizeNESW},
        {270, CursorId::SizeNS}, {315, CursorId::SizeNWSE}, {337.5f, CursorId::SizeNWSE}, {-45, CursorId::SizeNWSE},
        {-90, CursorId::SizeNS}, {720, CursorId::SizeWE},   {NAN, CursorId::SizeNWSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorForHandleAngle(c.angle), c.cursor) << "angle " << c.angle;
    // Angles too large for the wrapping loops still come back.
    EXPECT_NE(CursorForHandleAngle(1e30f), CursorId::None);
    EXPECT_NE(CursorForHandleAngle(-1e30f), CursorId::None);
}

TEST(TransformFrame, CursorForHandleFollowsFrameAngle)
{
    struct Case
    {
        float angle;
        int hit;
        int handle;
        CursorId cursor;
    };
    // A quarter turn swaps the cursors: corner 0 goes from NWSE to NESW and the right edge from WE
    // to NS. The rotation handle has its own cursor, the inside of the frame gives SizeAll and a
    // miss gives None.
    const Case cases[] = {
        {0, 1, 0, CursorId::SizeNWSE}, {0, 1, 2, CursorId::SizeNWSE}, {0, 1, 1, CursorId::SizeNESW},
        {0, 1, 3, CursorId::SizeNESW}, {0, 1, 5, CursorId::SizeNS},   {0, 1, 7, CursorId::SizeNS},
        {0, 1, 6, CursorId::SizeWE},   {0, 1, 8, CursorId::SizeWE},   {90, 1, 0, CursorId::SizeNESW},
        {90, 1, 6, CursorId::SizeNS},  {0, 1, 4, CursorId::Rotate},   {0, 1, -1, CursorId::SizeAll},
        {0, 0, -1, CursorId::None},
    };
    for (const Case& c : cases) {
        CTransformFrame f = frame(0, 0, 100, 50);
        f.m_angle = c.angle;
        EXPECT_EQ(f.CursorForHandle(c.hit, c.handle), c.cursor) << c.angle << " " << c.handle;
    }
}

TEST(TransformFrame, DrawInvertsOutlineAndSmallHandleSquares)
{
    CTransformFrame f = frame(0, 0, 100, 50);
    GlRecorder gl;
    f.Draw(CMatrix3(), qm::Point{10, 20}, 0);
    const auto prims = gl.primitives();
    // One outline and nine handle squares.
    ASSERT_EQ(prims.size(), 10u);
    std::vector<CPointF> outline;
    for (const auto& v : prims[0].vertices)
        outline.emplace_back(v.x, v.y);
    // The offset (10, 20) is added to each point. The outline starts at corner 1 and returns to
    // it.
    EXPECT_EQ(outline, (std::vector<CPointF>{{110, 20}, {110, 70}, {10, 70}, {10, 20}, {110, 20}}));
    // Half the hit size (6 / 2 = 3) around each handle: corner 0 at (10, 20).
    ASSERT_EQ(prims[1].vertices.size(), 5u);
    EXPECT_EQ(prims[1].vertices[0].x, 7.0f);
    EXPECT_EQ(prims[1].vertices[0].y, 17.0f);
    EXPECT_EQ(prims[1].vertices[2].x, 13.0f);
    EXPECT_EQ(prims[1].vertices[2].y, 23.0f);
    // This blend writes source times (1 - destination), so a white source inverts what is already
    // there.
    for (const GlCall& c : gl.callsNamed("blendFunc"))
        EXPECT_EQ(c, (GlCall{"blendFunc", {qm::kGlOneMinusDstColor, qm::kGlZero}}));

    f.m_visible = 0;
    gl.clear();
    f.Draw(CMatrix3(), qm::Point{}, 0);
    // Clearing m_visible drops only the outline; the nine handles are still drawn.
    EXPECT_EQ(gl.primitives().size(), 9u);

    gl.clear();
    // A frame without width makes no GL call at all, not even state changes.
    frame(0, 0, 0, 50).Draw(CMatrix3(), qm::Point{}, 0);
    EXPECT_TRUE(gl.calls().empty());
}

TEST(TransformFrame, DragHandleFMovesOppositeSidesSymmetrically)
{
    struct Case
    {
        int handle;
        float l, t, r, b;
    };
    // The drag is (5, 5) throughout. Each side that follows the mouse has its opposite move the
    // other way by the same amount, so handle 6 gives -5 to 105. Edge handles leave the other axis
    // alone, and -1 behaves like corner 0.
    const Case cases[] = {
        {0, 5, 5, 95, 45},   {1, -5, 5, 105, 45}, {2, -5, -5, 105, 55}, {3, 5, -5, 95, 55}, {5, 0, 5, 100, 45},
        {6, -5, 0, 105, 50}, {7, 0, -5, 100, 55}, {8, 5, 0, 95, 50},    {-1, 5, 5, 95, 45},
    };
    for (const Case& c : cases) {
        CTransformFrame f = frame(0, 0, 100, 50);
        f.DragHandleF(c.handle, CPointF(0, 0), CPointF(5, 5));
        SCOPED_TRACE(c.handle);
        expectRect(f.m_rect, c.l, c.t, c.r, c.b);
        // The step scales about the unchanged centre.
        CPointF corner;
        f.MapPoint(CPointF(100, 50), corner);
        // For handle 0 the width goes from 100 to 90 and the height from 50 to 40, so (100, 50)
        // maps to (50 + 45, 25 + 20) = (95, 45), the new corner.
        expectNear(corner, CPointF(50 + 50 * (c.r - c.l) / 100, 25 + 25 * (c.b - c.t) / 50));
    }
}

TEST(TransformFrame, DragHandleFScalesAlongRotatedAxes)
{
    CTransformFrame f = frame(0, 0, 100, 50);
    f.DragHandleF(6, CPointF(100, 25), CPointF(110, 25));
    expectRect(f.m_rect, -10, 0, 110, 50);
    CPointF p;
    f.MapPoint(CPointF(100, 40), p);
    // The width grows from 100 to 120, a factor of 1.2 about x = 50, so x = 100 goes to 110 while
    // y stays at 40.
    expectNear(p, CPointF(110, 40));

    // Turned a quarter clockwise, the right edge faces down the screen.
    CTransformFrame turned = frame(0, 0, 100, 50);
    turned.m_angle = 90.0f;
    // The mouse moves down, which is the frame's own x direction after the turn, so the unrotated
    // rectangle widens just as above.
    turned.DragHandleF(6, CPointF(0, 0), CPointF(0, 10));
    expectRect(turned.m_rect, -10, 0, 110, 50);
    turned.MapPoint(CPointF(50, 75), p);
    expectNear(p, CPointF(50, 85));
}

TEST(TransformFrame, DragHandleCollapseLeavesFrameAndGivesIdentity)
{
    // Float form: 0.05 wide is too small. Integer form: exactly 0 wide.
    CTransformFrame f = frame(0, 0, 100, 50);
    // Both sides move by 49.975, leaving 100 - 99.95 = 0.05. In the integer drag below, both sides
    // move by 50 and meet.
    f.DragHandleF(6, CPointF(0, 0), CPointF(-49.975f, 0));
    CTransformFrame g = frame(0, 0, 100, 50);
    g.DragHandle(6, qm::Point{100, 0}, qm::Point{50, 0});
    for (CTransformFrame* t : {&f, &g}) {
        expectRect(t->m_rect, 0, 0, 100, 50);
        CPointF p;
        t->MapPoint(CPointF(100, 40), p);
        expectNear(p, CPointF(100, 40));
    }
}

TEST(TransformFrame, DragHandleIntegerSwapsCrossedSides)
{
    CTransformFrame f = frame(0, 0, 100, 50);
    f.DragHandle(6, qm::Point{100, 0}, qm::Point{40, 0});
    // A drag of -60 puts the right side at 40 and the left at 60; the integer form swaps them,
    // leaving a width of 20.
    expectRect(f.m_rect, 40, 0, 60, 50);
    CPointF p;
    f.MapPoint(CPointF(100, 25), p);
    expectNear(p, CPointF(60, 25)); // sx = 0.2, positive

    // The float form keeps the sides crossed and mirrors.
    CTransformFrame g = frame(0, 0, 100, 50);
    g.DragHandleF(6, CPointF(100, 0), CPointF(40, 0));
    expectRect(g.m_rect, 60, 0, 40, 50);
    g.MapPoint(CPointF(100, 25), p);
    // With the sides left crossed the factor is -0.2, so x = 100 lands at 50 - 10 = 40, on the
    // other side of the centre.
    expectNear(p, CPointF(40, 25));
}

TEST(TransformFrame, DragWithOuterMatrixInvertsItInPlace)
{
    CTransformFrame f = frame(0, 0, 100, 50);
    CMatrix3 outer;
    outer.SetTranslation(CPointF(100, 0));
    f.DragHandleF(6, CPointF(0, 0), CPointF(10, 0), &outer);
    // The caller's matrix has been replaced by its inverse, so it cannot be used as the outer
    // matrix again without setting it anew.
    EXPECT_FLOAT_EQ(outer.m6, -100.0f);
    // The fixed point is the centre seen before the outer matrix.
    CPointF p;
    f.MapPoint(CPointF(-50, 25), p);
    expectNear(p, CPointF(-50, 25));
    f.MapPoint(CPointF(0, 25), p);
    // The centre (50, 25) lies at (-50, 25) before the outer shift. Scaling by 1.2 about it takes
    // x = 0 to -50 + 60 = 10.
    expectNear(p, CPointF(10, 25));
}

TEST(TransformFrame, DragRotateAddsSweptAngle)
{
    CTransformFrame f = frame(0, 0, 100, 50);
    // Seen from the centre (50, 25), the mouse goes from straight right to straight below, a
    // clockwise quarter turn.
    f.DragRotateF(CPointF(100, 25), CPointF(50, 75), qm::Point{});
    EXPECT_NEAR(f.m_angle, 90.0f, 1e-3f);
    CPointF p;
    f.MapPoint(CPointF(100, 25), p);
    expectNear(p, CPointF(50, 75));

    // The offset moves only the centre the mouse is measured from.
    CTransformFrame g = frame(0, 0, 100, 50);
    // Mouse points and centre are all shifted by (10, 10), so the swept angle is the same, and the
    // step still turns about the unshifted centre.
    g.DragRotate(qm::Point{110, 35}, qm::Point{60, 85}, qm::Point{10, 10});
    EXPECT_NEAR(g.m_angle, 90.0f, 1e-3f);
    g.MapPoint(CPointF(100, 25), p);
    expectNear(p, CPointF(50, 75));
}

TEST(TransformFrame, DragRotateSkipsDegenerateSteps)
{
    CTransformFrame f = frame(-1, -1, 1, 1);
    f.m_angle = 10.0f;
    // The frame is centred on the origin, so this drag starts exactly at the centre, where no
    // direction exists. The angle stays and the step is the identity.
    f.DragRotateF(CPointF(0, 0), CPointF(5, 5), qm::Point{});
    EXPECT_EQ(f.m_angle, 10.0f);
    CPointF p;
    f.MapPoint(CPointF(3, 4), p);
    expectNear(p, CPointF(3, 4));
    f.DragRotateF(CPointF(5, 5), CPointF(NAN, 5), qm::Point{});
    EXPECT_EQ(f.m_angle, 10.0f);

    // A right-angle step whose sine rounds just past 1 stays a number.
    f.DragRotateF(CPointF(0.37f, 0), CPointF(0, 3.19f), qm::Point{});
    EXPECT_TRUE(std::isfinite(f.m_angle));
    // The 10 degrees set at the start plus the quarter turn from right to below.
    EXPECT_NEAR(f.m_angle, 100.0f, 1e-2f);
}

TEST(TransformFrame, MoveAndSetRectKeepTheStep)
{
    CTransformFrame f = frame(0, 0, 100, 50);
    f.DragRotateF(CPointF(100, 25), CPointF(50, 75), qm::Point{});
    // A copy taken before the moves, to compare with afterwards. Move and MoveF shift the
    // rectangle and keep the angle, SetRect resets the angle, and none of them touches the step of
    // the last drag.
    const CMatrix3 step = f.m_matrix;
    f.Move(qm::Point{3, 4});
    expectRect(f.m_rect, 3, 4, 103, 54);
    f.MoveF(CPointF(0.5f, -0.5f));
    expectRect(f.m_rect, 3.5f, 3.5f, 103.5f, 53.5f);
    EXPECT_NEAR(f.m_angle, 90.0f, 1e-3f);
    CRectF r;
    r.SetRect(1, 2, 3, 4);
    f.SetRect(r);
    EXPECT_EQ(f.m_angle, 0.0f);
    EXPECT_EQ(f.m_matrix.m0, step.m0);
    EXPECT_EQ(f.m_matrix.m6, step.m6);
}

/*
 * Checks how an object's position, offset, rotation and scale become a matrix, a stored record and
 * mapped points, and how mouse drags change them. Window points pass back through the zoom and pan
 * of the process-wide scene form to canvas units before a drag is applied, so the drag tests use a
 * fixture that resets that shared view. Placement is compared with placeByHand, a separate
 * calculation in double precision. Drag tests mostly check what must stay fixed, such as the
 * opposite corner or the rotation centre, and then the value that changes.
 */
#include "geometry/object_transform.h"

#include "geometry/scene_form.h"
#include "platform/archive.h"

#include "tests/support/byte_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The two reserved points keep their defaults; a test that needs them sets them afterwards.
CObjectTransform makeTransform(CPointF position, CPointF offset, float rotation, CPointF scale)
{
    CObjectTransform t;
    t.m_position = position;
    t.m_offset = offset;
    t.m_rotation = rotation;
    t.m_scale = scale;
    return t;
}

// The documented placement, computed independently in double precision:
// scale about the origin, rotate about the offset, move by the position.
CPointF placeByHand(const CObjectTransform& t, CPointF p)
{
    // Worked for position (10, 20), offset (30, 40), 90 degrees and scale 1: the point (1, 0)
    // becomes (-29, -40) relative to the offset, turns to (40, -29), and ends at (40 + 30 + 10,
    // -29 + 40 + 20) = (80, 31).
    const double a = t.m_rotation * 3.14159265358979323846 / 180.0;
    // The offset is subtracted after scaling, so it is measured in already scaled units and is not
    // itself scaled.
    const double x = double(p.x) * t.m_scale.x - t.m_offset.x;
    const double y = double(p.y) * t.m_scale.y - t.m_offset.y;
    return CPointF(float(x * std::cos(a) - y * std::sin(a) + t.m_offset.x + t.m_position.x),
                   float(x * std::sin(a) + y * std::cos(a) + t.m_offset.y + t.m_position.y));
}

void expectPointNear(CPointF a, CPointF b, float tol, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

// Covers the seven placement values but not the reserved points. A NaN from a division by zero or
// from asin would otherwise spread into each later mapping.
void expectFinite(const CObjectTransform& t, const std::string& what)
{
    for (float v : {t.m_position.x, t.m_position.y, t.m_offset.x, t.m_offset.y, t.m_rotation, t.m_scale.x, t.m_scale.y})
        EXPECT_TRUE(std::isfinite(v)) << what;
}

// Tests that depend on the process's view start from the plain view and
// leave it that way.
class ObjectTransformView : public ::testing::Test
{
protected:
    // Resetting before the test guards against a view left by other code, and resetting after it
    // keeps a zoom or identity mode from leaking into tests that do not use this fixture.
    void SetUp() override { resetView(); }
    void TearDown() override { resetView(); }

    static void resetView()
    {
        CSceneForm* view = GetSceneForm();
        // Identity mode has to be cleared as well: while it is on, the zoom and pan have no effect
        // on the screen matrix.
        view->SetIdentityMode(0);
        view->SetZoom(1.0f);
        view->SetZoomCenter(CPointF(0.0f, 0.0f));
        view->SetPanOffset(CPointF(0.0f, 0.0f));
        view->SetRenderScale(1.0f);
    }
    // Identity mode and render scale are left as they are, so a test relies on SetUp for those
    // two.
    static void setView(float zoom, CPointF centre, CPointF pan)
    {
        CSceneForm* view = GetSceneForm();
        view->SetZoom(zoom);
        view->SetZoomCenter(centre);
        view->SetPanOffset(pan);
    }
};

} // namespace

TEST(ObjectTransform, DefaultsAndCopyCoverAllFields)
{
    const CObjectTransform d;
    EXPECT_EQ(d.m_position, CPointF(0.0f, 0.0f));
    EXPECT_EQ(d.m_offset, CPointF(0.0f, 0.0f));
    EXPECT_EQ(d.m_rotation, 0.0f);
    EXPECT_EQ(d.m_scale, CPointF(1.0f, 1.0f));
    EXPECT_EQ(d.m_reservedA, CPointF(0.0f, 0.0f));
    EXPECT_EQ(d.m_reservedB, CPointF(0.0f, 0.0f));

    // Each number from 1 to 11 is used once, so a value copied into the wrong one of the compared
    // fields shows up.
    CObjectTransform src = makeTransform({1, 2}, {3, 4}, 5, {6, 7});
    src.m_reservedA = CPointF(8, 9);
    src.m_reservedB = CPointF(10, 11);
    CObjectTransform copy;
    copy = src;
    EXPECT_EQ(copy.m_reservedA, CPointF(8, 9));
    EXPECT_EQ(copy.m_reservedB, CPointF(10, 11));
    EXPECT_EQ(copy.m_scale, CPointF(6, 7));
}

TEST(ObjectTransform, RecordIsFortyFourBytesInRecordOrder)
{
    CObjectTransform t = makeTransform({1.5f, -2.5f}, {3.25f, 4.75f}, 33.0f, {0.5f, 2.0f});
    t.m_reservedA = CPointF(-7.0f, 8.0f);
    t.m_reservedB = CPointF(9.5f, -10.5f);

    // The inner scope ends the storing archive, after its flush, before the same stream is rewound
    // for loading. Eleven floats of four bytes make up the 44 bytes.
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        t.Serialize(ar);
        ar.flush();
    }
    // position, reserved B, reserved A, scale, rotation, offset
    EXPECT_EQ(stream.bytes(),
              qm::test::floatBytes({1.5f, -2.5f, 9.5f, -10.5f, -7.0f, 8.0f, 0.5f, 2.0f, 33.0f, 3.25f, 4.75f}));
    ASSERT_EQ(stream.bytes().size(), 44u);

    // Loading starts again from the first byte. The values can be compared exactly because the
    // floats are stored whole, without conversion to another precision.
    stream.rewind();
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    CObjectTransform back;
    back.Serialize(ar);
    EXPECT_EQ(back.m_position, t.m_position);
    EXPECT_EQ(back.m_offset, t.m_offset);
    EXPECT_EQ(back.m_rotation, t.m_rotation);
    EXPECT_EQ(back.m_scale, t.m_scale);
    EXPECT_EQ(back.m_reservedA, t.m_reservedA);
    EXPECT_EQ(back.m_reservedB, t.m_reservedB);
}

TEST(ObjectTransform, ShortRecordIsAFormatError)
{
    // Ten floats are 40 bytes, so the record ends just before its last value, the y of the offset.
    // Nothing is asserted about the fields of t after the throw.
    std::vector<uint8_t> bytes = qm::test::floatBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    qm::MemoryStream stream(bytes);
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    CObjectTransform t;
    EXPECT_THROW(t.Serialize(ar), qm::ArchiveError);
}

TEST(ObjectTransform, MatrixScalesThenRotatesAboutTheOffsetThenMoves)
{
    const CObjectTransform cases[] = {
        makeTransform({0, 0}, {0, 0}, 0, {1, 1}),
        makeTransform({100, 50}, {0, 0}, 0, {2, 0.5f}),
        makeTransform({10, 20}, {30, 40}, 90, {1, 1}),
        makeTransform({-15, 7}, {12, -5}, -37.5f, {1.5f, -0.75f}),
    };
    const CPointF locals[] = {{0, 0}, {1, 0}, {25, -10}, {200, 100}};
    for (const auto& t : cases) {
        // GetMatrix composes onto the matrix it is given, so a fresh identity is needed for each
        // object to get the object's own matrix.
        CMatrix3 m;
        t.GetMatrix(m);
        for (const auto& p : locals)
            expectPointNear(m.Apply(p), placeByHand(t, p), 1e-3f, "rotation " + std::to_string(t.m_rotation));
        // The rotation centre's canvas place is position + offset, when unscaled.
        if (t.m_scale == CPointF(1, 1))
            expectPointNear(m.Apply(t.m_offset), t.m_position + t.m_offset, 1e-4f, "centre");
    }

    // The matrix passed in acts first.
    const CObjectTransform t = cases[3];
    // The shift takes (1, 1) to (4, 5) and the object then places that point, so the hand
    // calculation starts from (4, 5).
    CMatrix3 pre;
    pre.SetTranslation(CPointF(3, 4));
    t.GetMatrix(pre);
    expectPointNear(pre.Apply(CPointF(1, 1)), placeByHand(t, CPointF(4, 5)), 1e-3f, "pre-composed");
}

TEST_F(ObjectTransformView, ViewMapsCanvasAroundTheZoomCentre)
{
    // Going to the window, a point is scaled about the centre and then panned: x = (150 - 100) * 2
    // + 100 + 10 = 210.
    setView(2.0f, CPointF(100, 100), CPointF(10, 0));
    const CObjectTransform identity;
    EXPECT_EQ(identity.MapPointFExact(CPointF(150, 100)), CPointF(210, 100));
    // The second argument 1 asks for the inverse, window to canvas: x = (210 - 10 - 100) / 2 + 100
    // = 150.
    EXPECT_EQ(identity.MapPointFExact(CPointF(210, 100), 1), CPointF(150, 100));
    EXPECT_EQ(identity.MapPoint(qm::Point{150, 100}), (qm::Point{210, 100}));
    EXPECT_EQ(identity.MapPoint(qm::Point{211, 101}, 1), (qm::Point{150, 100})); // 150.5, 100.5 truncated
}

TEST_F(ObjectTransformView, ScreenMatrixIsObjectMatrixThenView)
{
    const CObjectTransform t = makeTransform({40, -20}, {5, 5}, 30, {2, 3});
    setView(1.5f, CPointF(320, 240), CPointF(-12, 8));
    CMatrix3 screen, object, view;
    t.GetScreenMatrix(screen);
    t.GetMatrix(object);
    // The expected points apply the object matrix and then the view one after the other, which
    // checks the order inside the combined screen matrix.
    GetSceneForm()->GetViewMatrix(view);
    for (const CPointF p : {CPointF(0, 0), CPointF(10, -4), CPointF(-3.5f, 7.25f)}) {
        const CPointF expected = view.Apply(object.Apply(p));
        expectPointNear(screen.Apply(p), expected, 1e-3f, "screen");
        expectPointNear(t.MapPointFExact(p), expected, 1e-3f, "exact");
        expectPointNear(t.MapPointFExact(expected, 1), p, 1e-3f, "exact inverse");
        EXPECT_EQ(t.MapPointF(p), (qm::Point{qm::truncToInt(expected.x), qm::truncToInt(expected.y)}));
    }
    // The NoView form ignores the zoom and pan.
    const CPointF c = object.Apply(CPointF(10, -4));
    EXPECT_EQ(t.MapPointFNoView(CPointF(10, -4)), (qm::Point{qm::truncToInt(c.x), qm::truncToInt(c.y)}));
    // The halves keep the point that comes back, (10.5, -4.5), well away from whole numbers, so a
    // small rounding error cannot change the result. Truncation gives -4 for y where rounding down
    // would give -5.
    EXPECT_EQ(t.MapPointFNoView(object.Apply(CPointF(10.5f, -4.5f)), 1), (qm::Point{10, -4}));
}

TEST_F(ObjectTransformView, IdentityModeDropsTheView)
{
    // The view set here would change the matrix visibly if it were applied. With identity mode on,
    // the elements must equal the object matrix with no tolerance, as no view may take part.
    setView(3.0f, CPointF(50, 50), CPointF(100, 200));
    GetSceneForm()->SetIdentityMode(1);
    const CObjectTransform t = makeTransform({12, 34}, {6, 2}, 45, {2, 2});
    CMatrix3 screen, object;
    t.GetScreenMatrix(screen);
    t.GetMatrix(object);
    const float s[9] = {screen.m0, screen.m1, screen.m2, screen.m3, screen.m4,
                        screen.m5, screen.m6, screen.m7, screen.m8};
    const float o[9] = {object.m0, object.m1, object.m2, object.m3, object.m4,
                        object.m5, object.m6, object.m7, object.m8};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(s[i], o[i]) << "m" << i;
}

TEST_F(ObjectTransformView, MoveOffsetByDragMovesTheCentreNotTheObject)
{
    struct Case
    {
        CObjectTransform t;
        float zoom;
        qm::Point from, to;
    };
    const Case cases[] = {
        {makeTransform({0, 0}, {0, 0}, 0, {1, 1}), 1, {10, 10}, {30, 5}},
        {makeTransform({100, 80}, {20, 10}, 30, {1, 1}), 1, {0, 0}, {-17, 41}},
        {makeTransform({-50, 20}, {-8, 15}, -120, {2, 0.5f}), 2, {400, 300}, {455, 270}},
        {makeTransform({5, 5}, {1, 1}, 90, {0.25f, 3}), 0.5f, {10, 10}, {10, 10}},
    };
    for (const auto& c : cases) {
        setView(c.zoom, CPointF(200, 150), CPointF(0, 0));
        CObjectTransform t = c.t;
        CMatrix3 before, after;
        t.GetMatrix(before);
        // The centre of rotation on the canvas is position plus offset. To move it by delta
        // without moving the drawing, the offset has to change by delta turned back through the
        // rotation, and the position by the rest. Without rotation the whole change goes to the
        // offset: in the first case it becomes (20, -5) and the position stays (0, 0).
        const CPointF centreBefore = t.m_position + t.m_offset;
        t.MoveOffsetByDrag(c.from, c.to);
        t.GetMatrix(after);
        const std::string what = "rotation " + std::to_string(c.t.m_rotation);
        // Points off both axes and on either side of the origin are compared, so a leftover shift
        // or turn cannot hide.
        for (const CPointF p : {CPointF(0, 0), CPointF(100, 0), CPointF(0, 100), CPointF(-40, 70)})
            expectPointNear(after.Apply(p), before.Apply(p), 2e-3f, what);

        CMatrix3 inv;
        GetSceneForm()->GetInverseViewMatrix(inv);
        // Both window points are truncated to whole canvas units before they are subtracted. In
        // the third case (400, 300) becomes (300, 225) and (455, 270) becomes (327.5, 210), cut to
        // (327, 210), so the centre moves by (27, -15) and not by 27.5.
        const qm::Point a = inv.TransformPoint(c.from), b = inv.TransformPoint(c.to);
        const CPointF delta(float(b.x - a.x), float(b.y - a.y));
        expectPointNear(t.m_position + t.m_offset, centreBefore + delta, 1e-3f, what + " centre");
        EXPECT_EQ(t.m_rotation, c.t.m_rotation);
        EXPECT_EQ(t.m_scale, c.t.m_scale);
    }
}

TEST_F(ObjectTransformView, RotateByDragAddsTheSweptAngleAndStaysFinite)
{
    // What the drag step computes before asin, to show a case really lands
    // beyond 1 through rounding.
    auto rawSine = [](CPointF a, CPointF b) {
        // The cross product divided by both lengths is the sine of the angle from a to b, positive
        // for a clockwise turn on the canvas.
        const float la = std::sqrt(a.x * a.x + a.y * a.y);
        const float lb = std::sqrt(b.x * b.x + b.y * b.y);
        return (b.y * a.x - b.x * a.y) / la / lb;
    };
    // These arms are perpendicular and equally long, so the true sine is exactly 1 or -1 and only
    // float rounding carries it past. asin of such a value is NaN. If the rounding came out
    // differently, the assertions would stop the test rather than let the two cases below pass
    // without meaning.
    ASSERT_GT(rawSine(CPointF(-60, -57), CPointF(57, -60)), 1.0f);
    ASSERT_LT(rawSine(CPointF(-60, -57), CPointF(-57, 60)), -1.0f);

    struct Case
    {
        const char* name;
        CPointF position;
        qm::Point from, to;
        float delta;
    };
    // The deltas are added to a starting rotation of 10. For the eighth turn the arms are (10, 0)
    // and (10, 10): 100 / 10 / 14.142 = 0.7071, which is 45 degrees. When either end lies on the
    // position, that arm has no length and no direction, so the rotation must stay as it was.
    const Case cases[] = {
        {"quarter turn clockwise", {100, 100}, {110, 100}, {100, 110}, 90},
        {"quarter turn back", {100, 100}, {100, 110}, {110, 100}, -90},
        {"eighth turn", {0, 0}, {10, 0}, {10, 10}, 45},
        {"rounding past +1", {0, 0}, {-60, -57}, {57, -60}, 90},
        {"rounding past -1", {0, 0}, {-60, -57}, {-57, 60}, -90},
        {"start on the position", {20, 30}, {20, 30}, {50, 30}, 0},
        {"end on the position", {20, 30}, {50, 30}, {20, 30}, 0},
        {"no movement", {20, 30}, {50, 60}, {50, 60}, 0},
    };
    for (const auto& c : cases) {
        CObjectTransform t = makeTransform(c.position, {0, 0}, 10, {1, 1});
        t.RotateByDrag(c.from, c.to);
        expectFinite(t, c.name);
        EXPECT_NEAR(t.m_rotation, 10 + c.delta, 1e-3f) << c.name;
    }
}

TEST_F(ObjectTransformView, RotateByDragMeasuresAroundThePositionInCanvasUnits)
{
    // Window (210, 100) and (200, 110) are canvas (150, 100) and (145, 105).
    setView(2.0f, CPointF(100, 100), CPointF(10, 0));
    // Around the position the arms are (5, 0) and (0, 5), a quarter turn. Raw window points around
    // the same position would give about 10 degrees, and the offset of (50, 50) makes a turn
    // around the rotation centre come out differently as well.
    CObjectTransform t = makeTransform({145, 100}, {50, 50}, 0, {1, 1});
    t.RotateByDrag(qm::Point{210, 100}, qm::Point{200, 110});
    EXPECT_NEAR(t.m_rotation, 90.0f, 1e-3f);
}

namespace {

// Window frame corners of an object drawn with the current view, in the
// order top-left, top-right, bottom-right, bottom-left, plus a handle point.
void frameOf(const CObjectTransform& t, float w, float h, CPointF out[5])
{
    // The corners follow the handle numbers 0 to 3, so a corner handle can index this array
    // directly.
    const CPointF local[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i)
        out[i] = t.MapPointFExact(local[i]);
    // The fifth point sits 15 local units beyond the middle of the right edge.
    out[4] = t.MapPointFExact(CPointF(w + 15, h / 2));
}

} // namespace

TEST_F(ObjectTransformView, ScaleByHandleDragKeepsTheOppositeCornerAndCentre)
{
    struct Case
    {
        int handle;
        CObjectTransform t;
        qm::Point to;
    };
    const Case cases[] = {
        {0, makeTransform({100, 100}, {0, 0}, 0, {1, 1}), {50, 40}},
        {2, makeTransform({100, 100}, {20, 10}, 30, {1, 1}), {400, 380}},
        {1, makeTransform({300, 200}, {-15, 40}, -60, {1.5f, 0.5f}), {450, 90}},
        {3, makeTransform({250, 250}, {30, 30}, 135, {2, 2}), {100, 400}},
    };
    for (const auto& c : cases) {
        CObjectTransform t = c.t;
        CPointF frame[5];
        frameOf(t, 200, 100, frame);
        // Two steps round the four corners lead to the opposite one: handle 3 is held against
        // corner 1.
        const int o = (c.handle + 2) % 4;
        // Copied before the drag, because ScaleByHandleDrag overwrites the frame it is given.
        const CPointF opposite = frame[o];
        const CPointF centre = t.m_position + t.m_offset;
        const CPointF localCorners[4] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};

        // The expected corner follows from the target alone; the starting point passed here is
        // just (0, 0). In the first case the fixed corner is (300, 200) and the target (50, 40),
        // so the object grows from 200 x 100 to 250 x 160, scales 1.25 and 1.6. Its position
        // becomes (50, 40), and the offset (50, 60) keeps the centre at (100, 100).
        t.ScaleByHandleDrag(frame, c.handle, qm::Point{0, 0}, c.to);
        const std::string what = "handle " + std::to_string(c.handle);
        expectFinite(t, what);
        CMatrix3 m;
        t.GetMatrix(m);
        expectPointNear(m.Apply(localCorners[o]), opposite, 2e-2f, what + " opposite corner");
        expectPointNear(m.Apply(localCorners[c.handle]), CPointF(float(c.to.x), float(c.to.y)), 2e-2f,
                        what + " dragged corner");
        expectPointNear(t.m_position + t.m_offset, centre, 1e-3f, what + " centre");
        EXPECT_EQ(t.m_rotation, c.t.m_rotation);
    }
}

TEST_F(ObjectTransformView, ScaleByHandleDragOnEdgesChangesOneAxis)
{
    // Edges are handles 5 to 8, and each is measured from the edge facing it. Dragging the right
    // edge to x 400 gives (400 - 100) / 200 = 1.5, and the top edge to y 50 gives (200 - 50) / 100
    // = 1.5. Handle 9 acts as the top-left corner too: (300 - 200) / 200 and (200 - 150) / 100 are
    // both 0.5.
    struct Case
    {
        int handle;
        qm::Point to;
        CPointF scale;
    };
    // 200 x 100 object at (100, 100): right edge at x 300, bottom at y 200.
    const Case cases[] = {
        {6, {400, 170}, {1.5f, 1}}, // right: the drag's y is ignored
        {8, {0, 10}, {1.5f, 1}},    // left
        {5, {180, 50}, {1, 1.5f}},  // top: the drag's x is ignored
        {7, {-40, 250}, {1, 1.5f}}, // bottom
        {4, {0, 0}, {1.5f, 2}},     // not a handle: acts as the top-left corner
        {9, {200, 150}, {0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        CObjectTransform t = makeTransform({100, 100}, {0, 0}, 0, {1, 1});
        CPointF frame[5];
        frameOf(t, 200, 100, frame);
        t.ScaleByHandleDrag(frame, c.handle, qm::Point{0, 0}, c.to);
        EXPECT_NEAR(t.m_scale.x, c.scale.x, 1e-5f) << "handle " << c.handle;
        EXPECT_NEAR(t.m_scale.y, c.scale.y, 1e-5f) << "handle " << c.handle;
    }
}

TEST_F(ObjectTransformView, ScaleByHandleDragKeepsScalesAwayFromZero)
{
    struct Case
    {
        float oppositeX; // x of the bottom-left frame corner
        int toX;
        float scaleX;
    };
    // Right-edge drags on a frame 1000 wide: the solved x scale is
    // (oppositeX - toX) / (oppositeX - rightX).
    const Case cases[] = {
        {0.5f, 1, 0.001f},  // 0.0005 rounds up to the smallest scale
        {0.5f, 0, -0.001f}, // -0.0005, with its sign
        {0.0f, 0, 0.0f},    // an exact zero is left alone
        {0.0f, 2, 0.002f},  // above the limit: unchanged
    };
    for (const auto& c : cases) {
        // The frame is built by hand because its half unit, against a whole-number target, gives a
        // ratio below the limit: (0.5 - 1) / (0.5 - 1000.5) = 0.0005. The transform's own scale is
        // 1, so the ratio is the new scale.
        CObjectTransform t;
        CPointF frame[5] = {
            {c.oppositeX, 0}, {c.oppositeX + 1000, 0}, {c.oppositeX + 1000, 100}, {c.oppositeX, 100}, {0, 0}};
        t.ScaleByHandleDrag(frame, 6, qm::Point{0, 0}, qm::Point{c.toX, 50});
        EXPECT_FLOAT_EQ(t.m_scale.x, c.scaleX) << c.oppositeX << " " << c.toX;
        EXPECT_EQ(t.m_scale.y, 1.0f);
    }
}

TEST_F(ObjectTransformView, ScaleByHandleDragOnADegenerateFrameChangesNothing)
{
    // No field compared below has its default value, so a drag that reset the object would be
    // noticed as well as one that scaled it.
    const CObjectTransform original = makeTransform({10, 20}, {5, 5}, 30, {2, 3});
    struct Case
    {
        const char* name;
        CPointF frame[5];
    };
    // Scaling divides by the distance between the dragged and the opposite corner. In the second
    // case only corners 0 and 2 meet while the other two stay apart, so it is this one diagonal
    // that has to be tested for zero length.
    const Case cases[] = {
        {"all corners on one point", {{50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}}},
        {"dragged and opposite corners coincide", {{50, 50}, {90, 50}, {50, 50}, {10, 50}, {50, 50}}},
    };
    for (const auto& c : cases) {
        CObjectTransform t = original;
        CPointF frame[5];
        // The call writes to its frame argument, so it gets a copy and the const table stays
        // intact.
        std::copy(std::begin(c.frame), std::end(c.frame), frame);
        t.ScaleByHandleDrag(frame, 2, qm::Point{0, 0}, qm::Point{300, 300});
        EXPECT_EQ(t.m_position, original.m_position) << c.name;
        EXPECT_EQ(t.m_offset, original.m_offset) << c.name;
        EXPECT_EQ(t.m_scale, original.m_scale) << c.name;
    }
}

TEST_F(ObjectTransformView, ScaleByHandleDragTurnsTheFrameIntoCanvasPoints)
{
    setView(2.0f, CPointF(0, 0), CPointF(40, 20));
    CObjectTransform t = makeTransform({10, 10}, {0, 0}, 0, {1, 1});
    CPointF frame[5];
    frameOf(t, 100, 50, frame);
    // The canvas corner (110, 60) is doubled and panned: (220 + 40, 120 + 20).
    EXPECT_EQ(frame[2], CPointF(260, 140));
    t.ScaleByHandleDrag(frame, 2, qm::Point{260, 140}, qm::Point{440, 240});
    // All five points are converted in place, the extra handle point included. A caller that still
    // needs the window frame must keep its own copy.
    const CPointF expected[5] = {{10, 10}, {110, 10}, {110, 60}, {10, 60}, {125, 35}};
    for (int i = 0; i < 5; ++i)
        expectPointNear(frame[i], expected[i], 1e-4f, "frame point " + std::to_string(i));
    // Canvas target (200, 110) from the fixed corner (10, 10): 190 x 100.
    EXPECT_NEAR(t.m_scale.x, 1.9f, 1e-5f);
    EXPECT_NEAR(t.m_scale.y, 2.0f, 1e-5f);
}

TEST_F(ObjectTransformView, AddScreenDeltaAddsTheCanvasDistance)
{
    setView(2.0f, CPointF(100, 100), CPointF(10, 0));
    // AddScreenDelta adds to the point's existing value and reads the shared view, which is why a
    // test of a plain point uses this fixture.
    CPointF p(1.0f, 2.0f);
    // Window (10, 10) and (31, 17) are canvas (50, 55) and (60.5, 58.5): truncated, 10 x 3.
    p.AddScreenDelta(qm::Point{10, 10}, qm::Point{31, 17});
    EXPECT_EQ(p, CPointF(11.0f, 5.0f));
}

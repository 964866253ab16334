#include "platform/archive.h"
#include "scene/text/contour_path.h"
#include "scene/text/figure_contours.h"
#include "scene/text/text_ids.h"

#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One contour per entry: points at (10 i, 10 k) of contour k, on-curve
// unless listed as controls.
CContourList contours(const std::vector<int>& sizes, const std::vector<int>& controls = {})
{
    CContourList list;
    for (size_t k = 0; k < sizes.size(); ++k) {
        CContour c;
        for (int i = 0; i < sizes[k]; ++i) {
            const bool control = std::find(controls.begin(), controls.end(), i) != controls.end();
            c.Add(CContourPoint(0, control ? 1 : 0, CPointF(10.0f * i, 10.0f * k)));
        }
        list.Add(c);
    }
    return list;
}

CContourPath pathOf(const CContourList& list)
{
    CContourPath p;
    p.SetContours(list);
    return p;
}

int idx(int contour, int point)
{
    return qm::MakeContourPointIndex(contour, point);
}

} // namespace

TEST(ContourPath, CopiesInAndOutAreDeep)
{
    CContourList list = contours({4});
    CContourPath path = pathOf(list);
    list[0][0].m_point.x = 99;
    CContourList out;
    path.GetContours(out);
    EXPECT_EQ(out[0][0].m_point.x, 0.0f);
    out[0][1].m_selected = 1;
    EXPECT_EQ(path.CountSelected(), 0);
}

TEST(ContourPath, DeletesSelectedInnerPointsWhileMoreThanThreeRemain)
{
    CContourPath path = pathOf(contours({6, 3, 5}));
    EXPECT_EQ(HasDeletableContourPoint(path), 0);
    // Contour 0: four inner points selected, but it never drops below three
    // points. Contour 1 has only three; contour 2's first and last never go.
    for (int i : {1, 2, 3, 4})
        path.SelectPoint(idx(0, i));
    path.SelectPoint(idx(1, 1));
    path.SelectPoint(idx(2, 0));
    path.SelectPoint(idx(2, 4));
    EXPECT_EQ(HasDeletableContourPoint(path), 1);
    DeleteSelectedContourPoints(path);
    ASSERT_EQ(path.Contours()[0].GetSize(), 3);
    EXPECT_EQ(path.Contours()[0][1].m_point.x, 40.0f); // 1, 2 and 3 went
    EXPECT_EQ(path.Contours()[0][1].m_selected, 1);
    EXPECT_EQ(path.Contours()[1].GetSize(), 3);
    EXPECT_EQ(path.Contours()[2].GetSize(), 5);
    // What is left selected cannot go, until the contour grows again.
    EXPECT_EQ(HasDeletableContourPoint(path), 0);
    path.InsertAfter(idx(0, 0));
    EXPECT_EQ(HasDeletableContourPoint(path), 1);
}

TEST(ContourPath, PointEditsKeepTheContourClosed)
{
    CContourPath path = pathOf(contours({4, 4}, {1}));
    // Inserting after the last point goes between it and the first, at the end.
    const int added = path.InsertAfter(idx(1, 3));
    EXPECT_EQ(added, idx(1, 4));
    ASSERT_EQ(path.Contours()[1].GetSize(), 5);
    EXPECT_EQ(path.Contours()[1][4].m_point, CPointF(15, 10));
    EXPECT_EQ(path.Contours()[1][4].m_offCurve, 0);
    EXPECT_EQ(path.Contours()[1][4].m_selected, 0);
    EXPECT_EQ(path.InsertAfter(idx(0, 0)), idx(0, 1));
    EXPECT_EQ(path.Contours()[0][1].m_point, CPointF(5, 0));

    // The first and last points never go.
    EXPECT_EQ(path.DeletePoint(idx(1, 0)), 0);
    EXPECT_EQ(path.DeletePoint(idx(1, 4)), 0);
    EXPECT_EQ(path.DeletePoint(idx(1, 2)), 1);
    EXPECT_EQ(path.Contours()[1].GetSize(), 4);
    EXPECT_EQ(path.DeletePoint(idx(7, 0)), 0);

    // Curve and line points switch, but not the last point.
    EXPECT_EQ(path.SwitchKind(idx(0, 2)), 1);
    EXPECT_EQ(path.Contours()[0][2].m_offCurve, 0);
    EXPECT_EQ(path.SwitchKind(idx(0, 4)), 0);
    EXPECT_EQ(path.Contours()[0][4].m_offCurve, 0);
}

TEST(ContourPath, SelectsMovesAndMapsPoints)
{
    CContourPath path = pathOf(contours({4, 4}));
    int changes = 0, value = 0;
    SetRecordCallback(
        path, [&](int32_t v) { ++changes, value = v; }, 42);
    CMatrix3 twice;
    twice.SetScale(CPointF(2, 2));
    // A band dragged from bottom-right to top-left: normalised, edges included.
    CRectF band;
    band.SetRect(40, 20, 20, 0);
    path.SelectInRect(band, twice);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(path.CountSelected(), 4); // (10,0) (20,0) (10,10) (20,10) doubled
    path.MoveSelected(CPointF(1, 2));
    EXPECT_EQ(path.Contours()[0][1].m_point, CPointF(11, 2));
    EXPECT_EQ(path.Contours()[0][0].m_point, CPointF(0, 0));
    CMatrix3 shift;
    shift.SetTranslation(CPointF(-1, -2));
    path.MapSelected(shift);
    EXPECT_EQ(path.Contours()[0][1].m_point, CPointF(10, 0));
    path.ClearSelection();
    EXPECT_EQ(path.CountSelected(), 0);
    path.SelectContour(idx(1, 2));
    EXPECT_EQ(path.CountSelected(), 4);
    EXPECT_EQ(path.Contours()[0][0].m_selected, 0);
}

TEST(ContourPath, HitTestFindsTheFirstPointWithinSixPixels)
{
    CContourPath path = pathOf(contours({3, 3}));
    CMatrix3 toWindow;
    toWindow.SetTranslation(CPointF(100, 100));
    const CMatrix3 view;
    int out = 0;
    // (110, 100) is contour 0's point 1; left and top edges belong to it,
    // the right edge of point 0's square does not.
    EXPECT_EQ(path.HitTestContourPoint(qm::Point{106, 94}, out, toWindow, view), qm::kContourHitPoint);
    EXPECT_EQ(out, idx(0, 1));
    EXPECT_EQ(path.HitTestContourPoint(qm::Point{116, 100}, out, toWindow, view), qm::kContourHitPoint);
    EXPECT_EQ(out, idx(0, 2)); // (120, 100): within its square, not 1's
    EXPECT_EQ(path.HitTestContourPoint(qm::Point{103, 100}, out, toWindow, view), qm::kContourHitPoint);
    EXPECT_EQ(out, idx(0, 0));
    EXPECT_EQ(path.HitTestContourPoint(qm::Point{100, 116}, out, toWindow, view), qm::kContourHitNothing);
    EXPECT_EQ(out, -1);
    // Where both contours' squares overlap the first contour wins.
    EXPECT_EQ(path.HitTestContourPoint(qm::Point{110, 105}, out, toWindow, view), qm::kContourHitPoint);
    EXPECT_EQ(out, idx(0, 1));
}

TEST(ContourPath, DrawsSquaresFilledWhenSelectedThenOutlines)
{
    CContourPath path = pathOf(contours({3}, {1}));
    path.SelectPoint(idx(0, 2));
    qm::test::GlRecorder gl;
    CMatrix3 identity;
    path.DrawEditPoints(identity, identity);
    const auto prims = gl.primitives();
    ASSERT_EQ(prims.size(), 4u);
    EXPECT_EQ(prims[0].mode, qm::kGlLineStrip); // outlined square
    EXPECT_EQ(prims[2].mode, qm::kGlQuads);     // the selected one, filled
    for (int i = 0; i < 3; ++i)
        for (const auto& v : prims[static_cast<size_t>(i)].vertices)
            EXPECT_EQ(v.rgba[3], 255);
    // The contour outline: on, curve through the control, back on the start.
    const auto& outline = prims[3].vertices;
    ASSERT_GE(outline.size(), 9u);
    EXPECT_EQ(outline.front().x, 0.0f);
    EXPECT_EQ(outline.back().x, 0.0f);
    EXPECT_EQ(outline.back().y, 0.0f);
}

TEST(FigureContours, RecordRoundTripsAndRejectsDamage)
{
    CContourList list = contours({3, 5}, {2});
    list[1][3].m_selected = 1;
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        qm::SerializeFigureContours(ar, list);
    }
    EXPECT_EQ(stream.bytes().size(), 4u + (4 + 3 * 16) + (4 + 5 * 16));
    CContourList read;
    {
        qm::MemoryStream in(stream.bytes());
        qm::Archive ar(in, qm::Archive::Mode::Load);
        qm::SerializeFigureContours(ar, read);
    }
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_EQ(read[1][3].m_selected, 1);
    EXPECT_EQ(read[1][2].m_offCurve, 1);
    EXPECT_EQ(read[0][2].m_point, CPointF(20, 0));

    for (size_t cut : {size_t(3), stream.bytes().size() - 1}) {
        std::vector<uint8_t> bytes(stream.bytes().begin(), stream.bytes().begin() + cut);
        qm::MemoryStream in(bytes);
        qm::Archive ar(in, qm::Archive::Mode::Load);
        CContourList kept = list;
        EXPECT_THROW(qm::SerializeFigureContours(ar, kept), qm::ArchiveError);
        EXPECT_EQ(kept.GetSize(), 2);
    }
    std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x0F};
    qm::MemoryStream in(huge);
    qm::Archive ar(in, qm::Archive::Mode::Load);
    EXPECT_THROW(qm::SerializeFigureContours(ar, read), qm::ArchiveError);
}

TEST(FigureContours, NoContoursGiveAnEmptyOutline)
{
    auto shape = qm::BuildFigureOutline(CContourList());
    EXPECT_TRUE(shape->GetSubPaths().IsEmpty());
    auto square = qm::BuildFigureOutline(contours({4, 4}));
    EXPECT_EQ(square->GetSubPaths().GetSize(), 2);
}

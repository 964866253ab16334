// The canvas object base: defaults, the factory table, the shared record,
// copying by record, the frame hit test and data-folder files.
#include "scene/objects/graph_object.h"

#include "geometry/matrix3.h"
#include "geometry/scene_form.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/version_record.h"
#include "render/decorations/decoration_set.h"
#include "render/effects/texture_effect_registry.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/object_data_file.h"
#include "scene/objects/object_factory.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/object_views.h"
#include "scene/objects/star_object.h"
#include "scene/objects/tree_item.h"

#include "tests/support/current_decoration_scope.h"
#include "tests/support/program_folder.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using qm::test::FixedPixelsObject;

std::unique_ptr<CGraphObject> load(const std::string& kind, const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<CGraphObject> o = qm::test::CreateTestObject(kind);
    qm::MemoryStream stream(bytes);
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    o->Serialize(ar);
    o->Refresh();
    return o;
}

// Every part of the shared record set away from its default.
void giveEveryField(CGraphObject& o)
{
    o.m_selected = 1;
    o.m_opacity = 0.5f;
    o.m_mask.m_softness = 7;
    o.m_mask.m_name = "mask";
    o.m_mask.m_path.AddNode(1, 2, nullptr);
    o.m_mask.m_path.AddNode(5, 2, nullptr);
    o.m_renderMode = kRenderBrush;
    o.m_trapezoidWarp = CPointF(10, -5);
    o.m_skew = CPointF(3, 4);
    o.m_transform.m_position = CPointF(30, 40);
    o.m_transform.m_offset = CPointF(2, 3);
    o.m_transform.m_rotation = 33.0f;
    o.m_transform.m_scale = CPointF(2, 0.5f);
    auto face = std::make_unique<CFaceDecoration>();
    face->m_material.m_color = 0xFF336699u;
    o.GetDecorationSet().Add(std::move(face));
}

std::unique_ptr<CStarObject> makeStar()
{
    auto star = std::make_unique<CStarObject>();
    star->SetSize(40.0f);
    star->SetParameters(0.5f, 6, 0.25f, 10.0f, 1);
    return star;
}

TEST(GraphObject, NewObjectDefaults)
{
    CDecorationSet current;
    current.Add(std::make_unique<CFaceDecoration>());
    const qm::test::CurrentDecorationScope scope(current);
    CGraphObject o;
    EXPECT_EQ(o.GetKindName(), "Graph");
    EXPECT_EQ(o.m_selected, 0);
    EXPECT_EQ(o.IsVisible(), 1);
    EXPECT_EQ(o.m_opacity, 1.0f);
    EXPECT_EQ(o.m_changed, 1);
    EXPECT_EQ(o.m_textureDirty, 1);
    EXPECT_EQ(o.m_treeItemStyle, 1);
    EXPECT_EQ(o.m_outline, nullptr);
    EXPECT_EQ(o.GetDecorationSet().GetCount(), 1);
    EXPECT_EQ(o.GetTreeItemIfAny(), nullptr);
    CTCItem* row = o.GetTreeItem();
    EXPECT_EQ(row->m_label, "Graph");
    EXPECT_EQ(row->m_owner, &o);
    EXPECT_EQ(row->m_type, 1);
    EXPECT_EQ(row->m_buttons[0].value, &row->m_visible);
}

TEST(ObjectFactory, BuildsTheKindsOfItsTable)
{
    struct Case
    {
        const char* kind;
        bool built; // the class exists in this library
        bool known; // the table has a slot
    };
    const Case cases[] = {
        {"Curver", true, true},   {"star", true, true},     {"Elipse", true, true},      {"Text", true, true},
        {"Painter", true, true},  {"Compound", true, true}, {"Figure Text", true, true}, {"Graph", false, false},
        {"curver", false, false}, {"Star", false, false},   {"", false, false},          {"Elipse ", false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGraphObject> o = CreateObjectByKind(c.kind);
        EXPECT_EQ(o != nullptr, c.built) << c.kind;
        EXPECT_EQ(qm::IsKnownKind(c.kind), c.known) << c.kind;
        if (o) {
            EXPECT_EQ(o->GetKindName(), c.kind);
        }
    }
}

TEST(GraphObject, RecordRoundTripsByteForByte)
{
    std::vector<std::unique_ptr<CGraphObject>> objects;
    objects.push_back(std::make_unique<FixedPixelsObject>(12, 8, 0xFF00FF00u));
    objects.push_back(makeStar());
    auto ellipse = std::make_unique<CElipseObject>();
    ellipse->m_circle = 1;
    ellipse->m_pie = 1;
    ellipse->m_endAngle = 90.0f;
    const qm::Rect box{0, 0, 60, 30};
    ellipse->Rebuild(&box);
    objects.push_back(std::move(ellipse));
    CPathFrame path;
    path.AddNode(0, 0, nullptr);
    path.AddNode(20, 5, nullptr);
    path.AddNode(7, 30, nullptr);
    objects.push_back(std::make_unique<CCurverObject>(path, 3, CPaintBrush()));
    for (auto& o : objects) {
        SCOPED_TRACE(o->m_kind);
        giveEveryField(*o);
        // Hidden through its row, the way the object list hides it.
        o->GetTreeItem()->m_visible = 0;
        const std::vector<uint8_t> bytes = qm::test::recordBytes(*o);
        std::unique_ptr<CGraphObject> back = load(o->m_kind, bytes);
        EXPECT_EQ(qm::test::recordBytes(*back), bytes);
        EXPECT_TRUE(qm::SameRecord(*back, *o));
        EXPECT_EQ(back->IsVisible(), 0);
        EXPECT_EQ(back->GetTreeItem()->m_visible, 0);
        EXPECT_EQ(back->m_changed, 1);
        // A copy has the same record and renders on its own.
        std::unique_ptr<CGraphObject> copy = o->Clone();
        EXPECT_EQ(qm::test::recordBytes(*copy), bytes);
        EXPECT_NE(copy->RenderKey(), o->RenderKey());
        EXPECT_EQ(copy->GetTreeItemIfAny(), nullptr);
        // A record cut short leaves the object it was read into as it was.
        std::unique_ptr<CGraphObject> target = qm::test::CreateTestObject(o->m_kind);
        const std::vector<uint8_t> before = qm::test::recordBytes(*target);
        qm::MemoryStream cut(std::vector<uint8_t>(bytes.begin(), bytes.end() - 3));
        qm::Archive ar(cut, qm::Archive::Mode::Load);
        EXPECT_THROW(target->Serialize(ar), qm::ArchiveError);
        EXPECT_EQ(qm::test::recordBytes(*target), before);
    }
}

TEST(GraphObject, CloneFromKeepsItsKind)
{
    CElipseObject ellipse;
    giveEveryField(ellipse);
    auto star = makeStar();
    star->CloneFrom(ellipse);
    EXPECT_EQ(star->GetKindName(), "star");
    EXPECT_EQ(star->m_opacity, 0.5f);
    EXPECT_EQ(star->m_transform.m_position, CPointF(30, 40));
    EXPECT_EQ(star->GetDecorationSet().GetCount(), ellipse.GetDecorationSet().GetCount());
    // The star's own fields stay: only the shared record was copied.
    EXPECT_EQ(star->m_edgeCount, 6);
}

TEST(GraphObject, FrameHandlesAreTestedInIndexOrder)
{
    qm::ObjectViews views;
    FixedPixelsObject o(10, 10);
    o.m_transform.m_position = CPointF(100, 100);
    qm::Point handles[qm::kHandleCount];
    qm::FrameHandlePoints(o, handles);
    // The frame is the outline's bounds, which keep a 2-pixel margin.
    const qm::Point expected[qm::kHandleCount] = {{93, 93},  {107, 93},  {107, 107}, {93, 107}, {122, 100},
                                                  {100, 93}, {107, 100}, {100, 107}, {93, 100}, {100, 100}};
    for (int i = 0; i < qm::kHandleCount; ++i)
        EXPECT_EQ(handles[i], expected[i]) << "handle " << i;
    struct Case
    {
        qm::Point at;
        int code;
        int handle;
    };
    const Case cases[] = {
        {{93, 93}, qm::kHitHandle, 0}, // also inside the centre's 16 x 16: the corner comes first
        {{95, 94}, qm::kHitHandle, 9}, // a handle's right edge is outside it: the centre's square
        {{98, 98}, qm::kHitHandle, 9}, // the rotation centre's square only
        {{123, 101}, qm::kHitHandle, 4}, {{110, 100}, qm::kHitMiss, -1}, // beyond the right edge: no object, no handle
        {{91, 91}, qm::kHitHandle, 0},   {{90, 90}, qm::kHitMiss, -1},
    };
    for (const Case& c : cases) {
        qm::HitRecord hit;
        o.HitTestFrame(c.at, hit, views);
        EXPECT_EQ(hit.code, c.code) << c.at.x << "," << c.at.y;
        EXPECT_EQ(hit.handle, c.handle) << c.at.x << "," << c.at.y;
    }
    // A large object: a point inside, away from handles, is "inside".
    FixedPixelsObject big(100, 60);
    big.m_transform.m_position = CPointF(200, 200);
    qm::HitRecord hit;
    big.HitTestFrame(qm::Point{180, 190}, hit, views);
    EXPECT_EQ(hit.code, qm::kHitInside);
    EXPECT_EQ(big.HitTest(qm::Point{180, 190}, views), 1);
    EXPECT_EQ(big.HitTest(qm::Point{260, 190}, views), 0);
    // The bounding rectangle comes from the rendered pixels through the transform.
    big.m_transform.m_scale = CPointF(2, 1);
    qm::Rect r;
    big.GetBoundingRect(r, big.m_transform, views);
    EXPECT_EQ(r, (qm::Rect{100, 170, 300, 230}));
    EXPECT_EQ(views.renderCount(), 2u);
}

TEST(GraphObject, DrawMatrixFollowsViewZoomAndOutputScale)
{
    CSceneForm view;
    view.SetZoom(2.0f);
    view.SetZoomCenter(CPointF(50, 50));
    view.SetPanOffset(CPointF(7, -3));
    CObjectTransform t;
    t.m_position = CPointF(20, 10);
    t.m_rotation = 90.0f;
    t.m_scale = CPointF(2, 1);
    struct Case
    {
        int offscreen;
        float outputScale;
        CPointF local;
    };
    const Case cases[] = {{0, 3.0f, CPointF(1, 0)}, {0, 1.0f, CPointF(0, 5)}, {1, 3.0f, CPointF(4, -2)}};
    for (const Case& c : cases) {
        float m[16];
        qm::ObjectDrawMatrix(t, qm::DrawParams{&view, c.offscreen, c.outputScale}, m);
        // By hand: scale, rotate about position + offset, move; then zoom
        // about the centre (output scale on top off screen) and pan.
        CMatrix3 object;
        t.GetMatrix(object);
        const CPointF canvas = object.Apply(c.local);
        const float z = 2.0f * (c.offscreen ? c.outputScale : 1.0f);
        const CPointF expect(canvas.x * z + 50 * (1 - 2.0f) + 7, canvas.y * z + 50 * (1 - 2.0f) - 3);
        const float x = m[0] * c.local.x + m[4] * c.local.y + m[12];
        const float y = m[1] * c.local.x + m[5] * c.local.y + m[13];
        EXPECT_NEAR(x, expect.x, 1e-3f);
        EXPECT_NEAR(y, expect.y, 1e-3f);
        EXPECT_EQ(m[10], 1.0f);
        EXPECT_EQ(m[15], 1.0f);
    }
}

TEST(GraphObject, SetSelectedPreparesTheFrameOnlyWhenSelecting)
{
    CPathFrame path;
    path.AddNode(0, 0, nullptr);
    path.AddNode(10, 0, nullptr);
    path.AddNode(10, 10, nullptr);
    path.SetClosed(1);
    CCurverObject curve(path, 1, CPaintBrush());
    curve.m_transform.m_position = CPointF(5, 6);
    curve.SetSelected(0);
    EXPECT_EQ(curve.GetEditFrame().m_curveTracker.GetNodeCount(), 0);
    curve.SetSelected(1);
    ASSERT_EQ(curve.GetEditFrame().m_curveTracker.GetNodeCount(), 3);
    // In window coordinates: through the object's screen matrix.
    EXPECT_EQ(curve.GetEditFrame().m_curveTracker.Nodes()[1].m_anchor, CPointF(15, 6));
    // Another kind built on the curve does not sync a curve path.
    CStarObject star(path, CPaintBrush());
    star.SetSelected(1);
    EXPECT_EQ(star.GetEditFrame().m_curveTracker.GetNodeCount(), 0);
}

class DataFile : public testing::Test
{
protected:
    void SetUp() override { qm::SetAppDirOverride(m_dir.path()); }
    void TearDown() override { qm::test::restoreOwnProgramFolder(); }
    qm::test::TempDir m_dir;
};

TEST_F(DataFile, ObjectWithATextureEffectRoundTripsAtVersion60)
{
    // A star whose face fills with a texture effect, an ellipse with its
    // circle flag: both hold fields from after version 60.
    auto star = makeStar();
    auto face = std::make_unique<CFaceDecoration>();
    face->m_material.m_effect = CTextureEffectHolder(*GetTextureEffectRegistry().CreateByName("Wood"));
    star->GetDecorationSet().Add(std::move(face));
    auto edge = std::make_unique<CEdgeDecoration>();
    edge->m_width = 9.0f;
    star->GetDecorationSet().Add(std::move(edge));
    star->m_transform.m_position = CPointF(11, 12);
    CElipseObject ellipse;
    ellipse.m_circle = 1;
    ellipse.m_width = 80;
    ellipse.m_height = 40;
    ellipse.m_transform.m_rotation = 12.0f;

    ASSERT_EQ(SerializeObjectDataFile(*star, "Star Data", 0), 1);
    ASSERT_EQ(SerializeObjectDataFile(ellipse, "Ellipse Data", 0), 1);
    EXPECT_EQ(qm::CurrentFormatVersion(), qm::kFormatVersion);

    CStarObject starBack;
    CElipseObject ellipseBack;
    {
        qm::test::ReportCapture reports;
        ASSERT_EQ(SerializeObjectDataFile(starBack, "Star Data", 1), 1);
        ASSERT_EQ(SerializeObjectDataFile(ellipseBack, "Ellipse Data", 1), 1);
        EXPECT_TRUE(reports.m_reports.empty());
    }
    EXPECT_EQ(qm::CurrentFormatVersion(), qm::kFormatVersion);
    // Everything after the effect arrived in place; the effect itself and
    // the circle flag are fields data files do not hold.
    ASSERT_EQ(starBack.GetDecorationSet().GetCount(), 2);
    EXPECT_EQ(starBack.GetDecorationSet().GetAt(0)->m_material.m_effect.GetName(), "NoEffect");
    EXPECT_EQ(static_cast<CEdgeDecoration*>(starBack.GetDecorationSet().GetAt(1))->m_width, 9.0f);
    EXPECT_EQ(starBack.m_transform.m_position, CPointF(11, 12));
    EXPECT_EQ(starBack.m_edgeCount, 6);
    static_cast<CFaceDecoration*>(star->GetDecorationSet().GetAt(0))->m_material.m_effect = CTextureEffectHolder();
    EXPECT_EQ(qm::test::recordBytes(starBack), qm::test::recordBytes(*star));
    EXPECT_EQ(ellipseBack.m_circle, 0);
    EXPECT_EQ(ellipseBack.m_width, 80);
    EXPECT_EQ(ellipseBack.m_transform.m_rotation, 12.0f);
}

TEST_F(DataFile, AFileThatCannotBeOpenedIsReported)
{
    qm::test::ReportCapture reports;
    CStarObject star;
    star.m_edgeCount = 9;
    EXPECT_EQ(SerializeObjectDataFile(star, "Missing", 1), 0);
    EXPECT_EQ(star.m_edgeCount, 9);
    // A name that reaches out of the folder stays inside it.
    EXPECT_EQ(SerializeObjectDataFile(star, "../outside", 0), 1);
    EXPECT_EQ(SerializeObjectDataFile(star, "../outside", 1), 1);
    ASSERT_EQ(reports.m_reports.size(), 1u);
    EXPECT_EQ(reports.m_reports[0], "Open File error!");
    EXPECT_EQ(qm::CurrentFormatVersion(), qm::kFormatVersion);
}

} // namespace

// The curve, ellipse and star kinds: their geometry, defaults and records.
#include "scene/objects/curver_object.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/star_object.h"

#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "platform/version_record.h"
#include "render/decorations/decoration_set.h"
#include "scene/objects/object_ids.h"

#include "tests/support/current_decoration_scope.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Index 0 is taken without looking at the count, so the outline must already hold a subpath. The
// result refers into the object's own outline and is good only while that outline lives.
const CPathNodeArray& firstNodes(const CGraphObject& o)
{
    return *o.m_outline->GetSubPaths()[0]->m_nodes;
}

float length(const CPointF& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

TEST(StarObject, GeometryTable)
{
    struct Case
    {
        int edges;
        float ratio;
        float size;
        float roundness;
        float direction;
    };
    const Case cases[] = {
        {5, 1.0f, 100.0f, 0.0f, 0.0f}, {5, 1.0f, 100.0f, 0.5f, 0.0f},  {3, 0.4f, 50.0f, 0.2f, 30.0f},
        {8, 0.7f, 20.0f, 0.0f, 90.0f}, {4, 1.0f, 10.0f, 1.0f, -45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edges << " edges, roundness " << c.roundness);
        CStarObject star;
        star.SetSize(c.size);
        star.SetParameters(c.ratio, c.edges, c.roundness, c.direction, 1);
        ASSERT_EQ(star.m_outline->GetSubPaths().GetSize(), 1);
        EXPECT_EQ(star.m_outline->GetSubPaths()[0]->m_closed, 1);
        const CPathNodeArray& nodes = firstNodes(star);
        ASSERT_EQ(nodes.GetSize(), 2 * c.edges);
        // With ratio 1 the inner vertices lie in the middle of the straight lines between
        // neighbouring outer points, so the star becomes a plain polygon: five edges at size 100
        // give cos(36 degrees) x 100 = 80.9017. A smaller ratio pulls them inwards.
        const float inner = std::cos(qm::kStarPi / c.edges) * c.ratio * c.size;
        for (int i = 0; i < nodes.GetSize(); ++i) {
            const CPathNode& n = nodes[i];
            const float r = i % 2 == 0 ? inner : c.size;
            EXPECT_NEAR(length(n.m_anchor), r, 1e-3f) << "vertex " << i;
            // Vertices step by pi / edges from a quarter turn, the 0.5, plus the direction counted
            // in half turns. Without the cast, i / edges would be an integer division and stay 0
            // for the first half of the vertices. For five edges and direction 0, vertex 5 comes
            // to 1.5 pi.
            const float angle = qm::kStarPi * (static_cast<float>(i) / c.edges + c.direction / 180.0f + 0.5f);
            EXPECT_NEAR(n.m_anchor.x, std::cos(angle) * r, 1e-3f);
            EXPECT_NEAR(n.m_anchor.y, std::sin(angle) * r, 1e-3f);
            // Arms along the tangent of the ring, r x pi / n x roundness long.
            const CPointF arm = n.m_inControl - n.m_anchor;
            // Size 100, five edges and roundness 0.5 make an outer arm 100 x pi / 5 x 0.5 = 31.4
            // long. Roundness 0 puts both controls on the anchor.
            EXPECT_NEAR(length(arm), r * qm::kStarPi / c.edges * c.roundness, 1e-3f);
            EXPECT_NEAR(arm.x * n.m_anchor.x + arm.y * n.m_anchor.y, 0.0f, 1e-2f);
            EXPECT_NEAR(n.m_outControl.x - n.m_anchor.x, -arm.x, 1e-4f);
            EXPECT_NEAR(n.m_outControl.y - n.m_anchor.y, -arm.y, 1e-4f);
            EXPECT_EQ(n.m_smooth, 0);
        }
    }
    // Direction 0: the first vertex on the positive y axis, on the inner
    // ring; with five points one outer point lies on the negative y axis.
    CStarObject five;
    five.SetSize(100.0f);
    five.SetParameters(1.0f, 5, 0.0f, 0.0f, 1);
    EXPECT_NEAR(firstNodes(five)[0].m_anchor.x, 0.0f, 1e-4f);
    EXPECT_NEAR(firstNodes(five)[0].m_anchor.y, 80.9017f, 1e-3f);
    EXPECT_NEAR(firstNodes(five)[5].m_anchor.y, -100.0f, 1e-4f);
    // Without rebuild only the values change.
    CStarObject kept;
    kept.SetParameters(0.5f, 7, 0.0f, 0.0f, 0);
    EXPECT_EQ(kept.m_outline->GetSubPaths().GetSize(), 0);
    EXPECT_EQ(kept.m_edgeCount, 7);
}

TEST(ElipseObject, RebuildTable)
{
    struct Case
    {
        const char* name;
        float start;
        float end;
        int pie;
        int circle;
        qm::Rect rect;
        qm::Rect bounds; // of the outline's anchors, integer
        bool centreNode; // the pie's last node at the centre
    };
    // Angles run from the right-hand side towards smaller y, which is why 0 to 90 degrees fills x
    // 50 to 100 and y 0 to 50 of the box.
    const Case cases[] = {
        {"full", 0, 360, 0, 0, {0, 0, 100, 50}, {0, 0, 100, 50}, false},
        // The mean, 75, is the circle's box; its integer radius 37 about 37 reaches 74.
        {"circle over 100 x 50", 0, 360, 0, 1, {0, 0, 100, 50}, {0, 0, 74, 74}, false},
        {"quarter pie", 0, 90, 1, 0, {0, 0, 100, 100}, {50, 0, 100, 50}, true},
        {"quarter arc", 0, 90, 0, 0, {0, 0, 100, 100}, {50, 0, 100, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CElipseObject e;
        e.m_startAngle = c.start;
        e.m_endAngle = c.end;
        e.m_pie = c.pie;
        e.m_circle = c.circle;
        e.Rebuild(&c.rect);
        // The object keeps the rectangle's size even where the circle flag makes the outline
        // smaller: the circle row stores 100 x 50 while its outline spans 74 x 74.
        EXPECT_EQ(e.m_width, c.rect.width());
        EXPECT_EQ(e.m_height, c.rect.height());
        EXPECT_NE(e.GetTreeItemIfAny(), nullptr);
        EXPECT_EQ(e.m_outline->GetSubPaths()[0]->m_closed, 1);
        const CPathNodeArray& nodes = firstNodes(e);
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (const CPathNode& n : nodes) {
            l = std::min(l, n.m_anchor.x);
            t = std::min(t, n.m_anchor.y);
            r = std::max(r, n.m_anchor.x);
            b = std::max(b, n.m_anchor.y);
        }
        EXPECT_NEAR(l, c.bounds.left, 0.01f);
        EXPECT_NEAR(t, c.bounds.top, 0.01f);
        EXPECT_NEAR(r, c.bounds.right, 0.01f);
        EXPECT_NEAR(b, c.bounds.bottom, 0.01f);
        const CPathNode& last = nodes[nodes.GetSize() - 1];
        // A pie ends its outline at the box centre, here (50, 50); an arc does not. Half sizes
        // such as 50 and 25 are exact floats, so comparing with == works.
        EXPECT_EQ(last.m_anchor == CPointF(c.rect.width() / 2.0f, c.rect.height() / 2.0f), c.centreNode);
    }
    // Without a rectangle the stored size is used and no tree item is made.
    CElipseObject stored;
    stored.m_width = 40;
    stored.m_height = 20;
    stored.Rebuild(nullptr);
    EXPECT_EQ(stored.GetTreeItemIfAny(), nullptr);
    EXPECT_EQ(stored.m_changed, 1);
}

std::vector<uint8_t> storeAt(CGraphObject& o, int version)
{
    // The scope has to be alive while the record is written, because Serialize chooses its fields
    // by the format version in force at that moment.
    const qm::ScopedFormatVersion v(version);
    return qm::test::recordBytes(o);
}

void loadAt(CGraphObject& o, const std::vector<uint8_t>& bytes, int version)
{
    const qm::ScopedFormatVersion v(version);
    qm::MemoryStream stream(bytes);
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    o.Serialize(ar);
    // Leftover bytes mean that reader and writer disagree about the fields of this version, even
    // when the values that were read look right.
    EXPECT_EQ(ar.remaining(), 0u) << "record not read to its end";
}

TEST(ElipseObject, CircleFlagFollowsTheFormatVersion)
{
    CElipseObject e;
    e.m_startAngle = 30.0f;
    e.m_endAngle = 300.0f;
    e.m_pie = 1;
    e.m_circle = 1;
    e.m_width = 80;
    e.m_height = 60;
    e.m_opacity = 0.25f;
    struct Case
    {
        int writer;
        int reader;
        int circle;
    };
    // Before 62 the record has no circle flag: written and read at 61 (or
    // at 60, the data files' version) the circle stays 0 and the shared
    // record follows right after the height; at 62 the flag comes back.
    const Case cases[] = {{60, 60, 0}, {61, 61, 0}, {62, 62, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.writer << " -> " << c.reader);
        const std::vector<uint8_t> bytes = storeAt(e, c.writer);
        CElipseObject back;
        loadAt(back, bytes, c.reader);
        EXPECT_EQ(back.m_circle, c.circle);
        EXPECT_EQ(back.m_width, 80);
        EXPECT_EQ(back.m_height, 60);
        EXPECT_EQ(back.m_pie, 1);
        // Opacity is not one of the fields at the head, so it comes back right only if reading
        // stayed aligned past the place of the circle flag.
        EXPECT_EQ(back.m_opacity, 0.25f);
        EXPECT_EQ(storeAt(back, c.writer), bytes);
    }
    // The record's head: angles, pie, width, height, then (62) the flag.
    const std::vector<uint8_t> current = storeAt(e, 62);
    const std::vector<uint8_t> older = storeAt(e, 61);
    EXPECT_EQ(current.size(), older.size() + 4);
    // The 20 bytes are two floats and three 32-bit integers, the same in both versions. The flag
    // adds four bytes at offset 20, low byte first.
    EXPECT_EQ(std::vector<uint8_t>(current.begin(), current.begin() + 20),
              std::vector<uint8_t>(older.begin(), older.begin() + 20));
    EXPECT_EQ(current[20], 1);
}

TEST(ElipseObject, DefaultsWriteUnsetFieldsAsZero)
{
    CElipseObject e;
    EXPECT_EQ(e.GetKindName(), "Elipse");
    EXPECT_EQ(e.m_startAngle, 0.0f);
    EXPECT_EQ(e.m_endAngle, 360.0f);
    // Width starts at offset 12, behind the two angles and the pie flag at four bytes each; height
    // follows at 16.
    const std::vector<uint8_t> bytes = qm::test::recordBytes(e);
    // width and height, never set, are stored as zeros.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 20), std::vector<uint8_t>(8, 0));
    CStarObject s;
    EXPECT_EQ(s.m_ratio, 1.0f);
    EXPECT_EQ(s.m_edgeCount, 5);
    const std::vector<uint8_t> star = qm::test::recordBytes(s);
    // Reference point and size, never set: zeros.
    EXPECT_EQ(std::vector<uint8_t>(star.begin(), star.begin() + 12), std::vector<uint8_t>(12, 0));
}

TEST(CurverObject, AnOpenPathIsStrokedByOneBrushDecoration)
{
    CDecorationSet current;
    current.Add(std::make_unique<CFaceDecoration>());
    current.Add(std::make_unique<CEdgeDecoration>());
    // Has to last until both curves are built: the closed one ends up with as many decorations as
    // this set holds.
    const qm::test::CurrentDecorationScope scope(current);
    CPaintBrush toolBrush;
    toolBrush.m_size = 30.0f;
    toolBrush.m_name = "tool";
    CPathFrame path;
    path.AddNode(10, 10, nullptr);
    path.AddNode(50, 20, nullptr);
    path.AddNode(30, 60, nullptr);

    CCurverObject open(path, 6, toolBrush);
    EXPECT_EQ(open.GetKindName(), "Curver");
    EXPECT_EQ(open.IsClosed(), 0);
    EXPECT_EQ(open.GetStrokeWidth(), 6);
    ASSERT_EQ(open.GetDecorationSet().GetCount(), 1);
    auto* stroke = dynamic_cast<CBrushDecoration*>(open.GetDecorationSet().GetAt(0));
    ASSERT_NE(stroke, nullptr);
    // The width passed to the constructor, 6, replaces the brush's own size of 30, while the
    // brush's name is kept.
    EXPECT_EQ(stroke->m_brush.m_size, 6.0f);
    EXPECT_EQ(stroke->m_brush.m_name, "tool");

    path.SetClosed(1);
    CCurverObject closed(path, 6, toolBrush);
    EXPECT_EQ(closed.IsClosed(), 1);
    // A closed path does not take the width passed in: 6 goes in and 1 comes out.
    EXPECT_EQ(closed.GetStrokeWidth(), 1);
    EXPECT_EQ(closed.GetDecorationSet().GetCount(), 2);

    // The origin moves to the centre of the integer bounds.
    closed.CenterOrigin();
    // The nodes span x 10 to 50 and y 10 to 60, so the centre is (30, 35). The anchors shift back
    // by the same amount, 10 - 30 = -20 and 10 - 35 = -25, and the curve stays where it was.
    EXPECT_EQ(closed.m_transform.m_position, CPointF(30, 35));
    EXPECT_EQ(firstNodes(closed)[0].m_anchor, CPointF(-20, -25));
    closed.SetClosed(0);
    EXPECT_EQ(closed.IsClosed(), 0);
    EXPECT_EQ(closed.Refresh(), 1);
    CCurverObject empty;
    // Without an outline Refresh has nothing to work on and returns 0, against 1 above.
    empty.m_outline.reset();
    EXPECT_EQ(empty.Refresh(), 0);
}

} // namespace

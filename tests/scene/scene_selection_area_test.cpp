// The selection area belongs to the paint object it was made on: it is in
// force (drawn, moved by the arrow keys, limiting edits) only while that
// object is the selected one and shown; otherwise it waits aside, through
// undo, replacement by a snapshot and deletion of its object.
#include "scene/scene.h"

#include "scene/objects/painter_object.h"
#include "scene/objects/tree_item.h"
#include "scene/selection/selection_area.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qm::test::TestScene;

CPainterObject* addPaintObjectForArea(TestScene& t, float x, float y)
{
    CPixelBuffer px(qm::Rect{0, 0, 40, 30});
    px.Fill(0xFF204080u);
    auto p = std::make_unique<CPainterObject>();
    p->CreateFromPixels(std::move(px));
    p->m_transform.m_position = CPointF(x, y);
    return static_cast<CPainterObject*>(t.add(std::move(p)));
}

void selectOnly(CScene& scene, CGraphObject* object)
{
    scene.ClearSelection();
    if (object)
        object->SetSelected(1);
}

// The area in force as its bounds; the empty rectangle when none is.
qm::Rect areaInForce(CScene& scene)
{
    CSelectionArea& area = scene.GetSelectionArea();
    return area.IsEmpty() ? qm::Rect{} : area.GetScreenBounds();
}

// Two paint objects P and Q and a rectangle R; P selected with an area.
struct AreaPicture
{
    AreaPicture()
    {
        p = addPaintObjectForArea(t, 30, 20);
        q = addPaintObjectForArea(t, 100, 80);
        r = t.addFixed(60, 60);
        selectOnly(t.scene(), p);
        qm::test::selectCanvasRect(t.scene(), 12, 10, 30, 24);
        ofP = areaInForce(t.scene());
    }
    TestScene t;
    CPainterObject* p = nullptr;
    CPainterObject* q = nullptr;
    CGraphObject* r = nullptr;
    qm::Rect ofP;
};

TEST(SceneSelectionArea, InForceOnlyWhileItsPaintObjectIsTheSelectedOneAndShown)
{
    struct Case
    {
        const char* what;
        std::function<void(AreaPicture&)> change;
    };
    const Case cases[] = {
        {"its object hidden by its eye", [](AreaPicture& a) { a.p->GetTreeItem()->m_visible = 0; }},
        {"another paint object selected", [](AreaPicture& a) { selectOnly(a.t.scene(), a.q); }},
        {"a rectangle selected", [](AreaPicture& a) { selectOnly(a.t.scene(), a.r); }},
        {"nothing selected", [](AreaPicture& a) { selectOnly(a.t.scene(), nullptr); }},
        {"a rectangle behind it selected too",
         [](AreaPicture& a) {
             a.t.scene().SendToBack(a.r);
             a.r->SetSelected(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AreaPicture a;
        CScene& s = a.t.scene();
        ASSERT_FALSE(a.ofP.isEmpty());
        c.change(a);
        EXPECT_TRUE(s.GetSelectionArea().IsEmpty()) << "no ants, nothing limited, nothing to nudge";
        EXPECT_NE(s.GetSelectionAreaOwner(), a.p);
        // Shown and selected alone again: its own area comes back.
        a.p->GetTreeItem()->m_visible = 1;
        selectOnly(s, a.p);
        EXPECT_EQ(areaInForce(s), a.ofP);
        EXPECT_EQ(s.GetSelectionAreaOwner(), a.p);
    }
}

TEST(SceneSelectionArea, EachPaintObjectKeepsItsOwnAndAnAreaMadeWithoutOneGoesToTheNextSelected)
{
    AreaPicture a;
    CScene& s = a.t.scene();
    selectOnly(s, a.q);
    qm::test::selectCanvasRect(s, 90, 70, 110, 85);
    const qm::Rect ofQ = areaInForce(s);
    selectOnly(s, a.p);
    EXPECT_EQ(areaInForce(s), a.ofP);
    selectOnly(s, a.q);
    EXPECT_EQ(areaInForce(s), ofQ);

    // Made while a rectangle is selected: in force as long as no paint
    // object is selected, then that object's, in place of what it had.
    selectOnly(s, a.r);
    qm::test::selectCanvasRect(s, 50, 50, 70, 70);
    const qm::Rect loose = areaInForce(s);
    ASSERT_FALSE(loose.isEmpty());
    selectOnly(s, nullptr);
    EXPECT_EQ(areaInForce(s), loose);
    selectOnly(s, a.p);
    EXPECT_EQ(areaInForce(s), loose);
    selectOnly(s, a.q);
    EXPECT_EQ(areaInForce(s), ofQ);
    selectOnly(s, a.p);
    EXPECT_EQ(areaInForce(s), loose);
}

TEST(SceneSelectionArea, UndoAndRedoGiveTheAreaBackToItsObjectWhateverIsSelected)
{
    AreaPicture a;
    CScene& s = a.t.scene();
    {
        qm::UndoStep step = qm::UndoStep::SelectionArea(s);
        qm::test::selectCanvasRect(s, 5, 5, 15, 12);
    }
    const qm::Rect moved = areaInForce(s);
    selectOnly(s, a.q);
    ASSERT_EQ(a.t.undo().Undo(), 1);
    EXPECT_TRUE(s.GetSelectionArea().IsEmpty()) << "the selected paint object has none of its own";
    selectOnly(s, a.p);
    EXPECT_EQ(areaInForce(s), a.ofP);
    selectOnly(s, a.q);
    ASSERT_EQ(a.t.undo().Redo(), 1);
    EXPECT_TRUE(s.GetSelectionArea().IsEmpty());
    selectOnly(s, a.p);
    EXPECT_EQ(areaInForce(s), moved);
}

TEST(SceneSelectionArea, ASnapshotOfItsObjectKeepsTheAreaAndDeletingTheObjectDropsIt)
{
    AreaPicture a;
    CScene& s = a.t.scene();
    {
        qm::UndoStep step = qm::UndoStep::ObjectState(s, *a.p);
        a.p->m_opacity = 0.5f;
    }
    ASSERT_EQ(a.t.undo().Undo(), 1);
    CGraphObject* snapshot = s.GetObjectAt(0);
    ASSERT_NE(snapshot, a.p) << "undo puts a snapshot in the object's place";
    EXPECT_EQ(s.GetSelectionAreaOwner(), snapshot);
    EXPECT_EQ(areaInForce(s), a.ofP);

    s.DeleteSelectedObjects();
    EXPECT_TRUE(s.GetSelectionArea().IsEmpty()) << "no ants over a paint object that is gone";
    selectOnly(s, a.q);
    EXPECT_TRUE(s.GetSelectionArea().IsEmpty());
}

} // namespace

// Every undo record on a scene of ellipses and stars: undo gives back the
// scene as it was before the edit, byte for byte, redo as it was after,
// and undo again as before.
#include "scene/undo/undo_command.h"

#include "render/decorations/decoration_set.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/object_views.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qm::test::TestScene;

// Builds a star that the scene does not own yet. Cases that hand it straight to the scene call
// Refresh on it first.
std::unique_ptr<CStarObject> star(float x, float y, int edges)
{
    auto s = std::make_unique<CStarObject>();
    s->SetSize(20.0f);
    s->SetParameters(0.6f, edges, 0.1f, 0.0f, 1);
    s->m_transform.m_position = CPointF(x, y);
    s->GetDecorationSet().Add(std::make_unique<CFaceDecoration>());
    return s;
}

// The rectangle starts at the origin and gives only the size; the place comes from SetPosition.
std::unique_ptr<CElipseObject> ellipse(float x, float y, int w, int h)
{
    auto e = std::make_unique<CElipseObject>();
    const qm::Rect r{0, 0, w, h};
    e->Rebuild(&r);
    e->SetPosition(CPointF(x, y));
    e->GetDecorationSet().Add(std::make_unique<CFaceDecoration>());
    return e;
}

// Ellipse, star, ellipse, star, star.
void fill(TestScene& t)
{
    t.add(ellipse(20, 20, 30, 20));
    t.add(star(60, 20, 5));
    t.add(ellipse(100, 20, 16, 16));
    t.add(star(20, 70, 6));
    t.add(star(60, 70, 7));
}

// Clears the old selection first, so the result doesn't depend on what was selected before.
void selectOnly(CScene& s, std::initializer_list<int> indices)
{
    s.ClearSelection();
    for (int i : indices)
        s.GetObjectAt(i)->SetSelected(1);
}

// Runs each edit on a fresh scene of five objects and compares whole scene bytes. The second undo
// shows that a redo leaves a record that can still be undone.
TEST(UndoCommands, EachTypeUndoesRedoesAndUndoesAgain)
{
    struct Case
    {
        const char* name;
        // Runs before the first snapshot, so a selection made here is part of the state that undo
        // must restore.
        std::function<void(CScene&)> prepare;
        std::function<void(CScene&)> edit; // records its own undo
    };
    const Case cases[] = {
        {"insert at the front", [](CScene&) {},
         [](CScene& s) {
             auto o = star(90, 90, 4);
             o->Refresh();
             // The raw pointer has to be taken before the move, because the smart pointer is empty
             // afterwards and the record still needs the object.
             CGraphObject* raw = o.get();
             s.AddObject(std::move(o));
             CInsertObjectCommand record(s, raw);
         }},
        {"insert in the middle", [](CScene&) {},
         [](CScene& s) {
             auto o = ellipse(5, 5, 10, 30);
             o->Refresh();
             CGraphObject* raw = o.get();
             s.InsertObject(std::move(o), 2);
             CInsertObjectCommand record(s, raw);
         }},
        {"bring forward", [](CScene&) {},
         [](CScene& s) {
             // Reorder records are made after the move and name the old and the new index, here 1
             // and 2.
             s.BringForward(s.GetObjectAt(1));
             CReorderCommand record(s, 1, 2, qm::kReorderForward);
         }},
        {"send backward", [](CScene&) {},
         [](CScene& s) {
             s.SendBackward(s.GetObjectAt(3));
             CReorderCommand record(s, 3, 2, qm::kReorderBackward);
         }},
        {"bring to front from the back", [](CScene&) {},
         [](CScene& s) {
             // With five objects the front is index 4, so the object travels from 0 to 4 past all
             // the others.
             s.BringToFront(s.GetObjectAt(0));
             CReorderCommand record(s, 0, 4, qm::kReorderToFront);
         }},
        {"send to back", [](CScene&) {},
         [](CScene& s) {
             s.SendToBack(s.GetObjectAt(3));
             CReorderCommand record(s, 3, 0, qm::kReorderToBack);
         }},
        {"delete one", [](CScene& s) { selectOnly(s, {2}); },
         [](CScene& s) {
             // A deletion is recorded before it happens, the reverse of an insert, since the
             // record needs the object while it still exists.
             CDeleteObjectCommand record(s, s.GetObjectAt(2));
             s.DeleteObjectAt(2);
         }},
        {"delete the selected 1 and 3",
         [](CScene& s) {
             selectOnly(s, {1, 3});
         },
         [](CScene& s) { s.DeleteSelectedObjects(); }},
        {"project settings", [](CScene&) {},
         [](CScene& s) {
             // The canvas size and the background colour change between the two halves, so a
             // single undo must bring back both.
             CProjectSettingsCommand before(s, 0);
             const int size[2] = {800, 600};
             s.SetCanvasSize(size);
             s.GetProjectSet().m_backgroundColor = 0x80FFFFFFu;
             CProjectSettingsCommand after(s, 1);
         }},
        {"object state", [](CScene& s) { selectOnly(s, {3}); },
         [](CScene& s) {
             auto* o = static_cast<CStarObject*>(s.GetObjectAt(3));
             CObjectStateCommand before(s, o, 0);
             o->SetParameters(0.3f, 9, 0.5f, 20.0f, 1);
             o->m_opacity = 0.4f;
             CObjectStateCommand after(s, o, 1);
         }},
        {"object replaced by another kind", [](CScene& s) { selectOnly(s, {0}); },
         [](CScene& s) {
             // The before half captures the ellipse and the after half the star that takes its
             // place at index 0. Undo and redo must therefore swap the object itself, not just set
             // its values.
             CObjectStateCommand before(s, s.GetObjectAt(0), 0);
             auto replacement = star(20, 20, 3);
             replacement->Refresh();
             // The replaced ellipse was selected, so the star takes over the selection as well.
             replacement->m_selected = 1;
             CGraphObject* raw = replacement.get();
             s.DeleteObjectAt(0);
             s.InsertObject(std::move(replacement), 0);
             CObjectStateCommand after(s, raw, 1);
         }},
        {"transforms of three objects", [](CScene&) {},
         [](CScene& s) {
             // The indices have gaps, so a record that assumed a continuous run would move the
             // wrong objects.
             const std::vector<int> indices{0, 2, 4};
             CTransformObjectsCommand before(s, indices, 0);
             for (int i : indices) {
                 s.GetObjectAt(i)->m_transform.m_position += CPointF(7, -3);
                 s.GetObjectAt(i)->m_transform.m_rotation += 15.0f;
             }
             CTransformObjectsCommand after(s, indices, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        fill(t);
        c.prepare(t.scene());
        const std::vector<uint8_t> before = t.bytes();
        c.edit(t.scene());
        const std::vector<uint8_t> after = t.bytes();
        // An edit that changed nothing would make the undo checks below meaningless.
        ASSERT_NE(after, before);
        ASSERT_EQ(t.undo().Undo(), 1);
        EXPECT_EQ(t.bytes(), before);
        ASSERT_EQ(t.undo().Redo(), 1);
        EXPECT_EQ(t.bytes(), after);
        ASSERT_EQ(t.undo().Undo(), 1);
        EXPECT_EQ(t.bytes(), before);
        // Shows that the edit was exactly one step: the undo ring is empty again and the redo is
        // still available.
        EXPECT_EQ(t.undo().CanUndo(), 0);
        EXPECT_EQ(t.undo().CanRedo(), 1);
    }
}

// Deleting 1 and 3 leaves the objects from places 0, 2 and 4, and undo must put the two back
// between them.
TEST(UndoCommands, DeletedObjectsComeBackSelectedAtTheirPlaces)
{
    TestScene t;
    fill(t);
    CScene& s = t.scene();
    const std::vector<std::string> kinds = t.kinds();
    selectOnly(s, {1, 3});
    s.DeleteSelectedObjects();
    EXPECT_EQ(t.kinds(), (std::vector<std::string>{"Elipse", "Elipse", "star"}));
    // Selects another object before the undo, to show that undo replaces the current selection:
    // afterwards just 1 and 3 are selected.
    s.GetObjectAt(0)->SetSelected(1);
    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.kinds(), kinds);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.GetObjectAt(i)->m_selected, (i == 1 || i == 3) ? 1 : 0) << i;
}

// Uses the render count of the views to show that moving objects through the history reuses their
// rendered images, while restoring an object's full state does not.
TEST(UndoCommands, TransformUndoRendersNoObject)
{
    TestScene t;
    fill(t);
    CScene& s = t.scene();
    qm::ObjectViews& views = s.GetObjectViews();
    // One frame: render what changed; the upload would then clear the flags.
    auto frame = [&] {
        for (int i = 0; i < s.GetObjectCount(); ++i) {
            s.GetObjectAt(i)->RenderIfChanged(views);
            // Cleared by hand because no upload runs in this test; otherwise the flags from one
            // frame would carry over into the next.
            s.GetObjectAt(i)->m_changed = 0;
        }
    };
    frame();
    // The first frame renders each of the five objects once and sets the baseline for the later
    // comparisons.
    const uint64_t first = views.renderCount();
    EXPECT_EQ(first, 5u);
    const std::vector<int> all{0, 1, 2, 3, 4};
    CTransformObjectsCommand before(s, all, 0);
    for (int i : all)
        s.GetObjectAt(i)->m_transform.m_position += CPointF(10, 10);
    CTransformObjectsCommand after(s, all, 1);
    ASSERT_EQ(t.undo().Undo(), 1);
    frame();
    ASSERT_EQ(t.undo().Redo(), 1);
    frame();
    // Five objects were moved, undone and redone with a frame after each history step, and the
    // count is still 5.
    EXPECT_EQ(views.renderCount(), first);
    // A snapshot of one object renders that object again, and only it.
    CObjectStateCommand stateBefore(s, s.GetObjectAt(1), 0);
    s.GetObjectAt(1)->m_opacity = 0.5f;
    CObjectStateCommand stateAfter(s, s.GetObjectAt(1), 1);
    ASSERT_EQ(t.undo().Undo(), 1);
    frame();
    // No frame runs between the opacity change and the undo, so the single extra render, 6 in all,
    // comes from the frame after the restore.
    EXPECT_EQ(views.renderCount(), first + 1);
}

} // namespace

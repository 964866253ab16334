// The scene model: its settings blobs, the object list with the object tree
// kept in step, selection, hit testing and its life as the process's scene.
#include "scene/scene.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/tree_item.h"
#include "scene/rect_grid.h"
#include "scene/scene_change_log.h"
#include "scene/scene_ids.h"
#include "scene/scene_view.h"
#include "scene/selection/selection_area.h"
#include "scene/tool.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"

#include "tests/support/program_folder.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using qm::test::FixedPixelsObject;
using qm::test::TestScene;

// Writes each value as four bytes, lowest first, whatever the machine's own order: 0x80FFFFFF
// becomes FF FF FF 80.
std::vector<uint8_t> le32(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

// The scene's rows in order must name the objects in list order.
void expectTreeInStep(const CScene& scene)
{
    const CTCItem* root = scene.GetTreeRoot();
    // A failed ASSERT returns from this helper only. The loop below is then skipped, so no row is
    // read through a null root or past a short list, but the calling test carries on.
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), scene.GetObjectCount());
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        const CTCItem* row = root->GetChildAt(i);
        EXPECT_EQ(row->m_owner, scene.GetObjectAt(i)) << "row " << i;
        EXPECT_EQ(row->GetParent(), root);
    }
}

// Objects named by their colours 0..n-1, so that an order reads as a list.
std::vector<int> order(const CScene& scene)
{
    std::vector<int> out;
    // The cast is unchecked, so this helper may be used only on scenes filled with
    // FixedPixelsObject.
    for (int i = 0; i < scene.GetObjectCount(); ++i)
        out.push_back(static_cast<int>(static_cast<FixedPixelsObject*>(scene.GetObjectAt(i))->m_color));
    return out;
}

// Stores both blobs in a temporary program folder, lets a scene start from them and close again,
// then reads back what closing wrote. A blob that is one byte off in either direction has to be
// refused whole, leaving the defaults.
TEST(SceneSettings, BlobsAreTakenOnlyAtTheirLength)
{
    // Eight values, 32 bytes. The grid size comes first, the two path colours sit at indices 5 and
    // 6, and the undo steps come last.
    const auto system = le32({12, 3, 1, 0, 7, 0xFF112233u, 0xFF445566u, 9});
    // Seven values, 28 bytes, in the order canvas size, output size, background, reserved, smooth.
    const auto project = le32({640, 480, 320, 240, 0x80FFFFFFu, 2, 1});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> systemBlob;
        std::vector<uint8_t> projectBlob;
        bool systemTaken;
        bool projectTaken;
    };
    // Works on a copy, so the exact blobs stay usable for the other cases. A delta of -1 gives 31
    // and 27 bytes; +1 gives 33 and 29, the extra byte being zero.
    auto cut = [](std::vector<uint8_t> v, int delta) {
        v.resize(static_cast<size_t>(static_cast<int>(v.size()) + delta), 0);
        return v;
    };
    const Case cases[] = {
        {"exact", system, project, true, true},
        {"one short", cut(system, -1), cut(project, -1), false, false},
        {"one long", cut(system, 1), cut(project, 1), false, false},
        {"empty", {}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qm::test::TempDir dir;
        // Has to come before the writes and before the scene is constructed, so that both use the
        // temporary folder.
        qm::SetAppDirOverride(dir.path());
        WriteDataBlob(qm::kSystemSetBlob, c.systemBlob.data(), static_cast<int>(c.systemBlob.size()));
        WriteDataBlob(qm::kProjectSetBlob, c.projectBlob.data(), static_cast<int>(c.projectBlob.size()));
        {
            // The scene sits in a block of its own because the read-back below needs its
            // destructor to have run.
            CScene scene;
            const CSystemSet& s = scene.GetSystemSet();
            const CSystemSet defaults;
            EXPECT_EQ(s.m_gridSize, c.systemTaken ? 12 : defaults.m_gridSize);
            EXPECT_EQ(s.m_undoSteps, c.systemTaken ? 9 : 5);
            // The path colours are globals that outlive a scene. The case before left 0xFF0A0B0C
            // in the line colour, so a refused blob passes here only if a starting scene puts the
            // default back.
            EXPECT_EQ(qm::g_pathLineColor, c.systemTaken ? 0xFF112233u : 0xFF0000FFu);
            EXPECT_EQ(qm::g_pathSelectedColor, c.systemTaken ? 0xFF445566u : 0xFFFF0000u);
            // Forced on at every start, whatever was stored.
            EXPECT_EQ(s.m_independentRenderDevice, 1);
            const CProjectSet& p = scene.GetProjectSet();
            EXPECT_EQ(p.m_canvasWidth, c.projectTaken ? 640 : 256);
            EXPECT_EQ(p.m_backgroundColor, c.projectTaken ? 0x80FFFFFFu : qm::kDefaultBackgroundColor);
            EXPECT_EQ(p.m_smoothTextures, c.projectTaken ? 1 : 0);
            // Differs from both the stored colour and the default, so finding it in the file
            // proves that closing wrote the current value and did not just leave the old blob in
            // place.
            qm::g_pathLineColor = 0xFF0A0B0Cu;
        }
        // Closing writes both blobs at their lengths, with the colour as it
        // is at the end.
        std::vector<uint8_t> back;
        ASSERT_TRUE(ReadDataBlob(qm::kSystemSetBlob, back));
        ASSERT_EQ(back.size(), 32u);
        uint32_t line = 0;
        // Byte 20 is index 5 times four bytes, the place where the input blob carried 0xFF112233.
        std::memcpy(&line, back.data() + 20, 4);
        EXPECT_EQ(line, 0xFF0A0B0Cu);
        ASSERT_TRUE(ReadDataBlob(qm::kProjectSetBlob, back));
        EXPECT_EQ(back.size(), 28u);
        // Comes after the scene is gone, since its closing writes must still land in the temporary
        // folder.
        qm::test::restoreOwnProgramFolder();
    }
}

TEST(SceneSettings, ProjectRecordOrderAndCanvasSize)
{
    CProjectSet p;
    // Seven different values, so two fields swapped in either format show up in the comparison.
    p.m_canvasWidth = 1;
    p.m_canvasHeight = 2;
    p.m_outputWidth = 3;
    p.m_outputHeight = 4;
    p.m_backgroundColor = 5;
    p.m_reserved = 6;
    p.m_smoothTextures = 7;
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        p.Serialize(ar);
        ar.flush();
    }
    // Canvas size, background, reserved, smooth, output size.
    EXPECT_EQ(stream.bytes(), le32({1, 2, 5, 6, 7, 3, 4}));
    // The blob holds the same seven fields as the archive record but in another order: the output
    // size, 3 and 4, directly follows the canvas size, whereas the record puts it last. Bytes of
    // one format cannot be read as the other.
    const auto blob = p.ToBlob();
    EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.end()), le32({1, 2, 3, 4, 5, 6, 7}));

    TestScene t;
    const int size[2] = {640, 480};
    t.scene().SetCanvasSize(size);
    int out[2] = {};
    t.scene().GetOutputSize(out);
    EXPECT_EQ(out[0], 640);
    EXPECT_EQ(out[1], 480);
    EXPECT_EQ(t.scene().GetOutputScale(), 1.0f);
    // Only the width is written. The height follows from the canvas's proportions, 480 x 960 / 640
    // = 720, so a changed output width is enough to rescale the picture evenly.
    t.scene().GetProjectSet().m_outputWidth = 960;
    t.scene().GetOutputSize(out);
    EXPECT_EQ(out[0], 960);
    EXPECT_EQ(out[1], 720);
}

TEST(SceneList, FirstInsertMakesTheRootAndRowsFollowTheList)
{
    TestScene t;
    CScene& s = t.scene();
    // The tree root does not exist until there is an object to list, so code that walks the tree
    // must expect null on an empty scene.
    EXPECT_EQ(s.GetTreeRoot(), nullptr);
    t.addFixed(0, 0, 10, 10, 0);
    ASSERT_NE(s.GetTreeRoot(), nullptr);
    EXPECT_EQ(s.GetTreeRoot()->m_label, "Objects Count [1]");
    EXPECT_EQ(s.GetTreeRoot()->m_type, qm::kTreeItemRootType);
    EXPECT_EQ(s.GetTreeRoot()->m_x, 8);
    EXPECT_EQ(s.GetTreeRoot()->m_y, 8);
    EXPECT_EQ(s.IsModified(), 1);
    EXPECT_EQ(t.m_documentFlag, 1);
    t.addFixed(0, 0, 10, 10, 1);
    // In the middle: the row that was there comes back.
    auto middle = std::make_unique<FixedPixelsObject>(10, 10, 2);
    middle->Refresh();
    CTCItem* displaced = s.InsertObject(std::move(middle), 1);
    // Object 1 stood at index 1 and was pushed to index 2 by the insert, which is why its row is
    // looked up there.
    EXPECT_EQ(displaced, s.GetObjectAt(2)->GetTreeItem());
    EXPECT_EQ(order(s), (std::vector<int>{0, 2, 1}));
    expectTreeInStep(s);
    // Brings the count in the label up to date; the test calls it before reading the label and
    // does not rely on the inserts for that.
    s.UpdateTreeLabel();
    EXPECT_EQ(s.GetTreeRoot()->m_label, "Objects Count [3]");

    // Cleared so that the check after the deletion shows DeleteObjectAt leaving the flag alone: a
    // caller that wants the picture marked as modified has to do so itself.
    s.SetModified(0);
    s.DeleteObjectAt(1);
    EXPECT_EQ(order(s), (std::vector<int>{0, 1}));
    expectTreeInStep(s);
    EXPECT_EQ(s.IsModified(), 0);
    // A frame other than 0, so that the return to 0 when the list is emptied can be seen.
    s.SetCurrentFrame(5);
    s.DeleteAllObjects();
    EXPECT_EQ(s.GetTreeRoot(), nullptr);
    EXPECT_EQ(s.GetCurrentFrame(), 0);
}

// Every case starts from the list 0 1 2 3, in which index 0 is the back and the last index the
// front. Moves that would go past either end leave the list as it is.
TEST(SceneList, ZOrderMovesKeepTheTreeInStep)
{
    enum Op
    {
        Backward,
        Forward,
        ToBack,
        ToFront,
        MoveTo
    };
    struct Case
    {
        const char* name;
        Op op;
        int index;  // of the object moved, in the list 0 1 2 3
        int target; // MoveTo only
        std::vector<int> expected;
    };
    // For MoveTo the target counts in the list without the moved object: taking 0 out leaves 1 2
    // 3, and index 2 of that gives 1 2 0 3. A target past the end, such as 9, means the front, so
    // moving 1 gives 0 2 3 1.
    const Case cases[] = {
        {"backward", Backward, 2, 0, {0, 2, 1, 3}},        {"backward at the back", Backward, 0, 0, {0, 1, 2, 3}},
        {"forward", Forward, 1, 0, {0, 2, 1, 3}},          {"forward at the front", Forward, 3, 0, {0, 1, 2, 3}},
        {"to back", ToBack, 2, 0, {2, 0, 1, 3}},           {"to back at the back", ToBack, 0, 0, {0, 1, 2, 3}},
        {"to front", ToFront, 1, 0, {0, 2, 3, 1}},         {"to front at the front", ToFront, 3, 0, {0, 1, 2, 3}},
        {"move down", MoveTo, 3, 1, {0, 3, 1, 2}},         {"move up", MoveTo, 0, 2, {1, 2, 0, 3}},
        {"move past the end", MoveTo, 1, 9, {0, 2, 3, 1}}, {"move onto itself", MoveTo, 2, 2, {0, 1, 2, 3}},
        {"not in the list", ToFront, -1, 0, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        CScene& s = t.scene();
        for (int i = 0; i < 4; ++i)
            t.addFixed(0, 0, 10, 10, static_cast<uint32_t>(i));
        // Never added to the scene; an index of -1 picks it, to show that moving an object the
        // list does not hold changes nothing.
        FixedPixelsObject stranger;
        CGraphObject* o = c.index >= 0 ? s.GetObjectAt(c.index) : &stranger;
        // Adding the four objects marked the picture modified, which would hide whether the move
        // itself does.
        s.SetModified(0);
        switch (c.op) {
        case Backward:
            s.SendBackward(o);
            break;
        case Forward:
            s.BringForward(o);
            break;
        case ToBack:
            s.SendToBack(o);
            break;
        case ToFront:
            s.BringToFront(o);
            break;
        case MoveTo:
            s.MoveObjectTo(o, c.target);
            break;
        }
        EXPECT_EQ(order(s), c.expected);
        expectTreeInStep(s);
        // Only a move that moves something marks the picture modified.
        EXPECT_EQ(s.IsModified(), c.expected != std::vector<int>({0, 1, 2, 3}) ? 1 : 0);
    }
    // A null object is ignored even on an empty scene, where there is no tree root to keep in
    // step.
    TestScene t;
    t.scene().SendToBack(nullptr);
    t.scene().MoveObjectTo(nullptr, 0);
    EXPECT_EQ(t.scene().IsModified(), 0);
}

// The range includes both the anchor and the clicked object, and adds to what is selected already.
// The anchor is the first selected object when the click lies before it in the list, otherwise the
// last selected one.
TEST(SceneSelection, RangeSelectsBetweenTheNearestSelectedEnd)
{
    struct Case
    {
        std::vector<int> selected;
        int clicked;
        std::vector<int> expected;
    };
    // The click on 3 tells the two possible anchors apart: from 5 the range is 3 4 5, with 2 still
    // selected from before, whereas from 2 it would be 2 3 and leave 4 out.
    const Case cases[] = {
        {{2, 5}, 0, {0, 1, 2, 5}}, // anchor 2: the first selected lies in front
        {{2, 5}, 7, {2, 5, 6, 7}}, // anchor 5: the last selected
        {{2, 5}, 3, {2, 3, 4, 5}}, // behind the click: anchor the front-most
        {{}, 4, {4}},              // nothing selected: the object alone
        {{6}, 6, {6}},
    };
    for (const Case& c : cases) {
        TestScene t;
        for (int i = 0; i < 8; ++i)
            t.addFixed(0, 0, 4, 4, static_cast<uint32_t>(i));
        for (int i : c.selected)
            t.scene().GetObjectAt(i)->SetSelected(1);
        t.scene().SelectRange(t.scene().GetObjectAt(c.clicked));
        std::vector<int> got;
        for (int i = 0; i < 8; ++i)
            if (t.scene().GetObjectAt(i)->m_selected)
                got.push_back(i);
        EXPECT_EQ(got, c.expected) << "clicked " << c.clicked;
    }
    TestScene t;
    for (int i = 0; i < 4; ++i)
        t.addFixed(0, 0, 4, 4, static_cast<uint32_t>(i));
    // Selected in the order 3, 1. GetSelectedObject goes by place in the list and not by time of
    // selection, so it answers with object 1.
    t.scene().GetObjectAt(3)->SetSelected(1);
    t.scene().GetObjectAt(1)->SetSelected(1);
    EXPECT_EQ(t.scene().GetSelectedObject(), t.scene().GetObjectAt(1));
    EXPECT_EQ(t.scene().CountSelectedObjects(), 2);
}

TEST(SceneSelection, RubberBandSelectsVisibleObjectsItMeets)
{
    TestScene t;
    CScene& s = t.scene();
    t.addFixed(20, 20, 10, 10, 0); // (15, 15) .. (25, 25)
    t.addFixed(80, 80, 10, 10, 1);
    t.addFixed(22, 22, 10, 10, 2)->SetVisible(0);
    CSceneView view;
    int refreshes = 0;
    view.SetRefreshCallback([&] { ++refreshes; });
    // Attached after the objects are in, so the counter holds only what the selection announces.
    view.Attach(&s);
    // The band ends at 16 and the first object begins at 15: an overlap of one pixel each way is
    // enough, the object need not be enclosed.
    s.SelectObjectsInRect(qm::Rect{0, 0, 16, 16});
    EXPECT_EQ(s.GetObjectAt(0)->m_selected, 1);
    EXPECT_EQ(s.GetObjectAt(1)->m_selected, 0);
    EXPECT_EQ(s.GetObjectAt(2)->m_selected, 0);
    EXPECT_EQ(refreshes, 1);
    // An empty rectangle meets nothing and announces nothing.
    s.SelectObjectsInRect(qm::Rect{50, 50, 50, 90});
    EXPECT_EQ(s.GetObjectAt(1)->m_selected, 0);
    EXPECT_EQ(refreshes, 1);
}

// The handles of selected objects are tried before any object's area; after that the objects are
// tried from the front to the back.
TEST(SceneHitTest, HandlesOfSelectedObjectsWinOverObjectsInFront)
{
    TestScene t;
    CScene& s = t.scene();
    t.addFixed(50, 50, 40, 40, 0);  // 30 .. 70
    t.addFixed(75, 75, 30, 30, 1);  // 60 .. 90, in front
    t.addFixed(150, 50, 10, 10, 2); // elsewhere
    qm::HitRecord hit;
    // Inside both: the front one.
    EXPECT_EQ(s.HitTestObjects(qm::Point{65, 65}, hit), s.GetObjectAt(1));
    // With the back one selected, its corner handle at (70, 70) wins.
    s.GetObjectAt(0)->SetSelected(1);
    // This point also lies inside the front object, 60 .. 90, so nothing but the handle can give
    // it to the back one. Handle 2 is the bottom right corner of 30 .. 70.
    EXPECT_EQ(s.HitTestObjects(qm::Point{70, 70}, hit), s.GetObjectAt(0));
    EXPECT_EQ(hit.code, qm::kHitHandle);
    EXPECT_EQ(hit.handle, 2);
    // Inside the selected back object but nowhere near a handle: the
    // unselected front object still comes first from the front.
    EXPECT_EQ(s.HitTestObjects(qm::Point{65, 62}, hit), s.GetObjectAt(1));
    // Hidden objects are not hit; empty canvas gives null.
    s.GetObjectAt(2)->SetVisible(0);
    // The point is the centre of object 2, 145 .. 155 by 45 .. 55, so being hidden is the only
    // reason it is missed.
    EXPECT_EQ(s.HitTestObjects(qm::Point{150, 50}, hit), nullptr);
    EXPECT_EQ(s.HitTestObjects(qm::Point{200, 200}, hit), nullptr);
}

TEST(SceneLife, DestroySceneDetachesViewsAndMakesNoNewScene)
{
    qm::test::TempDir dir;
    // The process's scene uses the program folder for its settings, so the folder is redirected
    // before GetScene() makes one.
    qm::SetAppDirOverride(dir.path());
    // A precondition: an earlier test that left the process's scene alive would spoil the checks
    // on making and destroying it.
    ASSERT_EQ(GetExistingScene(), nullptr);
    auto attached = std::make_unique<CSceneView>();
    auto lonely = std::make_unique<CSceneView>();
    // GetScene() makes the scene on first use and then hands out the same one; GetExistingScene()
    // only looks, and gives null when there is none.
    CScene* scene = GetScene();
    ASSERT_EQ(GetScene(), scene);
    attached->Attach(scene);
    auto object = std::make_unique<FixedPixelsObject>();
    object->Refresh();
    scene->AddObject(std::move(object));
    DestroyScene();
    EXPECT_EQ(GetExistingScene(), nullptr);
    EXPECT_EQ(attached->GetScene(), nullptr);
    // Views that outlive the scene, attached or never attached, go without
    // reaching for a scene.
    attached.reset();
    lonely.reset();
    // A view whose destructor asked GetScene() for its scene would have brought a new one to life
    // here.
    EXPECT_EQ(GetExistingScene(), nullptr);
    // The next use makes a fresh one.
    EXPECT_EQ(GetScene()->GetObjectCount(), 0);
    // The fresh scene has to go as well, and before the program folder is restored, so that it
    // closes in the temporary one and the next test finds no scene.
    DestroyScene();
    qm::test::restoreOwnProgramFolder();
}

TEST(SceneLife, ResetEmptiesThePictureAndAnnounces)
{
    TestScene t;
    t.addFixed(0, 0);
    const int size[2] = {300, 200};
    t.scene().SetCanvasSize(size);
    // Set apart from the canvas width of 300, so that Reset putting the output size back to the
    // canvas size is visible.
    t.scene().GetProjectSet().m_outputWidth = 600;
    CSceneView view;
    int refreshes = 0;
    view.SetRefreshCallback([&] { ++refreshes; });
    view.Attach(&t.scene());
    t.scene().Reset(0);
    EXPECT_EQ(t.scene().GetObjectCount(), 0);
    EXPECT_EQ(t.scene().GetProjectSet().m_outputWidth, 300);
    EXPECT_EQ(refreshes, 1);
    // With no tools yet, the arrow tool is not found and nothing is current.
    EXPECT_EQ(t.scene().GetToolManager().FindTool(qm::kArrowToolId), -1);
    EXPECT_EQ(t.scene().GetCurrentTool(), nullptr);
}

TEST(SceneLife, ANewOrOpenedPictureStartsWithoutASelectionArea)
{
    qm::test::TempDir dir;
    const std::string saved = dir.path() + "/saved.qmw";
    {
        // This scene lives in a block so that it is gone before the loop makes its own.
        TestScene t;
        t.addFixed(0, 0);
        ASSERT_TRUE(t.scene().SaveProject(saved));
    }
    // The ASSERT in the second entry returns from the lambda only; after a failed open the checks
    // on the area still run.
    const std::pair<const char*, std::function<void(CScene&)>> ways[] = {
        {"new", [](CScene& s) { s.Reset(1); }},
        {"opened", [&](CScene& s) { ASSERT_TRUE(s.OpenFile(saved)); }},
    };
    for (const auto& [name, start] : ways) {
        SCOPED_TRACE(name);
        TestScene t;
        t.addFixed(0, 0);
        // The reference is taken before the picture is replaced and read afterwards, so Reset and
        // OpenFile must empty the scene's area in place and not put another object there.
        CSelectionArea& area = t.scene().GetSelectionArea();
        CPointFArray corners;
        for (const CPointF& c : {CPointF(1, 1), CPointF(9, 1), CPointF(9, 9), CPointF(1, 9)})
            corners.Add(c);
        const qm::PolygonArray square{corners};
        // One area dropped (kept for Reselect), another in force.
        area.SetLoadedPolygons(square);
        area.SelectNone();
        area.SetLoadedPolygons(square);
        // Guards the test itself: on a scene that never had an area the four checks below would
        // pass without proving anything.
        ASSERT_TRUE(area.CanReselect() || area.IsActive());
        start(t.scene());
        EXPECT_TRUE(area.GetPolygons().empty());
        EXPECT_TRUE(area.GetBackupPolygons().empty());
        EXPECT_FALSE(area.IsActive());
        EXPECT_FALSE(area.CanReselect());
    }
}

TEST(SceneTools, EditingNeedsTheSelectedObjectAndAnEditingTool)
{
    TestScene t;
    CGraphObject* o = t.addFixed(0, 0);
    o->SetSelected(1);
    // A selected object alone is not enough: with no tools there is no current one to edit with.
    EXPECT_FALSE(t.scene().IsToolEditing(o));
    auto brush = std::make_unique<CTool>(322);
    // The flag makes this an editing tool; the other one is added without it, so the two differ in
    // what IsToolEditing answers.
    brush->m_editFlag = 1;
    t.scene().GetToolManager().AddTool(std::make_unique<CTool>(315));
    t.scene().GetToolManager().AddTool(std::move(brush));
    // Indices follow the order of adding: 315 is at 0 and 322 at 1.
    EXPECT_EQ(t.scene().GetToolManager().FindTool(322), 1);
    t.scene().GetToolManager().SetCurrentIndex(1);
    EXPECT_TRUE(t.scene().IsToolEditing(o));
    // While a compound is being rendered no object counts as being edited, even with the editing
    // tool current.
    t.scene().m_compoundRendering = 1;
    EXPECT_FALSE(t.scene().IsToolEditing(o));
    t.scene().m_compoundRendering = 0;
    // Out of range falls back to the first entry (the arrow, not editing).
    t.scene().GetToolManager().SetCurrentIndex(7);
    EXPECT_EQ(t.scene().GetCurrentTool()->GetId(), 315);
    EXPECT_FALSE(t.scene().IsToolEditing(o));
}

} // namespace

namespace {

TEST(TreeItem, RowsLayOutAndHighlightsAreFoundUnderExpandedParents)
{
    CTCItem root("Objects Count [3]", 0, qm::kTreeItemRootType);
    EXPECT_EQ(root.m_buttonCount, 0);
    EXPECT_EQ(root.m_expanded, 1);
    // These rows are locals linked by address: the tree does not own them, and root, declared
    // first, is destroyed after them.
    CTCItem a, b, group, member;
    EXPECT_EQ(a.m_buttonCount, 1);
    // The button points at the row's own visibility flag, so it is valid only as long as that row
    // stays where it is in memory.
    EXPECT_EQ(a.m_buttons[0].value, &a.m_visible);
    root.AppendChild(&a);
    root.AppendChild(&group);
    // As in the scene's list, the insert returns the row it displaced. Inserting null returns null
    // and adds nothing.
    EXPECT_EQ(root.InsertChild(&b, 1), &group);
    EXPECT_EQ(root.InsertChild(nullptr, 0), nullptr);
    group.AppendChild(&member);
    root.m_x = 8;
    int y = 8;
    // The y passed in is advanced by 16 before each row is placed: a gets 24, b 40 and group 56,
    // which is also where y is left.
    root.LayoutChildren(y);
    // Object rows are never expanded: members of a group get no row.
    EXPECT_EQ(y, 8 + 3 * 16);
    EXPECT_EQ(b.m_y, 40);
    EXPECT_EQ(group.m_y, 56);
    group.m_expanded = 1;
    // Set back because the layout above moved it on to 56; without this the rows would start from
    // there.
    y = 8;
    root.LayoutChildren(y);
    EXPECT_EQ(member.m_y, 72);
    EXPECT_EQ(member.m_x, group.m_x + 32);

    member.m_highlight = 1;
    EXPECT_EQ(root.FindHighlighted(), &member);
    // The flag on member stays set, but the search does not go below a collapsed row.
    group.m_expanded = 0;
    EXPECT_EQ(root.FindHighlighted(), nullptr);
    b.m_highlight = 1;
    EXPECT_EQ(root.FindHighlighted(), &b);
    // Unlike the search, clearing does reach below collapsed rows: group is closed at this point
    // and member still loses its flag.
    root.ClearHighlight();
    EXPECT_EQ(member.m_highlight, 0);
    EXPECT_EQ(b.m_highlight, 0);

    // A row that goes leaves the list whole; its own rows are orphaned.
    {
        CTCItem gone;
        root.InsertChild(&gone, 0);
        EXPECT_EQ(gone.GetIndexInParent(), 0);
        // Takes member over from group. When gone is destroyed at the end of the block, member
        // ends up with no parent and does not return to group.
        gone.AppendChild(&member);
    }
    EXPECT_EQ(root.GetChildCount(), 3);
    EXPECT_EQ(root.GetChildAt(0), &a);
    EXPECT_EQ(member.GetParent(), nullptr);
    // An index out of range and a row that is not a child are both refused with 0 and leave the
    // list alone.
    EXPECT_EQ(root.RemoveChildAt(7, 0), 0);
    EXPECT_EQ(root.RemoveChild(&member, 0), 0);
    EXPECT_EQ(root.RemoveChild(&b, 0), 1);
    // With b taken out of the middle, group moves down from index 2 to 1.
    EXPECT_EQ(root.GetChildAt(1), &group);
    root.RemoveAllChildren();
    EXPECT_EQ(a.GetParent(), nullptr);
}

} // namespace

// --- what the canvas is told between two frames ------------------------------------------

namespace {

// Four objects in a scene whose change log starts out empty. The pointers in objects keep the
// original numbering even after a reorder; the scene owns what they point to, so one that was
// deleted must not be followed.
struct LoggedPicture
{
    LoggedPicture()
    {
        for (int i = 0; i < 4; ++i)
            objects.push_back(t.addFixed(10.0f * static_cast<float>(i), 5.0f));
        // Drops what the four additions logged; otherwise every case would start with a request
        // for all.
        t.scene().GetChangeLog().take();
    }
    // What the next frame would be told: every object, or these.
    qm::SceneChangeLog::Changes take() { return t.scene().GetChangeLog().take(); }

    TestScene t;
    std::vector<CGraphObject*> objects;
};

} // namespace

TEST(SceneChangeLog, EachEditNamesItsObjectOrAsksForAll)
{
    struct Case
    {
        const char* name;
        std::function<void(LoggedPicture&)> edit;
        bool all;
        std::vector<int> named; // object numbers, when not all
    };
    // A step names the objects it was made for, not those that really changed: the move touches
    // only object 2, yet 2 and 3 are both reported, and a cancelled step still names its object.
    // Changes to the list or its order ask for everything.
    const Case cases[] = {
        {"nothing", [](LoggedPicture&) {}, false, {}},
        {"render again", [](LoggedPicture& p) { p.objects[1]->Invalidate(1); }, false, {1}},
        {"texture dirty", [](LoggedPicture& p) { p.objects[2]->SetTextureDirty(1); }, false, {2}},
        {"hide", [](LoggedPicture& p) { p.objects[3]->SetVisible(0); }, false, {3}},
        {"select", [](LoggedPicture& p) { p.objects[0]->SetSelected(1); }, false, {0}},
        {"move in a step",
         [](LoggedPicture& p) {
             qm::UndoStep step = qm::UndoStep::Transforms(p.t.scene(), {2, 3});
             p.objects[2]->m_transform.m_position.x += 4.0f;
         },
         false,
         {2, 3}},
        {"fade in an object step",
         [](LoggedPicture& p) {
             qm::UndoStep step = qm::UndoStep::ObjectState(p.t.scene(), *p.objects[1]);
             p.objects[1]->m_opacity = 0.5f;
         },
         false,
         {1}},
        {"a cancelled step", [](LoggedPicture& p) { qm::UndoStep::Transforms(p.t.scene(), {0}).Cancel(); }, false, {0}},
        // The undo command announces to every view.
        {"undo a move",
         [](LoggedPicture& p) {
             {
                 // Ends with the inner block, so that the step is on the undo list before Undo is
                 // called.
                 qm::UndoStep step = qm::UndoStep::Transforms(p.t.scene(), {1});
                 p.objects[1]->m_transform.m_position.x += 2.0f;
             }
             // Empties the log of what the step itself reported, so that only the undo is
             // measured.
             p.take();
             p.t.undo().Undo();
         },
         true,
         {}},
        {"a paint object's pixels", [](LoggedPicture& p) { p.t.scene().GetObjectAt(0)->NoteChanged(); }, false, {0}},
        {"add", [](LoggedPicture& p) { p.t.addFixed(1.0f, 1.0f); }, true, {}},
        {"delete", [](LoggedPicture& p) { p.t.scene().DeleteObjectAt(1); }, true, {}},
        {"reorder", [](LoggedPicture& p) { p.t.scene().BringToFront(p.objects[0]); }, true, {}},
        {"swap", [](LoggedPicture& p) { p.t.scene().SendBackward(p.objects[2]); }, true, {}},
        {"announced", [](LoggedPicture& p) { p.t.scene().NotifyViews(nullptr, qm::kNotifyPixels); }, true, {}},
        {"everything rendered again", [](LoggedPicture& p) { p.t.scene().InvalidateAllObjects(); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedPicture p;
        c.edit(p);
        const qm::SceneChangeLog::Changes changes = p.take();
        EXPECT_EQ(changes.all, c.all);
        // When everything is to be drawn again the list of single objects does not matter and is
        // not checked.
        if (!c.all) {
            std::vector<const CGraphObject*> expected;
            for (int n : c.named)
                expected.push_back(p.objects[static_cast<size_t>(n)]);
            // The log hands out its objects in address order, each one once, so the expected
            // pointers are sorted the same way before the comparison.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(changes.objects, expected);
        }
        // Taken once: the next frame hears nothing more.
        EXPECT_TRUE(p.take().objects.empty());
    }
}

TEST(SceneChangeLog, AnOpenStepNamesItsObjectsInEveryFrameUntilItEnds)
{
    LoggedPicture p;
    // Kept open across several frames, as in a drag: taking the log does not make it forget the
    // objects of an open step.
    qm::UndoStep step = qm::UndoStep::Transforms(p.t.scene(), {2});
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(p.take().objects, std::vector<const CGraphObject*>{p.objects[2]}) << frame;
    // Ended by hand and not by leaving scope, so that the frames after the end can be looked at.
    step.End();
    EXPECT_EQ(p.take().objects, std::vector<const CGraphObject*>{p.objects[2]}) << "once more as it ends";
    EXPECT_TRUE(p.take().objects.empty());
}

// The scene keeps its selection between calls, so each way of changing it, by flag, reorder,
// deletion or loading, has to be noticed. After each one the first selected object is checked
// against the list order.
TEST(SceneSelection, TheKeptSelectionFollowsSelectsListChangesAndLoads)
{
    LoggedPicture p;
    CScene& s = p.t.scene();
    const auto firstIs = [&](const CGraphObject* o) { return s.GetSelectedObject() == o; };
    EXPECT_TRUE(firstIs(nullptr));
    p.objects[2]->SetSelected(1);
    EXPECT_TRUE(firstIs(p.objects[2]));
    p.objects[1]->SetSelected(1);
    EXPECT_TRUE(firstIs(p.objects[1]));
    // The list becomes 0 2 3 1, which puts 2 before 1.
    s.BringToFront(p.objects[1]);
    EXPECT_TRUE(firstIs(p.objects[2])) << "drawing order, after a reorder";
    // The index is looked up because the reorder moved object 2 from index 2 to 1. From here on
    // its pointer is dangling and is not used again.
    s.DeleteObjectAt(s.IndexOfObject(p.objects[2]));
    EXPECT_TRUE(firstIs(p.objects[1])) << "the deleted object is gone from the selection";
    // A record loaded over an object brings its selected flag.
    const std::vector<uint8_t> selected = qm::ObjectRecordBytes(*p.objects[1]);
    qm::MemoryStream stream(selected);
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    // Loading writes the flag without a call to SetSelected from here, and the kept selection must
    // still pick it up. Object 1 remains selected, which makes two.
    p.objects[0]->Serialize(ar);
    EXPECT_TRUE(firstIs(p.objects[0]));
    EXPECT_EQ(s.SelectedObjectsInOrder().size(), 2u);
}

// The grid of canvas bounds: every rectangle that meets the query comes back
// once, wherever it was put before.
TEST(RectGrid, QueriesFindWhatMeetsAfterMovesAndRemovals)
{
    struct Placed
    {
        int id;
        qm::Rect r;
    };
    struct Case
    {
        const char* name;
        std::vector<Placed> steps; // applied in order; an empty rect removes
        qm::Rect query;
        std::vector<int> found;
    };
    // Reaches 2^28 each way, so a side is 2^29 long and still fits an int.
    const qm::Rect kAll{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};
    // Rectangles include their left and top edges but not the right and bottom ones: one that ends
    // at x 20 does not meet a query that begins there. Setting an id again replaces its rectangle,
    // and the old place must no longer find it.
    const Case cases[] = {
        {"inside one cell", {{0, {10, 10, 20, 20}}, {1, {100, 100, 120, 120}}}, {0, 0, 50, 50}, {0}},
        {"edges touch only", {{0, {10, 10, 20, 20}}}, {20, 10, 30, 20}, {}},
        {"same cell, apart", {{0, {10, 10, 20, 20}}}, {30, 30, 40, 40}, {}},
        {"across cells", {{0, {250, 250, 270, 270}}}, {0, 0, 256, 256}, {0}},
        {"moved out of its cell", {{0, {10, 10, 20, 20}}, {0, {900, 900, 910, 910}}}, {0, 0, 50, 50}, {}},
        {"moved, found at the new place",
         {{0, {10, 10, 20, 20}}, {0, {900, 900, 910, 910}}},
         {890, 890, 905, 905},
         {0}},
        {"removed", {{0, {10, 10, 20, 20}}, {0, {}}}, {0, 0, 50, 50}, {}},
        {"negative corner", {{3, {-300, -300, -290, -290}}}, {-295, -295, -280, -280}, {3}},
        {"wide, then made small", {{0, kAll}, {0, {5, 5, 6, 6}}}, {100, 100, 200, 200}, {}},
        {"wide is always met", {{2, kAll}, {1, {5, 5, 6, 6}}}, {5000, 5000, 5010, 5010}, {2}},
        {"wide query walks the cells",
         {{0, {10, 10, 20, 20}}, {1, {20000, 20000, 20010, 20010}}},
         {-100000, -100000, 100000, 100000},
         {0, 1}},
        {"each id once", {{4, {0, 0, 600, 600}}}, {0, 0, 600, 600}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qm::RectGrid grid;
        for (const Placed& p : c.steps)
            grid.set(p.id, p.r);
        std::vector<int> found;
        grid.query(c.query, found);
        // No order is expected of the query, so the ids are sorted first; an id returned twice
        // would still fail the comparison.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found);
        // Each id keeps the rectangle it was given last.
        for (const Placed& p : c.steps) {
            // Starts as the empty rectangle and takes the last one set for this id. After a
            // removal that is empty again, which is what bounds() has to return for an id no
            // longer in the grid.
            qm::Rect last;
            for (const Placed& q : c.steps)
                if (q.id == p.id)
                    last = q.r;
            EXPECT_EQ(grid.bounds(p.id), last);
        }
    }
}

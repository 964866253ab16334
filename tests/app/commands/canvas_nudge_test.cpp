// The canvas window's pure parts of the shell's loose ends: the arrow keys
// move the selection area (not the objects) while one is shown, each press
// one undo step, and the selected object while the area waits with a paint
// object that is hidden or not selected; a changed texture file marks the
// objects that use it; and project settings out of range are refused from a
// project file and from the settings blob.
#include "app/commands/canvas_nudge.h"
#include "app/commands/texture_file_change.h"

#include "render/decorations/decoration.h"
#include "render/decorations/render_memo.h"
#include "render/material/material.h"
#include "scene/objects/object_views.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/star_object.h"
#include "scene/objects/tree_item.h"
#include "scene/scene.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qm::test::TestScene;

TEST(CanvasNudge, ArrowKeysMoveTheShownAreaByOnePixelEachPressOneStep)
{
    TestScene t;
    CScene& scene = t.scene();
    auto* object = t.addFixed(50.0f, 50.0f, 40, 40);
    object->SetSelected(1);
    qm::test::selectCanvasRect(scene, 40.0f, 40.0f, 60.0f, 60.0f);
    const qm::Rect before = scene.GetSelectionArea().GetScreenBounds();

    EXPECT_EQ(qm::NudgeSelection(scene, 1.0f, 0.0f), qm::NudgeTarget::Area);
    EXPECT_EQ(qm::NudgeSelection(scene, 0.0f, -1.0f), qm::NudgeTarget::Area);
    EXPECT_EQ(scene.GetSelectionArea().GetScreenBounds(), qm::offsetRect(before, 1, -1));
    // The object stays where it was.
    EXPECT_FLOAT_EQ(object->m_transform.m_position.x, 50.0f);
    EXPECT_FLOAT_EQ(object->m_transform.m_position.y, 50.0f);

    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(scene.GetSelectionArea().GetScreenBounds(), qm::offsetRect(before, 1, 0));
    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(scene.GetSelectionArea().GetScreenBounds(), before);
    EXPECT_EQ(t.undo().CanUndo(), 0);
}

TEST(CanvasNudge, WithoutAnAreaTheSelectedObjectsMoveAndWithoutASelectionNothing)
{
    TestScene t;
    CScene& scene = t.scene();
    auto* moved = t.addFixed(10.0f, 20.0f);
    auto* kept = t.addFixed(30.0f, 30.0f);
    moved->SetSelected(1);
    EXPECT_EQ(qm::NudgeSelection(scene, -1.0f, 1.0f), qm::NudgeTarget::Objects);
    EXPECT_FLOAT_EQ(moved->m_transform.m_position.x, 9.0f);
    EXPECT_FLOAT_EQ(moved->m_transform.m_position.y, 21.0f);
    EXPECT_FLOAT_EQ(kept->m_transform.m_position.x, 30.0f);
    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_FLOAT_EQ(moved->m_transform.m_position.x, 10.0f);

    moved->SetSelected(0);
    qm::test::selectCanvasRect(scene, 0.0f, 0.0f, 20.0f, 20.0f);
    const qm::Rect area = scene.GetSelectionArea().GetScreenBounds();
    EXPECT_EQ(qm::NudgeSelection(scene, 1.0f, 0.0f), qm::NudgeTarget::Nothing);
    EXPECT_EQ(scene.GetSelectionArea().GetScreenBounds(), area);
    EXPECT_EQ(t.undo().CanUndo(), 0);
}

TEST(CanvasNudge, AHiddenPaintObjectsAreaStaysAndTheSelectedObjectMoves)
{
    TestScene t;
    CScene& scene = t.scene();
    CPixelBuffer pixels(qm::Rect{0, 0, 40, 40});
    pixels.Fill(0xFF336699u);
    auto made = std::make_unique<CPainterObject>();
    made->CreateFromPixels(std::move(pixels));
    CGraphObject* painter = t.add(std::move(made));
    auto* other = t.addFixed(80.0f, 80.0f);
    painter->SetSelected(1);
    qm::test::selectCanvasRect(scene, 5.0f, 5.0f, 25.0f, 25.0f);
    const qm::Rect area = scene.GetSelectionArea().GetScreenBounds();
    // Its eye off, the other object clicked: three presses of Right.
    painter->GetTreeItem()->m_visible = 0;
    painter->SetSelected(0);
    other->SetSelected(1);
    for (int press = 0; press < 3; ++press)
        EXPECT_EQ(qm::NudgeSelection(scene, 1.0f, 0.0f), qm::NudgeTarget::Objects);
    EXPECT_FLOAT_EQ(other->m_transform.m_position.x, 83.0f);
    painter->GetTreeItem()->m_visible = 1;
    other->SetSelected(0);
    painter->SetSelected(1);
    EXPECT_EQ(scene.GetSelectionArea().GetScreenBounds(), area) << "the area where it was made";
}

TEST(TextureFileChange, MarksTheObjectsUsingTheFileDropsWhatTheirRendersKeptAndSetsTheModifiedFlag)
{
    TestScene t;
    CScene& scene = t.scene();
    auto* uses = t.addFixed(10.0f, 10.0f);
    auto* other = t.addFixed(40.0f, 40.0f);
    uses->GetDecorationSet().Add(std::make_unique<CFaceDecoration>());
    uses->GetDecorationSet().GetAt(0)->m_material.m_kind = kMaterialImage;
    uses->GetDecorationSet().GetAt(0)->m_material.SetImagePath("/pics/wood.png");
    uses->m_changed = 0;
    other->m_changed = 0;
    scene.SetModified(0);

    EXPECT_EQ(qm::OnTextureFileChanged(scene, "/pics/wood.png"), 1);
    EXPECT_EQ(uses->m_changed, 1);
    EXPECT_EQ(other->m_changed, 0);
    EXPECT_EQ(scene.IsModified(), 1);

    // What the objects' renders kept for the next render goes with the old
    // picture: the records are the same, the file is not.
    auto star = [&](float x) {
        auto object = std::make_unique<CStarObject>();
        object->SetSize(20.0f);
        object->m_transform.m_position = CPointF(x, 60.0f);
        CDecorationSet& set = object->GetDecorationSet();
        set.RemoveAll();
        set.Add(std::make_unique<CFaceDecoration>());
        set.GetAt(0)->m_material.m_color = 0xff3050a0;
        CGraphObject* added = object.get();
        scene.AddObject(std::move(object));
        scene.GetObjectViews().render(*added);
        return added;
    };
    CGraphObject* textured = star(30.0f);
    CGraphObject* plain = star(90.0f);
    const qm::KeptStacks& kept = scene.GetObjectViews().memo().stacks;
    ASSERT_TRUE(kept.Holds(textured->RenderKey()));
    ASSERT_TRUE(kept.Holds(plain->RenderKey()));
    textured->GetDecorationSet().Add(std::make_unique<CFaceDecoration>());
    textured->GetDecorationSet().GetAt(1)->m_material.m_kind = kMaterialImage;
    textured->GetDecorationSet().GetAt(1)->m_material.SetImagePath("/pics/stone.png");
    EXPECT_EQ(qm::OnTextureFileChanged(scene, "/pics/stone.png"), 1);
    EXPECT_FALSE(kept.Holds(textured->RenderKey()));
    EXPECT_TRUE(kept.Holds(plain->RenderKey()));

    // A file no object uses only sets the flag.
    uses->m_changed = 0;
    scene.SetModified(0);
    EXPECT_EQ(qm::OnTextureFileChanged(scene, "/pics/other.png"), 0);
    EXPECT_EQ(uses->m_changed, 0);
    EXPECT_EQ(scene.IsModified(), 1);
}

TEST(ProjectSettings, SizesOutOfRangeAreRefusedAndThePictureStays)
{
    struct Case
    {
        const char* name;
        int32_t canvasWidth;
        int32_t outputWidth;
        bool taken;
    };
    const Case cases[] = {
        {"as written", 256, 512, true},
        {"output 2^31 - 1", 256, 2147483647, false},
        {"output negative", 256, -2147483647 - 1, false},
        {"canvas of no width", 0, 256, false},
        {"output beyond the side limit", 256, 40000, false},
    };
    for (const Case& c : cases) {
        TestScene t;
        CScene& scene = t.scene();
        t.addFixed(10.0f, 10.0f);
        const std::vector<uint8_t> before = t.bytes();
        CProjectSet settings = scene.GetProjectSet();
        settings.m_canvasWidth = c.canvasWidth;
        settings.m_outputWidth = c.outputWidth;
        EXPECT_EQ(settings.IsInRange(), c.taken) << c.name;

        // The file: written with the settings, read back into the scene.
        const CProjectSet saved = scene.GetProjectSet();
        scene.GetProjectSet() = settings;
        const std::string path = t.folder() + "/case.qmw";
        ASSERT_TRUE(scene.SaveProject(path)) << c.name;
        scene.GetProjectSet() = saved;
        qm::test::ReportCapture reports;
        EXPECT_EQ(scene.OpenFile(path), c.taken) << c.name;
        if (!c.taken) {
            EXPECT_EQ(t.bytes(), before) << c.name;
            ASSERT_EQ(reports.m_reports.size(), 1u) << c.name;
            EXPECT_NE(reports.m_reports[0].find("out of range"), std::string::npos) << reports.m_reports[0];
        }

        // The blob of the data folder: a damaged one leaves the settings.
        CProjectSet loaded;
        const CProjectSet defaults = loaded;
        EXPECT_EQ(loaded.FromBlob(settings.ToBlob()), c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(loaded, c.taken ? settings : defaults) << c.name;
    }
}

} // namespace

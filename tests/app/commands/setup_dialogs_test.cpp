// "Project Setup" and "System Setup" without their windows: the presets,
// the canvas and output size rules, the scale text, the settings as one undo
// step, the folder list and the re-feathered selection area.

#include "app/commands/setup_dialogs.h"
#include "scene/scene_ids.h"
#include "scene/scene_view.h"
#include "scene/selection/selection_area.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

namespace {

using qm::ProjectSetupModel;
using qm::SizePresets;

// Counts refreshes for the notification codes it is given, which lets a test tell whether a change
// was announced to the views at all.
class CountingView : public CSceneView
{
public:
    explicit CountingView(std::vector<int32_t> codes) { m_codes = std::move(codes); }
    void OnSceneRefresh() override { ++m_refreshes; }
    int m_refreshes = 0;
};

// Fields other than the four sizes keep their defaults, so comparing whole settings with this
// result also catches an unwanted change elsewhere.
CProjectSet settingsOf(int cw, int ch, int ow, int oh)
{
    CProjectSet s;
    s.m_canvasWidth = cw;
    s.m_canvasHeight = ch;
    s.m_outputWidth = ow;
    s.m_outputHeight = oh;
    return s;
}

TEST(ProjectSetup, PresetsStartWithTheListAndKeepTypedSizes)
{
    // One list serves both models below. Sizes typed into the first must be there for the second,
    // so the models must add to this list and not to one of their own.
    SizePresets presets;
    ASSERT_EQ(presets.Sizes().size(), 19u);
    EXPECT_EQ(presets.Sizes().front(), std::make_pair(60, 60));
    EXPECT_EQ(presets.Sizes().back(), std::make_pair(1024, 768));
    EXPECT_EQ(qm::presetText(800, 600), "800 x 600 Pixels");

    // The picture's own size is selected, added when it is not listed.
    ProjectSetupModel first(settingsOf(256, 256, 256, 256), presets, 1024);
    // The listed sizes take indices 0 to 18. 256 x 256 is not among them, so it is appended at 19,
    // and the typed 333 x 222 follows at 20.
    EXPECT_EQ(first.SelectedPreset(), 19);
    first.SetCanvasSize(333, 222);
    EXPECT_EQ(first.SelectedPreset(), 20);
    // The next dialog of the run still lists it.
    ProjectSetupModel second(settingsOf(640, 480, 640, 480), presets, 1024);
    // 640 x 480 is a listed size, so its existing entry is selected and no duplicate is added.
    EXPECT_EQ(second.SelectedPreset(), 15);
    EXPECT_EQ(second.Presets().Sizes()[20], std::make_pair(333, 222));
}

TEST(ProjectSetup, SizeRules)
{
    SizePresets presets;
    // The last argument is the screen height that limits the output when its width is typed.
    ProjectSetupModel m(settingsOf(256, 256, 512, 512), presets, 768);
    // The scale is output over canvas, 512 / 256, with three decimals.
    EXPECT_EQ(m.ScaleText(), "Scale(2.000)");

    m.SetCanvasSize(2, -5); // raised to the smallest side
    EXPECT_EQ(m.Settings().m_canvasWidth, 4);
    EXPECT_EQ(m.Settings().m_canvasHeight, 4);
    // A new canvas size also resets the output to that size, which brings the scale back to 1.
    EXPECT_EQ(m.Settings().m_outputWidth, 4);
    EXPECT_EQ(m.ScaleText(), "Scale(1.000)");

    m.ChoosePreset(17); // 800 x 600
    EXPECT_EQ(m.Settings(), settingsOf(800, 600, 800, 600));
    EXPECT_EQ(m.SelectedPreset(), 17);

    m.SetCanvasSize(100, 100);
    m.SetOutputWidth(1000); // 1000 high is past the 768-pixel screen
    // On a square canvas a width of 1000 asks for a height of 1000. The height is held at 768 and
    // the width follows to keep the proportions, which makes the scale 768 / 100 = 7.68.
    EXPECT_EQ(m.Settings().m_outputWidth, 768);
    EXPECT_EQ(m.Settings().m_outputHeight, 768);
    EXPECT_EQ(m.ScaleText(), "Scale(7.680)");

    m.SetCanvasSize(300, 200);
    m.SetOutputWidth(450);
    // The other side follows the canvas proportions: 450 * 200 / 300 = 300.
    EXPECT_EQ(m.Settings().m_outputHeight, 300);
    m.SetOutputHeight(1001); // no screen limit this way
    // 1001 * 300 / 200 is 1501.5, and the fraction is dropped.
    EXPECT_EQ(m.Settings().m_outputWidth, 1501);
    EXPECT_EQ(m.Settings().m_outputHeight, 1001);
    // The background and the other fields ride along.
    EXPECT_EQ(m.Settings().m_backgroundColor, CProjectSet{}.m_backgroundColor);
}

TEST(ProjectSetup, ANewPictureIsProposedTheClipboardsSize)
{
    const CProjectSet current = settingsOf(256, 256, 512, 512);
    // Output and canvas both take the clipboard's size, so the current scale of 2 is not carried
    // over.
    EXPECT_EQ(qm::newPictureProposal(current, 300, 200), settingsOf(300, 200, 300, 200));
    EXPECT_EQ(qm::newPictureProposal(current, 0, 0), current) << "an empty clipboard proposes the picture's own";
    // Both sides must be there: a single zero already leaves the current settings as they are.
    EXPECT_EQ(qm::newPictureProposal(current, 300, 0), current);
}

TEST(ProjectSetup, AppliedSettingsAreOneUndoStepAndAnnounced)
{
    qm::test::TestScene t;
    CScene& s = t.scene();
    // Empties the history first, so that the undo checks below see the settings change alone.
    t.undo().Clear();
    const CProjectSet old = s.GetProjectSet();
    CountingView layout({qm::kNotifyLayout});
    layout.Attach(&s);
    CProjectSet next = settingsOf(640, 480, 1280, 960);
    next.m_backgroundColor = 0xFF102030u;
    qm::applyProjectSettings(s, next);
    EXPECT_EQ(s.GetProjectSet(), next);
    // At least one refresh is asked for, not an exact number, so extra announcements do not break
    // the test.
    EXPECT_GE(layout.m_refreshes, 1) << "the views hear of the new layout";
    EXPECT_EQ(s.GetOutputScale(), 2.0f);
    ASSERT_EQ(t.undo().CanUndo(), 1);
    t.undo().Undo();
    EXPECT_EQ(s.GetProjectSet(), old);
    EXPECT_EQ(t.undo().CanUndo(), 0) << "one step";
    t.undo().Redo();
    EXPECT_EQ(s.GetProjectSet(), next);
    // The same settings again change nothing and record nothing.
    t.undo().Clear();
    // Without the comparison against the current settings, confirming an unchanged dialog would
    // leave an undo step that does nothing.
    qm::applyProjectSettings(s, next);
    EXPECT_EQ(t.undo().CanUndo(), 0);
}

// Folder names are compared exactly, so a different case makes a different folder. An empty name
// is refused like a duplicate, with false and an unchanged list.
TEST(SystemSetup, FoldersAreListedOnceAndTheAreaIsReFeathered)
{
    std::vector<std::string> folders;
    EXPECT_TRUE(qm::addImageFolder(folders, "/pictures"));
    EXPECT_FALSE(qm::addImageFolder(folders, "/pictures"));
    EXPECT_TRUE(qm::addImageFolder(folders, "/Pictures"));
    EXPECT_FALSE(qm::addImageFolder(folders, ""));
    EXPECT_EQ(folders, (std::vector<std::string>{"/pictures", "/Pictures"}));

    qm::test::TestScene t;
    CScene& s = t.scene();
    CSelectionArea& area = s.GetSelectionArea();
    CPointFArray square;
    for (const CPointF& p : {CPointF(10, 10), CPointF(10, 50), CPointF(50, 50), CPointF(50, 10)})
        square.Add(p);
    area.SetLoadedPolygons(qm::PolygonArray{square});
    area.Rebuild(0);
    ASSERT_NE(area.GetMask(), nullptr);
    // Kept as a number, because the mask is fetched again after the rebuild and the old pointer
    // may no longer hold.
    const int hardLeft = area.GetMask()->m_x;
    // The width is only stored here; applySystemSettings has to follow for the existing area to
    // take it up.
    s.GetSystemSet().m_featherWidth = 8;
    qm::applySystemSettings(s);
    ASSERT_NE(area.GetMask(), nullptr);
    // Feathering spreads the edge outwards, so the mask must start further left than the hard one.
    EXPECT_LT(area.GetMask()->m_x, hardLeft) << "the feathered mask reaches further";
}

} // namespace

// The palette table, FindTool, selection with its activation order, the
// groups, "Current Tool" across a restart, and what the manager does for the
// option panels and the Delete key.
#include "scene/scene_ids.h"
#include "scene/scene_view.h"
#include "scene/tool.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_harness.h"
#include "tools/palette_table.h"
#include "tools/tool_group.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using qm::test::RecordingButtons;
using qm::test::RecordingTool;
using qm::test::ToolHarness;
using Log = std::vector<std::string>;

TEST(PaletteTable, EighteenPlacesSevenGroupsWithinTheMenuRange)
{
    const auto& rows = qm::PaletteRows();
    int groups = 0;
    std::set<std::string> classes;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].index, static_cast<int>(i));
        EXPECT_TRUE(classes.insert(rows[i].className).second) << rows[i].className;
        if (!rows[i].isGroup())
            continue;
        ++groups;
        EXPECT_LE(rows[i].subTools.size(), static_cast<size_t>(qm::kMaxSubTools));
        for (const qm::SubToolRow& sub : rows[i].subTools)
            EXPECT_TRUE(classes.insert(sub.className).second) << sub.className;
    }
    EXPECT_EQ(groups, 7);
    // Only the clip and light groups work on the paint object in place.
    EXPECT_EQ(rows[8].editFlag, 1);
    EXPECT_EQ(rows[13].editFlag, 1);
    EXPECT_EQ(rows[0].editFlag + rows[1].editFlag + rows[2].editFlag + rows[3].editFlag + rows[5].editFlag, 0);
}

TEST(ToolManager, FindToolTable)
{
    ToolHarness h;
    h.createTools();
    struct Case
    {
        int id;
        int code;
    };
    const Case cases[] = {
        {315, 6},    {311, 2000}, {331, 3001}, {611, 6000},   {511, 1000},   {325, 9001},   {999, -1},
        {316, 4},    {322, 7},    {323, 9000}, {326, 9003},   {61215, 9004}, {61216, 9005}, {3163, 9},
        {3164, 10},  {3165, 11},  {3167, 12},  {3169, 14000}, {3256, 14001}, {3257, 14002}, {3168, 14},
        {3166, 15},  {334, 16},   {61213, 17}, {517, 1001},   {336, 1002},   {318, 2001},   {321, 2002},
        {319, 3000}, {332, 3002}, {317, 4000}, {61212, 4001}, {328, 6001},   {335, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.tools().FindTool(c.id), c.code) << c.id;
    // Every tool is found by its id, through the code, as the same object.
    for (const qm::PaletteRow& row : qm::PaletteRows()) {
        for (int i = 0; i < static_cast<int>(row.subTools.size()); ++i) {
            CTool* byId = h.tools().GetToolById(row.subTools[static_cast<size_t>(i)].id);
            ASSERT_NE(byId, nullptr);
            EXPECT_EQ(byId->GetId(), row.subTools[static_cast<size_t>(i)].id);
        }
        if (!row.isGroup()) {
            EXPECT_EQ(h.tools().GetToolById(row.id), h.tools().GetTool(row.index));
        }
    }
    EXPECT_EQ(h.tools().GetToolById(999), nullptr);
    EXPECT_EQ(h.tools().GetTool(18), nullptr);
    EXPECT_EQ(h.tools().GetTool(-1), nullptr);
}

TEST(ToolManager, StartActivatesTheStoredEntryThenTheArrow)
{
    struct Case
    {
        int stored; // -2: nothing stored
        Log log;
    };
    const Case cases[] = {
        // The default place is the magic wand's.
        {-2, {"Activate 3163", "Deactivate 3163", "Activate 315"}},
        // A group activates its first sub-tool.
        {0, {"Activate 511", "Deactivate 511", "Activate 315"}},
        // The arrow itself: activated twice, never deactivated.
        {6, {"Activate 315", "Activate 315"}},
        // An index out of range activates nothing; the arrow still wins.
        {99, {"Activate 315"}},
    };
    for (const Case& c : cases) {
        ToolHarness h;
        Log log;
        qm::test::RegisterRecordingTools(h, log);
        if (c.stored != -2)
            h.context().GetProfile().WriteInt(qm::kToolProfileSection, qm::kCurrentToolKey, c.stored);
        h.createTools();
        EXPECT_EQ(log, c.log) << c.stored;
        EXPECT_EQ(h.tools().GetCurrentIndex(), 6);
        EXPECT_EQ(h.scene().GetCurrentTool()->GetId(), qm::kToolArrow);
    }
}

TEST(ToolManager, SwitchingToolsAndSubToolsOrdersActivation)
{
    ToolHarness h;
    Log log;
    qm::test::RegisterRecordingTools(h, log);
    h.createTools();
    log.clear();
    CToolManager& m = h.tools();

    struct Step
    {
        int code;
        int previous;
        Log log;
    };
    const Step steps[] = {
        {m.FindTool(qm::kToolBrush), 6, {"Deactivate 315", "Activate 322"}},
        // A sub-tool: the group's sub-tool changes first (even though the
        // group is not current), then the palette moves to the group.
        {m.FindTool(qm::kToolStar), 7, {"Deactivate 511", "Activate 336", "Deactivate 322", "Activate 336"}},
        // The current entry again: activated once more, nothing deactivated.
        {0, 0, {"Activate 336"}},
        // The same sub-tool again: only the entry's activation.
        {1002, 0, {"Activate 336"}},
        // Another sub-tool of the current group: the entry stays, so only the
        // sub-tools change before the group is activated again.
        {m.FindTool(qm::kToolElipse), 0, {"Deactivate 336", "Activate 517", "Activate 517"}},
        // Back to a single tool: the group's current sub-tool goes.
        {m.FindTool(qm::kToolArrow), 0, {"Deactivate 517", "Activate 315"}},
    };
    for (const Step& s : steps) {
        log.clear();
        EXPECT_EQ(m.SelectTool(s.code), s.previous) << s.code;
        EXPECT_EQ(log, s.log) << s.code;
    }
    auto* rect = dynamic_cast<CToolGroup*>(m.GetTool(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetCurrentSubToolIndex(), 1);
    EXPECT_EQ(rect->GetCurrentSubTool()->GetId(), qm::kToolElipse);
}

TEST(ToolManager, UnbuiltToolsAreFoundButNeverCurrent)
{
    // No tool class registered (the classes this build has change as tools
    // land), so no entry can be current and the scene's fallback is the
    // first place.
    ToolHarness h;
    h.context().Registry() = qm::ToolRegistry{};
    h.createTools();
    CToolManager& m = h.tools();
    EXPECT_EQ(m.GetCount(), qm::kPaletteEntryCount);
    // The groups are the palette's own classes.
    EXPECT_NE(dynamic_cast<CRectToolGroup*>(m.GetTool(0)), nullptr);
    EXPECT_NE(dynamic_cast<CCurveToolGroup*>(m.GetTool(1)), nullptr);
    EXPECT_NE(dynamic_cast<CTextToolGroup*>(m.GetTool(2)), nullptr);
    EXPECT_NE(dynamic_cast<CZoomToolGroup*>(m.GetTool(3)), nullptr);
    EXPECT_NE(dynamic_cast<CMaskToolGroup*>(m.GetTool(5)), nullptr);
    EXPECT_NE(dynamic_cast<CClipToolGroup*>(m.GetTool(8)), nullptr);
    EXPECT_NE(dynamic_cast<CLightToolGroup*>(m.GetTool(13)), nullptr);
    EXPECT_EQ(m.GetTool(8)->m_editFlag + m.GetTool(13)->m_editFlag, 2);
    EXPECT_EQ(m.GetTool(13)->m_groupFlag, 1);
    EXPECT_EQ(m.GetTool(4)->m_groupFlag, 0);
    EXPECT_EQ(m.FindTool(qm::kToolArrow), 6);
    EXPECT_FALSE(m.GetTool(6)->IsBuilt());
    EXPECT_EQ(m.GetCurrentIndex(), -1);
    EXPECT_EQ(m.SelectTool(6), -1);
    m.SetCurrentIndex(6);
    EXPECT_EQ(m.GetCurrentIndex(), -1);

    // One built tool and one built sub-tool of a group whose first is not.
    ToolHarness k;
    Log log;
    k.context().Registry() = qm::ToolRegistry{};
    qm::test::RegisterRecordingTools(k, log, {"CArrowTool", "CExtractObjectTool"});
    k.createTools();
    CToolManager& n = k.tools();
    EXPECT_EQ(n.GetCurrentIndex(), 6);
    log.clear();
    const int maskGroup = n.FindTool(qm::kToolObjectMask) / qm::kSubToolCodeBase - 1;
    EXPECT_EQ(n.SelectTool(n.FindTool(qm::kToolFill)), -1);
    EXPECT_EQ(n.SelectTool(maskGroup), -1) << "the mask group's current sub-tool is not built";
    EXPECT_EQ(n.SelectTool(n.FindTool(qm::kToolObjectMask)), -1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(n.SelectTool(n.FindTool(qm::kToolExtractObject)), 6);
    EXPECT_EQ(n.GetCurrentIndex(), maskGroup);
    EXPECT_EQ(log, (Log{"Activate 328", "Deactivate 315", "Activate 328"}));
    // Codes that name nothing change nothing.
    for (int code : {-1, 18, 999, 1003, 19000})
        EXPECT_EQ(n.SelectTool(code), -1) << code;
    EXPECT_EQ(n.GetCurrentIndex(), maskGroup);
}

TEST(ToolManager, CurrentToolSurvivesARestart)
{
    qm::test::TempDir dir;
    const std::string settings = dir.file("RZV.ini");
    {
        ToolHarness h(settings);
        Log log;
        qm::test::RegisterRecordingTools(h, log);
        h.createTools();
        h.tools().SelectTool(h.tools().FindTool(qm::kToolFill));
    }
    ToolHarness h(settings);
    EXPECT_EQ(h.context().GetProfile().GetInt(qm::kToolProfileSection, qm::kCurrentToolKey, -5), 11);
    Log log;
    qm::test::RegisterRecordingTools(h, log);
    h.createTools();
    EXPECT_EQ(log, (Log{"Activate 3165", "Deactivate 3165", "Activate 315"}));
}

TEST(ToolGroup, ButtonsFollowTheCurrentSubTool)
{
    ToolHarness h;
    RecordingButtons buttons;
    h.context().SetButtons(&buttons);
    h.context().SetDataDir("/data/");
    Log log;
    qm::test::RegisterRecordingTools(h, log, {"CArrowTool", "CLightTool", "CCloneTool"});
    // A sub-tool this build does not have: its place stays pending.
    h.context().Registry().Register("CSaturationTool", [](qm::ToolContext&) { return std::unique_ptr<CTool>(); });
    h.createTools();
    // Every place gets its button, built or not; groups carry the sub-tool
    // indicator.
    ASSERT_EQ(buttons.log.size(), 18u);
    EXPECT_EQ(buttons.log[0], "SetUp 511 T_RECT.tga group");
    EXPECT_EQ(buttons.log[4], "SetUp 316 T_PAN.tga");
    EXPECT_EQ(buttons.log[6], "SetUp 315 T_ARROW.tga");
    EXPECT_EQ(buttons.log[13], "SetUp 3169 T_LIGHT.tga group");
    EXPECT_EQ(buttons.log[17], "SetUp 61213 T_PAINTOBJ.tga");
    buttons.log.clear();

    CTool* light = h.tools().GetTool(13);
    light->SelectSubTool(1);
    EXPECT_EQ(buttons.log, (Log{"Show 3169 Draw Texture at the Selected Area T_CLONE.tga"}));
    buttons.log.clear();
    // The current index again, a pending sub-tool and an index out of range
    // change neither the picture nor the tooltip.
    for (int index : {1, 2, 3, -1})
        light->SelectSubTool(index);
    EXPECT_TRUE(buttons.log.empty());

    EXPECT_EQ(light->ShowSubToolMenu(), 1);
    EXPECT_EQ(buttons.log, (Log{"Menu 3169"}));
    ASSERT_EQ(buttons.lastMenu.size(), 3u);
    const struct
    {
        int command;
        const char* text;
        const char* image;
        bool checked;
        bool enabled;
    } items[] = {
        {40000, "Light Tool", "/data/T_LIGHT.tga", false, true},
        {40001, "Clone Tool", "/data/T_CLONE.tga", true, true},
        {40002, "Saturation Tool", "/data/T_SATURATION.tga", false, false},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons.lastMenu[i].command, items[i].command);
        EXPECT_EQ(buttons.lastMenu[i].text, items[i].text);
        EXPECT_EQ(buttons.lastMenu[i].imagePath, items[i].image);
        EXPECT_EQ(buttons.lastMenu[i].checked, items[i].checked);
        EXPECT_EQ(buttons.lastMenu[i].enabled, items[i].enabled);
    }
    EXPECT_EQ(h.tools().GetTool(6)->ShowSubToolMenu(), 0);
}

TEST(ToolGroup, ForwardsToTheCurrentSubToolAndDropsThePen)
{
    ToolHarness h;
    Log log;
    qm::test::RegisterRecordingTools(h, log);
    h.createTools();
    CTool* text = h.tools().GetTool(2);
    text->SelectSubTool(2);
    log.clear();

    qm::CanvasInput pen = ToolHarness::press({5, 6});
    pen.hasPressure = true;
    pen.pressure = 0.5f;
    pen.device = qm::PenDevice::PenTip;
    EXPECT_EQ(text->OnPenDown(pen), 1);
    text->OnPenAltDown(pen);
    EXPECT_EQ(log, (Log{"LButtonDown 332 (5,6) pen=0"}));
    EXPECT_EQ(text->GetFrameOverlay(), qm::FrameOverlay::FigureContours);
    text->SelectSubTool(1);
    EXPECT_EQ(text->GetFrameOverlay(), qm::FrameOverlay::TextPath);
    EXPECT_EQ(h.tools().GetTool(6)->GetFrameOverlay(), qm::FrameOverlay::HandlesUnlessCaptured);
    EXPECT_EQ(h.tools().GetTool(1)->GetFrameOverlay(), qm::FrameOverlay::CurvePath);

    // A single tool keeps the pressure when its own OnPenDown is reached.
    log.clear();
    h.tools().GetTool(7)->OnPenDown(pen);
    EXPECT_EQ(log, (Log{"LButtonDown 322 (5,6) pen=0"})) << "the base pen-down drops the pressure";
    h.tools().GetTool(10)->OnPenAltDown(pen);
    EXPECT_EQ(log.back(), "PenAltDown 3164 (5,6)");
}

class CountingHost : public qm::ToolOptionsHost
{
public:
    std::unique_ptr<qm::ToolPanel> CreatePanel(CTool&) override
    {
        ++made;
        auto panel = std::make_unique<qm::test::CountedPanel>(living);
        panel->Show(true);
        return panel;
    }
    int made = 0;
    int living = 0;
};

TEST(ToolTool, OptionPanelsAreReplacedHiddenAndDeletedWithTheTool)
{
    ToolHarness h;
    CountingHost host;
    Log log;
    qm::test::RegisterRecordingTools(h, log);
    h.createTools();
    CTool* brush = h.tools().GetTool(7);
    // Without a host: no panel, and deactivating has nothing to hide.
    EXPECT_EQ(brush->ShowOptionPanel(), nullptr);
    brush->Deactivate();

    h.context().SetOptionsHost(&host);
    qm::ToolPanel* first = brush->ShowOptionPanel();
    ASSERT_NE(first, nullptr);
    qm::ToolPanel* second = brush->ShowOptionPanel();
    EXPECT_EQ(host.made, 2);
    EXPECT_EQ(host.living, 1) << "the old panel goes before the new one comes";
    EXPECT_EQ(brush->GetOptionPanel(), second);
    brush->Deactivate();
    EXPECT_FALSE(second->IsShown());
    EXPECT_EQ(host.living, 1) << "deactivating hides, never deletes";
    h.tools().DeleteTools();
    EXPECT_EQ(host.living, 0);
}

TEST(ToolTool, BaseCursorIsTheArrowAndReportedHandled)
{
    CTool tool(1);
    qm::test::ScriptedDragWindow window;
    EXPECT_EQ(tool.SetCursor(window, {1, 2}), 1);
    EXPECT_EQ(window.cursors, (std::vector<qm::DragCursor>{qm::DragCursor::Arrow}));
    EXPECT_EQ(tool.OnMouseMove(window, {1, 2}), 0);
    EXPECT_EQ(tool.OnLButtonDown(ToolHarness::press({1, 2})), 0);
}

TEST(ToolManager, ApplyToolOptionsPassesTheSelectionAndAnnouncesCode2)
{
    ToolHarness h;
    Log log;
    qm::test::RegisterRecordingTools(h, log);
    h.createTools();
    CSceneView view;
    int refreshes = 0;
    view.SetRefreshCallback([&] { ++refreshes; });
    view.Attach(&h.scene());
    CGraphObject* a = h.testScene().addFixed(0, 0);
    h.testScene().addFixed(20, 20)->SetSelected(1);
    a->SetSelected(1);
    log.clear();
    h.tools().ApplyToolOptions();
    EXPECT_EQ(log, (Log{"ApplyOptions 315"}));
    EXPECT_EQ(dynamic_cast<RecordingTool*>(h.tools().GetTool(6))->lastApplied, a);
    EXPECT_EQ(refreshes, 1);

    // A palette view of its own announces instead.
    int announced = 0;
    h.tools().SetToolChangeAnnouncer([&] { ++announced; });
    h.scene().ClearSelection();
    h.tools().ApplyToolOptions();
    EXPECT_EQ(dynamic_cast<RecordingTool*>(h.tools().GetTool(6))->lastApplied, nullptr);
    EXPECT_EQ(announced, 1);
}

TEST(ToolManager, DeleteKeyDeletesOnlyWhileThePanIsCurrent)
{
    ToolHarness h;
    Log log;
    qm::test::RegisterRecordingTools(h, log);
    h.createTools();
    h.testScene().addFixed(0, 0)->SetSelected(1);
    h.tools().OnDeleteKey();
    EXPECT_EQ(h.scene().GetObjectCount(), 1);
    h.tools().SelectTool(h.tools().FindTool(qm::kToolPan));
    h.tools().OnDeleteKey();
    EXPECT_EQ(h.scene().GetObjectCount(), 0);
    // One undo step brings it back.
    h.testScene().undo().Undo();
    EXPECT_EQ(h.scene().GetObjectCount(), 1);
}

TEST(ToolManager, NotifyToolsReachesEveryEntry)
{
    struct Counting : CTool
    {
        explicit Counting(int& n) : CTool(1), count(n) {}
        void OnSceneNotify() override { ++count; }
        int& count;
    };
    ToolHarness h;
    int count = 0;
    for (int i = 0; i < 3; ++i)
        h.tools().AddTool(std::make_unique<Counting>(count));
    h.tools().NotifyTools();
    EXPECT_EQ(count, 3);
}

} // namespace

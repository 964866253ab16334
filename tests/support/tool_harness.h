#pragma once
// What every tool test stands on: an in-memory scene (TestScene), a canvas
// whose drags replay a script (ScriptedDragWindow), the message boxes and
// status-bar texts collected instead of shown, a data folder of its own and
// a settings file ("RZV.ini") that can be closed and opened again as a
// program restart would. Tools built through the harness get its context.
//
//     qm::test::ToolHarness h;
//     h.canvas().leftDown({10, 10}).move({20, 20}).leftUp({20, 20});
//     h.createTools();
//     h.tools().GetCurrentTool()->OnLButtonDown(h.press({10, 10}));

#include "scene/tool_manager.h"
#include "tests/support/captured_reports.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scripted_drag_window.h"
#include "tools/named_tool.h"
#include "tools/tool_buttons.h"
#include "tools/tool_context.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm::test {

class ToolHarness
{
public:
    // The settings file is "RZV.ini" in the harness's data folder unless a
    // path is given (a test that restarts passes the same path twice).
    explicit ToolHarness(const std::string& settingsPath = {});
    // Deletes the tools first, as the palette window does at shut-down;
    // then the scene writes "Current Tool" and the settings file is written.
    ~ToolHarness();
    ToolHarness(const ToolHarness&) = delete;
    ToolHarness& operator=(const ToolHarness&) = delete;

    TestScene& testScene() { return m_scene; }
    CScene& scene() { return m_scene.scene(); }
    CToolManager& tools() { return m_scene.scene().GetToolManager(); }
    ToolContext& context() { return *m_context; }
    ScriptedDragWindow& canvas() { return m_canvas; }
    const std::string& settingsPath() const { return m_settingsPath; }
    // Message boxes and status-bar texts, in order.
    const std::vector<std::string>& messages() const { return m_reports.messages; }
    std::vector<std::string> statusTexts;

    // Fills the palette: the tool classes of this build, and any the test
    // registered in context().Registry().
    void createTools() { tools().CreateTools(*m_context); }
    // The tool of that id: a palette button's own, or a sub-tool of a group.
    CTool* tool(int id);

    // A left press at the point, with extra flags.
    static CanvasInput press(Point pt, unsigned flags = 0);

private:
    TestScene m_scene;
    CapturedReports m_reports;
    ScriptedDragWindow m_canvas;
    std::string m_settingsPath;
    std::unique_ptr<ToolContext> m_context;
};

// A tool that writes each call it gets into a log ("Activate 315",
// "LButtonDown 315 (10,20) pen=0"), so that tests see the order in which the
// framework calls tools. With drag set, a press runs a ToolDrag and logs
// each event and how the drag ended.
class RecordingTool : public CNamedTool
{
public:
    RecordingTool(const SubToolRow& row, ToolContext& context, std::vector<std::string>& log);

    void Activate() override;
    void Deactivate() override;
    int OnLButtonDown(const CanvasInput& input) override;
    void OnPenAltDown(const CanvasInput& input) override;
    void ApplyOptions(CGraphObject* selected) override;
    ToolPanel* ShowOptionPanel() override;

    bool drag = false;
    // Called with each drag event, inside the drag.
    std::function<void(const CanvasInput&)> onDragEvent;
    CGraphObject* lastApplied = nullptr;

private:
    ToolContext& m_context;
    std::vector<std::string>& m_log;
};

// Registers a RecordingTool under each class name (all the palette's tools
// when the list is empty), logging into log.
void RegisterRecordingTools(ToolHarness& harness, std::vector<std::string>& log,
                            const std::vector<std::string>& classNames = {});

// The palette's buttons as calls in a log ("SetUp 511 T_RECT.tga group",
// "Show 511 <hint> T_STAR.tga", "Menu 511 ...").
class RecordingButtons : public ToolButtons
{
public:
    void SetUpButton(int buttonId, const std::string& imagePath, bool groupIndicator) override;
    void ShowSubTool(int buttonId, const std::string& tooltip, const std::string& imagePath) override;
    void TrackSubToolMenu(int buttonId, const std::vector<SubToolMenuItem>& items) override;

    std::vector<std::string> log;
    std::vector<SubToolMenuItem> lastMenu;
};

// An option panel that counts how it is shown; the count of living panels
// tells whether the old one was deleted.
class CountedPanel : public ToolPanel
{
public:
    explicit CountedPanel(int& living) : m_living(living) { ++m_living; }
    ~CountedPanel() override { --m_living; }
    void Show(bool show) override { m_shown = show; }
    bool IsShown() const override { return m_shown; }

private:
    int& m_living;
    bool m_shown = false;
};

} // namespace qm::test

// What the canvas window hands the tools: a real click reaches the current
// tool once, a double click comes as down, up, double click, up; the pen's
// tip, eraser and barrel button go to the right tools with the pressure; a
// mouse press with a pen connected but silent waits 100 ms; the arrow keys
// nudge the selected object with one undo step per press.
#include "app/canvas_wnd_wx.h"
#include "platform/tablet_input.h"
#include "scene/objects/elipse_object.h"
#include "scene/scene.h"
#include "scene/tool.h"
#include "scene/undo/command_manager.h"
#include "tests/app/test_frame.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes every call it gets into a shared log.
class RecordingTool : public CTool
{
public:
    RecordingTool(int id, std::vector<std::string>& log) : CTool(id), m_log(log) {}
    int OnLButtonDown(const qm::CanvasInput& input) override
    {
        m_log.push_back(name("down"));
        last = input;
        if (onPress)
            onPress();
        return 1;
    }
    int OnPenDown(const qm::CanvasInput& input) override
    {
        m_log.push_back(name("pen"));
        last = input;
        return 1;
    }
    void OnPenAltDown(const qm::CanvasInput& input) override
    {
        m_log.push_back(name("alt"));
        last = input;
    }
    int SetCursor(qm::DragWindow& window, qm::Point point) override
    {
        (void)point;
        (void)window;
        ++cursorCalls;
        return 1;
    }

    qm::CanvasInput last;
    int cursorCalls = 0;
    std::function<void()> onPress;

private:
    std::string name(const char* what) const { return std::to_string(GetId()) + ":" + what; }
    std::vector<std::string>& m_log;
};

constexpr int kCurrentToolId = 7;

// A canvas window shown in a main frame, with three recording tools in the
// scene's tool list: the current one, the erase tool and the pan tool.
struct CanvasFixture
{
    // With a pen, the scene's tablet is a scripted device, opened as the
    // canvas attaches at its first paint.
    explicit CanvasFixture(bool withPen = false)
    {
        if (withPen) {
            auto device = std::make_unique<qm::ScriptedTabletDevice>();
            pen = device.get();
            GetTabletInput()->SetDevice(std::move(device));
            qm::SceneServices services = GetScene()->GetServices();
            services.getTablet = [] { return qm::SceneTabletInput(); };
            GetScene()->SetServices(services);
        }
        CScene* scene = GetScene();
        scene->DeleteAllObjects();
        CToolManager& tools = scene->GetToolManager();
        tools.DeleteTools();
        auto current = std::make_unique<RecordingTool>(kCurrentToolId, log);
        auto erase = std::make_unique<RecordingTool>(qm::kToolErease, log);
        auto pan = std::make_unique<RecordingTool>(qm::kToolPan, log);
        currentTool = current.get();
        eraseTool = erase.get();
        tools.AddTool(std::move(current));
        tools.AddTool(std::move(erase));
        tools.AddTool(std::move(pan));
        tools.SetCurrentIndex(0);
        window.showAndPaint();
    }
    ~CanvasFixture()
    {
        GetScene()->GetToolManager().DeleteTools();
        GetScene()->DeleteAllObjects();
        GetTabletInput()->SetDevice(nullptr);
        qm::SceneServices services = GetScene()->GetServices();
        services.getTablet = nullptr;
        GetScene()->SetServices(services);
    }
    void pump(int ms = 200)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            wxYield();
            wxMilliSleep(5);
        }
    }

    std::vector<std::string> log;
    qm::ScriptedTabletDevice* pen = nullptr;
    RecordingTool* currentTool = nullptr;
    RecordingTool* eraseTool = nullptr;
    qm::test::TestFrame<> window;
};

TEST(CanvasInput, ASimulatedClickReachesTheCurrentToolOnce)
{
    CanvasFixture f;
    std::vector<std::string> events;
    CCanvasWnd* canvas = f.window.canvas;
    canvas->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) { events.push_back("down"), e.Skip(); });
    canvas->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent& e) { events.push_back("up"), e.Skip(); });
    canvas->Bind(wxEVT_LEFT_DCLICK, [&](wxMouseEvent& e) { events.push_back("double"), e.Skip(); });
    wxUIActionSimulator sim;
    const wxPoint centre = canvas->ClientToScreen(wxPoint(120, 90));
    sim.MouseMove(centre);
    f.pump(100);
    sim.MouseClick();
    f.pump();
    EXPECT_EQ(f.log, std::vector<std::string>{"7:down"});
    EXPECT_EQ(f.currentTool->last.pt.x, 120);
    EXPECT_EQ(f.currentTool->last.pt.y, 90);
    EXPECT_TRUE(f.currentTool->last.leftButton());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

    // A double click: down, up, double click, up; the tool's press once.
    f.pump(600);
    events.clear();
    f.log.clear();
    sim.MouseDblClick();
    f.pump();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "double", "up"}));
    EXPECT_EQ(f.log, std::vector<std::string>{"7:down"});
}

TEST(CanvasInput, PenTipEraserAndBarrelGoToTheirTools)
{
    CanvasFixture f(true);
    qm::ScriptedTabletDevice* pen = f.pen;
    CCanvasWnd* canvas = f.window.canvas;
    ASSERT_TRUE(canvas->RenderFrame());
    ASSERT_NE(GetScene()->GetTabletInput(), nullptr) << "the scene opened the tablet";
    qm::CanvasInput press;
    press.pt = qm::Point{40, 50};
    press.flags = qm::kMouseLeftButton;

    qm::TabletRawPacket tip;
    tip.normalPressure = 511.5f;
    tip.buttons = 1;
    tip.cursor = qm::kTabletCursorPen;
    pen->queueWithNextEvent(tip);
    canvas->OnButtonPress(press);
    EXPECT_EQ(f.log, std::vector<std::string>{"7:pen"});
    EXPECT_TRUE(f.currentTool->last.hasPressure);
    EXPECT_FLOAT_EQ(f.currentTool->last.pressure, 0.5f);
    EXPECT_EQ(f.currentTool->last.device, qm::PenDevice::PenTip);

    // The eraser end erases whatever tool is current; the tool stays.
    f.log.clear();
    qm::TabletRawPacket eraser = tip;
    eraser.cursor = qm::kTabletCursorEraser;
    pen->queueWithNextEvent(eraser);
    canvas->OnButtonPress(press);
    EXPECT_EQ(f.log, (std::vector<std::string>{"3164:alt"}));
    EXPECT_EQ(f.eraseTool->cursorCalls, 1);
    EXPECT_EQ(GetScene()->GetCurrentTool(), f.currentTool);

    // The barrel button alone pans.
    f.log.clear();
    qm::TabletRawPacket barrel = tip;
    barrel.buttons = qm::kTabletBarrelButtons;
    pen->queueWithNextEvent(barrel);
    canvas->OnButtonPress(press);
    EXPECT_EQ(f.log, (std::vector<std::string>{"316:alt"}));
    f.log.clear();
    pen->queueWithNextEvent(barrel);
    EXPECT_TRUE(canvas->OnBarrelPress(press));
    EXPECT_EQ(f.log, (std::vector<std::string>{"316:alt"}));

    // A pen connected but away: the press waits 100 ms, then is a mouse press.
    f.log.clear();
    const auto start = std::chrono::steady_clock::now();
    canvas->OnButtonPress(press);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(f.log, std::vector<std::string>{"7:down"});
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
}

TEST(CanvasInput, WithoutAPenAPressIsAMousePressAtOnce)
{
    CanvasFixture f;
    qm::CanvasInput press;
    press.pt = qm::Point{10, 10};
    const auto start = std::chrono::steady_clock::now();
    f.window.canvas->OnButtonPress(press);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(f.log, std::vector<std::string>{"7:down"});
}

// The selection area's outline pauses for the tool's press and marches
// again after it, also when the tool paused it itself (the magic wand does),
// so that an area the wand made animates like any other.
TEST(CanvasInput, APressPausesTheSelectionOutlineAndSetsItGoingAfterwards)
{
    CanvasFixture f;
    CSelectionArea& area = GetScene()->GetSelectionArea();
    int hoverDuringPress = -1;
    f.currentTool->onPress = [&] {
        hoverDuringPress = area.GetHoverOutline();
        area.SetHoverOutline(0);
    };
    for (const int before : {0, 1}) {
        area.SetHoverOutline(before);
        qm::CanvasInput press;
        press.pt = qm::Point{30, 30};
        press.flags = qm::kMouseLeftButton;
        f.window.canvas->OnButtonPress(press);
        EXPECT_EQ(hoverDuringPress, 0) << "outline flag " << before << " before the press";
        EXPECT_EQ(area.GetHoverOutline(), 1) << "outline flag " << before << " before the press";
    }
    area.SetHoverOutline(0);
}

TEST(CanvasInput, ArrowKeysNudgeTheSelectedObjectWithOneUndoStepEach)
{
    CanvasFixture f;
    CScene* scene = GetScene();
    CComandmanger* history = GetCommandManager();
    history->Clear();
    auto ellipse = std::make_unique<CElipseObject>();
    const qm::Rect box{0, 0, 60, 40};
    ellipse->Rebuild(&box);
    ellipse->CenterOrigin();
    ellipse->m_transform.m_position = CPointF(100.0f, 80.0f);
    ellipse->Refresh();
    CGraphObject* object = ellipse.get();
    scene->AddObject(std::move(ellipse));
    object->SetSelected(1);

    // The key as the user presses it.
    f.window.canvas->SetFocus();
    f.pump(100);
    wxUIActionSimulator sim;
    sim.Char(WXK_RIGHT);
    f.pump();
    EXPECT_FLOAT_EQ(object->m_transform.m_position.x, 101.0f);
    EXPECT_FLOAT_EQ(object->m_transform.m_position.y, 80.0f);
    EXPECT_TRUE(f.window.canvas->OnCanvasKey(WXK_DOWN));
    EXPECT_FLOAT_EQ(object->m_transform.m_position.y, 81.0f);

    ASSERT_EQ(history->Undo(), 1);
    EXPECT_FLOAT_EQ(object->m_transform.m_position.x, 101.0f);
    EXPECT_FLOAT_EQ(object->m_transform.m_position.y, 80.0f);
    ASSERT_EQ(history->Undo(), 1);
    EXPECT_FLOAT_EQ(object->m_transform.m_position.x, 100.0f);
    EXPECT_EQ(history->CanUndo(), 0);

    // Nothing selected: the key does nothing, and records nothing.
    object->SetSelected(0);
    f.window.canvas->OnCanvasKey(WXK_LEFT);
    EXPECT_FLOAT_EQ(object->m_transform.m_position.x, 100.0f);
    EXPECT_EQ(history->CanUndo(), 0);
}

} // namespace

// The tool framework in one window: the 18 palette buttons built by the
// tool manager from the palette table (groups with their sub-tool
// indicator), a long press on a group opening its sub-tool menu, the chosen
// sub-tool's picture and hint on the group's button, and a canvas on which
// every tool drags a rubber band through the tools' drag loop, drawn
// inverting over the program's GL canvas window. The tools
// here are demonstration tools standing in for the real ones; the current
// tool is kept in "tools_demo.ini" beside the executable.
//
//   qm_tools_demo [--menu]   --menu opens the clip group's menu after a moment
#include "app/canvas_wnd_wx.h"
#include "geometry/scene_form.h"
#include "bench/support/demo_app_wx.h"
#include "platform/data_folder.h"
#include "platform/mouse_session_wx.h"
#include "platform/profile_wx.h"
#include "scene/scene.h"
#include "tools/named_tool.h"
#include "tools/palette_table.h"
#include "tools/tool_buttons_wx.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"
#include "tools/tool_group.h"
#include "tools/tool_ids.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>

namespace {

// Wires a button palette, a canvas and a status line to one scene's tool manager, with a
// demonstration tool registered for each palette row or sub-tool. Palette clicks and menu choices
// go to the manager's SelectTool, and the frame hands the manager a callback that stores the
// current index and moves the check mark. A press on the canvas goes to the current tool, which
// runs its own drag loop and reports through the status line. The tools refer back to the frame's
// context and label, so the context is filled in before they are created and they are deleted
// before the frame's members go.
constexpr const char* kTitle = "Quillmarrow tools";
constexpr int kButtonSize = 30;
constexpr int kColumns = 3;

// Stands in for a tool of the palette: says when it is activated and drags
// a dotted rubber band from the press to the pointer.
class DemoTool : public CNamedTool
{
public:
    DemoTool(const qm::SubToolRow& row, qm::ToolContext& context, std::function<void(const wxString&)> say)
        : CNamedTool(row), m_context(context), m_say(std::move(say))
    {}

    void Activate() override { m_say(wxString::Format("%s activated (id %d)", m_displayName, GetId())); }

    // Handles the whole drag in one call: it returns only once the loop has ended, so the canvas
    // handler that called it waits that long.
    int OnLButtonDown(const qm::CanvasInput& input) override
    {
        qm::ToolDrag drag(m_context);
        qm::ToolDragEvent ev;
        // Starts at the press, so a click without movement still reports a valid end point.
        qm::Point last = input.pt;
        while (drag.Next(ev)) {
            last = ev.input.pt;
            qm::DragFeedback band;
            const qm::Point a = input.pt;
            // Five points close the rectangle. A press at 10, 20 with the pointer at 50, 60 gives
            // 10,20 then 50,20 then 50,60 then 10,60 and back to 10,20. Dragging up or left needs
            // no special case, since the corners are joined in the same order.
            band.polylines.push_back({a, {last.x, a.y}, last, {a.x, last.y}, a});
            drag.ShowFeedback(band);
            m_say(wxString::Format("%s: dragging to %d, %d%s", m_displayName, last.x, last.y,
                                   ev.input.shift() ? " (Shift)" : ""));
        }
        // Any end other than the left button's release or the right button's press is reported as
        // lost capture.
        const char* how = drag.EndReason() == qm::ToolDragEnd::LeftUp      ? "left button up"
                          : drag.EndReason() == qm::ToolDragEnd::RightDown ? "right button (cancelled)"
                                                                           : "capture lost";
        m_say(wxString::Format("%s: drag from %d, %d to %d, %d ended by %s", m_displayName, input.pt.x, input.pt.y,
                               last.x, last.y, how));
        return 1;
    }

    int SetCursor(qm::DragWindow& window, qm::Point) override
    {
        window.setCursor(qm::DragCursor::Cross);
        // Nonzero tells the frame's motion handler that the cursor is set; on zero it would put
        // the default one back.
        return 1;
    }

private:
    // Held by reference, so the context must outlive the tool.
    qm::ToolContext& m_context;
    std::function<void(const wxString&)> m_say;
};

class DemoFrame : public wxFrame
{
public:
    explicit DemoFrame(bool openMenu)
        : wxFrame(nullptr, wxID_ANY, kTitle, wxPoint(20, 20), wxSize(760, 420)), m_context(m_scene, *GetSceneForm()), m_buttons(nullptr)
    {
        auto* root = new wxPanel(this);
        root->SetBackgroundColour(qm::ControlFaceColour());
        // Three columns of 30 pixels plus a 2 pixel margin on both sides make 94 wide; six rows
        // make 184 high.
        m_palette = new wxPanel(root, wxID_ANY, wxPoint(8, 8), wxSize(kColumns * kButtonSize + 4, 6 * kButtonSize + 4));
        m_palette->SetBackgroundColour(qm::ControlFaceColour());
        // The program's canvas window: drag feedback is drawn inverting over
        // its GL frame.
        m_canvas = new CCanvasWnd(root);
        m_canvas->SetSize(wxRect(120, 8, 620, 340));
        m_status = new wxStaticText(root, wxID_ANY, "Click a tool, hold a group's button for its sub-tools",
                                    wxPoint(8, 360), wxSize(740, 20));
        buildButtons();

        m_drag = std::make_unique<qm::WxDragWindow>(m_canvas);
        // The finder was built on a null parent because the palette did not exist yet. It is
        // replaced here before the context receives its address.
        m_buttons = qm::WxToolButtons(m_palette);
        m_context.SetButtons(&m_buttons);
        m_context.SetCanvas(m_drag.get());
        m_context.SetProfile(qm::OpenFileProfile(GetAppDir() + "/tools_demo.ini"));
        auto say = [this](const wxString& text) { m_status->SetLabel(text); };
        for (const qm::PaletteRow& row : qm::PaletteRows()) {
            std::vector<qm::SubToolRow> rows(row.subTools.begin(), row.subTools.end());
            // A plain row gets one sub-tool row of its own, so that groups and single tools
            // register through the same loop.
            if (!row.isGroup())
                rows.push_back(qm::SingleToolRow(row));
            for (const qm::SubToolRow& r : rows)
                m_context.Registry().Register(
                    r.className, [r, say](qm::ToolContext& c) { return std::make_unique<DemoTool>(r, c, say); });
        }
        CToolManager& tools = m_scene.GetToolManager();
        tools.SetPaletteSelect([this](int index) { return selectButton(index); });
        tools.CreateTools(m_context);

        m_palette->Bind(qm::NotifyEvent(NTF_BUTTON_CLICK), [this](qm::ControlNotifyEvent& e) {
            const int index = indexOfWindow(e.GetId());
            if (index >= 0)
                m_scene.GetToolManager().SelectTool(index);
        });
        m_palette->Bind(qm::NotifyEvent(NTF_BUTTON_HOLD), [this](qm::ControlNotifyEvent& e) {
            const int index = indexOfWindow(e.GetId());
            if (CTool* tool = m_scene.GetToolManager().GetTool(index))
                tool->ShowSubToolMenu();
        });
        m_palette->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            auto* button = dynamic_cast<wxWindow*>(e.GetEventObject());
            const int index = button ? indexOfWindow(button->GetId()) : -1;
            // SelectTool takes a plain index on a click, but here a code that joins the group's
            // index with the chosen menu command.
            m_scene.GetToolManager().SelectTool(qm::SubToolCodeForCommand(index, e.GetId()));
        });
        m_canvas->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            qm::CanvasInput in;
            in.pt = qm::Point{e.GetX(), e.GetY()};
            // RawControlDown reads the physical Control key; on macOS ControlDown would mean
            // Command.
            in.flags = qm::kMouseLeftButton | (e.ShiftDown() ? qm::kMouseShift : 0u) |
                       (e.RawControlDown() ? qm::kMouseControl : 0u);
            if (CTool* tool = m_scene.GetToolManager().GetCurrentTool())
                tool->OnLButtonDown(in);
        });
        m_canvas->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            if (CTool* tool = m_scene.GetToolManager().GetCurrentTool())
                if (!tool->SetCursor(*m_drag, qm::Point{e.GetX(), e.GetY()}))
                    m_canvas->SetCursor(wxNullCursor);
        });
        if (openMenu) {
            m_menuTimer.Bind(wxEVT_TIMER,
                             [this](wxTimerEvent&) { m_scene.GetToolManager().GetTool(8)->ShowSubToolMenu(); });
            // CallAfter delays the start until events are being handled, so the 700 ms do not run
            // out while the window is still being built.
            CallAfter([this] { m_menuTimer.StartOnce(700); });
        }
    }

    // Members are destroyed in reverse order, the context before the scene whose manager holds the
    // tools. Deleting the tools here keeps them from outliving the context they refer to.
    ~DemoFrame() override { m_scene.GetToolManager().DeleteTools(); }

private:
    void buildButtons()
    {
        int place = 0;
        for (const qm::PaletteRow& row : qm::PaletteRows()) {
            // The palette panel is the parent, and wxWidgets destroys a button with its parent, so
            // no pointer is kept.
            auto* button = new CBmpBtnClass;
            button->Create(wxString::FromUTF8(row.tooltip), row.isGroup() ? qm::kBmpBtnStyleLongPress : 0,
                           wxRect(2 + (place % kColumns) * kButtonSize, 2 + (place / kColumns) * kButtonSize,
                                  kButtonSize, kButtonSize),
                           m_palette, qm::PaletteButtonWindowId(row.id));
            button->SetCheck(0);
            ++place;
        }
    }

    // Maps a button's window id back to its row's palette index, or -1 when no row has that id.
    int indexOfWindow(int windowId) const
    {
        for (const qm::PaletteRow& row : qm::PaletteRows())
            if (qm::PaletteButtonWindowId(row.id) == windowId)
                return row.index;
        return -1;
    }

    // The palette's selection: one button checked, the entry current.
    int selectButton(int index)
    {
        CToolManager& tools = m_scene.GetToolManager();
        // Read before the index changes, because the caller gets the former selection back.
        const int previous = tools.GetCurrentIndex();
        tools.SetCurrentIndex(index);
        for (const qm::PaletteRow& row : qm::PaletteRows())
            if (CBmpBtnClass* button = m_buttons.FindButton(row.id))
                button->SetCheck(row.index == tools.GetCurrentIndex() ? 1 : 0);
        return previous;
    }

    // Declared before the context, whose constructor takes a reference to it.
    CScene m_scene;
    qm::ToolContext m_context;
    qm::WxToolButtons m_buttons;
    std::unique_ptr<qm::WxDragWindow> m_drag;
    wxPanel* m_palette = nullptr;
    CCanvasWnd* m_canvas = nullptr;
    wxStaticText* m_status = nullptr;
    wxTimer m_menuTimer;
};

} // namespace

int main(int argc, char** argv)
{
    // The frame is made in a callback because wxWidgets must be initialised before a window is
    // created.
    return qm::bench::RunDemo(argc, argv, [](bool openMenu) { return new DemoFrame(openMenu); });
}

#pragma once
// A canvas tool: one entry of the "Tool" palette or one sub-tool of a group.
// The canvas window hands it mouse and pen input on the canvas, the palette
// activates and deactivates it, its option panel feeds settings back through
// ApplyOptions, and the scene asks it which overlay the selected objects'
// edit frames show while it is current. Every operation has a harmless base
// behaviour, so a tool overrides only what it does; the tool framework in
// tools/ adds the names, the groups and the palette.
//
// Pure: the windows come in as the interfaces of platform/ (the canvas as a
// DragWindow) and the option panel as an opaque ToolPanel, which the wx side
// implements.

#include "platform/int_geometry.h"
#include "scene/canvas_input.h"

#include <cstdint>
#include <memory>

class CGraphObject;
class CPaintBrush;

namespace qm {

class DragWindow;

// A tool's option panel as the tool owns it: the wx side wraps the panel
// window and destroys it with this object.
class ToolPanel
{
public:
    virtual ~ToolPanel() = default;
    virtual void Show(bool show) = 0;
    virtual bool IsShown() const = 0;
};

// What each selected object's edit frame shows while a tool is current.
enum class FrameOverlay
{
    // The outline of a paint object the tool edits in place (its edit flag),
    // the frame with its handles otherwise.
    ByEditFlag,
    // The frame with its handles, except while the canvas holds the mouse.
    HandlesUnlessCaptured,
    // The curve path of a selected curve object.
    CurvePath,
    Nothing,
    TextPath,
    FigureContours,
    FrameOutline,
    OutlineAndMaskPath,
    OutlineAndExtractOutlines,
};

} // namespace qm

class CTool
{
public:
    explicit CTool(int id = 0) : m_id(id) {}
    // Deletes the option panel.
    virtual ~CTool();
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    int GetId() const { return m_id; }

    // Called on every palette entry when the palette's scene view is told of
    // a change.
    virtual void OnSceneNotify() {}
    // The tool becomes current (most tools show their option panel here).
    virtual void Activate() {}
    // Another entry becomes current: hides the option panel, never deletes it.
    virtual void Deactivate();
    // A left press on the canvas; drag tools run their session until the
    // button goes up. The point is in canvas-window client pixels.
    virtual int OnLButtonDown(const qm::CanvasInput& input)
    {
        (void)input;
        return 0;
    }
    // A press of the pen tip with its pressure: plain button-down without it.
    virtual int OnPenDown(const qm::CanvasInput& input) { return OnLButtonDown(input.withoutPen()); }
    // The pen's eraser end (erase tool) or second button (pan tool).
    virtual void OnPenAltDown(const qm::CanvasInput& input) { (void)input; }
    // Creates the panel afresh and shows it; null when the tool has none.
    virtual qm::ToolPanel* ShowOptionPanel() { return nullptr; }
    // Reads the option panel's values; some tools apply them to the object.
    virtual void ApplyOptions(CGraphObject* selected) { (void)selected; }
    // Sets the pointer over the canvas: the arrow, reported handled (1). A
    // tool returns 0 to leave the pointer to the window.
    virtual int SetCursor(qm::DragWindow& window, qm::Point point);
    // A move over the canvas outside any drag; 0 when nothing was done.
    virtual int OnMouseMove(qm::DragWindow& window, qm::Point point)
    {
        (void)window;
        (void)point;
        return 0;
    }
    // Groups show their sub-tool menu (1); other tools do nothing (0).
    virtual int ShowSubToolMenu() { return 0; }
    virtual void SelectSubTool(int index) { (void)index; }
    virtual CTool* GetSubTool(int index)
    {
        (void)index;
        return nullptr;
    }
    virtual int GetSubToolCount() { return 0; }
    // The id of the sub-tool a group works with now; a plain tool its own.
    virtual int GetCurrentSubToolId() const { return m_id; }
    // A group's current sub-tool; null for every other tool.
    virtual CTool* GetCurrentSubTool() { return nullptr; }
    virtual qm::FrameOverlay GetFrameOverlay() { return qm::FrameOverlay::ByEditFlag; }
    // Draws the tool's own outlines over a selected object's edit frame
    // (the extract object tool's), in window pixels, when the frame asks.
    virtual void DrawFrameOutlines(const qm::Rect& client) { (void)client; }
    // The brush a paint tool paints with (its tip is outlined at the
    // pointer); null for every other tool.
    virtual CPaintBrush* GetBrush() { return nullptr; }
    // False for a palette place whose tool this build does not have yet: it
    // is found by id but cannot become current.
    virtual bool IsBuilt() const { return true; }

    qm::ToolPanel* GetOptionPanel() const { return m_optionPanel.get(); }
    // A fresh panel replaces the old one, which goes first (DeleteOptionPanel)
    // so that the two never stand side by side on the host. For the panel
    // code of the tool framework (ShowToolOptionPanel).
    void DeleteOptionPanel() { m_optionPanel.reset(); }
    qm::ToolPanel* SetOptionPanel(std::unique_ptr<qm::ToolPanel> panel);

    int32_t m_id;
    // Set by the tools that work on the selected paint object's pixels or
    // selection: the scene then treats that object as edited in place.
    int32_t m_editFlag = 0;
    int32_t m_groupFlag = 0;

private:
    std::unique_ptr<qm::ToolPanel> m_optionPanel;
};

#pragma once
// The canvas window's decisions that need no window: which tool a double
// click chooses, which tool a pen press goes to, the object context menu's
// items and states, and the size the view is set up for. The window
// (app/canvas_wnd_wx.h) carries them out.

#include "platform/int_geometry.h"
#include "scene/canvas_input.h"

#include <string>
#include <vector>

namespace qm {

// --- double click --------------------------------------------------------------
struct DoubleClickState
{
    bool hasSelection = false;
    // The selected object's kind name.
    std::string kind;
    // The current palette entry's id and its current sub-tool's id.
    int entryId = 0;
    int subToolId = 0;
    bool shift = false;
};

struct DoubleClickChoice
{
    // False: nothing happens, not even the default handling.
    bool handled = false;
    // The tool to select (its id); 0 for none.
    int selectId = 0;
    // Edit mode for the curve tool's current sub-tool, set before the
    // selection when selectId is the arrow (0) or after it (1); -1 for none.
    int curveEditMode = -1;
};

DoubleClickChoice ChooseDoubleClickTool(const DoubleClickState& state);

// --- pen presses ------------------------------------------------------------------
// Where a press that came with a pen packet goes, whatever tool is current:
// the eraser end erases (the erase tool, its cursor shown first), the barrel
// button pans (the pan tool), the tip goes to the current tool. A middle
// press is the barrel button's only; the tip and eraser never send one.
struct PenRoute
{
    // False: the press is not the pen's (a middle press without the barrel
    // button is the mouse's own).
    bool handled = false;
    PenDevice device = PenDevice::PenTip;
    // The tool by id; 0 for the current tool.
    int toolId = 0;
    // The tool's alternate-press call (OnPenAltDown) rather than OnPenDown.
    bool alternate = false;
    // The tool sets its cursor at the point before the press.
    bool setCursor = false;
};
enum class PenButton
{
    Left,
    Middle,
};
PenRoute RoutePenPress(PenButton button, int cursor, int buttons);

// --- context menu ----------------------------------------------------------------
// The object context menu (menu 3202) as the menu table holds it
// (objectMenuRows): the command and text of each item, 0 for a separator.
struct ContextMenuItem
{
    int command = 0;
    const char* text = "";
};
const std::vector<ContextMenuItem>& ObjectContextMenu();

struct ContextMenuState
{
    bool hasSelection = false;
    std::string kind;
    bool selectionAreaEmpty = true;
};
bool IsContextItemEnabled(int command, const ContextMenuState& state);

// --- size --------------------------------------------------------------------------
// The client size clamped to at least 100 x 100 and to the GL viewport's
// largest size (not to a fixed 1024 x 768: today's windows are larger).
void ClampViewSize(int& width, int& height, int maxViewportWidth, int maxViewportHeight);

// --- a new picture ------------------------------------------------------------------
// The view of a picture just opened: the canvas centred in the client area,
// at 1:1 when it fits, else scaled down until it fits with a margin.
struct CanvasFit
{
    float zoom = 1.0f;
    float centreX = 0.0f, centreY = 0.0f; // the zoom centre: the canvas middle
    float panX = 0.0f, panY = 0.0f;
};
CanvasFit FitCanvasInView(int canvasWidth, int canvasHeight, int clientWidth, int clientHeight);

} // namespace qm

/*
 * Turns snapshots of canvas state into answers: a tool for a double click, a route for a pen
 * press, the rows and enabled states of the object menu, and the size, zoom and pan of the view.
 * The functions do not call one another. Nothing is kept between calls but the object menu's list,
 * which is built once from the menu table. A default-constructed choice or route means that
 * nothing applies.
 */
#include "app/core/canvas_rules.h"

#include "app/core/app_ids.h"
#include "app/core/main_menu.h"
#include "platform/tablet_input.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/palette_ids.h"
#include "tools/tool_ids.h"

#include <algorithm>

namespace qm {

namespace {

constexpr int kMinViewSide = 100;

} // namespace

DoubleClickChoice ChooseDoubleClickTool(const DoubleClickState& s)
{
    DoubleClickChoice choice;
    const int t = s.entryId;
    // The mask group is shut out only while its extract sub-tool is current; with kToolObjectMask
    // it goes on to the toggles below.
    if (!s.hasSelection || t == kZoomToolGroupId || t == kClipToolGroupId || t == kToolSelectionModify ||
        t == kToolMagicWood || t == kToolFill || t == kToolGun ||
        (t == kMaskToolGroupId && s.subToolId == kToolExtractObject))
        return choice;
    // Stays true even when no branch below picks a tool: a painter object under a tool other than
    // the arrow gives handled with selectId 0.
    choice.handled = true;
    // Shift outranks the object's kind. This branch and the three after it are toggles: if the
    // target tool is already current, the arrow is chosen instead.
    if (s.shift) {
        choice.selectId = t == kMaskToolGroupId && s.subToolId == kToolObjectMask ? kToolArrow : kMaskToolGroupId;
    } else if (s.kind == kKindCurver) {
        const bool editing = t == kCurveToolGroupId && s.subToolId == kToolCurve;
        choice.selectId = editing ? kToolArrow : kCurveToolGroupId;
        choice.curveEditMode = editing ? 0 : 1;
    } else if (s.kind == kKindText) {
        choice.selectId = t == kTextToolGroupId && s.subToolId == kToolTextArrange ? kToolArrow : kToolTextArrange;
    } else if (s.kind == kKindFigureText) {
        choice.selectId = t == kTextToolGroupId && s.subToolId == kToolFigureEdit ? kToolArrow : kToolFigureEdit;
    } else if (s.kind == kKindPainter && t == kToolArrow) {
        choice.selectId = kToolBrush;
    }
    return choice;
}

PenRoute RoutePenPress(PenButton button, int cursor, int buttons)
{
    // On the left press the eraser end outranks the barrel button.
    if (button == PenButton::Left && cursor == kTabletCursorEraser)
        return {true, PenDevice::Eraser, kToolErease, true, true};
    // Tested before the middle button, so a middle press with the barrel down pans instead of
    // being left to the mouse.
    if (buttons == kTabletBarrelButtons)
        return {true, PenDevice::BarrelButton, kToolPan, true, false};
    if (button == PenButton::Middle)
        return {};
    return {true, PenDevice::PenTip, 0, false, false};
}

const std::vector<ContextMenuItem>& ObjectContextMenu()
{
    // Built at the first call. The items keep the table's text pointers, which stay valid because
    // the table is constant.
    static const std::vector<ContextMenuItem> items = [] {
        std::vector<ContextMenuItem> out;
        for (const MenuRow& row : objectMenuRows())
            out.push_back({row.kind == MenuRowKind::Separator ? 0 : row.id, row.text});
        return out;
    }();
    return items;
}

bool IsContextItemEnabled(int command, const ContextMenuState& s)
{
    switch (command) {
    case kCmdCopyAsBitmap:
        // Enabled with no selection at all, or for a painter object whose selection area is not
        // empty; a selected text object disables it.
        return !(s.hasSelection && (s.kind != kKindPainter || s.selectionAreaEmpty));
    case kCmdTrimPainterObject:
        return s.hasSelection && s.kind == kKindPainter;
    case kCmdConvertTextToFigureText:
        return s.hasSelection && s.kind == kKindText;
    case kCmdConvertToPaintObject:
        return s.hasSelection && s.kind != kKindPainter;
    default:
        return true;
    }
}

void ClampViewSize(int& width, int& height, int maxViewportWidth, int maxViewportHeight)
{
    // std::clamp needs low <= high, so the upper bound is raised to 100 first: a reported maximum
    // of 0 gives 100, not undefined behaviour.
    width = std::clamp(width, kMinViewSide, std::max(kMinViewSide, maxViewportWidth));
    height = std::clamp(height, kMinViewSide, std::max(kMinViewSide, maxViewportHeight));
}

CanvasFit FitCanvasInView(int canvasWidth, int canvasHeight, int clientWidth, int clientHeight)
{
    // A twentieth of the client stays free around a canvas that is scaled
    // down, so that its edges show.
    constexpr float kMargin = 0.95f;
    CanvasFit fit;
    // Sides of 0 or less count as 1, which keeps the divisions below defined and the zoom
    // positive.
    const float cw = static_cast<float>(std::max(canvasWidth, 1));
    const float ch = static_cast<float>(std::max(canvasHeight, 1));
    const float w = static_cast<float>(std::max(clientWidth, 1));
    const float h = static_cast<float>(std::max(clientHeight, 1));
    // A 2000 x 1000 canvas in a 1000 x 800 client gets min(0.5, 0.8) * 0.95 = 0.475 and shows at
    // 950 x 475. A canvas of exactly the client's size stays at 1.
    if (cw > w || ch > h)
        fit.zoom = std::min(w / cw, h / ch) * kMargin;
    // A canvas point q shows at (q - centre) * zoom + centre + pan: the
    // middle of the canvas as the centre lands on the middle of the client.
    fit.centreX = cw * 0.5f;
    fit.centreY = ch * 0.5f;
    // The zoom has no part in the pan, as the centre does not move with it: for the sizes above,
    // panX is 500 - 1000 = -500.
    fit.panX = w * 0.5f - fit.centreX;
    fit.panY = h * 0.5f - fit.centreY;
    return fit;
}

} // namespace qm

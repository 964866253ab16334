/*
 * Does the arithmetic of a picture's place on the printed page and runs the mouse drag that
 * changes it. DragPictureOnPage feeds each mouse move to dragPrintOrigin, which shifts the
 * caller's placement in place; printDestination turns a placement into a rectangle. The last two
 * functions convert between device pixels and print units.
 */
#include "app/core/print_placement.h"

#include "app/core/document_ids.h"
#include "platform/mouse_session.h"

#include <algorithm>
#include <cstdint>

namespace qm {
namespace {

// One axis of a preview drag; 64-bit products, as a printer page is wide in
// pixels and the preview may be zoomed far out.
int dragAxis(int from, int to, int shown, int resolution)
{
    if (shown <= 0)
        return 0;
    // Dividing each product on its own makes the rounding cancel over a chain of moves. With 3
    // pixels shown for 10 units, going 1 to 2 to 3 adds 3 and then 4, the same 7 as one move from
    // 1 to 3.
    const int64_t moved = int64_t{to} * resolution / shown - int64_t{from} * resolution / shown;
    return static_cast<int>(moved);
}

} // namespace

Rect printDestination(const PrintPlacement& placement, int outputWidth, int outputHeight)
{
    const float factor = placement.percentage * 0.01f;
    const int width = static_cast<int>(static_cast<float>(outputWidth) * factor);
    const int height = static_cast<int>(static_cast<float>(outputHeight) * factor);
    return Rect{placement.originX, placement.originY, placement.originX + width, placement.originY + height};
}

void dragPrintOrigin(PrintPlacement& placement, Point a, Point b, int pageWidth, int pageHeight, int horzRes,
                     int vertRes)
{
    placement.originX += dragAxis(a.x, b.x, pageWidth, horzRes);
    placement.originY += dragAxis(a.y, b.y, pageHeight, vertRes);
}

float clampPrintPercentage(float percentage)
{
    return std::clamp(percentage, kMinPrintPercentage, kMaxPrintPercentage);
}

double devicePixelsPerPrintUnit(int ppi)
{
    return ppi > 0 ? static_cast<double>(ppi) / kPrintResolution : 1.0;
}

int printUnitsOfDevicePixels(int pixels, int ppi)
{
    if (ppi <= 0)
        return pixels;
    // Multiplied before dividing, and in 64 bits, so that neither precision nor a long length is
    // lost on the way.
    return static_cast<int>(int64_t{pixels} * kPrintResolution / ppi);
}

} // namespace qm

namespace qm {

void DragPictureOnPage(DragWindow& window, PrintPlacement& placement, Point start, const PreviewPage& page,
                       const std::function<void()>& redraw)
{
    auto session = window.startMouseSession(OtherInput::Dispatch);
    Point from = start;
    MouseEvent event;
    // The placement changes during the drag, and no way out of the loop puts the old origin back.
    while (session->next(event)) {
        if (event.kind == MouseEventKind::LeftUp || event.kind == MouseEventKind::RightDown)
            break;
        if (event.kind != MouseEventKind::Move)
            continue;
        dragPrintOrigin(placement, from, event.pt, page.shown.width(), page.shown.height(), page.horzRes, page.vertRes);
        // The next move is measured from here; keeping the press point would add the earlier
        // distance again each time.
        from = event.pt;
        if (redraw)
            redraw();
    }
    session->end();
}

} // namespace qm

#pragma once
// Where the picture lands on the printed page: the origin of its top-left
// corner in printer pixels and its size as a percentage of the output size.
// One placement is shared by printing and the print preview, where the user
// drags the picture on the page and sets its size. The arithmetic here is
// integer and truncating, as the printer works in whole pixels.

#include "platform/int_geometry.h"

#include <functional>

namespace qm {

// The size field of the preview bar accepts these percentages.
constexpr float kMinPrintPercentage = 1.0f;
constexpr float kMaxPrintPercentage = 1000.0f;

struct PrintPlacement
{
    int originX = 0;
    int originY = 0;
    float percentage = 100.0f;
};

// The picture's rectangle on the device: at the origin, each side the
// output side times the percentage, truncated.
Rect printDestination(const PrintPlacement& placement, int outputWidth, int outputHeight);

// A drag on the preview from a to b over a page shown pageWidth x
// pageHeight preview pixels, for a page of horzRes x vertRes printer pixels:
// the origin moves by b * res / shown - a * res / shown on each axis, each
// product divided on its own. A page shown with no size moves nothing.
void dragPrintOrigin(PrintPlacement& placement, Point a, Point b, int pageWidth, int pageHeight, int horzRes,
                     int vertRes);

// The percentage held to the size field's range.
float clampPrintPercentage(float percentage);

} // namespace qm

namespace qm {

class DragWindow;

// The page as the preview shows it: its rectangle in preview pixels and its
// size in printer pixels.
struct PreviewPage
{
    Rect shown;
    int horzRes = 0;
    int vertRes = 0;
};

// Dragging the picture on the previewed page from the press at start: each
// move shifts the origin (dragPrintOrigin) and redraws; the drag ends when
// the left button goes up, the right button goes down or the capture is lost.
void DragPictureOnPage(DragWindow& window, PrintPlacement& placement, Point start, const PreviewPage& page,
                       const std::function<void()>& redraw);

} // namespace qm

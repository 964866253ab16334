#pragma once
// Where the picture lands on the printed page: the origin of its top-left
// corner in print units and its size as a percentage of the output size.
// One placement is shared by printing and the print preview, where the user
// drags the picture on the page and sets its size. The arithmetic here is
// integer and truncating, as the printer works in whole pixels.
//
// A print unit is a printer pixel at kPrintResolution pixels per inch of
// paper, whatever the resolution of the printer at hand: a picture placed in
// the preview lands at the same place and size on every printer, also after
// a print through a printer of another resolution.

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
// pageHeight preview pixels, for a page of horzRes x vertRes print units:
// the origin moves by b * res / shown - a * res / shown on each axis, each
// product divided on its own. A page shown with no size moves nothing.
void dragPrintOrigin(PrintPlacement& placement, Point a, Point b, int pageWidth, int pageHeight, int horzRes,
                     int vertRes);

// The percentage held to the size field's range.
float clampPrintPercentage(float percentage);

// Device pixels per print unit on a device of ppi pixels per inch; a device
// that tells no resolution (0 or less) is taken at kPrintResolution.
double devicePixelsPerPrintUnit(int ppi);
// A length of pixels device pixels at ppi pixels per inch in print units,
// truncated (the page's size, for a drag on the preview).
int printUnitsOfDevicePixels(int pixels, int ppi);

} // namespace qm

namespace qm {

class DragWindow;

// The page as the preview shows it: its rectangle in preview pixels and its
// size in print units.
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

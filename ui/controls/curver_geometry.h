#pragma once
// What the curve editor controls ("CurverCtrl", "TLCurverCtrl") compute
// without a window: their plot rectangles, the conversion of a curve
// between the owner's value space and the plot's pixels (y grows downwards
// on screen, so the curve is mirrored on the way in and out), and the
// "TLCurverCtrl" guide's position and value.

#include "platform/int_geometry.h"

class CCurvePoints;

namespace qm {

// Notification codes of the curve controls (records after the sender header).
constexpr int kCurveChangedCode = 300;
// Followed by the guide value as an int32.
constexpr int kCurveGuideCode = 301;

// The client rectangle less 8 at the left, 18 at the top (the caption), 8
// at the right and 8 at the bottom.
Rect CurverPlotRect(const Rect& client);
// left + 8, top + 8, right = max(client right - 32, left + 16), bottom =
// max(client bottom - 8, top + 16).
Rect TLCurverPlotRect(const Rect& client);

// The owner's curve as the control holds it: mirrored inside its own y
// limits, then mapped onto the plot (x limits the plot's left and right, y
// limits its top and bottom), every point clamped into it.
void CurveToPlot(CCurvePoints& curve, const Rect& plot);
// The control's curve back: mirrored inside its pixel limits. The owner
// then maps it to its value range (SetRange).
void CurveFromPlot(CCurvePoints& curve);

// The guide's client x for a value: plot left + (plot width - 1) x value /
// (maximum - 1). A maximum of 1 or less puts it at the plot's left.
int GuideXForValue(const Rect& plot, int value, int maximum);

struct GuideValue
{
    int value = 0;
    int x = 0;
};
// A guide dragged to x: x clamped into plot left .. plot right - 1; the
// value (x - plot left) x (maximum - 1) / (plot width - 1), at most
// maximum - 1 (the guide x then follows the value). A maximum of 1 or less,
// or a plot one pixel wide, gives value 0 at the plot's left.
GuideValue GuideValueForX(const Rect& plot, int x, int maximum);

} // namespace qm

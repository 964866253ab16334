/*
 * Computes plot rectangles, curve mapping and guide positions from plain numbers, without a
 * window. The two guide conversions share the scale of plot width - 1 pixels to maximum - 1 values
 * and must change together.
 */
#include "ui/controls/curver_geometry.h"

#include "geometry/curve_points.h"

#include <algorithm>

namespace qm {

namespace {
constexpr int kPlotInset = 8;
constexpr int kCaptionRoom = 18;
constexpr int kGuideLabelRoom = 32;
constexpr int kMinPlotSide = 16;
} // namespace

Rect CurverPlotRect(const Rect& client)
{
    return Rect{client.left + kPlotInset, client.top + kCaptionRoom, client.right - kPlotInset,
                client.bottom - kPlotInset};
}

Rect TLCurverPlotRect(const Rect& client)
{
    const int left = client.left + kPlotInset;
    const int top = client.top + kPlotInset;
    // A client 40 wide gives max(8, 24) = 24, so the plot keeps 16 pixels.
    return Rect{left, top, std::max(client.right - kGuideLabelRoom, left + kMinPlotSide),
                std::max(client.bottom - kPlotInset, top + kMinPlotSide)};
}

void CurveToPlot(CCurvePoints& curve, const Rect& plot)
{
    // Mirrored first, in value limits: 255 in 0..255 becomes 0, which SetRange puts at the plot's
    // top.
    curve.FlipY();
    curve.SetRange(static_cast<float>(plot.left), static_cast<float>(plot.right), static_cast<float>(plot.top),
                   static_cast<float>(plot.bottom));
}

void CurveFromPlot(CCurvePoints& curve)
{
    curve.FlipY();
}

int GuideXForValue(const Rect& plot, int value, int maximum)
{
    if (maximum <= 1)
        return plot.left;
    // 64 bits keep the product from overflowing. With plot 8..109, maximum 100 and value 99, x is
    // 8 + 100 * 99 / 99 = 108.
    const int64_t span = int64_t{plot.right} - plot.left - 1;
    return static_cast<int>(plot.left + span * value / (maximum - 1));
}

GuideValue GuideValueForX(const Rect& plot, int x, int maximum)
{
    const int span = plot.right - plot.left - 1;
    if (maximum <= 1 || span <= 0)
        return GuideValue{0, plot.left};
    GuideValue out;
    out.x = std::clamp(x, plot.left, plot.right - 1);
    // In the same plot, x 58 gives 50 * 99 / 100 = 49.
    out.value = static_cast<int>(int64_t{out.x - plot.left} * (maximum - 1) / span);
    if (out.value > maximum - 1) {
        out.value = maximum - 1;
        out.x = GuideXForValue(plot, out.value, maximum);
    }
    return out;
}

} // namespace qm

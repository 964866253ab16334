#pragma once
// The arithmetic of the point controls ("ShadowEyeCtrl", "LightCtrl") and
// of the grey-level histogram ("HistogramCtrl"): value-to-pixel mappings
// over a control's area, handle hit tests, drag limits, the 256 bins and the
// column picture the histogram shows. Pure, so that the mappings, hit order
// and bin counts test without a display.

#include "platform/int_geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qm {

// The area the handles move in: the client rectangle shrunk by 2 pixels.
constexpr int kPointAreaInset = 2;
// Half the side of a handle's hit box.
constexpr int kHandleHitRadius = 4;

Rect PointCtrlArea(int clientWidth, int clientHeight);

// The shadow point: x from -4 to 4 across the area, y from 0.5 to 8.5
// downwards. Pixels truncate toward zero.
Point ShadowValueToPixel(const Rect& area, float x, float y);
void ShadowPixelToValue(const Rect& area, Point p, float& x, float& y);

// The eye and the lights: x and y from -10 to 10 across and down.
Point LightValueToPixel(const Rect& area, float x, float y);
void LightPixelToValue(const Rect& area, Point p, float& x, float& y);

// Whether a press at p takes the handle at h: inside the box kHandleHitRadius
// pixels around it (left and top edges in, right and bottom out).
bool HitsHandle(Point h, Point p);
// The first of the handles a press at p takes, or -1.
int HitHandleIndex(const Point* handles, int count, Point p);

// A dragged handle stays inside the area (edges included).
Point ClampToArea(const Rect& area, Point p);

// --- histogram ---
using GreyBins = std::array<uint32_t, 256>;

// Counts every pixel (0xAARRGGBB) at its grey level
// (30 * red + 59 * green + 11 * blue) / 100. stride in pixels.
GreyBins CountGreyLevels(const uint32_t* pixels, int width, int height, int stride);

// The histogram's column picture: 256 pixels wide, height high, face
// colour (0xAARRGGBB) everywhere but a black column at each level i with a
// count c > 0, from the bottom up to row height - height * c / M (M the
// largest count). Empty bins give a plain face.
void DrawHistogramColumns(const GreyBins& bins, int height, uint32_t faceArgb, std::vector<uint32_t>& out);

} // namespace qm

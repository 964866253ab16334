#pragma once
// What the paint tools read back from their option panels and show in them
// (through qm::ToolPanelValues, tools/tool_panel_values.h): the brush-based
// tools' panel (blur, erase, clone, light, saturation: the panel's brush and
// whichever of the other fields the tool's panel shows), the colour picker's
// and the spray gun's.

#include "render/brushes/paint_brush.h"
#include "render/material/material.h"
#include "tools/paint_tool_ids.h"

#include <algorithm>
#include <cstdint>

namespace qm {

// The panels' ranges: brush size (pixels) and degree (percent) of the
// brush-based tools; the spray gun's size and degree.
constexpr int kPaintSizeRange[2] = {1, 255};
constexpr int kPaintDegreeRange[2] = {1, 100};
constexpr int kGunSizeRange[2] = {10, 64};
constexpr int kGunDegreeRange[2] = {5, 90};

// A degree from a panel inside kPaintDegreeRange.
inline float ClampedDegree(float degree)
{
    return std::clamp(degree, static_cast<float>(kPaintDegreeRange[0]), static_cast<float>(kPaintDegreeRange[1]));
}

struct AreaToolValues
{
    CPaintBrush brush;
    // "Line": one straight line from the press (blur, erase, light).
    int32_t line = 0;
    // Blur: "Daub Mode"; the degree is shown only while it is set.
    int32_t daub = 0;
    // Percent, 1 .. 100 (blur in daub mode, light, saturation).
    float degree = kDefaultToolDegreeF;
    // Light: 0 "Dark", 1 "Medium", 2 "Bright".
    int32_t range = kLightRangeMedium;
    // Light: "Bright" (else the tool darkens).
    int32_t bright = 1;
    // Saturation: "Increase Saturation" (else it reduces).
    int32_t increase = 1;
    // Clone: the fill style laid down.
    CMaterial material;
};

struct AbsorbValues
{
    int32_t addToLibrary = 1;
    int32_t toBrush = 1;
    int32_t toFill = 1;
    int32_t toGun = 1;
    // The last picked colour (ARGB); shown, never read back.
    uint32_t color = kDefaultPickedColor;
};

struct GunValues
{
    // Pixels, kGunSizeRange.
    int32_t size = kDefaultGunSize;
    // Percent, kGunDegreeRange; the tool truncates it.
    float degree = static_cast<float>(kDefaultGunDegree);
    int32_t transparent = 0;
    uint32_t color = kDefaultPickedColor;
};

} // namespace qm

#pragma once
// Reading the colour shown on the screen under a point of a window (the
// colour picker takes it from anywhere on the screen, other programs'
// windows included).

#include "platform/int_geometry.h"

#include <cstdint>
#include <optional>

class wxWindow;

namespace qm {

// The screen's colour (0x00RRGGBB) at the window's client point, which may
// lie outside the window; none when the screen cannot be read there.
std::optional<uint32_t> readScreenColor(wxWindow* window, Point client);

} // namespace qm

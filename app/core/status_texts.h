#pragma once
// Texts of the status bar's panes.

#include <string>

namespace qm {

// "Canvas Zoom ( %d%% )" with the zoom in percent rounded to the nearest
// whole number (zoom x 100 + 0.5, truncated).
std::string FormatZoomText(float zoom);

} // namespace qm

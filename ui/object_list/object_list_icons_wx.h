#pragma once
// The pictures of the "Object List" window, drawn at start-up rather than
// read from files: the eye button's "on" and "off" patterns and the eight
// toolbar buttons (16 x 15, in toolbar order).

#include <wx/bitmap.h>

#include <array>
#include <functional>
#include <string>

namespace qm {

struct TreeButtonPatterns
{
    wxBitmap on;
    wxBitmap off;
};

// The two patterns; a pattern that cannot be made is reported (its text)
// and left empty, and the buttons then show as plain cells.
TreeButtonPatterns CreatePatternBrushes(const std::function<void(const std::string&)>& report);

// The toolbar's pictures, in the order of kObjectListToolCommands.
std::array<wxBitmap, 8> CreateObjectListToolBitmaps();

} // namespace qm

#pragma once
// Dialog units: the size unit of dialog templates, a quarter of the
// average character width across and an eighth of the character height
// down, in the dialog's font.

namespace qm {

struct DialogBaseUnits
{
    int x = 4; // average character width in pixels
    int y = 8; // character height in pixels
};

// The average width of the 52 Latin letters, as dialog base units take it:
// (total / 26 + 1) / 2.
int AverageCharWidthFromAlphabet(int alphabetWidth);

// du * base / 4 across and du * base / 8 down, rounded half away from zero.
int DialogUnitsToPixelsX(int du, DialogBaseUnits base);
int DialogUnitsToPixelsY(int du, DialogBaseUnits base);

} // namespace qm

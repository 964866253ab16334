/*
 * Converts dialog units to pixels by integer arithmetic, scaled by the font's base units.
 */
#include "ui/controls/dialog_units.h"

#include <cstdint>

namespace qm {

namespace {

// a * b / c rounded half away from zero.
int mulDivRound(int a, int b, int c)
{
    const int64_t p = int64_t(a) * b;
    const int64_t half = c / 2;
    // For -3 units at base 6 across, (-18 - 2) / 4 = -5.
    return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}

} // namespace

int AverageCharWidthFromAlphabet(int alphabetWidth)
{
    // A total of 338 gives 13, then 7.
    return (alphabetWidth / 26 + 1) / 2;
}

int DialogUnitsToPixelsX(int du, DialogBaseUnits base)
{
    return mulDivRound(du, base.x, 4);
}

int DialogUnitsToPixelsY(int du, DialogBaseUnits base)
{
    return mulDivRound(du, base.y, 8);
}

} // namespace qm

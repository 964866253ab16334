#pragma once
// Rules of the brush editor's pages that need no window: how fractions are
// shown as whole percents, and which fields a brush style shows.

namespace qm {

// A fraction (0..1) as the page shows it: x 100, rounded to the nearest
// whole number.
int WholePercent(float fraction);
// The fraction a whole percent stands for (percent x 0.01). A page sets
// the fraction to this on every exchange, so a fraction that is not a
// whole percent is rounded once and a whole percent never drifts.
float FractionOfPercent(int percent);

// The fields of the "Base" page that depend on the brush style: "Density|%"
// for every style but "Paint Brush", "Distribute|%" for "Bristle" only.
struct BrushStyleFields
{
    bool density = false;
    bool distribute = false;
};
BrushStyleFields FieldsForBrushStyle(int style);

// The "Style" list, in the order of the brush styles (kBrushStylePaint ...).
inline constexpr const char* kBrushStyleNames[] = {"Paint Brush",   "Bristle", "Chalk",   "Oil Paint",
                                                   "Chinese Brush", "Crayon",  "CharCoal"};

} // namespace qm

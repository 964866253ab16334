/*
 * Turns brush fractions into the whole percents a page shows and back, and picks a style's fields:
 * 0.256 shows as 26, which reads back as 0.26.
 */
#include "ui/brush/brush_page_rules.h"

#include "render/brushes/paint_brush.h"

#include <cmath>

namespace qm {

int WholePercent(float fraction)
{
    return static_cast<int>(std::lround(fraction * 100.0f));
}

float FractionOfPercent(int percent)
{
    return static_cast<float>(percent) * 0.01f;
}

BrushStyleFields FieldsForBrushStyle(int style)
{
    BrushStyleFields fields;
    fields.density = style != kBrushStylePaint;
    fields.distribute = style == kBrushStyleBristle;
    return fields;
}

} // namespace qm

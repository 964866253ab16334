#pragma once
// Glyph outlines of a font as outline polygons: closed contours of straight
// and quadratic B-spline records in font pixels, y pointing down.

#include "platform/font/font_face.h"

#include <cstdint>
#include <vector>

class CFont;
class COutlinePolygon;

namespace qm {
// Cell rectangle indices (left, top, right, bottom).
constexpr int kCellLeft = 0;
constexpr int kCellTop = 1;
constexpr int kCellRight = 2;
constexpr int kCellBottom = 3;

// Replaces the polygon's contours by the glyph's: each contour's records as
// they come (a one-point straight record back to the start is added when
// the last point is not the start), points turned y-down, and a contour of
// more than three points untwisted where a piece crosses the piece after
// next (the engine's rounding can swap two neighbouring points).
void glyphContoursToPolygon(const std::vector<NativeContour>& contours, COutlinePolygon& polygon);
void glyphContoursToPolygon(const NativeOutline& glyph, COutlinePolygon& polygon);
// The same straight from the engine's outline, in one pass (what
// BuildGlyphOutlines uses): the polygon equals the one the outline's native
// records give. Returns the number of contours.
int glyphContoursToPolygon(const GlyphOutlineView& outline, COutlinePolygon& polygon);
} // namespace qm

// v x 65536 truncated toward zero, saturating at the int32 range.
int32_t ToFixed(double v);
// The glyph matrix (x' = m11 x + m21 y, y' = m12 x + m22 y, y up).
void MakeGlyphMatrix(double m11, double m12, double m21, double m22, qm::FixedMatrix& out);

// The outline of one character (a Unicode code point) of the font into the
// polygon and its character cell into cell (left, top, right, bottom).
// rotated turns the glyph by 90 degrees for vertical text. 1 when an outline
// was built; 0 for a character without one (a space), with the polygon
// emptied, its bounds zero and the cell from the character's widths; 0 with
// a zero cell when the font has no face.
int BuildGlyphOutlines(COutlinePolygon& polygon, int character, CFont* font, int cell[4], int rotated);

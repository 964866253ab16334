#pragma once
// Pixel regions to polygons and back, in whole pixels: the boundary tracer of
// the magic wand and the brush tips, and the hard-edged scan fill of the
// selection area.

#include "geometry/raster/polygon_boolean.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <vector>

class CMaskBuffer;

namespace qm {

// Closed implicitly; vertices are pixel corners (x, y) = top-left of pixel (x, y).
using IntPolygon = std::vector<Point>;

// Pixels x ... x + length - 1 of row y.
struct Span
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t length = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

} // namespace qm

// Appends the boundary of every region of non-zero bytes (pixels touching at a
// side or a corner are one region), outer boundaries and holes alike, in scan
// order; the first contour is stored reversed. Consumes the buffer: it is
// all zero afterwards. Returns 1.
int TraceMaskOutlines(uint8_t* bytes, int width, int height, std::vector<qm::IntPolygon>& contours);
// The same on a mask's bytes (its placement is not applied).
int TraceMaskBufferOutlines(CMaskBuffer& mask, std::vector<qm::IntPolygon>& contours);
// Clears the mask and sets to 255 every pixel inside the polygons (even-odd
// over all of them together), points truncated to whole pixels and placed
// relative to the mask's (x, y).
void FillPolygonsIntoMask(const qm::PolygonList& polygons, CMaskBuffer& mask);
// Appends the spans inside one polygon (even-odd); empty spans are left out.
void PolygonToSpans(const qm::IntPolygon& polygon, std::vector<qm::Span>& spans);

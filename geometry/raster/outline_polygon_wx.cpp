// Drawing outline contours into a device context (previews and debugging
// views of glyph and shape outlines).
#include "geometry/bezier_flatten.h"
#include "geometry/raster/outline_polygon.h"

#include <wx/dc.h>

#include <cmath>

namespace {

// Draws every contour that has data as straight lines in the device context's current pen.
// DrawContours scales and moves the points and walks the pieces in order; straight pieces go right
// to the pen, curved ones through drawQuad, which halves them until a chord is close enough. The
// pen carries its position from piece to piece, so the order of the walk matters.
constexpr float kUnitsPerPixel = 16.0f;
constexpr float kDrawFlatness = 0.2f;

struct Pen
{
    wxDC* dc;
    wxPoint at;

    void moveTo(int x, int y) { at = wxPoint(x, y); }
    void lineTo(int x, int y)
    {
        dc->DrawLine(at.x, at.y, x, y);
        at = wxPoint(x, y);
    }
};

// dx, dy is the gap between the chord's middle and the curve's middle; each halving quarters it.
// For x from 0 over control 8 to 0 the gap goes -4, -1, -0.25, -0.0625: three levels, eight
// chords.
void drawQuad(Pen& pen, const CPointF& s, const CPointF& e, float dx, float dy, int depth)
{
    if ((std::fabs(dx) > kDrawFlatness || std::fabs(dy) > kDrawFlatness) && depth < qm::kMaxSubdivisionDepth) {
        const CPointF mid((s.x + e.x) / 2.0f - dx, (s.y + e.y) / 2.0f - dy);
        drawQuad(pen, s, mid, dx / 4.0f, dy / 4.0f, depth + 1);
        drawQuad(pen, mid, e, dx / 4.0f, dy / 4.0f, depth + 1);
        return;
    }
    // Chords round half up while straight pieces truncate: 10.6 gives 11 here, 10 there.
    pen.moveTo(qm::roundHalfUp(s.x), qm::roundHalfUp(s.y));
    pen.lineTo(qm::roundHalfUp(e.x), qm::roundHalfUp(e.y));
}

} // namespace

void COutlinePolygon::DrawContours(wxDC* dc, qm::Point origin, float scale) const
{
    if (!dc)
        return;
    const float f = scale / kUnitsPerPixel;
    const float ox = static_cast<float>(origin.x), oy = static_cast<float>(origin.y);
    // The walk maps with this too. At scale 2 and origin 5, x = 40 gives 40 * 2 / 16 + 5 = 10.
    auto map = [&](const CPointF& p) { return CPointF(p.x * f + ox, p.y * f + oy); };
    Pen pen{dc, wxPoint()};
    for (const OutlineContour& c : m_contours) {
        if (!c.data)
            continue;
        const CPointF start = map(qm::contourStart(*c.data));
        pen.moveTo(qm::truncToInt(start.x), qm::truncToInt(start.y));
        qm::walkContourPieces(
            *c.data,
            [&](const qm::ContourPiece& p) {
                const CPointF& cur = p.from;
                const CPointF& end = p.end;
                const CPointF& ctrl = p.control;
                if (p.quadratic)
                    drawQuad(pen, cur, end, (cur.x + end.x - 2.0f * ctrl.x) / 4.0f,
                             (cur.y + end.y - 2.0f * ctrl.y) / 4.0f, 0);
                else
                    pen.lineTo(qm::truncToInt(end.x), qm::truncToInt(end.y));
            },
            map);
    }
}

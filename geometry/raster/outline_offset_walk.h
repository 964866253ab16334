#pragma once
// Walking a contour's records beside its offset points, shared by the soft
// edge and soft bevel generators (outline_soft_edges.cpp, outline_bevel.cpp):
// both lay the same pieces out of the same offset points and differ only in
// what they draw for each.

#include "geometry/point_f.h"
#include "geometry/point_f_array.h"
#include "geometry/raster/outline_polygon.h"

#include <vector>

namespace qm {

// One quadratic piece of a run, on the outline (b, ctrl, e) and its offset
// ends (ob, oe).
struct OffsetCurvePiece
{
    CPointF b, ctrl, e, ob, oe;
};

// starts/ends: OffsetContourPoints of the contour (one pair per piece).
// A quadratic run calls curveRun with its pieces in order, then corner at
// the run's last point; each line (and a one-point quadratic run, which has
// no control point) calls line(g) then corner(g, point). g counts pieces.
template <class CurveRun, class Line, class Corner>
void walkOffsetContour(const OutlineContour& c, const CPointFArray& starts, const CPointFArray& ends,
                       CurveRun&& curveRun, Line&& line, Corner&& corner)
{
    const int n = starts.GetSize();
    if (!c.data || n == 0 || ends.GetSize() != n)
        return;
    // A run of k points holds k offset pieces: piece j of the run starts at
    // offset g + j, and its last point's corner is offset g + k - 1.
    std::vector<OffsetCurvePiece> pieces;
    int g = 0;
    CPointF ob;
    walkContourPieces(*c.data, [&](const ContourPiece& p) {
        if (!p.quadratic) {
            line(g);
            corner(g, p.end);
            g = (g + 1) % n;
            return true;
        }
        const int k = p.count + 1;
        if (p.index == 0) {
            if (g + k - 1 >= n)
                return false;
            pieces.clear();
            ob = starts[g];
        }
        const CPointF oe =
            p.lastOfRecord() ? ends[g + k - 1] : midpoint(starts[g + p.index + 1], ends[g + p.index + 1]);
        pieces.push_back(OffsetCurvePiece{p.from, p.control, p.end, ob, oe});
        ob = oe;
        if (p.lastOfRecord()) {
            curveRun(pieces);
            corner(g + k - 1, p.end);
            g = (g + k) % n;
        }
        return true;
    });
}

} // namespace qm

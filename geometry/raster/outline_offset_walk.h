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

inline CPointF midpoint(const CPointF& a, const CPointF& b)
{
    return CPointF((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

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
    std::vector<OffsetCurvePiece> pieces;
    int g = 0;
    CPointF cur = contourStart(*c.data);
    ContourRecordReader reader(c.data.get());
    ContourRecord rec;
    while (reader.next(rec)) {
        const int k = rec.count;
        if (rec.type == kOutlineQuadRecord && k >= 2) {
            if (g + k - 1 >= n)
                break;
            pieces.clear();
            CPointF b = cur;
            CPointF ob = starts[g];
            for (int j = 0; j + 1 < k; ++j) {
                const CPointF ctrl = rec.point(j);
                CPointF e, oe;
                if (j + 2 < k) {
                    e = midpoint(ctrl, rec.point(j + 1));
                    oe = midpoint(starts[g + j + 1], ends[g + j + 1]);
                } else {
                    e = rec.point(k - 1);
                    oe = ends[g + k - 1];
                }
                pieces.push_back(OffsetCurvePiece{b, ctrl, e, ob, oe});
                b = e;
                ob = oe;
            }
            curveRun(pieces);
            cur = rec.point(k - 1);
            corner(g + k - 1, cur);
            g = (g + k) % n;
        } else {
            for (int i = 0; i < k; ++i) {
                if (g >= n)
                    break;
                cur = rec.point(i);
                line(g);
                corner(g, cur);
                g = (g + 1) % n;
            }
        }
    }
}

} // namespace qm

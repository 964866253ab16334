/*
 * Holds a shape as Bezier sub-paths in pixels and renders it through an outline polygon of line
 * and quadratic records in sixteenths of a pixel. Drawing calls rebuild m_polygon from the nodes,
 * shift it into the target's frame and let it fill a mask or list its segments. The reverse path
 * turns polygon contours into nodes. m_polygonCurrent tells whether m_polygon still matches the
 * nodes in their own frame; code that moves either one clears it, and GetBounds relies on it.
 */
#include "geometry/shapes/compound_shape.h"

#include "geometry/geometry2d.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/matrix3.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/segment_cell_grid.h"
#include "geometry/trapezoid_warp.h"
#include "platform/archive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The two factors are exact inverses and powers of two, so scaling by them loses no precision at
// ordinary sizes: pixel 3 is 48 units, and 48 * 0.0625 is 3 again.
constexpr float kUnitsPerPixel = 16.0f;
constexpr float kPixelsPerUnit = 0.0625f;
// Pixel centres sit half a pixel (eight units) into each pixel.
constexpr float kPixelCentre = 8.0f;
constexpr int32_t kBoundsInflate = 2;
// A cubic whose midpoint lies this close to its chord's becomes a line...
constexpr float kCubicFlatness = 0.1f;
// ...and one within this distance of a single quadratic becomes that quadratic.
constexpr float kQuadFit = 0.5f;
// Each halving quarters the deviation: ten levels take any cubic of real
// canvas size below the tolerances, and bound the pieces of damaged ones.
constexpr int kCubicMaxDepth = 10;
// Room for every piece twice at the largest record size.
constexpr int64_t kBytesPerPiece = 40;
// A record is 4 bytes of type and point count plus 8 bytes per point: 4 + 8 = 12 for a line, 4 +
// 16 = 20 for a quadratic.
constexpr int32_t kLineRecordBytes = 12;
constexpr int32_t kQuadRecordBytes = 20;
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
// Soft stroke passes beyond this count only repeat sub-pixel softness.
constexpr int kMaxSoftStrokePasses = 256;
// The smallest sub-path record: closed, weight, node count.
constexpr uint64_t kMinSubPathRecordBytes = 12;

// Only ever grows r, so r must already hold a real point; callers seed it with the first one.
void widen(qm::Rect& r, int x, int y)
{
    r.left = std::min(r.left, x);
    r.right = std::max(r.right, x);
    r.top = std::min(r.top, y);
    r.bottom = std::max(r.bottom, y);
}

// Extents of every point of the polygon, rounded half away from zero; false
// when it has none. Walked directly rather than through the polygon's own
// bounds, whose empty sentinel (65536) a large object in sixteenths reaches.
bool polygonExtents(const COutlinePolygon& poly, qm::Rect& out)
{
    bool any = false;
    for (int i = 0; i < poly.GetContourCount(); ++i) {
        const OutlineContour& c = poly.GetContour(i);
        if (!c.data)
            continue;
        auto add = [&](const CPointF& p) {
            const int x = qm::roundHalfAway(p.x), y = qm::roundHalfAway(p.y);
            if (!any) {
                out = qm::Rect{x, y, x, y};
                any = true;
            } else {
                widen(out, x, y);
            }
        };
        add(qm::contourStart(*c.data));
        qm::ContourRecordReader reader(c.data.get());
        qm::ContourRecord rec;
        while (reader.next(rec))
            for (int k = 0; k < rec.count; ++k)
                add(rec.point(k));
    }
    return any;
}

// Hands out the points by reference, so f may move them in place. Sub-paths without a node array
// are passed over.
template <typename F> void forEachNodePoint(CSubPathArray& paths, F&& f)
{
    for (const auto& sp : paths) {
        if (!sp->m_nodes)
            continue;
        for (CPathNode& n : *sp->m_nodes) {
            f(n.m_anchor);
            f(n.m_inControl);
            f(n.m_outControl);
        }
    }
}

bool finite(const CPointF& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void pushWork(qm::OutlineWorkList& work, const CPointF& p, int32_t type)
{
    if (work.size() == work.capacity())
        work.reserve(work.capacity() + qm::kOutlineWorkListGrowBy);
    work.push_back({p, type});
}

// Appends the pieces of one cubic to work and returns how many there are. The cubic's start is not
// appended, as it is already the end of the previous entry. A line takes one entry, a quadratic
// two (control, then end), so the return value differs from the number of entries.
int cubicToRecords(const CPointF q[4], qm::OutlineWorkList& work, int depth)
{
    const CPointF &p0 = q[0], &p1 = q[1], &p2 = q[2], &p3 = q[3];
    // The offset between the cubic's midpoint and its chord's, with the sign turned, which the
    // absolute values below ignore. Heights 0, 4, 4, 0 give (-12 - 12) / 8 = -3, and the curve's
    // midpoint does lie 3 from the chord.
    const float dx = ((p0.x - 2.0f * p1.x + p2.x) * 3.0f + (p1.x - 2.0f * p2.x + p3.x) * 3.0f) / 8.0f;
    const float dy = ((p0.y - 2.0f * p1.y + p2.y) * 3.0f + (p1.y - 2.0f * p2.y + p3.y) * 3.0f) / 8.0f;
    const bool flat = std::fabs(dx) < kCubicFlatness && std::fabs(dy) < kCubicFlatness;
    // A NaN never passes the flatness test, so points that are not finite end the recursion here
    // rather than splitting down to the depth limit.
    if (flat || depth >= kCubicMaxDepth || !finite(p0) || !finite(p1) || !finite(p2) || !finite(p3)) {
        // A piece that ends where it starts would be a line of no length, so it adds no record and
        // is not counted.
        if (p3 == p0)
            return 0;
        pushWork(work, p3, qm::kWorkLine);
        return 1;
    }
    CPointF left[4], right[4];
    SplitBezier(q, left, right, 0.5f);
    CPointF inter;
    // The end tangents meet at the only control point that gives a quadratic the same directions
    // at both ends. Parallel tangents offer no such point, and the cubic is halved instead.
    if (LineIntersection(p0, p1, p2, p3, inter)) {
        // The quadratic at its middle is (p0 + 2 * inter + p3) / 4, here as a midpoint of
        // midpoints. It is compared with left[3], the cubic's own point at one half.
        const CPointF quadMid = qm::midpoint(qm::midpoint(p0, inter), qm::midpoint(inter, p3));
        const float ex = quadMid.x - left[3].x, ey = quadMid.y - left[3].y;
        if (std::sqrt(ex * ex + ey * ey) < kQuadFit) {
            pushWork(work, inter, qm::kWorkQuad);
            pushWork(work, p3, qm::kWorkQuad);
            return 1;
        }
    }
    // Left before right keeps the entries in drawing order, which both passes of SubPathToContour
    // depend on. The depth limit caps one cubic at 2^10 = 1024 pieces.
    return cubicToRecords(left, work, depth + 1) + cubicToRecords(right, work, depth + 1);
}

// Fills a contour block: the start point goes into the header, records follow one after another,
// and finish stores the size used and hands the block over. The block must be allocated large
// enough beforehand. The start is expected in sixteenths already, while line and quad take pixels
// and scale them.
class BlockWriter
{
public:
    BlockWriter(qm::ContourDataPtr data, const CPointF& start) : m_data(std::move(data))
    {
        m_data->startX = start.x;
        m_data->startY = start.y;
    }
    void line(const CPointF& p)
    {
        const CPointF pts[] = {p};
        record(qm::kOutlineLineRecord, pts, 1);
    }
    void quad(const CPointF& c, const CPointF& e)
    {
        const CPointF pts[] = {c, e};
        record(qm::kOutlineQuadRecord, pts, 2);
    }
    qm::ContourDataPtr finish()
    {
        m_data->size = m_offset;
        return std::move(m_data);
    }

private:
    void record(int16_t type, const CPointF* pts, uint16_t count)
    {
        uint8_t* p = reinterpret_cast<uint8_t*>(m_data.get()) + m_offset;
        std::memcpy(p, &type, 2);
        std::memcpy(p + 2, &count, 2);
        p += qm::kContourRecordHeaderSize;
        for (uint16_t i = 0; i < count; ++i) {
            const float xy[2] = {pts[i].x * kUnitsPerPixel, pts[i].y * kUnitsPerPixel};
            std::memcpy(p, xy, sizeof xy);
            p += qm::kContourPointSize;
        }
        // Counts are 1 or 2 only, one for each of the two callers above, so two record sizes cover
        // every case.
        m_offset += count == 1 ? kLineRecordBytes : kQuadRecordBytes;
    }

    qm::ContourDataPtr m_data;
    int32_t m_offset = qm::kContourHeaderSize;
};

CPathNode smoothNode(const CPointF& at)
{
    CPathNode n{};
    n.m_anchor = at;
    n.m_inControl = at;
    n.m_outControl = at;
    n.m_smooth = 1;
    n.m_selected = 0;
    return n;
}

// A quadratic's control c becomes a cubic control two thirds of the way from the end a towards c.
// With a = 0 and c = 6 the result is 4.
CPointF lerpThirds(const CPointF& a, const CPointF& c)
{
    return CPointF(a.x * kThird + c.x * kTwoThirds, a.y * kThird + c.y * kTwoThirds);
}

} // namespace

// ---- Conversion to outline contours ----------------------------------------------------

int CubicToRecords(const CPointF q[4], qm::OutlineWorkList& work)
{
    return cubicToRecords(q, work, 0);
}

// Returns null for a path without nodes or one too large for a 32-bit block size;
// BuildOutlinePolygon then leaves that path out.
qm::ContourDataPtr SubPathToContour(CCompoundShape& /*shape*/, const CSubPath& path)
{
    // The shape's rectangle stays in pixels (GetBounds keeps it): the
    // conversion does not widen it with coordinates in sixteenths.
    if (path.GetNodeCount() == 0)
        return nullptr;
    int count = 0;
    // The control polygon runs anchor, control, control, anchor, with neighbouring cubics sharing
    // an anchor. Seven points therefore make two cubics, starting at 0 and 3.
    const std::unique_ptr<CPointF[]> ctrl = BuildControlPolygon(*path.m_nodes, path.m_closed, &count);
    if (!ctrl || count < 1)
        return nullptr;
    qm::OutlineWorkList work;
    work.reserve(qm::kOutlineWorkListGrowBy);
    work.push_back({ctrl[0], qm::kWorkStart});
    int64_t pieces = 0;
    for (int i = 0; 3 * i + 3 < count; ++i)
        pieces += CubicToRecords(&ctrl[static_cast<size_t>(3 * i)], work);
    // Forty bytes is twice the 20 of a quadratic record, which leaves room for the way out and the
    // way back of an open path. The sum is made in 64 bits so that the limit check sees the true
    // size.
    const int64_t bytes = pieces * kBytesPerPiece + qm::kContourHeaderSize;
    if (bytes > std::numeric_limits<int32_t>::max())
        return nullptr;

    BlockWriter out(qm::allocContourData(static_cast<int32_t>(bytes)), ctrl[0].Scaled(kUnitsPerPixel));
    for (size_t k = 1; k < work.size();) {
        if (work[k].type == qm::kWorkLine) {
            out.line(work[k].point);
            ++k;
        } else if (work[k].type == qm::kWorkQuad && k + 1 < work.size()) {
            out.quad(work[k].point, work[k + 1].point);
            k += 2;
        } else {
            ++k;
        }
    }
    // A contour is a closed loop, so an open path is retraced to its start and encloses no area of
    // its own.
    if (!path.m_closed) {
        // Back along the same pieces to the start.
        for (size_t k = work.size() - 1; k >= 1;) {
            // Going backwards, a piece ends at the point stored just before its own entries. For
            // start S, control C and end E, k is 2 at E, and the return piece takes C as its
            // control and S as its end.
            if (work[k].type == qm::kWorkLine) {
                out.line(work[k - 1].point);
                --k;
            } else if (work[k].type == qm::kWorkQuad && k >= 2) {
                out.quad(work[k - 1].point, work[k - 2].point);
                k -= 2;
            } else {
                break;
            }
        }
    }
    return out.finish();
}

// Rebuilds nodes in the contour's own units, without scaling. The result is gathered in a local
// array, so nodes is left untouched when the function returns false.
bool ContourToSubPath(const OutlineContour& contour, CPathNodeArray& nodes)
{
    if (!contour.data)
        return false;
    CPathNodeArray out;
    CPointF p = qm::contourStart(*contour.data);
    out.Add(smoothNode(p));
    // Only line and quadratic records make nodes; a one-point quadratic run
    // or a record of another type is passed over without moving the pen.
    qm::walkContourPieces(*contour.data, [&](const qm::ContourPiece& piece) {
        if (piece.quadratic) {
            // The last node in out is where this piece begins. Its out control has to be set
            // before Add makes the new node the last one.
            out[out.GetSize() - 1].m_outControl = lerpThirds(p, piece.control);
            CPathNode n = smoothNode(piece.end);
            n.m_inControl = lerpThirds(piece.end, piece.control);
            out.Add(n);
            p = piece.end;
        } else if (piece.recordType == qm::kOutlineLineRecord) {
            p = piece.end;
            out.Add(smoothNode(p));
        }
    });
    // Node 0 plus at least one more: the last repeats the start and goes.
    if (out.GetSize() < 2)
        return false;
    // The closing node's incoming curve belongs to node 0, so its in control moves there before
    // the node is removed. A triangle of three lines gives four nodes and keeps three.
    out[0].m_inControl = out[out.GetSize() - 1].m_inControl;
    out.RemoveAt(out.GetSize() - 1);
    nodes.Copy(out);
    return true;
}

// ---- CCompoundShape -------------------------------------------------------------------------

CCompoundShape::CCompoundShape() = default;
CCompoundShape::~CCompoundShape() = default;

// CopyFrom brings over the sub-paths and the rectangle only. The transform, the polygon and its
// flag are added here, so the copy's polygon is as current as the original's.
std::unique_ptr<CCompoundShape> CCompoundShape::Clone() const
{
    auto copy = std::make_unique<CCompoundShape>();
    copy->CopyFrom(*this);
    copy->m_transform = m_transform;
    copy->m_polygon = m_polygon ? m_polygon->Clone() : nullptr;
    copy->m_polygonCurrent = m_polygonCurrent;
    return copy;
}

void CCompoundShape::Clear()
{
    m_subPaths.RemoveAll();
}

void CCompoundShape::CopyFrom(const CCompoundShape& other)
{
    // Without this test, Clear would drop the very paths that are about to be copied.
    if (&other == this)
        return;
    Clear();
    other.AppendSubPaths(m_subPaths);
    m_rect = other.m_rect;
}

// Adds separate copies behind whatever target already holds; it does not empty it first.
void CCompoundShape::AppendSubPaths(CSubPathArray& target) const
{
    for (const auto& sp : m_subPaths)
        target.Add(std::make_unique<CSubPath>(*sp));
}

void CCompoundShape::AddPath(const CPathFrame& path, int closed)
{
    auto sp = std::make_unique<CSubPath>();
    sp->m_closed = closed;
    sp->m_weight = 1.0f;
    path.GetNodes(sp->EnsureNodes());
    m_subPaths.Add(std::move(sp));
}

// Bounds in whole pixels over anchors and controls, also stored in m_rect. A shape without nodes
// starts from {0, 0, 1, 1} and ends as {-2, -2, 3, 3}. One node at (10.7, 5) with its controls on
// the anchor gives x 10..11 and y 5..5, then y 4..6, and after the margin {8, 2, 13, 8}.
qm::Rect CCompoundShape::GetBounds()
{
    qm::Rect r{0, 0, 1, 1};
    bool first = true;
    for (const auto& sp : m_subPaths) {
        if (!sp->m_nodes)
            continue;
        for (const CPathNode& n : *sp->m_nodes) {
            if (first) {
                // The first anchor is truncated while later points are rounded, so its pixel
                // column and row are included even when rounding would go up.
                const int x = qm::truncToInt(n.m_anchor.x), y = qm::truncToInt(n.m_anchor.y);
                r = qm::Rect{x, y, x, y};
                first = false;
            } else {
                widen(r, qm::roundHalfAway(n.m_anchor.x), qm::roundHalfAway(n.m_anchor.y));
            }
            widen(r, qm::roundHalfAway(n.m_inControl.x), qm::roundHalfAway(n.m_inControl.y));
            widen(r, qm::roundHalfAway(n.m_outControl.x), qm::roundHalfAway(n.m_outControl.y));
        }
    }
    // A side of no length gets a pixel at each end. The saturating sums keep coordinates at the
    // integer limits from wrapping round.
    if (r.right == r.left) {
        r.left = qm::addSat(r.left, -1);
        r.right = qm::addSat(r.right, 1);
    }
    if (r.bottom == r.top) {
        r.top = qm::addSat(r.top, -1);
        r.bottom = qm::addSat(r.bottom, 1);
    }
    // Only a polygon built from the current nodes in their own frame says
    // anything about them; one moved by a render or left from before a load
    // or a transform would drag the bounds somewhere else.
    qm::Rect pr;
    if (m_polygon && m_polygonCurrent && polygonExtents(*m_polygon, pr)) {
        ScaleRect(pr, kPixelsPerUnit);
        r.left = std::min(r.left, pr.left);
        r.top = std::min(r.top, pr.top);
        r.right = std::max(r.right, pr.right);
        r.bottom = std::max(r.bottom, pr.bottom);
    }
    r.left = qm::addSat(r.left, -kBoundsInflate);
    r.top = qm::addSat(r.top, -kBoundsInflate);
    r.right = qm::addSat(r.right, kBoundsInflate);
    r.bottom = qm::addSat(r.bottom, kBoundsInflate);
    m_rect = r;
    return r;
}

// The exact extent of anchors and controls, without margin or rounding, and without touching
// m_rect. As a Bezier curve stays within the hull of its control points, the drawn curves lie
// inside it too.
CRectF CCompoundShape::GetFloatBounds() const
{
    CRectF r;
    bool first = true;
    for (const auto& sp : m_subPaths) {
        if (!sp->m_nodes)
            continue;
        for (const CPathNode& n : *sp->m_nodes) {
            for (const CPointF* p : {&n.m_anchor, &n.m_inControl, &n.m_outControl}) {
                if (first) {
                    r.left = r.right = p->x;
                    r.top = r.bottom = p->y;
                    first = false;
                    continue;
                }
                r.left = std::min(r.left, p->x);
                r.right = std::max(r.right, p->x);
                r.top = std::min(r.top, p->y);
                r.bottom = std::max(r.bottom, p->y);
            }
        }
    }
    return r;
}

// Leaves m_rect as it was; GetBounds has to run before the rectangle fits the moved nodes.
void CCompoundShape::Transform(const CMatrix3& m)
{
    forEachNodePoint(m_subPaths, [&](CPointF& p) {
        CPointF q;
        m.Transform(p, q);
        p = q;
    });
    if (m_polygon)
        m_polygon->Transform(m);
    // The matrix is in pixels and the polygon in sixteenths: they part.
    m_polygonCurrent = false;
}

void CCompoundShape::Offset(float dx, float dy)
{
    CMatrix3 t;
    t.SetTranslation(CPointF(dx, dy));
    Transform(t);
}

void CCompoundShape::ApplyTrapezoidWarp(CPointF amounts)
{
    CTrapezoidWarp warp;
    // The warp is laid out over m_rect as it stands, so the rectangle must be refreshed by
    // GetBounds after earlier edits to the nodes.
    warp.Init(amounts.x, amounts.y, m_rect);
    forEachNodePoint(m_subPaths, [&](CPointF& p) { p = warp.Map(p); });
    if (m_polygon)
        m_polygon->WarpTrapezoid(warp);
    m_polygonCurrent = false;
}

// Takes ownership of the polygon; null stands for an empty one. Nodes come out in the polygon's
// own units, so the flag stays false: GetBounds would otherwise divide the polygon by 16 and mix
// the smaller box with the nodes.
void CCompoundShape::BuildFromOutlinePolygon(std::unique_ptr<COutlinePolygon> polygon)
{
    Clear();
    m_polygon = polygon ? std::move(polygon) : std::make_unique<COutlinePolygon>();
    m_polygonCurrent = false;
    for (int i = 0; i < m_polygon->GetContourCount(); ++i) {
        auto sp = std::make_unique<CSubPath>();
        // A contour without records has no nodes to give.
        if (!ContourToSubPath(m_polygon->GetContour(i), sp->EnsureNodes()))
            continue;
        m_subPaths.Add(std::move(sp));
    }
    m_polygon->GetBounds(&m_rect);
    GetBounds();
}

void CCompoundShape::BuildFromContours(const CContourList& list)
{
    auto polygon = std::make_unique<COutlinePolygon>();
    polygon->FromContourSet(list);
    BuildFromOutlinePolygon(std::move(polygon));
}

// Makes each sub-path a closed loop of 2n nodes that goes round once and then back over the same
// curves. Nodes 0, 1, 2 become 0, 1, 2, 0, 2, 1, including the edge between the last node and the
// first in both directions. The loop encloses no area, so a fill follows the line itself.
std::unique_ptr<CCompoundShape> CCompoundShape::MakeClosedOutline() const
{
    auto out = std::make_unique<CCompoundShape>();
    for (const auto& sp : m_subPaths) {
        auto copy = std::make_unique<CSubPath>();
        copy->m_closed = 1;
        copy->m_weight = sp->m_weight;
        CPathNodeArray& dst = copy->EnsureNodes();
        const int n = sp->GetNodeCount();
        if (n > 0) {
            const CPathNodeArray& src = *sp->m_nodes;
            dst.SetSize(2 * n);
            for (int i = 0; i < n; ++i)
                dst[i] = src[i];
            // The loop's last leg is the first curve reversed, so it arrives at node 0 through
            // that node's original out control.
            dst[0].m_inControl = src[0].m_outControl;
            dst[0].m_smooth = 0;
            // Node 0 again, as the turning point: the closing edge arrives through its in control
            // and leaves by the same one.
            CPathNode back = src[0];
            back.m_outControl = src[0].m_inControl;
            back.m_smooth = 0;
            dst[n] = back;
            for (int k = 1; k < n; ++k) {
                // On the way back a node is left the way it was entered, hence the swap. With n =
                // 3, k = 1 puts node 2 at index 4 and k = 2 puts node 1 at index 5.
                CPathNode r = src[n - k];
                std::swap(r.m_inControl, r.m_outControl);
                dst[n + k] = r;
            }
        }
        out->m_subPaths.Add(std::move(copy));
    }
    return out;
}

// Builds afresh on every call, discarding any shifted or warped polygon. The shape keeps
// ownership, and the returned pointer is good only until m_polygon is next replaced.
COutlinePolygon* CCompoundShape::BuildOutlinePolygon()
{
    m_polygon = std::make_unique<COutlinePolygon>();
    for (const auto& sp : m_subPaths)
        if (qm::ContourDataPtr c = SubPathToContour(*this, *sp))
            m_polygon->AddContour(std::move(c));
    m_polygon->RecomputeExtents();
    m_polygonCurrent = true;
    return m_polygon.get();
}

void CCompoundShape::RenderMask(CMaskBuffer& mask, int mode, float softness, float dx, float dy)
{
    if (m_subPaths.IsEmpty())
        return;
    const CSubPath& first = *m_subPaths[0];
    // The first sub-path decides for the whole shape. If it is open, half its weight is added to a
    // positive softness, or replaces one that is not: weight 1 with softness 2 gives 2.5, with
    // softness 0 gives 0.5.
    if (!first.m_closed)
        softness = softness > 0.0f ? first.m_weight / 2.0f + softness : first.m_weight / 2.0f;
    COutlinePolygon* poly = BuildOutlinePolygon();
    poly->SetBounds(mask.m_x, mask.m_y, qm::addSat(mask.m_x, mask.m_width), qm::addSat(mask.m_y, mask.m_height));
    // Shifts the polygon into the mask's frame by whole pixels plus half a pixel. With dx 3.7 and
    // mask x 10 this is 48 - 160 + 8 = -104, so a node at x = 20 (320 units) lands at 216, or 13.5
    // pixels. Doubles avoid integer overflow in the products.
    const double ox = double{kUnitsPerPixel} * qm::truncToInt(dx) - double{kUnitsPerPixel} * mask.m_x + kPixelCentre;
    const double oy = double{kUnitsPerPixel} * qm::truncToInt(dy) - double{kUnitsPerPixel} * mask.m_y + kPixelCentre;
    poly->Offset(static_cast<float>(ox), static_cast<float>(oy));
    // The polygon now sits in the mask's frame, and GetBounds must not take it for the nodes'
    // extent.
    m_polygonCurrent = false;
    poly->SetFillThreads(m_maskThreads);
    poly->FillMask(mask, mode, softness, 0.0f, 0.0f, 0);
}

void CCompoundShape::RenderStrokeMask(CMaskBuffer& mask, const int* mode, float softness, float dx, float dy)
{
    // Rendering goes through a temporary shape, so this shape's own polygon and flag stay as they
    // are. Its sub-paths are marked closed, so RenderMask adds no half weight to the softness.
    std::unique_ptr<CCompoundShape> outline = MakeClosedOutline();
    outline->SetMaskThreads(m_maskThreads);
    outline->RenderMask(mask, mode ? *mode : 0, softness, dx, dy);
}

// Averages several stroke renders, each one pixel less soft than the last. At 50 percent and
// softness 5, passes is 2.5, which makes three renders at softness 5, 4 and 3, each weighted by a
// third.
void CCompoundShape::RenderSoftStrokeMask(CMaskBuffer& mask, const int* mode, int percent, float softness, float dx,
                                          float dy)
{
    const float passes = static_cast<float>(percent) * softness * 0.01f;
    mask.Fill(0);
    // Written as a negation so that NaN returns as well; the mask has been cleared by then.
    if (!(passes > 0.0f))
        return;
    int count = 0;
    for (float rest = passes; rest > 0.0f && count < kMaxSoftStrokePasses; rest -= 1.0f)
        ++count;
    const float weight = 1.0f / static_cast<float>(count);
    CMaskBuffer work(mask.m_x, mask.m_y, qm::addSat(mask.m_x, mask.m_width), qm::addSat(mask.m_y, mask.m_height));
    float s = softness;
    for (int i = 0; i < count; ++i) {
        // The work mask is reused, and without clearing it a pass would start from the previous
        // one's coverage.
        work.Fill(0);
        std::unique_ptr<CCompoundShape> outline = MakeClosedOutline();
        outline->SetMaskThreads(m_maskThreads);
        outline->RenderMask(work, mode ? *mode : 0, s, dx, dy);
        mask.AddScaled(work, weight);
        s -= 1.0f;
    }
}

// Lists in each grid cell the segments within band of it, then leaves m_polygon placed in pixels
// from the grid's corner with its segment table built. Negative bands count as 0. Lists already in
// a grid of matching size are kept, and new entries go in front of them.
void CCompoundShape::RenderCoverageCells(SegmentCellGrid& grid, int band, float dx, float dy)
{
    band = std::max(band, 0);
    const qm::Rect g{grid.left, grid.top, grid.right, grid.bottom};
    const int gw = grid.Width(), gh = grid.Height();
    if (grid.heads.size() != static_cast<size_t>(gw) * static_cast<size_t>(gh))
        grid.heads.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), nullptr);

    CMatrix3 toPixels;
    toPixels.SetScale(CPointF(kPixelsPerUnit, kPixelsPerUnit));
    // The shift is made in sixteenths, before the polygon is scaled to pixels; the other way round
    // it would be 16 times too large. Each call rebuilds the polygon, as the previous placement
    // has moved and scaled it.
    auto place = [&](const qm::Rect& r) {
        COutlinePolygon* poly = BuildOutlinePolygon();
        poly->SetBounds(r.left, r.top, r.right, r.bottom);
        const double ox = double{kUnitsPerPixel} * qm::truncToInt(dx) - double{kUnitsPerPixel} * r.left;
        const double oy = double{kUnitsPerPixel} * qm::truncToInt(dy) - double{kUnitsPerPixel} * r.top;
        poly->Offset(static_cast<float>(ox), static_cast<float>(oy));
        poly->Transform(toPixels);
        m_polygonCurrent = false;
        return poly;
    };

    // Pieces just outside the grid but within the band still belong in its
    // edge cells: scan a grid grown by the band, keep the middle.
    const qm::Rect r{qm::addSat(g.left, -band), qm::addSat(g.top, -band), qm::addSat(g.right, band),
                     qm::addSat(g.bottom, band)};
    SegmentCellGrid wide;
    wide.Reset(r);
    place(r)->RasterizeSegmentCells(wide, band);
    for (int row = 0; row < gh; ++row) {
        for (int col = 0; col < gw; ++col) {
            // The wide grid starts band cells further left and up. With band 3 and a grid at 100
            // it starts at 97, so its column 3 is the grid's column 0.
            qm::SegmentCellEntry*& from = wide.Head(col + band, row + band);
            if (!from)
                continue;
            qm::SegmentCellEntry*& to = grid.Head(col, row);
            qm::SegmentCellEntry* tail = from;
            while (tail->next)
                tail = tail->next;
            // Hooks the cell's old list behind the new one, relinking entries instead of copying
            // them.
            tail->next = to;
            to = from;
            from = nullptr;
        }
    }
    // The moved entries still live in the wide grid's blocks. The pool must take those blocks
    // before the wide grid is freed, or the grid's lists would point at released memory.
    grid.pool.adopt(wide.pool);
    FreeCoverageCells(wide);

    // Both placements are built from the same nodes, so the contour and segment numbers stored in
    // the cells also fit this polygon.
    place(g)->BuildSegmentTable();
}

void CCompoundShape::DrawOutlines() const
{
    for (const auto& sp : m_subPaths) {
        if (sp->GetNodeCount() == 0)
            continue;
        CPathFrame frame;
        frame.SetClosed(sp->m_closed);
        frame.SetNodes(*sp->m_nodes);
        frame.Draw(nullptr, 0);
    }
}

// Stores the sub-path count, the sub-paths and then the transform, and reads them in the same
// order. Loading fills locals first, so an exception on the way leaves the shape unchanged.
void CCompoundShape::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar << static_cast<int32_t>(m_subPaths.GetSize());
        for (const auto& sp : m_subPaths)
            sp->Serialize(ar);
        m_transform.Serialize(ar);
        return;
    }
    const int32_t count = ar.readInt32();
    if (count < 0)
        throw qm::ArchiveError("compound shape record: negative sub-path count");
    // Checks the count against the remaining data before the loop starts: 1000 sub-paths need at
    // least 12000 bytes. The product is made in 64 bits so it cannot wrap.
    ar.requireAvailable(static_cast<uint64_t>(count) * kMinSubPathRecordBytes);
    CSubPathArray paths;
    for (int32_t i = 0; i < count; ++i) {
        auto sp = std::make_unique<CSubPath>();
        sp->Serialize(ar);
        paths.Add(std::move(sp));
    }
    CObjectTransform t;
    t.Serialize(ar);
    m_subPaths.Swap(paths);
    m_transform = t;
    // The polygon no longer matches the nodes until the next build.
    m_polygonCurrent = false;
}

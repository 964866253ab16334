/*
 * Stores outline contours as packed byte blocks and answers extent and edge-distance questions
 * about them. A block begins with its own size and a start point, followed by records that each
 * hold a type, a point count and the points. ContourBuilder gathers points and writes such a
 * block, and ContourRecordReader steps through one again. COutlinePolygon owns the blocks, edits
 * their coordinates in place, and caches row extents and overall bounds beside them. Distance
 * queries use a separate segment table, which has to be built from the blocks first.
 */
#include "geometry/raster/outline_polygon.h"

#include "geometry/geometry2d.h"
#include "geometry/matrix3.h"
#include "geometry/outline_warp.h"
#include "geometry/trapezoid_warp.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace qm {

// The block is raw memory longer than the struct, taken from ::operator new in
// allocContourDataUnfilled, so it goes back through the matching ::operator delete and no
// destructor runs.
void ContourDataDeleter::operator()(OutlineContourData* p) const
{
    ::operator delete(static_cast<void*>(p));
}

ContourDataPtr allocContourData(int32_t size)
{
    ContourDataPtr out = allocContourDataUnfilled(size);
    // Zeroing starts after the size field, which is already written. A header-only block therefore
    // has its start point at (0, 0).
    std::memset(reinterpret_cast<uint8_t*>(out.get()) + sizeof size, 0, static_cast<size_t>(out->size) - sizeof size);
    return out;
}

// Only the size field is set on return, so the caller has to fill the rest before anything reads
// it. Requests below the header size are raised to it, which keeps the start point readable in
// every block.
ContourDataPtr allocContourDataUnfilled(int32_t size)
{
    size = std::max(size, kContourHeaderSize);
    void* raw = ::operator new(static_cast<size_t>(size));
    std::memcpy(raw, &size, sizeof size);
    return ContourDataPtr(static_cast<OutlineContourData*>(raw));
}

ContourDataPtr copyContourData(const OutlineContourData& src)
{
    const int32_t size = std::max(src.size, kContourHeaderSize);
    ContourDataPtr out = allocContourData(size);
    std::memcpy(static_cast<void*>(out.get()), &src, static_cast<size_t>(size));
    return out;
}

CPointF ContourRecord::point(int i) const
{
    float xy[2];
    // memcpy is used because the records are packed bytes with no guarantee of float alignment.
    std::memcpy(xy, points + static_cast<size_t>(i) * kContourPointSize, sizeof xy);
    return CPointF(xy[0], xy[1]);
}

ContourRecordReader::ContourRecordReader(const OutlineContourData* data)
    : m_base(reinterpret_cast<const uint8_t*>(data)), m_size(data ? data->size : 0)
{}

// Yields the next record without copying its points: out.points aims into the block and is valid
// only while the block lives. Returns false at the end, or when a header or its points would run
// past the block's size, so a truncated last record is dropped whole.
bool ContourRecordReader::next(ContourRecord& out)
{
    if (m_offset + kContourRecordHeaderSize > m_size)
        return false;
    int16_t type;
    uint16_t count;
    std::memcpy(&type, m_base + m_offset, 2);
    std::memcpy(&count, m_base + m_offset + 2, 2);
    const int32_t bytes = kContourRecordHeaderSize + kContourPointSize * count;
    // Comparing with the bytes left, not adding to m_offset, keeps the sum from overflowing near
    // the int32 limit.
    if (bytes > m_size - m_offset)
        return false;
    out.type = type;
    out.count = count;
    out.points = m_base + m_offset + kContourRecordHeaderSize;
    m_offset += bytes;
    return true;
}

CPointF contourStart(const OutlineContourData& data)
{
    return CPointF(data.startX, data.startY);
}

ContourBuilder::ContourBuilder(const CPointF& start) : m_start(start) {}

ContourBuilder& ContourBuilder::lineTo(const CPointF& p)
{
    // Consecutive lines share one record until it holds 65535 points, the most a 16-bit count can
    // store; the next point opens a second line record.
    if (m_records.empty() || m_records.back().type != kOutlineLineRecord || m_records.back().points.size() >= 0xFFFF)
        m_records.push_back({kOutlineLineRecord, {}});
    m_records.back().points.push_back(p);
    return *this;
}

// Every call makes a record of its own, so two runs in a row stay separate and are never merged as
// lines are. An empty run adds nothing, which keeps the rule that each stored record has at least
// one point; close() relies on it when it takes points.back().
ContourBuilder& ContourBuilder::quadRun(const CPointF* points, int count)
{
    if (count > 0)
        m_records.push_back({kOutlineQuadRecord, std::vector<CPointF>(points, points + count)});
    return *this;
}

// Adds a line back to the start unless the last point already equals it exactly. With no records
// yet, the result is a single line record holding just the start.
ContourBuilder& ContourBuilder::close()
{
    if (m_records.empty() || !(m_records.back().points.back() == m_start))
        m_records.push_back({kOutlineLineRecord, {m_start}});
    return *this;
}

// Works in two passes, first summing the size and then writing the records in order behind the
// header. The builder is left unchanged, so it can build again or be extended.
ContourDataPtr ContourBuilder::build() const
{
    int32_t size = kContourHeaderSize;
    for (const Record& r : m_records)
        size += kContourRecordHeaderSize + kContourPointSize * static_cast<int32_t>(r.points.size());
    ContourDataPtr data = allocContourData(size);
    data->startX = m_start.x;
    data->startY = m_start.y;
    uint8_t* p = reinterpret_cast<uint8_t*>(data.get()) + kContourHeaderSize;
    for (const Record& r : m_records) {
        const uint16_t count = static_cast<uint16_t>(r.points.size());
        std::memcpy(p, &r.type, 2);
        std::memcpy(p + 2, &count, 2);
        p += kContourRecordHeaderSize;
        for (const CPointF& q : r.points) {
            const float xy[2] = {q.x, q.y};
            std::memcpy(p, xy, sizeof xy);
            p += kContourPointSize;
        }
    }
    return data;
}

namespace {

// Calls f(float* xy) for the start point and every record point of a block,
// through a scratch copy so that the block is never accessed through casts.
template <typename F> void forEachBlockPoint(OutlineContourData* data, F&& f)
{
    uint8_t* base = reinterpret_cast<uint8_t*>(data);
    auto visit = [&](uint8_t* at) {
        float xy[2];
        std::memcpy(xy, at, sizeof xy);
        f(xy);
        std::memcpy(at, xy, sizeof xy);
    };
    visit(base + 4);
    ContourRecordReader reader(data);
    ContourRecord rec;
    while (reader.next(rec)) {
        // Rebuilds a writable pointer from the reader's const one. Writing during the walk is fine
        // because f changes only coordinates, while the reader depends on the record headers.
        uint8_t* pts = base + (rec.points - base);
        for (int i = 0; i < rec.count; ++i)
            visit(pts + static_cast<size_t>(i) * kContourPointSize);
    }
}

// Calls f(x, y) for the start point and every record point of a block.
template <typename F> void forEachBlockPoint(const OutlineContourData* data, F&& f)
{
    const auto* base = reinterpret_cast<const uint8_t*>(data);
    auto visit = [&](const uint8_t* at) {
        float xy[2];
        std::memcpy(xy, at, sizeof xy);
        f(xy[0], xy[1]);
    };
    visit(base + 4);
    ContourRecordReader reader(data);
    ContourRecord rec;
    while (reader.next(rec))
        for (int i = 0; i < rec.count; ++i)
            visit(rec.points + static_cast<size_t>(i) * kContourPointSize);
}

} // namespace
} // namespace qm

// ---- COutlinePolygon ------------------------------------------------------------

COutlinePolygon::COutlinePolygon()
{
    // Builders set the bounds; starting from the empty sentinel keeps a
    // polygon that no builder touched from reporting garbage.
    SetBounds(qm::kEmptyBoundsLow, qm::kEmptyBoundsLow, qm::kEmptyBoundsHigh, qm::kEmptyBoundsHigh);
}

COutlinePolygon::~COutlinePolygon() = default;

std::unique_ptr<COutlinePolygon> COutlinePolygon::Clone() const
{
    auto copy = std::make_unique<COutlinePolygon>();
    copy->CopyFrom(*this);
    return copy;
}

// Deep copy: each contour gets its own block, and a missing one becomes a zeroed header-only
// block. The segment table is not copied, so a clone needs its own BuildSegmentTable.
void COutlinePolygon::CopyFrom(const COutlinePolygon& source)
{
    if (&source == this)
        return;
    m_orientation = source.m_orientation;
    m_bounds = source.m_bounds;
    m_decided = source.m_decided;
    m_contours.resize(source.m_contours.size());
    for (size_t i = 0; i < m_contours.size(); ++i) {
        const OutlineContour& s = source.m_contours[i];
        OutlineContour& d = m_contours[i];
        d.bottom = s.bottom;
        d.middle = s.middle;
        d.top = s.top;
        d.orientation = s.orientation;
        d.data = s.data ? qm::copyContourData(*s.data) : qm::allocContourData(qm::kContourHeaderSize);
    }
}

qm::Rect* COutlinePolygon::GetBounds(qm::Rect* out) const
{
    // One side still at its starting value is enough to count as empty, and the caller then gets a
    // default Rect instead of the sentinels.
    const bool empty = m_bounds.left == qm::kEmptyBoundsLow || m_bounds.top == qm::kEmptyBoundsLow ||
                       m_bounds.right == qm::kEmptyBoundsHigh || m_bounds.bottom == qm::kEmptyBoundsHigh;
    *out = empty ? qm::Rect{} : m_bounds;
    return out;
}

void COutlinePolygon::SetBounds(int left, int top, int right, int bottom)
{
    m_bounds = qm::Rect{left, top, right, bottom};
}

// Takes ownership of the block and widens the polygon's bounds by its points. A null block is
// stored as a header-only one, whose start at (0, 0) counts towards the bounds.
void COutlinePolygon::AddContour(qm::ContourDataPtr data)
{
    OutlineContour c;
    c.data = data ? std::move(data) : qm::allocContourData(qm::kContourHeaderSize);
    measureContour(c);
    // The sum is formed in 64 bits so that large rows cannot overflow. Rows 10 and 15 give 12.
    c.middle = static_cast<int32_t>((int64_t{c.top} + c.bottom) / 2);
    m_contours.push_back(std::move(c));
}

// For callers that already know the extent: the points are not measured, so the given values must
// enclose them, with x0, y0 as the low corner.
void COutlinePolygon::AddContour(qm::ContourDataPtr data, float x0, float y0, float x1, float y1)
{
    if (!data) {
        AddContour(nullptr);
        return;
    }
    OutlineContour c;
    c.data = std::move(data);
    setExtent(c, x0, y0, x1, y1);
    c.middle = static_cast<int32_t>((int64_t{c.top} + c.bottom) / 2);
    m_contours.push_back(std::move(c));
}

void COutlinePolygon::RemoveAllContours()
{
    m_contours.clear();
    FreeSegmentTable();
}

// The bounds must be reset first because measureContour only ever widens them; without that, an
// outline that shrank would keep its old bounds.
void COutlinePolygon::RecomputeExtents()
{
    SetBounds(qm::kEmptyBoundsLow, qm::kEmptyBoundsLow, qm::kEmptyBoundsHigh, qm::kEmptyBoundsHigh);
    for (OutlineContour& c : m_contours)
        measureContour(c);
}

void COutlinePolygon::measureContour(OutlineContour& c)
{
    c.bottom = qm::kEmptyBoundsHigh;
    c.top = qm::kEmptyBoundsLow;
    if (!c.data)
        return;
    // Rounding keeps the order of values, so the extremes are rounded once
    // they are known; a NaN rounds to 0 as 0 does.
    const float inf = std::numeric_limits<float>::infinity();
    float x0 = inf, x1 = -inf, y0 = inf, y1 = -inf;
    qm::forEachBlockPoint(static_cast<const OutlineContourData*>(c.data.get()), [&](float x, float y) {
        x = x == x ? x : 0.0f;
        y = y == y ? y : 0.0f;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    });
    setExtent(c, x0, y0, x1, y1);
}

void COutlinePolygon::setExtent(OutlineContour& c, float x0, float y0, float x1, float y1)
{
    c.top = qm::roundHalfAway(y0);
    c.bottom = qm::roundHalfAway(y1);
    m_bounds.left = std::min(m_bounds.left, qm::roundHalfAway(x0));
    m_bounds.right = std::max(m_bounds.right, qm::roundHalfAway(x1));
    m_bounds.top = std::min(m_bounds.top, c.top);
    m_bounds.bottom = std::max(m_bounds.bottom, c.bottom);
}

// Replaces each start, end and control point by its image, then measures everything again. Record
// types and counts stay the same, so a line remains straight between its mapped ends however the
// map bends in between.
template <typename F> void COutlinePolygon::mapPoints(F&& map)
{
    for (OutlineContour& c : m_contours) {
        if (!c.data)
            continue;
        qm::forEachBlockPoint(c.data.get(), [&](float* xy) {
            const CPointF q = map(CPointF(xy[0], xy[1]));
            xy[0] = q.x;
            xy[1] = q.y;
        });
    }
    RecomputeExtents();
}

void COutlinePolygon::Transform(const CMatrix3& m)
{
    mapPoints([&](const CPointF& p) {
        CPointF q;
        m.Transform(p, q);
        return q;
    });
}

void COutlinePolygon::WarpTrapezoid(const CTrapezoidWarp& warp)
{
    mapPoints([&](const CPointF& p) { return warp.Map(p); });
}

void COutlinePolygon::WarpPoints(const qm::OutlineWarp& warp)
{
    mapPoints([&](const CPointF& p) { return warp.MapPoint(p); });
}

void COutlinePolygon::Offset(float dx, float dy)
{
    if (dx == 0.0f && dy == 0.0f)
        return;
    // The points move by the fraction too, so the cached rows widen by one
    // on each side to stay a conservative range.
    const int d = qm::truncToInt(dy);
    for (OutlineContour& c : m_contours) {
        // With dy = 2.7, d is 2: rows 10 to 20 become 11 to 23, which encloses the true 12.7 to
        // 22.7. Each call widens the range again, until RecomputeExtents tightens it.
        c.bottom += d + 1;
        c.middle += d;
        c.top += d - 1;
        if (c.data)
            qm::forEachBlockPoint(c.data.get(), [&](float* xy) {
                xy[0] += dx;
                xy[1] += dy;
            });
    }
    const int ix = qm::truncToInt(dx);
    m_bounds.left += ix;
    m_bounds.right += ix;
    m_bounds.top += d;
    m_bounds.bottom += d;
}

// Reverses the direction of travel while keeping the start point. The contour must be closed, its
// last point repeating the start, because that last point is dropped and the start takes its
// place. Orientation fields are left alone.
void COutlinePolygon::ReverseContour(int index)
{
    if (index < 0 || index >= GetContourCount() || !m_contours[static_cast<size_t>(index)].data)
        return;
    OutlineContourData* data = m_contours[static_cast<size_t>(index)].data.get();
    struct Rec
    {
        int16_t type;
        int count;
    };
    // Everything is copied out before writing, since the new records overwrite the same bytes. The
    // point total and record count do not change, so the block fits exactly.
    std::vector<Rec> recs;
    std::vector<CPointF> pts;
    {
        qm::ContourRecordReader reader(data);
        qm::ContourRecord r;
        while (reader.next(r)) {
            recs.push_back({static_cast<int16_t>(r.type), r.count});
            for (int i = 0; i < r.count; ++i)
                pts.push_back(r.point(i));
        }
    }
    if (pts.empty())
        return;
    // The new chain: every point but the last, backwards, then the start.
    std::vector<CPointF> chain(pts.rbegin() + 1, pts.rend());
    chain.push_back(qm::contourStart(*data));

    uint8_t* p = reinterpret_cast<uint8_t*>(data) + qm::kContourHeaderSize;
    size_t next = 0;
    // Records are written last to first, each keeping its type and count. From start A, line B,
    // run (c, D), line A has the chain D, c, B, A and becomes line D, run (c, B), line A.
    for (auto it = recs.rbegin(); it != recs.rend(); ++it) {
        const uint16_t count = static_cast<uint16_t>(it->count);
        std::memcpy(p, &it->type, 2);
        std::memcpy(p + 2, &count, 2);
        p += qm::kContourRecordHeaderSize;
        for (int i = 0; i < it->count; ++i, ++next) {
            const float xy[2] = {chain[next].x, chain[next].y};
            std::memcpy(p, xy, sizeof xy);
            p += qm::kContourPointSize;
        }
    }
}

void COutlinePolygon::ReverseAllContours()
{
    for (int i = 0; i < GetContourCount(); ++i)
        ReverseContour(i);
}

// Only records the value on the polygon and its contours; the points keep their direction, which
// ReverseAllContours changes.
void COutlinePolygon::SetOrientation(int value)
{
    m_orientation = value;
    for (OutlineContour& c : m_contours)
        c.orientation = value;
}

// ---- Segment table --------------------------------------------------------------

void qm::contourSegments(const OutlineContour& contour, std::vector<OutlineSegment>& out)
{
    out.clear();
    if (!contour.data)
        return;
    qm::walkContourPieces(*contour.data, [&out](const qm::ContourPiece& p) {
        if (p.quadratic)
            out.push_back({2, p.from, p.control, p.end});
        else if (p.recordType != qm::kOutlineQuadRecord)
            out.push_back({1, p.from, p.end, CPointF(0.0f, 0.0f)});
        // A one-point quadratic run only moves the pen: it has no piece here.
    });
}

// Row i of the table belongs to contour i. The segments hold copies of the points, so build the
// table after moving, reversing or adding contours, and again after any later change.
void COutlinePolygon::BuildSegmentTable()
{
    FreeSegmentTable();
    m_segments.resize(m_contours.size());
    for (size_t ci = 0; ci < m_contours.size(); ++ci)
        qm::contourSegments(m_contours[ci], m_segments[ci]);
    m_hasSegments = true;
}

void COutlinePolygon::FreeSegmentTable()
{
    m_segments.clear();
    m_hasSegments = false;
}

// Returns -1 when the entry matches no segment, leaving nearest untouched, so test the sign before
// using either result. Type 1 segments use only p0 and p1; the rest are measured as quadratics
// with p1 as the control point.
float COutlinePolygon::DistanceToEdge(int x, int y, const qm::SegmentCellEntry& entry, CPointF& nearest) const
{
    // Cell lists are built from the table; a stale entry answers "none".
    if (!m_hasSegments || entry.contour < 0 || static_cast<size_t>(entry.contour) >= m_segments.size())
        return -1.0f;
    const std::vector<OutlineSegment>& segs = m_segments[static_cast<size_t>(entry.contour)];
    if (entry.segment < 0 || static_cast<size_t>(entry.segment) >= segs.size())
        return -1.0f;
    const OutlineSegment& s = segs[static_cast<size_t>(entry.segment)];
    const CPointF p(static_cast<float>(x), static_cast<float>(y));
    if (s.type == 1)
        return PointToSegmentDistance(p, s.p0, s.p1, nearest);
    return NearestPointOnQuadBezier(p, s.p0, s.p1, s.p2, nearest);
}

#include "geometry/shapes/glyph_outline.h"

#include "geometry/geometry2d.h"
#include "geometry/raster/outline_polygon.h"
#include "platform/font/font.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {
namespace {

constexpr float kFixedOne = 65536.0f;

CPointF fromFixed(const FixedPoint& p)
{
    // Font pixels, y down.
    return CPointF(static_cast<float>(p.x) / kFixedOne, -static_cast<float>(p.y) / kFixedOne);
}

// The point slots of a block written by writeBlock, in order: each point's
// byte offset and whether its record is a straight one.
class SlotWalker
{
public:
    explicit SlotWalker(const uint8_t* block) : m_block(block) {}

    struct Slot
    {
        size_t offset;
        bool line;
    };
    // Every record holds at least one point.
    Slot next()
    {
        if (m_left == 0) {
            int16_t type;
            uint16_t count;
            std::memcpy(&type, m_block + m_at, 2);
            std::memcpy(&count, m_block + m_at + 2, 2);
            m_line = type == kOutlineLineRecord;
            m_left = count;
            m_at += kContourRecordHeaderSize;
        }
        const Slot s{m_at, m_line};
        m_at += kContourPointSize;
        --m_left;
        return s;
    }

private:
    const uint8_t* m_block;
    size_t m_at = kContourHeaderSize;
    int m_left = 0;
    bool m_line = false;
};

CPointF pointAt(const uint8_t* block, size_t offset)
{
    float xy[2];
    std::memcpy(xy, block + offset, sizeof xy);
    return CPointF(xy[0], xy[1]);
}

// Swaps two neighbouring points where the piece before them crosses the
// piece after them; only between points of straight records. The points
// are read from the block as the walk goes, so that each test sees the
// swaps before it; n is the number of points.
void untwist(OutlineContourData& data, int n)
{
    if (n <= 3)
        return;
    auto* block = reinterpret_cast<uint8_t*>(&data);
    SlotWalker walker(block);
    SlotWalker::Slot first[3];
    for (SlotWalker::Slot& s : first)
        s = walker.next();
    // Slots of points i - 2, i - 1, i and i + 1 (modulo n).
    SlotWalker::Slot a = first[0], b = first[1], c = first[2], d = walker.next();
    const size_t lastOffset = static_cast<size_t>(data.size) - kContourPointSize;
    for (int i = 2; i <= n + 1; ++i) {
        if (a.line && c.line) {
            CPointF crossing;
            if (SegmentIntersection(pointAt(block, a.offset), pointAt(block, b.offset), pointAt(block, c.offset),
                                    pointAt(block, d.offset), crossing)) {
                uint8_t tmp[kContourPointSize];
                std::memcpy(tmp, block + b.offset, kContourPointSize);
                std::memmove(block + b.offset, block + c.offset, kContourPointSize);
                std::memcpy(block + c.offset, tmp, kContourPointSize);
                // The last point closes the contour: the start follows it.
                if (b.offset == lastOffset || c.offset == lastOffset) {
                    const CPointF last = pointAt(block, lastOffset);
                    data.startX = last.x;
                    data.startY = last.y;
                }
            }
        }
        if (i == n + 1)
            break;
        a = b;
        b = c;
        c = d;
        d = i + 2 < n ? walker.next() : first[i + 2 - n];
    }
}

// One contour's block: its records as they come (runs longer than a record
// holds cut into records of the same type), a straight record back to the
// start when the last point is not the start, then untwisted.
struct Extent
{
    float x0, y0, x1, y1;
    void add(const CPointF& p)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
};

// Whether a run of points holds two two apart, counting around the end,
// that both lie in straight records; records come in order with their sizes.
class LinePairs
{
public:
    void add(bool line, uint32_t count)
    {
        if (count == 0)
            return;
        if (line)
            m_found = m_found || count >= 3 || m_before2 || (count >= 2 && m_before1);
        for (uint32_t i = 0; i < std::min(count, 2u); ++i) {
            if (m_seen < 2)
                m_first[m_seen++] = line;
            m_before2 = m_before1;
            m_before1 = line;
        }
    }
    bool any() const { return m_found || (m_seen == 2 && ((m_before2 && m_first[0]) || (m_before1 && m_first[1]))); }

private:
    bool m_found = false;
    bool m_before1 = false, m_before2 = false;
    bool m_first[2] = {false, false};
    int m_seen = 0;
};

ContourDataPtr writeBlock(const NativeOutline& glyph, const NativeContourRun& run, Extent& extent)
{
    constexpr uint32_t kMaxRecordPoints = 0xFFFF;
    const NativeRecord* const records = glyph.records.data() + run.firstRecord;
    int32_t size = kContourHeaderSize;
    int points = 0;
    const FixedPoint* last = nullptr;
    for (uint32_t r = 0; r < run.recordCount; ++r) {
        const uint32_t count = records[r].count;
        if (count == 0)
            continue;
        const uint32_t cuts = (count + kMaxRecordPoints - 1) / kMaxRecordPoints;
        size += static_cast<int32_t>(cuts) * kContourRecordHeaderSize + kContourPointSize * static_cast<int32_t>(count);
        points += static_cast<int>(count);
        last = &glyph.points[records[r].first + count - 1];
    }
    // Compared as fixed values: the block closes exactly on its start.
    const bool closing = !last || !(*last == run.start);
    if (closing) {
        size += kContourRecordHeaderSize + kContourPointSize;
        ++points;
    }
    ContourDataPtr data = allocContourDataUnfilled(size);
    const CPointF start = fromFixed(run.start);
    data->startX = start.x;
    data->startY = start.y;
    // Untwisting swaps points and moves the start onto one: the extent stays.
    extent = {start.x, start.y, start.x, start.y};
    uint8_t* p = reinterpret_cast<uint8_t*>(data.get()) + kContourHeaderSize;
    auto header = [&p](int16_t type, uint16_t count) {
        std::memcpy(p, &type, 2);
        std::memcpy(p + 2, &count, 2);
        p += kContourRecordHeaderSize;
    };
    auto point = [&p, &extent](const CPointF& q) {
        extent.add(q);
        const float xy[2] = {q.x, q.y};
        std::memcpy(p, xy, sizeof xy);
        p += kContourPointSize;
    };
    // Untwisting looks at points two apart (around the end too) that both
    // lie in straight records: whether there are any, from the types of the
    // last two points and the first two.
    LinePairs pairs;
    for (uint32_t r = 0; r < run.recordCount; ++r) {
        const NativeRecord& rec = records[r];
        const int16_t type = rec.type == kNativeQSpline ? kOutlineQuadRecord : kOutlineLineRecord;
        pairs.add(type == kOutlineLineRecord, rec.count);
        const FixedPoint* from = glyph.points.data() + rec.first;
        for (uint32_t done = 0; done < rec.count;) {
            const uint32_t take = std::min(rec.count - done, kMaxRecordPoints);
            header(type, static_cast<uint16_t>(take));
            for (uint32_t i = 0; i < take; ++i)
                point(fromFixed(from[done + i]));
            done += take;
        }
    }
    if (closing) {
        header(kOutlineLineRecord, 1);
        point(start);
        pairs.add(true, 1);
    }
    if (pairs.any())
        untwist(*data, points);
    return data;
}

// The writer's steps are inlined into its loop: as calls they would keep its
// state in memory, reloaded after every byte store into the block.
#define QM_INLINE __attribute__((always_inline))

// Room for one contour's block while it is written, and for the slot of each
// of its points (the point's byte offset in the block, bit 0 set when its
// record is a straight one): on the stack for the contours of ordinary
// glyphs, in the heap past that.
class BlockScratch
{
public:
    uint8_t* bytes() { return m_bytes; }
    uint32_t* slots() { return m_slots; }
    // Makes room for a block of size bytes, keeping the first used ones
    // and their slots (a point takes at least kContourPointSize bytes).
    void reserve(size_t size, size_t used)
    {
        if (size <= m_capacity)
            return;
        const size_t capacity = std::max(size, 2 * m_capacity);
        std::vector<uint8_t> bytes(capacity);
        std::vector<uint32_t> slots(capacity / kContourPointSize);
        std::memcpy(bytes.data(), m_bytes, used);
        std::memcpy(slots.data(), m_slots, used / kContourPointSize * sizeof(uint32_t));
        m_heapBytes.swap(bytes);
        m_heapSlots.swap(slots);
        m_bytes = m_heapBytes.data();
        m_slots = m_heapSlots.data();
        m_capacity = capacity;
    }

private:
    static constexpr size_t kLocalBytes = 4096;
    alignas(8) uint8_t m_localBytes[kLocalBytes];
    uint32_t m_localSlots[kLocalBytes / kContourPointSize];
    std::vector<uint8_t> m_heapBytes;
    std::vector<uint32_t> m_heapSlots;
    uint8_t* m_bytes = m_localBytes;
    uint32_t* m_slots = m_localSlots;
    size_t m_capacity = kLocalBytes;
};

// The bytes that points take at most: each may start a record of its own.
size_t roomFor(int points)
{
    return static_cast<size_t>(points) * (kContourRecordHeaderSize + kContourPointSize);
}

// untwist's step at point i of a block written with slots (points i - 2
// to i + 1, the first three repeated after the last), where points i - 2
// and i lie in straight records.
void untwistStep(OutlineContourData& data, const uint32_t* slots, int i, uint32_t lastOffset)
{
    auto* block = reinterpret_cast<uint8_t*>(&data);
    const uint32_t a = slots[i - 2] & ~1u, b = slots[i - 1] & ~1u, c = slots[i] & ~1u, d = slots[i + 1] & ~1u;
    CPointF crossing;
    if (!SegmentIntersection(pointAt(block, a), pointAt(block, b), pointAt(block, c), pointAt(block, d), crossing))
        return;
    uint8_t tmp[kContourPointSize];
    std::memcpy(tmp, block + b, kContourPointSize);
    std::memmove(block + b, block + c, kContourPointSize);
    std::memcpy(block + c, tmp, kContourPointSize);
    // The last point closes the contour: the start follows it.
    if (b == lastOffset || c == lastOffset) {
        const CPointF last = pointAt(block, lastOffset);
        data.startX = last.x;
        data.startY = last.y;
    }
}

// untwist over the slots the writer noted, without walking the records;
// slots has room for three more after the n points. Returns the offset of
// the last point.
uint32_t repeatFirstSlots(uint32_t* slots, int n)
{
    // Around the end the first points follow the last.
    for (int k = 0; k < 3; ++k)
        slots[n + k] = slots[k];
    return slots[n - 1] & ~1u;
}

void untwistSlots(OutlineContourData& data, uint32_t* slots, int n)
{
    if (n <= 3)
        return;
    const uint32_t lastOffset = repeatFirstSlots(slots, n);
    for (int i = 2; i <= n + 1; ++i)
        if (slots[i - 2] & slots[i] & 1u)
            untwistStep(data, slots, i, lastOffset);
}

// The same for a contour of at most 64 points whose straight ones are the
// set bits of lines: only the steps at two straight points are taken, in
// the same order.
void untwistLines(OutlineContourData& data, uint32_t* slots, int n, uint64_t lines)
{
    if (n <= 3)
        return;
    const uint32_t lastOffset = repeatFirstSlots(slots, n);
    const uint64_t all = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    // Bit c: point c and the one two before it (around the end) are straight.
    const uint64_t pairs = lines & ((lines << 2) | (lines >> (n - 2))) & all;
    // Bit j: the step at i = j + 2 (2 to n + 1), so that ascending bits
    // keep the order.
    for (uint64_t steps = ((pairs >> 2) | (pairs << (n - 2))) & all; steps != 0; steps &= steps - 1)
        untwistStep(data, slots, std::countr_zero(steps) + 2, lastOffset);
}

// The engine's 26.6 coordinates as 16.16 fixed values, saturating.
struct SaturatedFixed
{
    static int32_t at(int64_t v) { return fixedFrom26_6(v); }
};

// Whether the outline is a plain one: quadratic (no point tagged cubic or
// worse), every coordinate a 16.16 value unsaturated (-2^21 <= v < 2^21 in
// 26.6), and too few points for a record to hold 0xFFFF.
bool plainOutline(const GlyphOutlineView& outline)
{
    if (outline.pointCount >= 0xFFFF - 1)
        return false;
    constexpr int64_t kHalfRange = int64_t{1} << 21;
    uint64_t spread = 0;
    unsigned tags = 0;
    for (int i = 0; i < outline.pointCount; ++i) {
        spread |= static_cast<uint64_t>(outline.x(i) + kHalfRange) | static_cast<uint64_t>(outline.y(i) + kHalfRange);
        tags |= outline.tags[i];
    }
    return spread < static_cast<uint64_t>(2 * kHalfRange) && (tags & kOutlineTagCubic) == 0;
}

// A plain outline's points as the blocks hold them, in font pixels with y
// down (the 16.16 value / 65536, y negated), and their running extent; x
// and y side by side in two lanes where SSE2 is at hand.
class PlainPoints
{
public:
    explicit PlainPoints(const unsigned char* points) : m_points(points) {}

#if defined(__SSE2__)
    using Point = __m128;

    Point at(int i) const
    {
        const __m128i v = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(m_points + static_cast<size_t>(i) * GlyphOutlineView::kPointStride));
        // The low halves of x and y as 16.16: a plain outline's 26.6 values
        // fit in 21 bits.
        const __m128i fixed = _mm_slli_epi32(_mm_shuffle_epi32(v, _MM_SHUFFLE(3, 2, 2, 0)), 10);
        return _mm_mul_ps(_mm_cvtepi32_ps(fixed), scale());
    }
    static Point fromFixed(int32_t x, int32_t y)
    {
        return _mm_mul_ps(_mm_cvtepi32_ps(_mm_setr_epi32(x, y, 0, 0)), scale());
    }
    static float x(Point p) { return _mm_cvtss_f32(p); }
    static float y(Point p) { return _mm_cvtss_f32(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1))); }
    void startExtent(Point p) { m_low = m_high = p; }
    // The point's eight bytes at out; the extent grows to hold it.
    void write(uint8_t* out, Point p)
    {
        m_low = _mm_min_ps(p, m_low);
        m_high = _mm_max_ps(p, m_high);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_castps_si128(p));
    }
    Extent extent() const { return {x(m_low), y(m_low), x(m_high), y(m_high)}; }

private:
    static __m128 scale() { return _mm_setr_ps(1.0f / kFixedOne, -1.0f / kFixedOne, 0.0f, 0.0f); }

    __m128 m_low = _mm_setzero_ps(), m_high = _mm_setzero_ps();
#else
    using Point = CPointF;

    Point at(int i) const
    {
        int64_t xy[2];
        std::memcpy(xy, m_points + static_cast<size_t>(i) * GlyphOutlineView::kPointStride, sizeof xy);
        return fromFixed(static_cast<int32_t>(xy[0] * 1024), static_cast<int32_t>(xy[1] * 1024));
    }
    static Point fromFixed(int32_t x, int32_t y) { return qm::fromFixed(FixedPoint{x, y}); }
    static float x(Point p) { return p.x; }
    static float y(Point p) { return p.y; }
    void startExtent(Point p) { m_extent = {p.x, p.y, p.x, p.y}; }
    void write(uint8_t* out, Point p)
    {
        m_extent.add(p);
        const float xy[2] = {p.x, p.y};
        std::memcpy(out, xy, sizeof xy);
    }
    Extent extent() const { return m_extent; }

private:
    Extent m_extent{};
#endif
    const unsigned char* m_points;
};

// Builds a polygon's contours from the engine's outline in one pass: each
// contour's records, points, start and extent are those that the outline's
// native records (NativeOutline::addOutline) give through
// glyphContoursToPolygon.
class OutlineViewWriter
{
public:
    explicit OutlineViewWriter(COutlinePolygon& polygon) : m_polygon(polygon) {}

    // The number of contours written.
    int write(const GlyphOutlineView& outline)
    {
        m_polygon.RemoveAllContours();
        m_polygon.SetBounds(kEmptyBoundsLow, kEmptyBoundsLow, kEmptyBoundsHigh, kEmptyBoundsHigh);
        m_polygon.ReserveContours(outline.contourCount);
        const bool plain = plainOutline(outline);
        int contours = 0;
        int first = 0;
        for (int c = 0; c < outline.contourCount; ++c) {
            const int last = outline.contourEnds[c];
            if (last - first + 1 > 0 && last < outline.pointCount) {
                Extent e;
                ContourDataPtr data =
                    plain ? plainContourBlock(outline, first, last, e) : contourBlock(outline, first, last, e);
                m_polygon.AddContour(std::move(data), e.x0, e.y0, e.x1, e.y1);
                ++contours;
            }
            first = last + 1;
        }
        return contours;
    }

private:
    // The contour from first to last. Straight runs and quadratic B-spline
    // runs (controls, then the on-curve end) become records, a cubic becomes
    // quadratic records of one piece each, and the contour closes on its
    // start. The writer's state lives in scalar locals, so that it stays in
    // registers across the block's byte stores.
    ContourDataPtr contourBlock(const GlyphOutlineView& outline, int first, int last, Extent& extent)
    {
        using Fixed = SaturatedFixed;
        const GlyphOutlineView view = outline;
        const int n = last - first + 1;
        auto at = [&](int k) QM_INLINE { return first + (k < n ? k : k - n); };
        auto fixedX = [&](int i) QM_INLINE { return Fixed::at(view.x(i)); };
        auto fixedY = [&](int i) QM_INLINE { return Fixed::at(view.y(i)); };
        // Start on the first on-curve point; a contour of control points only
        // starts between its last and first control.
        int s = -1;
        for (int k = 0; k < n && s < 0; ++k)
            if (view.tag(first + k) == kOutlineTagOn)
                s = k;
        int32_t startX, startY;
        int from, count;
        if (s >= 0) {
            startX = fixedX(first + s);
            startY = fixedY(first + s);
            from = s + 1;
            count = n - 1;
        } else {
            startX = static_cast<int32_t>((int64_t{fixedX(last)} + fixedX(first)) / 2);
            startY = static_cast<int32_t>((int64_t{fixedY(last)} + fixedY(first)) / 2);
            from = 0;
            count = n;
        }

        // Every point and the closing one can each take a record; a record
        // cut at 0xFFFF points fits in the room its points leave; untwisting
        // repeats three slots after the last.
        m_scratch.reserve(kContourHeaderSize + roomFor(n + 4), 0);
        uint8_t* block = m_scratch.bytes();
        uint32_t* slots = m_scratch.slots();
        size_t end = kContourHeaderSize;
        size_t recordAt = 0;
        uint32_t recordPoints = 0;
        int16_t type = 0;
        bool openSpline = false;
        int points = 0;
        int linePoints = 0;
        // The last on-curve point.
        int32_t curX = startX, curY = startY;
        const float startFx = static_cast<float>(startX) / kFixedOne, startFy = -static_cast<float>(startY) / kFixedOne;
        float x0 = startFx, y0 = startFy, x1 = startFx, y1 = startFy;

        auto startRecord = [&](int16_t t) QM_INLINE {
            if (recordPoints != 0) {
                const uint16_t c = static_cast<uint16_t>(recordPoints);
                std::memcpy(block + recordAt + 2, &c, 2);
                recordPoints = 0;
            }
            type = t;
            recordAt = end;
            std::memcpy(block + end, &t, 2);
            end += kContourRecordHeaderSize;
        };
        auto addPoint = [&](int32_t x, int32_t y) QM_INLINE {
            // A record holds at most 0xFFFF points: a longer run goes on in
            // a record of the same type.
            if (recordPoints == 0xFFFF)
                startRecord(type);
            // Font pixels, y down.
            const float fx = static_cast<float>(x) / kFixedOne, fy = -static_cast<float>(y) / kFixedOne;
            x0 = std::min(x0, fx);
            x1 = std::max(x1, fx);
            y0 = std::min(y0, fy);
            y1 = std::max(y1, fy);
            std::memcpy(block + end, &fx, sizeof fx);
            std::memcpy(block + end + sizeof fx, &fy, sizeof fy);
            const uint32_t line = type == kOutlineLineRecord ? 1u : 0u;
            slots[points++] = static_cast<uint32_t>(end) | line;
            linePoints += static_cast<int>(line);
            end += kContourPointSize;
            ++recordPoints;
        };
        auto control = [&](int32_t x, int32_t y) QM_INLINE {
            if (!openSpline)
                startRecord(kOutlineQuadRecord);
            addPoint(x, y);
            openSpline = true;
        };
        // Ends an open spline run on the point, or draws a straight piece to it.
        auto onCurve = [&](int32_t x, int32_t y) QM_INLINE {
            if (!openSpline && type != kOutlineLineRecord)
                startRecord(kOutlineLineRecord);
            addPoint(x, y);
            openSpline = false;
            curX = x;
            curY = y;
        };
        auto cubicTo = [&](FixedPoint c1, FixedPoint c2, FixedPoint to) QM_INLINE {
            // The pieces, and room of one record per point after them.
            m_scratch.reserve(end + roomFor(1 + 2 * kMaxQuadsPerCubic + n + 4), end);
            block = m_scratch.bytes();
            slots = m_scratch.slots();
            if (openSpline) // a malformed mix: end the spline run where the cubic starts
                onCurve(curX, curY);
            FixedPoint pieces[2 * kMaxQuadsPerCubic];
            const int pieceCount = cubicToQuadratics(FixedPoint{curX, curY}, c1, c2, to, pieces);
            // Each piece is its own record: its ends are not the midpoints
            // of neighbouring controls.
            for (int i = 0; i < pieceCount; ++i) {
                startRecord(kOutlineQuadRecord);
                addPoint(pieces[2 * i].x, pieces[2 * i].y);
                addPoint(pieces[2 * i + 1].x, pieces[2 * i + 1].y);
            }
            curX = to.x;
            curY = to.y;
        };

        int i = at(from);
        for (int k = 0; k < count; ++k, i = i == last ? first : i + 1) {
            const unsigned t = view.tag(i);
            if (t == kOutlineTagOn) {
                onCurve(fixedX(i), fixedY(i));
            } else if (t == kOutlineTagCubic && k + 1 < count && view.tag(at(from + k + 1)) == kOutlineTagCubic) {
                // Two cubic controls and the on-curve end (the start after the last point).
                const int j = at(from + k + 1);
                const FixedPoint to = k + 2 < count ? FixedPoint{fixedX(at(from + k + 2)), fixedY(at(from + k + 2))}
                                                    : FixedPoint{startX, startY};
                cubicTo(FixedPoint{fixedX(i), fixedY(i)}, FixedPoint{fixedX(j), fixedY(j)}, to);
                k += 2;
                i = at(from + k);
            } else {
                control(fixedX(i), fixedY(i));
            }
        }
        // Contours come out closed: the last point is the start point. (Then
        // the last point written is the start: an open spline or a straight
        // piece ends on it, or the last on-curve point, written last, is it.)
        if (openSpline || type == 0 || curX != startX || curY != startY)
            onCurve(startX, startY);
        const uint16_t lastCount = static_cast<uint16_t>(recordPoints);
        std::memcpy(block + recordAt + 2, &lastCount, 2);

        const int32_t size = static_cast<int32_t>(end);
        std::memcpy(block, &size, sizeof size);
        std::memcpy(block + 4, &startFx, sizeof startFx);
        std::memcpy(block + 8, &startFy, sizeof startFy);
        ContourDataPtr data = allocContourDataUnfilled(size);
        std::memcpy(static_cast<void*>(data.get()), block, end);
        // Untwisting looks at points two apart that both lie in straight records.
        if (linePoints >= 2)
            untwistSlots(*data, slots, points);
        extent = {x0, y0, x1, y1};
        return data;
    }

    // A plain outline's contour: the block contourBlock writes, by a loop
    // that makes no calls and keeps its state in registers. Plain tags are
    // on-curve points and quadratic controls only; the record count is
    // taken from the bytes written.
    ContourDataPtr plainContourBlock(const GlyphOutlineView& outline, int first, int last, Extent& extent)
    {
        const unsigned char* const pts = outline.points;
        const unsigned char* const tags = outline.tags;
        auto fixedX = [pts](int i) QM_INLINE {
            int64_t v;
            std::memcpy(&v, pts + static_cast<size_t>(i) * GlyphOutlineView::kPointStride, sizeof v);
            return static_cast<int32_t>(v * 1024);
        };
        auto fixedY = [pts](int i) QM_INLINE {
            int64_t v;
            std::memcpy(&v, pts + static_cast<size_t>(i) * GlyphOutlineView::kPointStride + sizeof v, sizeof v);
            return static_cast<int32_t>(v * 1024);
        };
        const int n = last - first + 1;
        int s = -1;
        for (int k = 0; k < n && s < 0; ++k)
            if (tags[first + k] & kOutlineTagOn)
                s = k;
        int32_t startX, startY;
        if (s >= 0) {
            startX = fixedX(first + s);
            startY = fixedY(first + s);
        } else {
            startX = static_cast<int32_t>((int64_t{fixedX(last)} + fixedX(first)) / 2);
            startY = static_cast<int32_t>((int64_t{fixedY(last)} + fixedY(first)) / 2);
        }

        m_scratch.reserve(kContourHeaderSize + roomFor(n + 4), 0);
        uint8_t* const block = m_scratch.bytes();
        uint32_t* const slots = m_scratch.slots();
        uint8_t* out = block + kContourHeaderSize;
        uint32_t* slot = slots;
        uint8_t* record = nullptr;
        // What the last point written was: none yet, in a straight record,
        // a control of an open spline run, or the end of a spline run.
        enum : int { kNothing, kInLine, kInSpline, kSplineEnded };
        int state = kNothing;
        // Bit k: point k is straight, for the first 64 points.
        uint64_t lines = 0, bit = 1;
        PlainPoints points(pts);
        const PlainPoints::Point start = PlainPoints::fromFixed(startX, startY);
        points.startExtent(start);

        auto startRecord = [&](int16_t type) QM_INLINE {
            if (record) {
                const uint16_t c = static_cast<uint16_t>((out - record - kContourRecordHeaderSize) / kContourPointSize);
                std::memcpy(record + 2, &c, 2);
            }
            record = out;
            std::memcpy(out, &type, 2);
            out += kContourRecordHeaderSize;
        };
        auto addPoint = [&](PlainPoints::Point p, uint32_t line) QM_INLINE {
            points.write(out, p);
            *slot++ = static_cast<uint32_t>(out - block) | line;
            out += kContourPointSize;
            lines |= line ? bit : 0;
            bit <<= 1;
        };
        auto onCurve = [&](PlainPoints::Point p) QM_INLINE {
            if (state == kInSpline) {
                addPoint(p, 0);
                state = kSplineEnded;
                return;
            }
            if (state != kInLine) {
                startRecord(kOutlineLineRecord);
                state = kInLine;
            }
            addPoint(p, 1);
        };
        auto walk = [&](int from, int to) QM_INLINE {
            for (int i = from; i <= to; ++i) {
                const PlainPoints::Point p = points.at(i);
                if (tags[i] & kOutlineTagOn) {
                    onCurve(p);
                } else {
                    if (state != kInSpline) {
                        startRecord(kOutlineQuadRecord);
                        state = kInSpline;
                    }
                    addPoint(p, 0);
                }
            }
        };
        // From the point after the start around to the one before it.
        int lastWalked = -1;
        if (s >= 0) {
            walk(first + s + 1, last);
            walk(first, first + s - 1);
            lastWalked = s >= 1 ? first + s - 1 : (s < n - 1 ? last : -1);
        } else {
            walk(first, last);
        }
        // Contours come out closed on the start. Outside an open spline run
        // the last point walked is the last on-curve point; when it is the
        // start no piece is added. Either way the last point written is then
        // the start.
        if (state == kInSpline || state == kNothing || fixedX(lastWalked) != startX || fixedY(lastWalked) != startY)
            onCurve(start);
        const uint16_t c = static_cast<uint16_t>((out - record - kContourRecordHeaderSize) / kContourPointSize);
        std::memcpy(record + 2, &c, 2);

        const int32_t size = static_cast<int32_t>(out - block);
        const float startXY[2] = {PlainPoints::x(start), PlainPoints::y(start)};
        std::memcpy(block, &size, sizeof size);
        std::memcpy(block + sizeof size, startXY, sizeof startXY);
        ContourDataPtr data = allocContourDataUnfilled(size);
        std::memcpy(static_cast<void*>(data.get()), block, static_cast<size_t>(size));
        const int written = static_cast<int>(slot - slots);
        if (written > 64)
            untwistSlots(*data, slots, written);
        else if (lines != 0)
            untwistLines(*data, slots, written, lines);
        extent = points.extent();
        return data;
    }

    COutlinePolygon& m_polygon;
    BlockScratch m_scratch;
};

// A character's outline into the polygon, with the widths of a glyph
// without points.
class PolygonOutlineReader final : public GlyphOutlineReader
{
public:
    explicit PolygonOutlineReader(COutlinePolygon& polygon) : m_writer(polygon) {}

    void read(const GlyphOutlineView& outline) override
    {
        cellIncX = outline.cellIncX;
        cellIncY = outline.cellIncY;
        if (outline.pointCount == 0) {
            blank = true;
            blankAdvance = outline.advanceX;
            return;
        }
        contours = m_writer.write(outline);
    }

    int cellIncX = 0;
    int cellIncY = 0;
    bool blank = false;
    double blankAdvance = 0.0;
    int contours = 0;

private:
    OutlineViewWriter m_writer;
};

} // namespace

void glyphContoursToPolygon(const NativeOutline& glyph, COutlinePolygon& polygon)
{
    polygon.RemoveAllContours();
    polygon.SetBounds(kEmptyBoundsLow, kEmptyBoundsLow, kEmptyBoundsHigh, kEmptyBoundsHigh);
    polygon.ReserveContours(static_cast<int>(glyph.contours.size()));
    for (const NativeContourRun& run : glyph.contours) {
        Extent e;
        ContourDataPtr data = writeBlock(glyph, run, e);
        polygon.AddContour(std::move(data), e.x0, e.y0, e.x1, e.y1);
    }
}

int glyphContoursToPolygon(const GlyphOutlineView& outline, COutlinePolygon& polygon)
{
    return OutlineViewWriter(polygon).write(outline);
}

void glyphContoursToPolygon(const std::vector<NativeContour>& contours, COutlinePolygon& polygon)
{
    NativeOutline glyph;
    for (const NativeContour& nc : contours)
        glyph.addContour(nc);
    glyphContoursToPolygon(glyph, polygon);
}

} // namespace qm

int32_t ToFixed(double v)
{
    const double f = std::trunc(v * 65536.0);
    if (!(f == f))
        return 0;
    if (f >= 2147483647.0)
        return INT32_MAX;
    if (f <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

void MakeGlyphMatrix(double m11, double m12, double m21, double m22, qm::FixedMatrix& out)
{
    out.eM11 = ToFixed(m11);
    out.eM12 = ToFixed(m12);
    out.eM21 = ToFixed(m21);
    out.eM22 = ToFixed(m22);
}

int BuildGlyphOutlines(COutlinePolygon& polygon, int character, CFont* font, int cell[4], int rotated)
{
    qm::FontFace* face = font ? font->GetFace() : nullptr;
    cell[qm::kCellLeft] = cell[qm::kCellTop] = cell[qm::kCellRight] = cell[qm::kCellBottom] = 0;
    if (!face || character < 0) {
        polygon.RemoveAllContours();
        polygon.SetBounds(0, 0, 0, 0);
        return 0;
    }
    const qm::FontMetrics& metrics = face->metrics();
    cell[qm::kCellTop] = -metrics.ascent;
    cell[qm::kCellBottom] = metrics.descent;

    qm::FixedMatrix matrix;
    if (rotated)
        MakeGlyphMatrix(0.0, -1.0, 1.0, 0.0, matrix);
    else
        MakeGlyphMatrix(1.0, 0.0, 0.0, 1.0, matrix);

    const char32_t ch = static_cast<char32_t>(character);
    qm::PolygonOutlineReader reader(polygon);
    const bool loaded = face->readGlyphOutline(ch, matrix, reader);
    if (loaded && reader.contours > 0) {
        qm::Rect bounds;
        polygon.GetBounds(&bounds);
        if (reader.cellIncX > 0) {
            cell[qm::kCellLeft] = bounds.left <= 0 ? -bounds.left : 0;
            cell[qm::kCellRight] = reader.cellIncX;
        } else {
            cell[qm::kCellLeft] = -metrics.descent;
            cell[qm::kCellRight] = metrics.ascent;
            cell[qm::kCellTop] = bounds.top <= 0 ? -bounds.top : 0;
            cell[qm::kCellBottom] = reader.cellIncY > 0 ? reader.cellIncY : metrics.descent;
        }
        return 1;
    }

    // No outline: the cell spans the character's widths. A stale outline
    // would not match the zero bounds, so the contours go too.
    // A blank glyph loaded upright has the widths abcWidths would load again.
    qm::AbcWidths abc;
    if (reader.blank && !rotated)
        abc.c = static_cast<float>(reader.blankAdvance);
    else
        face->abcWidths(ch, abc);
    if (abc.a > 0.0f) {
        cell[qm::kCellLeft] = 0;
        cell[qm::kCellRight] = qm::roundHalfAway(abc.a + abc.b + abc.c);
    } else {
        cell[qm::kCellLeft] = -qm::truncToInt(abc.a - 0.5f);
        cell[qm::kCellRight] = qm::roundHalfAway(abc.b + abc.c);
    }
    polygon.RemoveAllContours();
    polygon.SetBounds(0, 0, 0, 0);
    return 0;
}

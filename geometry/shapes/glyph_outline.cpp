#include "geometry/shapes/glyph_outline.h"

#include "geometry/geometry2d.h"
#include "geometry/raster/outline_polygon.h"
#include "platform/font/font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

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
    qm::NativeOutline& glyph = font->OutlineScratch();
    if (face->glyphOutline(ch, matrix, glyph)) {
        qm::glyphContoursToPolygon(glyph, polygon);
        qm::Rect bounds;
        polygon.GetBounds(&bounds);
        if (glyph.cellIncX > 0) {
            cell[qm::kCellLeft] = bounds.left <= 0 ? -bounds.left : 0;
            cell[qm::kCellRight] = glyph.cellIncX;
        } else {
            cell[qm::kCellLeft] = -metrics.descent;
            cell[qm::kCellRight] = metrics.ascent;
            cell[qm::kCellTop] = bounds.top <= 0 ? -bounds.top : 0;
            cell[qm::kCellBottom] = glyph.cellIncY > 0 ? glyph.cellIncY : metrics.descent;
        }
        return 1;
    }

    // No outline: the cell spans the character's widths. A stale outline
    // would not match the zero bounds, so the contours go too.
    // A blank glyph loaded upright has the widths abcWidths would load again.
    qm::AbcWidths abc;
    if (glyph.blank && !rotated)
        abc.c = static_cast<float>(glyph.blankAdvance);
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

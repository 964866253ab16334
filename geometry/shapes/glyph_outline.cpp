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

struct FlatContour
{
    CPointF start;
    // Every record point in order, its record's type beside it.
    std::vector<CPointF> points;
    std::vector<int16_t> types;
    // Record sizes in order.
    std::vector<std::pair<int16_t, uint16_t>> records;
};

// Swaps two neighbouring points where the piece before them crosses the
// piece after them; only between points of straight records.
void untwist(FlatContour& fc)
{
    const int n = static_cast<int>(fc.points.size());
    if (n <= 3)
        return;
    for (int i = 2; i <= n + 1; ++i) {
        const int a = (i - 2) % n, b = (i - 1) % n, c = i % n, d = (i + 1) % n;
        if (fc.types[static_cast<size_t>(a)] != kOutlineLineRecord ||
            fc.types[static_cast<size_t>(c)] != kOutlineLineRecord)
            continue;
        CPointF crossing;
        if (!SegmentIntersection(fc.points[static_cast<size_t>(a)], fc.points[static_cast<size_t>(b)],
                                 fc.points[static_cast<size_t>(c)], fc.points[static_cast<size_t>(d)], crossing))
            continue;
        std::swap(fc.points[static_cast<size_t>(b)], fc.points[static_cast<size_t>(c)]);
        // The last point closes the contour: the start follows it.
        if (b == n - 1 || c == n - 1)
            fc.start = fc.points[static_cast<size_t>(n - 1)];
    }
}

ContourDataPtr writeBlock(const FlatContour& fc)
{
    int32_t size = kContourHeaderSize;
    for (const auto& r : fc.records)
        size += kContourRecordHeaderSize + kContourPointSize * int32_t{r.second};
    ContourDataPtr data = allocContourData(size);
    data->startX = fc.start.x;
    data->startY = fc.start.y;
    uint8_t* p = reinterpret_cast<uint8_t*>(data.get()) + kContourHeaderSize;
    size_t next = 0;
    for (const auto& r : fc.records) {
        std::memcpy(p, &r.first, 2);
        std::memcpy(p + 2, &r.second, 2);
        p += kContourRecordHeaderSize;
        for (int i = 0; i < r.second; ++i, ++next) {
            const float xy[2] = {fc.points[next].x, fc.points[next].y};
            std::memcpy(p, xy, sizeof xy);
            p += kContourPointSize;
        }
    }
    return data;
}

} // namespace

void glyphContoursToPolygon(const std::vector<NativeContour>& contours, COutlinePolygon& polygon)
{
    polygon.RemoveAllContours();
    polygon.SetBounds(kEmptyBoundsLow, kEmptyBoundsLow, kEmptyBoundsHigh, kEmptyBoundsHigh);
    for (const NativeContour& nc : contours) {
        FlatContour fc;
        fc.start = fromFixed(nc.start);
        const FixedPoint* last = nullptr;
        for (const NativeCurve& curve : nc.curves) {
            // A record's count field holds 16 bits; longer runs are cut into
            // records of the same type (a spline run only at a record end).
            const int16_t type = curve.type == kNativeQSpline ? kOutlineQuadRecord : kOutlineLineRecord;
            size_t done = 0;
            while (done < curve.points.size()) {
                const size_t take = std::min<size_t>(curve.points.size() - done, 0xFFFF);
                fc.records.emplace_back(type, static_cast<uint16_t>(take));
                for (size_t i = 0; i < take; ++i) {
                    fc.points.push_back(fromFixed(curve.points[done + i]));
                    fc.types.push_back(type);
                }
                done += take;
            }
            if (!curve.points.empty())
                last = &curve.points.back();
        }
        // Compared as fixed values: the block closes exactly on its start.
        if (!last || !(*last == nc.start)) {
            fc.records.emplace_back(kOutlineLineRecord, uint16_t{1});
            fc.points.push_back(fc.start);
            fc.types.push_back(kOutlineLineRecord);
        }
        untwist(fc);
        polygon.AddContour(writeBlock(fc));
    }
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
    qm::NativeGlyph glyph;
    if (face->glyphOutline(ch, matrix, glyph)) {
        qm::glyphContoursToPolygon(glyph.contours, polygon);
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
    qm::AbcWidths abc;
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

// Conversions between outline polygons and the point form of figure text.

#include "geometry/contour_list.h"
#include "geometry/raster/outline_polygon.h"

#include <cstring>

namespace {

struct PointRun
{
    int16_t type;
    std::vector<CPointF> points;
};

// Records in the order FromContourSet writes them; false when the contour
// cannot be stored (no points, or a run longer than a record's count field).
bool groupIntoRecords(const CContour& contour, std::vector<PointRun>& runs)
{
    const int n = contour.GetSize();
    runs.clear();
    if (n == 0)
        return false;
    int i = 0;
    while (i < n) {
        const bool control = contour[i].IsControl();
        int j = i;
        while (j < n && contour[j].IsControl() == control)
            ++j;
        PointRun run{control ? qm::kOutlineQuadRecord : qm::kOutlineLineRecord, {}};
        for (int k = i; k < j; ++k)
            run.points.push_back(contour[k].m_point);
        if (control) {
            if (j < n) {
                // The run ends on the on-curve point after it.
                run.points.push_back(contour[j].m_point);
                ++j;
            } else {
                // A trailing control run would leave the block open: end it on
                // the contour's first on-curve point, or, for a contour of
                // control points only, between its last and first control
                // (where the implied on-curve point lies).
                int firstOn = -1;
                for (int k = 0; k < n && firstOn < 0; ++k)
                    if (!contour[k].IsControl())
                        firstOn = k;
                const CPointF a = contour[n - 1].m_point, b = contour[0].m_point;
                run.points.push_back(firstOn >= 0 ? contour[firstOn].m_point
                                                  : CPointF((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f));
            }
        }
        if (run.points.size() > 0xFFFF)
            return false;
        runs.push_back(std::move(run));
        i = j;
    }
    return true;
}

} // namespace

void COutlinePolygon::FromContourSet(const CContourList& list)
{
    SetBounds(qm::kEmptyBoundsLow, qm::kEmptyBoundsLow, qm::kEmptyBoundsHigh, qm::kEmptyBoundsHigh);
    RemoveAllContours();
    std::vector<PointRun> runs;
    for (int c = 0; c < list.GetSize(); ++c) {
        const CContour& contour = list[c];
        if (!groupIntoRecords(contour, runs))
            continue;
        // The block is sized from the point form alone; what the grouping
        // wrote must fill it exactly.
        const int records = CountContourRecords(contour);
        const int32_t closing = contour[contour.GetSize() - 1].IsControl() ? 1 : 0;
        const int32_t size = qm::kContourHeaderSize + qm::kContourRecordHeaderSize * records +
                             qm::kContourPointSize * (contour.GetSize() + closing);
        if (static_cast<int>(runs.size()) != records)
            continue;
        qm::ContourDataPtr data = qm::allocContourData(size);
        uint8_t* base = reinterpret_cast<uint8_t*>(data.get());
        int32_t offset = qm::kContourHeaderSize;
        bool fits = true;
        for (const PointRun& run : runs) {
            const uint16_t count = static_cast<uint16_t>(run.points.size());
            if (offset + qm::kContourRecordHeaderSize + qm::kContourPointSize * int32_t{count} > size) {
                fits = false;
                break;
            }
            std::memcpy(base + offset, &run.type, 2);
            std::memcpy(base + offset + 2, &count, 2);
            offset += qm::kContourRecordHeaderSize;
            for (const CPointF& p : run.points) {
                const float xy[2] = {p.x, p.y};
                std::memcpy(base + offset, xy, sizeof xy);
                offset += qm::kContourPointSize;
            }
        }
        if (!fits || offset != size)
            continue;
        // Closed on the last point.
        const CPointF start = runs.back().points.back();
        data->startX = start.x;
        data->startY = start.y;
        AddContour(std::move(data));
    }
}

void COutlinePolygon::ToContourSet(CContourList& out) const
{
    out.SetSize(GetContourCount());
    for (int c = 0; c < GetContourCount(); ++c) {
        CContour& contour = out[c];
        contour.RemoveAll();
        const OutlineContour& src = GetContour(c);
        if (!src.data)
            continue;
        qm::ContourRecordReader reader(src.data.get());
        qm::ContourRecord rec;
        while (reader.next(rec)) {
            const bool quad = rec.type == qm::kOutlineQuadRecord;
            for (int i = 0; i < rec.count; ++i)
                contour.Add(CContourPoint(0, quad && i + 1 < rec.count ? 1 : 0, rec.point(i)));
        }
    }
}

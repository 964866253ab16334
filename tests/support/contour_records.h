#pragma once
// Reads an outline contour's point block back as plain records, so tests
// can compare what a conversion wrote without walking the bytes themselves.

#include "geometry/raster/outline_polygon.h"

#include <vector>

namespace qm::test {

struct ContourRec
{
    int type;
    std::vector<CPointF> points;
};

inline std::vector<ContourRec> contourRecords(const OutlineContourData& data)
{
    std::vector<ContourRec> out;
    qm::ContourRecordReader reader(&data);
    qm::ContourRecord r;
    while (reader.next(r)) {
        ContourRec rec{r.type, {}};
        for (int i = 0; i < r.count; ++i)
            rec.points.push_back(r.point(i));
        out.push_back(rec);
    }
    return out;
}

inline std::vector<ContourRec> contourRecords(const OutlineContour& c)
{
    return contourRecords(*c.data);
}

} // namespace qm::test

/*
 * Stores and loads contour points through an archive, with loading reading into locals and
 * assigning members last so that a throw leaves the object unchanged, and counts the outline
 * records a contour yields.
 */
#include "geometry/contour_list.h"

#include "platform/archive.h"

void CContourPoint::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_selected);
        ar.writeInt32(m_offCurve);
        ar.writeFloat(m_point.x);
        ar.writeFloat(m_point.y);
        return;
    }
    ar.requireAvailable(qm::kContourPointRecordSize);
    const int32_t selected = ar.readInt32();
    const int32_t offCurve = ar.readInt32();
    const CPointF point = qm::readStoredPoint(ar, "contour point");
    m_selected = selected;
    m_offCurve = offCurve;
    m_point = point;
}

void CContour::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(GetSize());
        for (CContourPoint& p : m_points)
            p.Serialize(ar);
        return;
    }
    const int32_t count = ar.readInt32();
    if (count < 0)
        throw qm::ArchiveError("contour with a negative point count");
    // Checked before the vector is allocated, so a corrupt count cannot ask for a huge block;
    // widening to 64 bits keeps count * 16 from overflowing.
    ar.requireAvailable(static_cast<uint64_t>(count) * qm::kContourPointRecordSize);
    std::vector<CContourPoint> points(static_cast<size_t>(count));
    for (CContourPoint& p : points)
        p.Serialize(ar);
    m_points = std::move(points);
}

int CountContourRecords(const CContour& contour)
{
    const int n = contour.GetSize();
    if (n == 0)
        return 0;
    bool kind = contour[0].IsControl();
    int count = 1;
    // On, control, control, on, on gives 3: one straight record, one quadratic that takes in the
    // on-curve point 3, and one straight for point 4.
    for (int i = 1; i < n; ++i) {
        const bool control = contour[i].IsControl();
        if (!kind || control) {
            if (control != kind) {
                ++count;
                kind = control;
            }
        } else if (i != n - 1) {
            // The control run ends on point i; the next record starts after it.
            ++count;
            kind = contour[i + 1].IsControl();
        }
    }
    return count;
}

#pragma once
// The editable point form of glyph outlines ("Figure Text"): closed contours
// of points, each on the outline or an off-curve control point of a
// quadratic B-spline run.

#include "geometry/point_f.h"

#include <cstdint>
#include <vector>

namespace qm {
class Archive;

// Bytes of one point record: selected, off-curve, x, y.
constexpr uint64_t kContourPointRecordSize = 16;
} // namespace qm

class CContourPoint
{
public:
    CContourPoint() = default;
    CContourPoint(int32_t selected, int32_t offCurve, const CPointF& point)
        : m_selected(selected), m_offCurve(offCurve), m_point(point)
    {}
    CContourPoint(const CContourPoint&) = default;
    CContourPoint& operator=(const CContourPoint&) = default;

    bool IsControl() const { return m_offCurve != 0; }

    // Selected flag, off-curve flag (int32 each), x, y (float32 each).
    void Serialize(qm::Archive& ar);

    int32_t m_selected = 0;
    int32_t m_offCurve = 1;
    CPointF m_point{0.0f, 0.0f};
};

class CContour
{
public:
    int GetSize() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    CContourPoint& operator[](int i) { return m_points[static_cast<size_t>(i)]; }
    const CContourPoint& operator[](int i) const { return m_points[static_cast<size_t>(i)]; }
    void Add(const CContourPoint& p) { m_points.push_back(p); }
    void RemoveAll() { m_points.clear(); }

    // Point count (int32), then the points. A count the remaining bytes
    // cannot hold throws qm::ArchiveError and leaves the contour unchanged.
    void Serialize(qm::Archive& ar);

    std::vector<CContourPoint> m_points;
};

// Owns its contours; copies are deep.
class CContourList
{
public:
    int GetSize() const { return static_cast<int>(m_contours.size()); }
    void SetSize(int n) { m_contours.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    CContour& operator[](int i) { return m_contours[static_cast<size_t>(i)]; }
    const CContour& operator[](int i) const { return m_contours[static_cast<size_t>(i)]; }
    void Add(const CContour& c) { m_contours.push_back(c); }
    void RemoveAll() { m_contours.clear(); }

    std::vector<CContour> m_contours;
};

// The number of outline records COutlinePolygon::FromContourSet writes for
// the contour: a run of on-curve points is one straight record; a run of
// control points and the on-curve point after it is one quadratic record.
// 0 for a contour without points.
int CountContourRecords(const CContour& contour);

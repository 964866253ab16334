#pragma once
// Figure editing of glyph contours: the edit frame's working copy of a
// figure text's contours with the change callback and the selection frame,
// and the point operations the figure-edit tool performs on it (hit test,
// selection, insert, delete, switch between curve and line point, moves and
// frame transforms, drawing of the edit points).

#include "geometry/contour_list.h"
#include "geometry/interaction/transform_frame.h"
#include "geometry/matrix3.h"
#include "geometry/point_f.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <functional>

// Called with its stored value whenever the contours changed.
using ContourRecordCallback = std::function<void(int32_t)>;

namespace qm {
// What HitTestContourPoint found.
constexpr int kContourHitNothing = 0;
constexpr int kContourHitFrame = 1;
constexpr int kContourHitPoint = 2;

// A point index: contour x kContourPointIndexStride + point.
int MakeContourPointIndex(int contour, int point);
} // namespace qm

class CContourPath
{
public:
    CContourPath() = default;
    CContourPath(const CContourPath&) = default;
    CContourPath& operator=(const CContourPath&) = default;

    // Deep copies in and out.
    void SetContours(const CContourList& list) { m_contours = list; }
    void GetContours(CContourList& out) const { out = m_contours; }
    CContourList& Contours() { return m_contours; }
    const CContourList& Contours() const { return m_contours; }

    void SetRecordCallback(ContourRecordCallback callback, int32_t value);
    // Runs the change callback with its value (nothing without one).
    void NotifyChanged() const;

    // The selection frame around selected points, in canvas coordinates.
    CTransformFrame& GetFrame() { return m_frame; }
    const CTransformFrame& GetFrame() const { return m_frame; }
    bool IsFrameShown() const { return m_frameShown; }
    void ShowFrame(const CRectF& canvasRect);
    void HideFrame() { m_frameShown = false; }

    // The selection frame first (window coordinates through view; its
    // handle in out, -1 for its inside), then every point mapped through
    // toWindow (object to window), hit within 6 pixels (left and top edges
    // included): the first in contour order, its index in out.
    int HitTestContourPoint(qm::Point pt, int& out, const CMatrix3& toWindow, const CMatrix3& view) const;

    bool IsValidIndex(int index) const;
    void ClearSelection();
    void SelectPoint(int index);
    // Every point of the index's contour.
    void SelectContour(int index);
    // Every point whose position through objectMatrix lies in the canvas
    // rectangle (normalised first, edges included); then the callback.
    void SelectInRect(const CRectF& canvasRect, const CMatrix3& objectMatrix);
    int CountSelected() const;

    // A new on-curve point, not selected, halfway to the next point (the
    // first after the last), inserted after the index. Returns its index, or
    // -1 for an invalid index.
    int InsertAfter(int index);
    // Removes the point unless it is its contour's first or last (the
    // contour is closed on them). 1 when removed.
    int DeletePoint(int index);
    // Curve point to line point and back; never the last point, which
    // closes the contour on the curve. 1 when switched.
    int SwitchKind(int index);
    // Adds delta (object coordinates) to every selected point.
    void MoveSelected(const CPointF& delta);
    // Maps every selected point through m (a frame drag's step).
    void MapSelected(const CMatrix3& m);

    // With the GL seam, in window coordinates: the selection frame, every
    // point as a 7 x 7 square (filled when selected, outlined otherwise) in
    // opaque white, then each contour's outline.
    void DrawEditPoints(const CMatrix3& toWindow, const CMatrix3& view) const;

private:
    CContourPoint* pointAt(int index);

    CContourList m_contours;
    ContourRecordCallback m_callback;
    int32_t m_callbackValue = 0;
    CTransformFrame m_frame;
    bool m_frameShown = false;
};

// Stores both in the path.
void SetRecordCallback(CContourPath& path, ContourRecordCallback callback, int32_t value);
// In every contour of more than three points, deletes the selected points
// that are neither its first nor its last, while it keeps more than three.
void DeleteSelectedContourPoints(CContourPath& path);
// 1 when some contour of more than three points has a selected point that is
// neither its first nor its last.
int HasDeletableContourPoint(const CContourPath& path);

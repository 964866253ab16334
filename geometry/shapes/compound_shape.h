#pragma once
// The outline of every canvas object: Bezier sub-paths (closed contours or
// open strokes), the object's placement record and a cached outline polygon
// in sixteenths of a pixel from which every anti-aliased mask of the object
// is filled.

#include <algorithm>
#include "geometry/object_transform.h"
#include "geometry/point_f.h"
#include "geometry/raster/outline_polygon.h"
#include "geometry/sub_path.h"
#include "platform/int_geometry.h"

#include <memory>
#include <vector>

class CContourList;
class CMaskBuffer;
class CMatrix3;
class CPathFrame;
class wxDC;
struct SegmentCellGrid;

namespace qm {
class Archive;

// Growth step of the conversion's work list.
constexpr int kOutlineWorkListGrowBy = 3072;
// Work list entry types.
constexpr int32_t kWorkStart = -2;
constexpr int32_t kWorkLine = 1;
constexpr int32_t kWorkQuad = 2;

// One point of the cubic-to-quadratic conversion.
struct OutlineWorkEntry
{
    CPointF point;
    int32_t type;
};
using OutlineWorkList = std::vector<OutlineWorkEntry>;

} // namespace qm

class CCompoundShape
{
public:
    CCompoundShape();
    virtual ~CCompoundShape();
    CCompoundShape(const CCompoundShape&) = delete;
    CCompoundShape& operator=(const CCompoundShape&) = delete;

    // Always 1 (also in the art-text shape).
    virtual int GetShapeKind() const { return 1; }
    // Recomputes the stored rectangle from the nodes and returns it.
    virtual qm::Rect GetBounds();
    // Exact extents of all anchors and controls; shapes without nodes give
    // an empty rectangle at the origin.
    virtual CRectF GetFloatBounds() const;
    virtual qm::Rect GetRect() const { return m_rect; }
    virtual void Offset(float dx, float dy);

    // A deep copy of everything the shape holds: sub-paths, rectangle,
    // transform and the cached outline polygon (which for glyph outlines is
    // finer than the sub-paths it was made into). Shapes that add data
    // override it.
    virtual std::unique_ptr<CCompoundShape> Clone() const;

    void Clear();
    // Sub-paths (deep) and the rectangle; not the transform nor the polygon.
    void CopyFrom(const CCompoundShape& other);
    void AppendSubPaths(CSubPathArray& target) const;
    void AddPath(const CPathFrame& path, int closed);

    void Transform(const CMatrix3& m);
    void ApplyTrapezoidWarp(CPointF amounts);

    // Replaces the sub-paths by those of the polygon's contours; takes the
    // polygon as the cached outline. The contour-set front end of the glyph
    // code (BuildFromContours) hands its polygon here.
    void BuildFromOutlinePolygon(std::unique_ptr<COutlinePolygon> polygon);
    // The same from the point form of figure text: a new outline polygon
    // and one sub-path per contour.
    void BuildFromContours(const CContourList& list);

    // A new shape in which every sub-path runs forward and back again.
    std::unique_ptr<CCompoundShape> MakeClosedOutline() const;

    // The anti-aliased shape into the mask (additive; callers pass zeroed
    // masks). dx and dy move the shape by whole pixels.
    void RenderMask(CMaskBuffer& mask, int mode, float softness, float dx, float dy);
    void RenderStrokeMask(CMaskBuffer& mask, const int* mode, float softness, float dx, float dy);
    // Clears the mask, then averages passes of the doubled-back outline with
    // softness lowered by one per pass.
    void RenderSoftStrokeMask(CMaskBuffer& mask, const int* mode, int percent, float softness, float dx, float dy);
    // The mask fills above may split soft fills over this many threads
    // (the same bytes); 1 unless set.
    void SetMaskThreads(int threads) { m_maskThreads = std::max(threads, 1); }

    // The sub-paths as outline contours in sixteenths of a pixel; owned by
    // the shape.
    COutlinePolygon* BuildOutlinePolygon();
    COutlinePolygon* GetOutlinePolygon() const { return m_polygon.get(); }
    // Fills grid (placed by the caller) with the pieces within band pixels of
    // each cell, and leaves the cached polygon in pixels relative to the
    // grid with its segment table built for the distance queries.
    void RenderCoverageCells(SegmentCellGrid& grid, int band, float dx, float dy);

    // Every sub-path through a temporary path frame: through the GL seam,
    // or with a white pen into a device context (GUI library).
    void DrawOutlines() const;
    void DrawOutlines(wxDC* dc) const;

    // Sub-path count, each sub-path's record, then the transform record.
    // A failed load throws qm::ArchiveError and leaves the shape unchanged.
    void Serialize(qm::Archive& ar);

    CSubPathArray& GetSubPaths() { return m_subPaths; }
    const CSubPathArray& GetSubPaths() const { return m_subPaths; }
    CObjectTransform& GetTransform() { return m_transform; }
    void SetRect(const qm::Rect& r) { m_rect = r; }

protected:
    CSubPathArray m_subPaths;
    CObjectTransform m_transform;
    qm::Rect m_rect{0, 0, 1, 1};
    std::unique_ptr<COutlinePolygon> m_polygon;
    // Whether the cached polygon is the outline of the current nodes in
    // their own frame (not moved by a render, not rescaled, not stale).
    bool m_polygonCurrent = false;
    int m_maskThreads = 1;
};

// The contour of one sub-path in sixteenths of a pixel; open sub-paths
// retrace themselves back to the start. Null for a sub-path without nodes.
qm::ContourDataPtr SubPathToContour(CCompoundShape& shape, const CSubPath& path);
// The entries of one cubic (canvas pixels); returns the number of pieces.
int CubicToRecords(const CPointF q[4], qm::OutlineWorkList& work);
// Nodes of one outline contour, coordinates as they are. False (nothing
// written) for a contour without records.
bool ContourToSubPath(const OutlineContour& contour, CPathNodeArray& nodes);

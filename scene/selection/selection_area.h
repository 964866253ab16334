#pragma once
// The scene's selection area: closed polygons in canvas pixels, the 8-bit
// mask rasterised from them (hard or feathered), a transform frame for
// moving, turning and scaling them, and a backup of the previous area for
// reselecting and for the union with Shift. The selection tools set it, paint
// objects and filters read its mask, the canvas draws it as marching ants,
// and its record is the content of the "*.are" files.
//
// Polygons are closed implicitly. Holes are linked into their outer ring by
// a zero-width bridge (the form the polygon Booleans hand back), so the mask
// is filled with the even-odd rule over all polygons together; the outline
// shown on the canvas is their union, where outer rings and holes are
// separate again and no bridge shows.

#include "geometry/interaction/transform_frame.h"
#include "geometry/point_f.h"
#include "geometry/point_f_array.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_trace.h"
#include "geometry/raster/polygon_boolean.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class CMatrix3;

namespace qm {
class Archive;
class SelectionAreaHost;

// A list of point lists (each a closed polygon).
using PolygonArray = std::vector<CPointFArray>;

// What undo keeps of an area, and what a paint object's area waiting aside
// is: its polygons, whether it is in force and the area kept for
// reselecting.
struct AreaSnapshot
{
    PolygonArray polygons;
    int32_t active = 0;
    PolygonArray backup;

    // Polygons, the flag of an area in force, or dropped polygons to
    // reselect.
    bool holdsAnything() const { return !polygons.empty() || active || !backup.empty(); }
};

// The feather width as the area uses it: 0 ... 32.
int clampFeatherWidth(int width);

// The area's record: int32 polygon count, then per polygon an int32 point
// count and that many (x, y) float32 pairs.
void writeAreaPolygons(Archive& ar, const PolygonArray& polygons);
// Reads that record. Every count is checked against the bytes left before
// anything is allocated; a negative or impossible count or a coordinate that
// is not a finite number within reach of a picture throws ArchiveError with a
// sentence saying what is wrong.
PolygonArray readAreaPolygons(Archive& ar);
// Coordinates of a stored area lie within +-this (thirty times the largest
// picture side); beyond it a record is taken to be damaged.
constexpr float kMaxAreaCoordinate = 1.0e6f;

} // namespace qm

// Normalised: left and top the smaller, right and bottom the larger coordinates.
void RectFromPoints(qm::Rect& out, qm::Point a, qm::Point b);
// Polygons to records of the polygon Booleans, same point order; polygons
// without points are dropped.
qm::PolygonList PolygonsToPaths(const qm::PolygonArray& polygons);
// The same with each polygon's points in reverse order.
qm::PolygonList PolygonsToPathsReversed(const qm::PolygonArray& polygons);

class CSelectionArea
{
public:
    // Empty, inactive, no mask; the frame has 6 x 6 handles and its outline
    // hidden. The host must outlive the area.
    explicit CSelectionArea(qm::SelectionAreaHost& host);
    ~CSelectionArea();
    CSelectionArea(const CSelectionArea&) = delete;
    CSelectionArea& operator=(const CSelectionArea&) = delete;

    // --- setting the area ------------------------------------------------
    // Each makes the area active, drops the mask and the current polygons,
    // takes the one new polygon (window pixels mapped to canvas pixels, see
    // ScreenToCanvas), appends copies of the backup polygons and clears the
    // open flag. The mask is rebuilt later (Rebuild or GetMask).
    void SetFromRect(const qm::Rect& screenRect);
    // The ellipse inscribed in the rectangle, flattened.
    void SetFromEllipse(const qm::Rect& screenRect);
    void SetPolygon(const CPointFArray& screenPoints);
    void SetFromPoints(std::span<const qm::Point> screenPoints);
    // Canvas pixels, no view mapping: each outline shifted by offset, then the
    // first outline minus all the others (the region with its holes cut out).
    void SetFromOutlines(const std::vector<qm::IntPolygon>& outlines, const CPointF& offset);
    // The same with each outline point mapped into canvas pixels (a turned
    // or scaled paint object's pixels).
    void SetFromOutlines(const std::vector<qm::IntPolygon>& outlines, const CMatrix3& map);
    // Canvas pixels, no view mapping: copies of the polygons.
    void SetFromPathArray(const qm::PolygonArray& polygons);

    // With Shift held and a backup, the current polygons become their union
    // with the backup.
    void CombineWithBackup();
    // The picture's rectangle minus the area; the area is active afterwards
    // and its mask rebuilt.
    void InvertArea();
    // Drops the area and keeps it as the backup; the host announces it.
    void SelectNone();
    int CanSelectNone() const;
    // Brings the backup back as the area; the host announces it.
    void Reselect();
    int CanReselect() const;

    // The backup becomes a copy of the current polygons (only emptied while
    // the open flag is set).
    void SaveBackup();
    void ClearBackup();
    void AppendBackupPolygons();
    // out := a copy of the current polygons.
    void CopyPolygons(qm::PolygonArray& out) const;
    // The current polygons become one copy of each record's points.
    void SetPolygonsFromPaths(const qm::PolygonList& paths);
    static void FreePolygonList(qm::PolygonList& list) { list.clear(); }
    static void FreePolygonArray(qm::PolygonArray& array) { array.clear(); }

    // --- the mask ------------------------------------------------------------
    // Rasterises the mask from the polygons with the host's feather width:
    // width 0 a hard even-odd fill over the polygons' bounds, 1 an
    // anti-aliased fill, 2 ... 32 an anti-aliased fill grown and blurred by
    // that radius. With snap and width 0 the polygons' own points are
    // truncated to whole pixels too. 0 (the mask left as it was) without
    // polygons, else 1.
    int Rebuild(int snap);
    // The mask, rebuilt first when it is missing or its polygons moved; null
    // without polygons (callers then treat everything as selected).
    CMaskBuffer* GetMask();
    // Drops the mask and the current polygons.
    void FreeMask();
    // Counts the masks made: a copy of the mask taken under one number is
    // out of date once the number has moved on.
    uint64_t GetMaskSerial() const { return m_maskSerial; }
    // True without polygons or without a mask.
    bool IsEmpty() const;

    // --- moving -------------------------------------------------------------
    // Maps every current point from window to canvas pixels; with feather
    // width 0 the results are truncated to whole pixels.
    void ScreenToCanvas();
    // Adds the vector to every current and cached point.
    void Offset(const CPointF& v);
    // Moves every current and cached point by the canvas distance between
    // two window points and drops the mask.
    void ScreenDragFrame(qm::Point from, qm::Point to);
    // Maps every current and cached point through the frame's last step.
    void ApplyFrameTransform();
    // The frame becomes the upright float bounds of the current points.
    void FitFrameToPolygons();

    // --- hit tests -------------------------------------------------------------
    // 1 with the handle (0-3 corners, 4 rotation, 5-8 edge middles) or with
    // -1 inside the frame; 0 (handle -1) elsewhere. Window pixels.
    int HitTestHandles(qm::Point screen, int& handle) const;
    // 1 when the mask byte under the window point is above 100.
    int HitTest(qm::Point screen);
    // Integer bounds of all current points (each coordinate truncated toward
    // zero), widened by 2 on every side; canvas pixels. Empty without points.
    qm::Rect GetScreenBounds() const;

    // --- drawing (selection_area_draw.cpp, through the GL seam) -------------
    // The outline as marching ants over the rendered canvas (window pixels,
    // through the GL seam): the cached union of the polygons under the
    // canvas view, dashed white and black moving with the phase, or one
    // inverting line without dash; the frame and its handles first while
    // the frame is shown. Each call advances the phase while the outline is
    // animated.
    void Draw(int dash);
    // One step of the animation: redraws the canvas while the outline is
    // animated and the area is not empty, unless rendering goes off screen.
    void OnOutlineTimer();
    void SetHoverOutline(int on) { m_hover = on; }
    int GetHoverOutline() const { return m_hover; }
    // Brings the cached union up to date with the current polygons: kept
    // while no point moved by more than 0.002, else recomputed.
    void RefreshOutlineCache();

    // --- record --------------------------------------------------------------
    // Storing writes the current polygons whether or not the area is active.
    // Loading reads the whole record first: a damaged one throws
    // qm::ArchiveError and leaves the area as it was; a sound one makes the
    // area active, replaces its polygons and rebuilds the mask.
    void Serialize(qm::Archive& ar);
    void Store(qm::Archive& ar) const;
    // The commit step of loading: active, mask and polygons replaced, mask
    // rebuilt without snapping.
    void SetLoadedPolygons(qm::PolygonArray polygons);
    // What an undo snapshot gives back: the polygons (mask rebuilt), whether
    // the area is in force and the dropped area kept for reselecting.
    void RestoreSnapshot(qm::PolygonArray polygons, int active, qm::PolygonArray backup);
    void RestoreSnapshot(qm::AreaSnapshot snapshot)
    {
        RestoreSnapshot(std::move(snapshot.polygons), snapshot.active, std::move(snapshot.backup));
    }
    // The snapshot RestoreSnapshot takes.
    qm::AreaSnapshot Snapshot() const { return {m_polygons, m_active, m_backup}; }

    // --- state ------------------------------------------------------------------
    const qm::PolygonArray& GetPolygons() const { return m_polygons; }
    const qm::PolygonArray& GetBackupPolygons() const { return m_backup; }
    const qm::PolygonList& GetOutlineCache() const { return m_outlineCache; }
    int IsActive() const { return m_active; }
    // While set, the polygons are drawn as open lines and SaveBackup keeps nothing.
    void SetOpenFlag(int on) { m_open = on; }
    int GetOpenFlag() const { return m_open; }
    void ShowFrame(int on) { m_frameShown = on; }
    int IsFrameShown() const { return m_frameShown; }
    CTransformFrame& GetFrame() { return m_frame; }
    const CTransformFrame& GetFrame() const { return m_frame; }
    // (mask x, mask y) after the last rebuild.
    CPointF GetMaskOrigin() const { return m_maskOrigin; }
    int GetAntsPhase() const { return m_antsPhase; }
    // The feather width the area works with now (the host's, clamped).
    int GetFeatherWidth() const;

private:
    void setFromMappedOutlines(const std::vector<qm::IntPolygon>& outlines,
                               const std::function<CPointF(const CPointF&)>& map);
    void beginSet();
    void endSet();
    // After the points changed in place: the mask no longer matches them.
    void pointsMoved();
    // After the polygon list was replaced.
    void polygonsReplaced();
    void addToCached(const CPointF& v);
    template <class Map> void mapAllPoints(Map&& map);
    bool cacheMatchesPolygons() const;

    qm::SelectionAreaHost& m_host;
    qm::PolygonArray m_polygons;
    qm::PolygonArray m_backup;
    std::unique_ptr<CMaskBuffer> m_mask;
    // The mask exists but its polygons moved since it was made; it counts as
    // present (the area is not empty) and is rebuilt when asked for.
    bool m_maskStale = false;
    uint64_t m_maskSerial = 0;
    int32_t m_open = 0;
    int32_t m_antsPhase = 0;
    CPointF m_maskOrigin{0.0f, 0.0f};
    CTransformFrame m_frame;
    int32_t m_frameShown = 0;
    qm::PolygonList m_outlineCache;
    qm::PolygonList m_outlineSource;
    int32_t m_active = 0;
    // Animates the outline: each Draw advances the phase.
    int32_t m_hover = 0;
    // Reused by Draw for the points of one ring.
    CPointFArray m_drawPoints;
};

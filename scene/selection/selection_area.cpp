/*
 * Keeps the selected region as polygons in canvas coordinates and derives a byte mask and a cached
 * outline from them. The set methods run beginSet, fill m_polygons and finish with endSet; they
 * leave no mask, and GetMask builds one through Rebuild when it is asked for. Changes to the
 * points mark an existing mask stale or drop it, while the outline cache finds out by comparing
 * itself with the polygons. Loading and restoring go through SetLoadedPolygons, which builds the
 * mask at once. The host supplies the view matrices, canvas size, feather width and Shift key.
 */
#include "scene/selection/selection_area.h"

#include "geometry/geometry2d.h"
#include "geometry/interaction/ellipse_arc_approx.h"
#include "geometry/matrix3.h"
#include "geometry/raster/blur.h"
#include "geometry/scene_form.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "platform/image_limits.h"
#include "scene/selection/selection_area_host.h"
#include "scene/selection/selection_ids.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace {

// CCompoundShape::GetBounds widens the points' bounds by this much.
constexpr int kShapeBoundsInflate = 2;
// GetScreenBounds widens the truncated bounds by this much.
constexpr int kScreenBoundsInflate = 2;
// The anti-aliased fill's mode with exact edges (no added softness).
constexpr int kExactEdges = 1;
// Bytes a polygon and a point take in the record.
constexpr uint64_t kPolygonHeaderBytes = 4;
// An x and a y float. readAreaPolygons uses both sizes to check a count against the bytes left
// before it allocates for it.
constexpr uint64_t kPointBytes = 8;
// When a mask over the whole area would be too large, it covers the picture
// and this margin around it: more than the Gaussian's reach, so every pixel
// of the picture still gets the value the whole mask would give it.
constexpr int kMaskLimitMargin = 2 * kMaxGaussianRadius + 4;

// Truncation is toward zero, not down: (2.7, -2.7) becomes (2, -2).
CPointF truncated(const CPointF& p)
{
    return CPointF(static_cast<float>(qm::truncToInt(p.x)), static_cast<float>(qm::truncToInt(p.y)));
}

CPointFArray toArray(const std::vector<CPointF>& points)
{
    CPointFArray out;
    out.SetSize(static_cast<int>(points.size()));
    std::copy(points.begin(), points.end(), out.begin());
    return out;
}

std::vector<CPointF> toVector(const CPointFArray& points)
{
    return std::vector<CPointF>(points.begin(), points.end());
}

// Integer bounds with every coordinate truncated toward zero; false without points.
bool truncatedBounds(const qm::PolygonArray& polygons, qm::Rect& out)
{
    // first stays true until a point has been included, so an array of empty polygons counts as
    // having no bounds.
    bool first = true;
    for (const CPointFArray& polygon : polygons)
        for (const CPointF& p : polygon)
            qm::includePoint(out, first, qm::truncToInt(p.x), qm::truncToInt(p.y));
    return !first;
}

// The sum is taken in 64 bits and held at the int32 limits, so widening a rectangle at INT32_MAX
// cannot wrap to a negative edge.
int32_t addClamped(int32_t v, int64_t d)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN, INT32_MAX));
}

// A negative d shrinks the rectangle; Rebuild uses that to undo the shape's widening.
qm::Rect inflated(const qm::Rect& r, int d)
{
    return qm::Rect{addClamped(r.left, -d), addClamped(r.top, -d), addClamped(r.right, d), addClamped(r.bottom, d)};
}

// Sides are 64-bit because an int32 rectangle can be wider than INT32_MAX; an inverted one counts
// as 0. The side limits are tested before the product, so w * h cannot overflow.
bool maskFits(const qm::Rect& r)
{
    const int64_t w = std::max<int64_t>(0, int64_t{r.right} - r.left);
    const int64_t h = std::max<int64_t>(0, int64_t{r.bottom} - r.top);
    return w <= qm::kMaxImageSide && h <= qm::kMaxImageSide && w * h <= qm::kMaxImagePixels;
}

qm::Rect clipped(const qm::Rect& r, const qm::Rect& limit)
{
    qm::Rect out{std::max(r.left, limit.left), std::max(r.top, limit.top), std::min(r.right, limit.right),
                 std::min(r.bottom, limit.bottom)};
    out.right = std::max(out.right, out.left);
    out.bottom = std::max(out.bottom, out.top);
    return out;
}

std::unique_ptr<CMaskBuffer> maskOver(const qm::Rect& r)
{
    return std::make_unique<CMaskBuffer>(r.left, r.top, r.right, r.bottom);
}

// One closed sub-path per polygon with points; every node is a corner-free
// point whose controls sit on its anchor, so the shape is the polygon.
void buildShape(qm::PolygonArray& polygons, int feather, int snap, CCompoundShape& shape)
{
    for (CPointFArray& polygon : polygons) {
        if (polygon.IsEmpty())
            continue;
        auto path = std::make_unique<CSubPath>();
        path->m_closed = 1;
        CPathNodeArray& nodes = path->EnsureNodes();
        nodes.SetSize(polygon.GetSize());
        for (int i = 0; i < polygon.GetSize(); ++i) {
            CPointF p = polygon[i];
            // Without feather the path runs on whole coordinates. Only with snap is the truncated
            // point also written back to the caller's polygon; with a feather, snap has no effect.
            if (feather == 0) {
                p = truncated(p);
                if (snap)
                    polygon[i] = p;
            }
            nodes[i] = CPathNode{p, p, p, 1, 0};
        }
        shape.GetSubPaths().Add(std::move(path));
    }
}

std::string counted(uint64_t n, const std::string& noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string polygonName(int32_t index, int32_t count)
{
    return "polygon " + std::to_string(index + 1) + " of " + std::to_string(count);
}

int32_t readCount(qm::Archive& ar, const std::string& what)
{
    // Checked here so that the error can say which count is missing.
    if (ar.remaining() < kPolygonHeaderBytes)
        throw qm::ArchiveError("the record ends before " + what);
    return ar.readInt32();
}

} // namespace

namespace qm {

int clampFeatherWidth(int width)
{
    return std::clamp(width, 0, kMaxFeatherWidth);
}

// The layout is the polygon count, then for each polygon its point count and its x, y pairs. One
// triangle takes 4 + 4 + 3 * 8 = 32 bytes.
void writeAreaPolygons(Archive& ar, const PolygonArray& polygons)
{
    ar.writeInt32(static_cast<int32_t>(polygons.size()));
    for (const CPointFArray& polygon : polygons) {
        ar.writeInt32(polygon.GetSize());
        for (const CPointF& p : polygon) {
            ar.writeFloat(p.x);
            ar.writeFloat(p.y);
        }
    }
}

PolygonArray readAreaPolygons(Archive& ar)
{
    const int32_t count = readCount(ar, "its polygon count");
    if (count < 0)
        throw ArchiveError("the polygon count " + std::to_string(count) + " is negative");
    // Each polygon needs at least its own 4-byte count, so 1000 polygons announced with 100 bytes
    // left are refused before the reserve below. The product is 64-bit and cannot wrap.
    if (uint64_t(count) * kPolygonHeaderBytes > ar.remaining())
        throw ArchiveError("the record announces " + counted(count, "polygon") + " but holds only " +
                           counted(ar.remaining(), "more byte"));
    PolygonArray polygons;
    polygons.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t points = readCount(ar, "the point count of " + polygonName(i, count));
        if (points < 0)
            throw ArchiveError(polygonName(i, count) + " has the negative point count " + std::to_string(points));
        if (uint64_t(points) * kPointBytes > ar.remaining())
            throw ArchiveError(polygonName(i, count) + " announces " + counted(points, "point") +
                               " but the record holds only " + counted(ar.remaining(), "more byte"));
        CPointFArray& polygon = polygons.emplace_back();
        polygon.SetSize(points);
        for (int k = 0; k < points; ++k) {
            CPointF& p = polygon[k];
            p.x = ar.readFloat();
            p.y = ar.readFloat();
            // Written as a negated <= so that NaN, for which every comparison is false, is refused
            // along with coordinates that are too large.
            if (!(std::fabs(p.x) <= kMaxAreaCoordinate) || !(std::fabs(p.y) <= kMaxAreaCoordinate))
                throw ArchiveError("point " + std::to_string(k + 1) + " of " + polygonName(i, count) + " lies at (" +
                                   std::to_string(p.x) + ", " + std::to_string(p.y) +
                                   "), which is no position on a canvas");
        }
    }
    return polygons;
}

} // namespace qm

void RectFromPoints(qm::Rect& out, qm::Point a, qm::Point b)
{
    out = qm::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Empty polygons are left out, so an index into the result need not match the index in polygons.
qm::PolygonList PolygonsToPaths(const qm::PolygonArray& polygons)
{
    qm::PolygonList paths;
    for (const CPointFArray& polygon : polygons)
        if (!polygon.IsEmpty())
            paths.push_back(std::make_unique<CPolygonNode>(toVector(polygon)));
    return paths;
}

qm::PolygonList PolygonsToPathsReversed(const qm::PolygonArray& polygons)
{
    qm::PolygonList paths;
    for (const CPointFArray& polygon : polygons) {
        if (polygon.IsEmpty())
            continue;
        std::vector<CPointF> points(polygon.begin(), polygon.end());
        std::reverse(points.begin(), points.end());
        paths.push_back(std::make_unique<CPolygonNode>(std::move(points)));
    }
    return paths;
}

CSelectionArea::CSelectionArea(qm::SelectionAreaHost& host) : m_host(host)
{
    m_frame.m_handleSizeX = qm::kAreaFrameHandleSize;
    m_frame.m_handleSizeY = qm::kAreaFrameHandleSize;
    m_frame.m_visible = 0;
}

CSelectionArea::~CSelectionArea() = default;

int CSelectionArea::GetFeatherWidth() const
{
    return qm::clampFeatherWidth(m_host.featherWidth());
}

// ---- setting the area ---------------------------------------------------------

void CSelectionArea::beginSet()
{
    // m_backup is left alone on purpose: endSet appends it, so its polygons join the new area. A
    // caller that wants the new area by itself has to clear the backup first.
    m_active = 1;
    m_mask.reset();
    m_maskStale = false;
    m_polygons.clear();
}

void CSelectionArea::endSet()
{
    // Backup points are canvas points already. They may join only after ScreenToCanvas, which maps
    // everything in m_polygons and would move them a second time.
    AppendBackupPolygons();
    m_open = 0;
}

void CSelectionArea::SetFromRect(const qm::Rect& r)
{
    // The four corners are mapped one by one, so a view matrix that rotates gives a rotated
    // quadrilateral, not a box around it.
    beginSet();
    CPointFArray& polygon = m_polygons.emplace_back();
    polygon.Add(PointToPointF({r.left, r.top}));
    polygon.Add(PointToPointF({r.left, r.bottom}));
    polygon.Add(PointToPointF({r.right, r.bottom}));
    polygon.Add(PointToPointF({r.right, r.top}));
    ScreenToCanvas();
    endSet();
}

void CSelectionArea::SetFromEllipse(const qm::Rect& r)
{
    beginSet();
    EllipseToPolygon(r, m_polygons.emplace_back());
    ScreenToCanvas();
    endSet();
}

void CSelectionArea::SetPolygon(const CPointFArray& screenPoints)
{
    beginSet();
    m_polygons.push_back(screenPoints);
    ScreenToCanvas();
    endSet();
}

void CSelectionArea::SetFromPoints(std::span<const qm::Point> screenPoints)
{
    beginSet();
    CPointFArray& polygon = m_polygons.emplace_back();
    polygon.SetSize(static_cast<int>(screenPoints.size()));
    for (size_t i = 0; i < screenPoints.size(); ++i)
        polygon[static_cast<int>(i)] = PointToPointF(screenPoints[i]);
    ScreenToCanvas();
    endSet();
}

void CSelectionArea::SetFromOutlines(const std::vector<qm::IntPolygon>& outlines, const CPointF& offset)
{
    setFromMappedOutlines(outlines, [&offset](const CPointF& p) { return p + offset; });
}

void CSelectionArea::SetFromOutlines(const std::vector<qm::IntPolygon>& outlines, const CMatrix3& map)
{
    setFromMappedOutlines(outlines, [&map](const CPointF& p) { return map.Apply(p); });
}

void CSelectionArea::setFromMappedOutlines(const std::vector<qm::IntPolygon>& outlines,
                                           const std::function<CPointF(const CPointF&)>& map)
{
    // The map puts the outlines straight into canvas coordinates, so ScreenToCanvas is not called
    // and nothing is truncated here.
    beginSet();
    if (!outlines.empty()) {
        auto mapped = [&](const qm::IntPolygon& outline) {
            std::vector<CPointF> points;
            points.reserve(outline.size());
            for (const qm::Point& p : outline)
                points.push_back(map(PointToPointF(p)));
            return points;
        };
        // The first outline is the outer boundary and the rest are holes, reversed before they are
        // cut out. SubtractPolygons leaves its result, the first outline minus the holes, in the
        // list that held the holes.
        const CPolygonNode first(mapped(outlines.front()));
        qm::PolygonList holes;
        for (size_t i = 1; i < outlines.size(); ++i) {
            std::vector<CPointF> points = mapped(outlines[i]);
            std::reverse(points.begin(), points.end());
            holes.push_back(std::make_unique<CPolygonNode>(std::move(points)));
        }
        SubtractPolygons(holes, first);
        SetPolygonsFromPaths(holes);
    }
    endSet();
}

void CSelectionArea::SetFromPathArray(const qm::PolygonArray& polygons)
{
    // These polygons are taken as canvas coordinates, without mapping or truncation.
    beginSet();
    m_polygons = polygons;
    endSet();
}

void CSelectionArea::CombineWithBackup()
{
    // Without Shift or without a backup the area stays exactly as it was set.
    if (!m_host.isShiftDown() || m_backup.empty())
        return;
    qm::PolygonList current = PolygonsToPaths(m_polygons);
    for (auto& record : current) {
        // The new polygons are turned to one direction before the union, and points that add
        // nothing to the shape are removed.
        if (record->GetOrientation() == 2)
            record->Reverse();
        record->RemoveNearPoints(qm::kCombineNearTolerance);
        record->RemoveCollinearPoints(qm::kCombineCollinearTolerance);
    }
    qm::PolygonList all = PolygonsToPaths(m_backup);
    int added = 0;
    for (auto& record : current) {
        // The clean-up above can use up a tiny polygon completely; it must not be counted as
        // added.
        if (record->Count() == 0)
            continue;
        all.push_back(std::move(record));
        ++added;
    }
    // The list holds the backup first and the new polygons at its end, and added tells how many
    // those are: two backup polygons and one new one make a list of three with added 1.
    UnitePolygonSets(all, added);
    SetPolygonsFromPaths(all);
}

void CSelectionArea::InvertArea()
{
    int size[2] = {0, 0};
    m_host.getCanvasSize(size);
    const float w = static_cast<float>(size[0]);
    const float h = static_cast<float>(size[1]);
    // The corners run in the same order as in SetFromRect. The list then receives the canvas minus
    // the area, so parts of the area outside the canvas do not come back when it is inverted
    // again.
    const CPolygonNode canvas(std::vector<CPointF>{{0.0f, 0.0f}, {0.0f, h}, {w, h}, {w, 0.0f}});
    qm::PolygonList list = PolygonsToPaths(m_polygons);
    SubtractPolygons(list, canvas);
    SetPolygonsFromPaths(list);
    // The inverted area is the one in force, also when it was made from a
    // dropped (inactive) area: paint objects only look at an active area.
    m_active = 1;
    Rebuild(0);
}

void CSelectionArea::SelectNone()
{
    m_active = 0;
    // The backup has to be taken before the polygons are cleared, or Reselect would have nothing
    // to bring back.
    SaveBackup();
    m_polygons.clear();
    m_mask.reset();
    m_maskStale = false;
    m_host.selectionAreaChanged();
}

int CSelectionArea::CanSelectNone() const
{
    return m_active && !m_polygons.empty() ? 1 : 0;
}

void CSelectionArea::Reselect()
{
    m_active = 1;
    AppendBackupPolygons();
    // Cleared once its polygons are back in the area; otherwise the next append would add them a
    // second time.
    m_backup.clear();
    polygonsReplaced();
    Rebuild(0);
    m_host.selectionAreaChanged();
}

int CSelectionArea::CanReselect() const
{
    return !m_active && !m_backup.empty() ? 1 : 0;
}

void CSelectionArea::SaveBackup()
{
    m_backup.clear();
    // While m_open is set the backup stays empty, so dropping the area then leaves nothing to
    // reselect; endSet resets the flag.
    if (!m_open)
        m_backup = m_polygons;
}

void CSelectionArea::ClearBackup()
{
    m_backup.clear();
}

void CSelectionArea::AppendBackupPolygons()
{
    m_polygons.insert(m_polygons.end(), m_backup.begin(), m_backup.end());
}

void CSelectionArea::CopyPolygons(qm::PolygonArray& out) const
{
    out = m_polygons;
}

void CSelectionArea::SetPolygonsFromPaths(const qm::PolygonList& paths)
{
    // The points are copied, so the paths stay the caller's. m_active is not touched; a caller
    // that wants the area in force sets it itself.
    m_polygons.clear();
    m_polygons.reserve(paths.size());
    for (const auto& path : paths)
        m_polygons.push_back(toArray(path->m_points));
    polygonsReplaced();
}

void CSelectionArea::pointsMoved()
{
    // The mask is only marked, not freed: a run of moves costs one rebuild at the next GetMask,
    // and IsEmpty keeps reporting an area meanwhile.
    if (m_mask)
        m_maskStale = true;
}

void CSelectionArea::polygonsReplaced()
{
    // Rebuild returns early when there are no polygons and would leave the old mask in place, so
    // it is dropped here.
    if (m_polygons.empty()) {
        m_mask.reset();
        m_maskStale = false;
    } else {
        pointsMoved();
    }
}

// ---- the mask -------------------------------------------------------------------

int CSelectionArea::Rebuild(int snap)
{
    if (m_polygons.empty())
        return 0;
    // The feather selects one of three ways: 0 fills the polygons directly, 1 renders anti-aliased
    // edges, and more than 1 also blurs that result in a mask widened by the feather on every
    // side.
    const int feather = GetFeatherWidth();
    CCompoundShape shape;
    buildShape(m_polygons, feather, snap, shape);
    qm::Rect bounds = shape.GetBounds();
    m_mask.reset();
    m_maskStale = false;

    // An area far larger than any picture (points moved or scaled far away)
    // keeps only the part around the picture rather than allocating
    // gigabytes.
    const int grow = feather > 1 ? feather : 0;
    // The test uses the size that will be allocated in the end: bounds 100 wide with a feather of
    // 10 are judged as 120.
    if (!maskFits(inflated(bounds, grow))) {
        int size[2] = {0, 0};
        m_host.getCanvasSize(size);
        bounds = clipped(bounds, inflated(qm::Rect{0, 0, size[0], size[1]}, kMaskLimitMargin));
    }

    if (feather == 0) {
        // The shape's bounds are 2 wider on each side than its points; shrinking by the same
        // amount gives back the points' own bounds, so 8..22 becomes 10..20.
        m_mask = maskOver(inflated(bounds, -kShapeBoundsInflate));
        FillPolygonsIntoMask(PolygonsToPaths(m_polygons), *m_mask);
    } else {
        m_mask = maskOver(bounds);
        shape.RenderMask(*m_mask, kExactEdges, 0.0f, 0.0f, 0.0f);
        if (feather > 1) {
            // The blur spreads outward and needs the extra border. Pasting at (feather, feather)
            // keeps the canvas position: with left 50 and feather 8 the grown mask starts at 42,
            // and the old column 0 lands in its column 8.
            auto grown = maskOver(inflated(bounds, feather));
            m_mask->PasteTo(feather, feather, *grown);
            m_mask = std::move(grown);
            GaussianBlurMask(m_mask->Data(), m_mask->m_width, m_mask->m_height, feather);
        }
    }
    // Read from the mask and not from bounds, because each way above covers a different rectangle.
    // The serial advances with every mask built, but not when a mask is dropped or marked stale.
    m_maskOrigin = CPointF(static_cast<float>(m_mask->m_x), static_cast<float>(m_mask->m_y));
    ++m_maskSerial;
    return 1;
}

CMaskBuffer* CSelectionArea::GetMask()
{
    if (m_polygons.empty())
        return nullptr;
    // The mask stays owned by the area; the returned pointer is good only until the next rebuild
    // or until the mask is dropped.
    if (!m_mask || m_maskStale)
        Rebuild(0);
    return m_mask.get();
}

void CSelectionArea::FreeMask()
{
    // The polygons go together with the mask, so GetMask returns null afterwards instead of
    // building a new one. m_active and the backup stay as they are.
    m_mask.reset();
    m_maskStale = false;
    m_polygons.clear();
}

bool CSelectionArea::IsEmpty() const
{
    // Also true for polygons whose mask has not been built yet, as right after SetFromRect; a
    // stale mask still counts as an area.
    return m_polygons.empty() || !m_mask;
}

// ---- moving ---------------------------------------------------------------------

void CSelectionArea::ScreenToCanvas()
{
    CMatrix3 inverse;
    m_host.view().GetInverseViewMatrix(inverse);
    // Without feather the points are cut to whole canvas pixels, so (10.8, 4.2) is stored as (10,
    // 4).
    const bool whole = GetFeatherWidth() == 0;
    for (CPointFArray& polygon : m_polygons) {
        for (CPointF& p : polygon) {
            inverse.Transform(p, p);
            if (whole)
                p = truncated(p);
        }
    }
}

// Moves the outline cache and its source along with the polygons, so that cacheMatchesPolygons
// still holds after a move and the union need not be computed again.
template <class Map> void CSelectionArea::mapAllPoints(Map&& map)
{
    for (CPointFArray& polygon : m_polygons)
        for (CPointF& p : polygon)
            map(p);
    for (qm::PolygonList* list : {&m_outlineCache, &m_outlineSource})
        for (auto& node : *list)
            for (CPointF& p : node->m_points)
                map(p);
}

void CSelectionArea::Offset(const CPointF& v)
{
    mapAllPoints([&](CPointF& p) { p += v; });
    pointsMoved();
}

void CSelectionArea::ScreenDragFrame(qm::Point from, qm::Point to)
{
    CMatrix3 inverse;
    m_host.view().GetInverseViewMatrix(inverse);
    // Subtracting two mapped points cancels the view's scroll and keeps its scale: at 200% a drag
    // of 10 screen pixels moves the area by 5.
    const CPointF d = inverse.Apply(PointToPointF(to)) - inverse.Apply(PointToPointF(from));
    mapAllPoints([&](CPointF& p) { p += d; });
    // Dropped, not marked stale: IsEmpty is true until the mask is next requested, so the outline
    // timer asks for no redraws meanwhile.
    m_mask.reset();
    m_maskStale = false;
}

void CSelectionArea::ApplyFrameTransform()
{
    mapAllPoints([&](CPointF& p) { m_frame.MapPoint(p, p); });
    pointsMoved();
}

void CSelectionArea::FitFrameToPolygons()
{
    CRectF r;
    bool any = false;
    for (const CPointFArray& polygon : m_polygons) {
        if (polygon.IsEmpty())
            continue;
        const CRectF b = RectFOfPoints(polygon.GetData(), polygon.GetSize());
        // The first box is taken as it is; uniting it with the default rectangle could stretch the
        // frame beyond the polygons. Without any points the frame gets that default rectangle.
        r = any ? qm::unionRectF(r, b) : b;
        any = true;
    }
    m_frame.SetRect(r);
}

// ---- hit tests ----------------------------------------------------------------------

int CSelectionArea::HitTestHandles(qm::Point screen, int& handle) const
{
    CMatrix3 view;
    m_host.view().GetViewMatrix(view);
    return m_frame.HitTest(view, screen, handle, 1);
}

int CSelectionArea::HitTest(qm::Point screen)
{
    // GetMask may rebuild a missing or stale mask, which is why this test is not const.
    const CMaskBuffer* mask = GetMask();
    if (!mask || !mask->Data())
        return 0;
    CMatrix3 inverse;
    m_host.view().GetInverseViewMatrix(inverse);
    const CPointF p = inverse.Apply(PointToPointF(screen));
    // Mask pixels are counted from the mask's own corner, which can be negative or far away, hence
    // the 64-bit difference. The range check has to come before the index below.
    const int64_t x = int64_t{qm::truncToInt(p.x)} - mask->m_x;
    const int64_t y = int64_t{qm::truncToInt(p.y)} - mask->m_y;
    if (x < 0 || y < 0 || x >= mask->m_width || y >= mask->m_height)
        return 0;
    // On a feathered edge only pixels above the threshold count as inside.
    return mask->Data()[y * mask->m_width + x] > qm::kAreaHitThreshold ? 1 : 0;
}

qm::Rect CSelectionArea::GetScreenBounds() const
{
    qm::Rect r;
    // Works on the stored polygon coordinates without applying a view matrix: points from 10.9 to
    // 20.9 are truncated to 10..20 and widened to 8..22.
    if (!truncatedBounds(m_polygons, r))
        return qm::Rect{};
    return inflated(r, kScreenBoundsInflate);
}

// ---- outline cache and animation ----------------------------------------------------

bool CSelectionArea::cacheMatchesPolygons() const
{
    constexpr float kTolerance2 = qm::kOutlineCacheTolerance * qm::kOutlineCacheTolerance;
    // k counts only polygons with points, because PolygonsToPaths left the empty ones out of
    // m_outlineSource.
    size_t k = 0;
    for (const CPointFArray& polygon : m_polygons) {
        if (polygon.IsEmpty())
            continue;
        if (k == m_outlineSource.size())
            return false;
        const std::vector<CPointF>& source = m_outlineSource[k++]->m_points;
        if (source.size() != static_cast<size_t>(polygon.GetSize()))
            return false;
        const CPointF* p = polygon.GetData();
        for (size_t i = 0; i < source.size(); ++i) {
            const float dx = p[i].x - source[i].x;
            const float dy = p[i].y - source[i].y;
            // The negated <= makes a NaN distance a mismatch too.
            if (!(dx * dx + dy * dy <= kTolerance2))
                return false;
        }
    }
    // Source polygons left over mean that the area has lost some since the cache was built.
    return k == m_outlineSource.size();
}

void CSelectionArea::RefreshOutlineCache()
{
    if (cacheMatchesPolygons())
        return;
    // The source keeps the polygons as they were before the union, which changes m_outlineCache;
    // the comparison needs the unchanged copy.
    m_outlineSource = PolygonsToPaths(m_polygons);
    m_outlineCache = PolygonsToPaths(m_polygons);
    qm::Rect bounds;
    // An area without width or height in whole pixels, such as x from 10.0 to 10.9, is kept
    // without a union.
    if (truncatedBounds(m_polygons, bounds) && bounds.width() > 0 && bounds.height() > 0)
        UnitePolygonList(m_outlineCache);
}

void CSelectionArea::OnOutlineTimer()
{
    if (m_host.isRenderingOffscreen())
        return;
    // The timer causes repaints only while m_hover is set and a mask exists.
    if (m_hover && !IsEmpty())
        m_host.redrawCanvas();
}

// ---- record ---------------------------------------------------------------------------

void CSelectionArea::Store(qm::Archive& ar) const
{
    qm::writeAreaPolygons(ar, m_polygons);
}

void CSelectionArea::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        Store(ar);
        return;
    }
    // The record is read completely before the area is touched, so a bad one throws and leaves the
    // present area in place.
    SetLoadedPolygons(qm::readAreaPolygons(ar));
}

void CSelectionArea::SetLoadedPolygons(qm::PolygonArray polygons)
{
    // A loaded area is in force at once, since the record carries neither the active flag nor the
    // backup; the present backup is kept.
    m_active = 1;
    m_mask.reset();
    m_maskStale = false;
    m_polygons = std::move(polygons);
    Rebuild(0);
}

void CSelectionArea::RestoreSnapshot(qm::PolygonArray polygons, int active, qm::PolygonArray backup)
{
    SetLoadedPolygons(std::move(polygons));
    // Set after loading, because SetLoadedPolygons turns the area active whatever the snapshot
    // says.
    m_active = active ? 1 : 0;
    m_backup = std::move(backup);
}

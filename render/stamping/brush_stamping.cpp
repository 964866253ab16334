#include "render/stamping/brush_stamping.h"

#include "geometry/bezier_flatten.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "render/brushes/paint_brush.h"
#include "render/stamping/stroke_history.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Outlines are flattened finely enough that dabs follow the curve, not its
// chords.
constexpr float kOutlineFlattenTolerance = 0.01f;
constexpr float kRoundHalf = 0.5f;

CPointF toPointF(qm::Point p)
{
    return CPointF(static_cast<float>(p.x), static_cast<float>(p.y));
}

float distance(qm::Point a, qm::Point b)
{
    return (toPointF(a) - toPointF(b)).Length();
}

qm::Rect dabRect(const qm::Rect& stampRect, int x, int y)
{
    return qm::Rect{stampRect.left + x, stampRect.top + y, stampRect.right + x, stampRect.bottom + y};
}

// The pick-up cells, grown when the stamp the brush composes is larger than
// the block it prepared (the pressure image is), so that every stamp pixel
// has its cell.
qm::ScatterCell* cellsForStamp(CPaintBrush& brush, const CPixelBuffer& stamp)
{
    if (!brush.GetScatterBuffer())
        return nullptr;
    std::vector<qm::ScatterCell>& cells = brush.Cache().scatterCells;
    const size_t needed = stamp.PixelCount();
    if (cells.size() < needed)
        cells.resize(needed, qm::ScatterCell{});
    return cells.data();
}

// Whether any mask byte under the dab's rectangle (clipped to the buffer
// already) is open; a null mask is open everywhere. Stops at the first open
// byte, which without a selection is the first one.
bool dabReachesOpenPixels(const uint8_t* mask, int width, const qm::Rect& inside)
{
    if (inside.isEmpty())
        return false;
    if (!mask)
        return true;
    for (int y = inside.top; y < inside.bottom; ++y) {
        const uint8_t* row = mask + static_cast<size_t>(y) * width;
        for (int x = inside.left; x < inside.right; ++x)
            if (row[x])
                return true;
    }
    return false;
}

// Composes the dab for (x, y) and lays it into dest unless paint is false
// (the dab is still composed: the brush keeps per-dab state). True when it
// reached an open pixel.
bool stampDab(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, int x, int y, float angle, float pressure,
              int protectTransparent, int reset, bool paint, const qm::DabWatcher* watcher = nullptr)
{
    brush.ComposeStamp(x, y, angle, pressure);
    if (!paint)
        return false;
    CPixelBuffer* stamp = brush.GetStampImage();
    if (!stamp || !stamp->Data())
        return false;
    const qm::Rect dab = dabRect(stamp->m_rect, x, y);
    const qm::Rect inside = qm::intersectRect(dab, qm::Rect{0, 0, dest.Width(), dest.Height()});
    if (watcher && *watcher && !inside.isEmpty())
        (*watcher)(inside);
    CompositeStampWet(stamp->Data(), dest.Data(), mask, dest.Width(), dest.Height(), dab, protectTransparent, reset,
                      cellsForStamp(brush, *stamp));
    // A first segment of a pick-up brush only picks up.
    if (reset && brush.GetScatterBuffer())
        return false;
    return dabReachesOpenPixels(mask, dest.Width(), inside);
}

// Integer part of the spacing, in line steps; at least one so walks end.
int64_t spacingSteps(CPaintBrush& brush, float pressure)
{
    return std::max<int64_t>(qm::truncToInt(brush.GetSpacingPixels(pressure)), 1);
}

// The spacing setting (a percentage of the brush size) that makes
// GetSpacingPixels(1.0) come out at the given distance in pixels.
float spacingPercentFor(const CPaintBrush& brush, float pixels)
{
    const float size = brush.m_size;
    if (!(size > 0.0f) || !std::isfinite(pixels))
        return brush.m_spacing;
    return pixels * 100.0f / size;
}

// The anchors and controls of a sub-path as consecutive cubics sharing their
// ends: 3n + 1 points when closed (the last cubic returns to node 0), 3n - 2
// when open.
void subPathControlPoints(const CPathNodeArray& nodes, bool closed, std::vector<CPointF>& out)
{
    const int n = nodes.GetSize();
    out.clear();
    if (n <= 0)
        return;
    for (int k = 0; k + 1 < n; ++k) {
        out.push_back(nodes[k].m_anchor);
        out.push_back(nodes[k].m_outControl);
        out.push_back(nodes[k + 1].m_inControl);
    }
    if (closed) {
        out.push_back(nodes[n - 1].m_anchor);
        out.push_back(nodes[n - 1].m_outControl);
        out.push_back(nodes[0].m_inControl);
    }
    out.push_back(closed ? nodes[0].m_anchor : nodes[n - 1].m_anchor);
}

void flattenControlPoints(const std::vector<CPointF>& control, CPointFArray& points)
{
    for (size_t i = 0; i + 3 < control.size(); i += 3) {
        points.Add(control[i]);
        FlattenBezier(&control[i], points, kOutlineFlattenTolerance);
    }
    if (!control.empty())
        points.Add(control.back());
}

} // namespace

namespace qm {

float segmentFactor(float distance, float length)
{
    if (!(length > 0.0f))
        return 0.0f;
    const float k = distance / length;
    // NaN (an infinite distance) lands on 0 too.
    return k >= 1.0f ? 1.0f : (k > 0.0f ? k : 0.0f);
}

void lineDdaPoints(qm::Point start, qm::Point end, std::vector<qm::Point>& out)
{
    // Bresenham along the major axis; 64-bit so that extreme points cannot
    // overflow the error term.
    const int64_t dx = std::llabs(static_cast<int64_t>(end.x) - start.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(end.y) - start.y);
    const int sx = end.x >= start.x ? 1 : -1;
    const int sy = end.y >= start.y ? 1 : -1;
    qm::Point p = start;
    if (dx > dy) {
        int64_t err = 2 * dy - dx;
        for (int64_t i = 0; i < dx; ++i) {
            out.push_back(p);
            if (err > 0) {
                p.y += sy;
                err += 2 * (dy - dx);
            } else {
                err += 2 * dy;
            }
            p.x += sx;
        }
    } else {
        int64_t err = 2 * dx - dy;
        for (int64_t i = 0; i < dy; ++i) {
            out.push_back(p);
            if (err > 0) {
                p.x += sx;
                err += 2 * (dx - dy);
            } else {
                err += 2 * dx;
            }
            p.y += sy;
        }
    }
}

} // namespace qm

float qm::planStrokeDabs(CPaintBrush& brush, qm::Point start, qm::Point end, int firstSegment,
                         std::vector<qm::Point>& pending, float previousAngle, qm::PressurePair pressure,
                         const CPointFArray& history, std::vector<qm::PlannedDab>& dabs)
{
    const qm::StrokeAngles angles = qm::strokeAngles(history, toPointF(start), toPointF(end), previousAngle,
                                                     qm::kStrokeFitError, firstSegment != 0, false);
    dabs.clear();
    std::vector<qm::Point> points(pending.begin(), pending.end());
    qm::lineDdaPoints(start, end, points);

    if (firstSegment)
        dabs.push_back(qm::PlannedDab{start, angles.current, pressure.start, true});

    // Spacing counts line points, not distance. A segment that starts where
    // it ends (after pending points) has no length to interpolate along; its
    // dabs take the start's pressure and the previous direction.
    const float length = distance(start, end);
    const int64_t size = static_cast<int64_t>(points.size());
    int64_t d = spacingSteps(brush, pressure.start);
    int64_t lastStep = 0;
    bool stamped = false;
    while (d < size) {
        const qm::Point p = points[static_cast<size_t>(d)];
        const float k = qm::segmentFactor(distance(p, start), length);
        const float pr = k * pressure.end + (1.0f - k) * pressure.start;
        // Directions blend the short way round (350 and 10 meet at 0, not 180).
        const float angle = qm::turnToward(angles.previous, angles.current, k);
        dabs.push_back(qm::PlannedDab{p, angle, pr, pr > qm::kMinPaintPressure});
        lastStep = spacingSteps(brush, pr);
        d += lastStep;
        stamped = true;
    }
    d = stamped ? d - lastStep : 0;
    pending.assign(points.begin() + static_cast<ptrdiff_t>(std::min(d, size)), points.end());
    return angles.current;
}

bool qm::stampPlannedDabs(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush,
                          const std::vector<qm::PlannedDab>& dabs, int protectTransparent, int firstSegment,
                          const qm::DabWatcher* watcher)
{
    bool painted = false;
    for (const qm::PlannedDab& dab : dabs)
        painted |= stampDab(dest, mask, brush, dab.at.x, dab.at.y, dab.angle, dab.pressure, protectTransparent,
                            firstSegment, dab.paint, watcher);
    return painted;
}

float StampBrushAlongStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end,
                            int protectTransparent, int firstSegment, std::vector<qm::Point>& pending,
                            float previousAngle, qm::PressurePair pressure, const CPointFArray& history,
                            qm::StampOutcome* outcome)
{
    std::vector<qm::PlannedDab> dabs;
    const float current =
        qm::planStrokeDabs(brush, start, end, firstSegment, pending, previousAngle, pressure, history, dabs);
    const bool painted = qm::stampPlannedDabs(dest, mask, brush, dabs, protectTransparent, firstSegment);
    if (outcome)
        outcome->painted |= painted;
    return current;
}

float StampBrushAlongPath(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, CPointF p0, CPointF p1,
                          int protectTransparent, int firstSegment, float& carry, float previousAngle, int fixedAngle,
                          qm::PressurePair values, const CPointFArray& history)
{
    return qm::stampBrushAlongPath(dest, mask, brush, brush.GetSpacingPixels(1.0f), p0, p1, protectTransparent,
                                   firstSegment, carry, previousAngle, fixedAngle, values, history);
}

float qm::stampBrushAlongPath(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, float spacing, CPointF p0,
                              CPointF p1, int protectTransparent, int firstSegment, float& carry, float previousAngle,
                              int fixedAngle, qm::PressurePair values, const CPointFArray& history)
{
    const qm::StrokeAngles angles =
        qm::strokeAngles(history, p0, p1, previousAngle, qm::kPathFitError, firstSegment != 0, true);

    CPointFArray points;
    if (firstSegment)
        points.Add(p0);
    SpacePointsAlongSegment(p0, p1, spacing, points, carry);

    const int n = points.GetSize();
    if (n == 0)
        return angles.current;
    const float dA = qm::shortestTurn(angles.previous, angles.current) / static_cast<float>(n);
    const float dv = (values.end - values.start) / static_cast<float>(n);
    float angle = angles.previous;
    float v = values.start;
    const bool truncate = brush.m_size > 1.0f;
    for (int i = 0; i < n; ++i) {
        if (fixedAngle)
            angle = angles.current;
        const CPointF& p = points[i];
        const int x = truncate ? qm::truncToInt(p.x) : qm::truncToInt(p.x + kRoundHalf);
        const int y = truncate ? qm::truncToInt(p.y) : qm::truncToInt(p.y + kRoundHalf);
        stampDab(dest, mask, brush, x, y, qm::wrapDegrees(angle), v, protectTransparent, firstSegment, true);
        angle += dA;
        v += dv;
    }
    return angles.current;
}

void SpacePointsAlongSegment(CPointF p0, CPointF p1, float spacing, CPointFArray& points, float& carry)
{
    if (p0 == p1)
        return;
    const CPointF delta = p1 - p0;
    const float len = delta.Length();
    // A non-positive or non-finite spacing or length would never stop.
    if (!(spacing > 0.0f) || !std::isfinite(spacing) || !std::isfinite(len) || !std::isfinite(carry))
        return;
    float d = spacing - carry;
    carry += len;
    while (carry > spacing) {
        points.Add(CPointF(p0.x + delta.x * d / len, p0.y + delta.y * d / len));
        const float next = carry - spacing;
        // Far beyond the float precision of carry, subtracting the spacing
        // no longer moves it: stop instead of looping for ever.
        if (next == carry)
            break;
        carry = next;
        d += spacing;
    }
}

void StampBrushAlongOutline(const CCompoundShape& shape, CPaintBrush& brush, CPixelBuffer& target, uint8_t* coverage,
                            CPointF origin)
{
    brush.PrepareStamp();
    // An outline takes each segment's own direction, whatever drag runs.
    const CPointFArray noDrag;
    std::vector<CPointF> control;
    for (const auto& path : shape.GetSubPaths()) {
        if (!path || !path->m_nodes || path->GetNodeCount() <= 0)
            continue;
        subPathControlPoints(*path->m_nodes, path->m_closed != 0, control);
        CPointFArray points;
        flattenControlPoints(control, points);
        const int count = points.GetSize();
        for (int j = 0; j < count; ++j)
            points[j] += origin;

        float length = 0.0f;
        for (int j = 0; j + 1 < count; ++j)
            length += (points[j + 1] - points[j]).Length();

        // The dabs are spread evenly: the spacing in pixels is stretched so
        // that a whole number of them fits the sub-path.
        const float spacing = brush.GetSpacingPixels(1.0f);
        const float stamps = std::trunc(length / spacing + kRoundHalf);
        float carry = 0.0f;
        if (!(stamps >= 1.0f)) {
            // Too short to space: one dab marks where it is.
            StampBrushAlongPath(target, coverage, brush, points[0], points[0], 0, 1, carry, 0.0f, 1, qm::PressurePair{},
                                noDrag);
            continue;
        }
        // The stretched spacing goes in as an argument: the caller's brush
        // keeps its own setting all along.
        const float stretched = brush.SpacingPixelsFor(spacingPercentFor(brush, length / stamps));
        float angle = 0.0f;
        for (int j = 0; j + 1 < count; ++j)
            angle = qm::stampBrushAlongPath(target, coverage, brush, stretched, points[j], points[j + 1], 0,
                                            j == 0 ? 1 : 0, carry, angle, 1, qm::PressurePair{}, noDrag);
    }
}

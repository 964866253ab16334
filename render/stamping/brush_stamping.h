#pragma once
// Laying a brush along a path as a series of dabs: the brush tool's drag
// segments (integer points counted in line steps), object outlines (float
// points spaced by distance) and the per-dab compositing under a selection
// or coverage mask. Dab positions are local to the destination buffer.

#include "geometry/point_f.h"
#include "geometry/point_f_array.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCompoundShape;
class CPaintBrush;
class CPixelBuffer;

namespace qm {

struct ScatterCell;

// Pressure (or another per-dab factor) at a segment's start and at its end;
// 1.0 is full.
struct PressurePair
{
    float start = 1.0f;
    float end = 1.0f;
};

// Whether a segment's dabs reached any pixel the mask leaves open (a
// stroke wholly outside the selection reaches none and changes nothing).
struct StampOutcome
{
    bool painted = false;
};

// At or below this interpolated pressure a drag dab is not painted (it still
// advances the spacing).
constexpr float kMinPaintPressure = 0.001f;

// StampBrushAlongPath with the dab spacing (pixels) given instead of the
// brush's own.
float stampBrushAlongPath(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, float spacing, CPointF p0,
                          CPointF p1, int protectTransparent, int firstSegment, float& carry, float previousAngle,
                          int fixedAngle, PressurePair values, const CPointFArray& history);

// One dab of a drag segment as planned before any is laid: where, at which
// direction and pressure, and whether it paints (a dab at or below the
// minimum pressure is only composed).
struct PlannedDab
{
    Point at;
    float angle = 0.0f;
    float pressure = 1.0f;
    bool paint = true;
};

// The dabs of one drag segment in order (StampBrushAlongStroke's walk
// without laying them), so that a caller can save what they will cover
// first. Rewrites pending as the walk does; returns the direction at the
// segment's end.
float planStrokeDabs(CPaintBrush& brush, Point start, Point end, int firstSegment, std::vector<Point>& pending,
                     float previousAngle, PressurePair pressure, const CPointFArray& history,
                     std::vector<PlannedDab>& dabs);
// Told the rectangle (inside the destination) of each dab just before it
// is laid: what a caller saves for undo and uploads.
using DabWatcher = std::function<void(const Rect& dab)>;
// Composes and lays the planned dabs, telling watcher (when given) of each
// one that paints; true when one reached an open pixel.
bool stampPlannedDabs(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, const std::vector<PlannedDab>& dabs,
                      int protectTransparent, int firstSegment, const DabWatcher* watcher = nullptr);

// Where along a segment of the given length a dab at distance from its
// start lies, as the factor that blends the pressures and directions of the
// two ends: 0 for a segment without length (its dabs take the start's
// values), never outside [0, 1] (pending points of the previous segment can
// lie farther from the start than the end does).
float segmentFactor(float distance, float length);

// Every integer point of the line from start up to, not including, end, as
// the classic line DDA steps it: max(|dx|, |dy|) points, so a diagonal
// counts one point per step.
void lineDdaPoints(qm::Point start, qm::Point end, std::vector<qm::Point>& out);

} // namespace qm

// Mask arguments below: width x height bytes laid out like the destination;
// 0 protects a pixel, 255 opens it fully, values between scale the dab. A
// null mask is open everywhere.

// Stamps one segment of a drag. pending holds the line points walked past
// the last dab; it is read and rewritten so the next segment keeps the
// spacing. history holds the drag's newest points (the direction is fitted
// to them). Returns the direction at the segment's end (degrees), which the
// caller hands back as previousAngle for the next segment; outcome, when
// given, says whether any dab reached an open pixel.
float StampBrushAlongStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end,
                            int protectTransparent, int firstSegment, std::vector<qm::Point>& pending,
                            float previousAngle, qm::PressurePair pressure, const CPointFArray& history,
                            qm::StampOutcome* outcome = nullptr);

// Stamps one segment of an outline at the brush's spacing, continuing from
// carry (the distance walked since the last dab) and leaving the remainder
// in it. fixedAngle stamps every dab at the segment's own direction instead
// of turning from previousAngle. values gives the pressure at p0 and p1.
// history is the drag history the direction comes from; outlines pass an
// empty one and take each segment's own direction. Returns the segment's
// direction (degrees).
float StampBrushAlongPath(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, CPointF p0, CPointF p1,
                          int protectTransparent, int firstSegment, float& carry, float previousAngle, int fixedAngle,
                          qm::PressurePair values, const CPointFArray& history);

// Appends the dab points of the segment p0 -> p1, spacing apart and
// continuing from carry (in and out).
void SpacePointsAlongSegment(CPointF p0, CPointF p1, float spacing, CPointFArray& points, float& carry);

// One dab: stamp holds dab.width() x dab.height() pixels placed at dab in a
// width x height destination; only the overlap is painted. With
// protectTransparent, transparent pixels stay untouched and no alpha
// changes.
void CompositeStamp(const uint32_t* stamp, uint32_t* dest, const uint8_t* mask, int width, int height,
                    const qm::Rect& dab, int protectTransparent);
// CompositeStamp for brushes that pick up canvas colour: cells (one per
// stamp pixel, null for other brushes) record the colour under each stamp
// pixel. reset clears them and paints nothing, so a stroke's first segment
// only picks up.
void CompositeStampWet(const uint32_t* stamp, uint32_t* dest, const uint8_t* mask, int width, int height,
                       const qm::Rect& dab, int protectTransparent, int reset, qm::ScatterCell* cells);

// Prepares the brush's stamp and strokes every sub-path of shape, moved by
// origin, into target under the coverage bytes. A sub-path shorter than half
// the brush's spacing gets a single dab at its start.
void StampBrushAlongOutline(const CCompoundShape& shape, CPaintBrush& brush, CPixelBuffer& target, uint8_t* coverage,
                            CPointF origin);

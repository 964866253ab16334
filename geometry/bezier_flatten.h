#pragma once
// The one cubic Bezier flattener of the program, and the arc-length table
// built on it. Flattening subdivides at parameter midpoints until the curve's
// midpoint lies within the tolerance of its chord's midpoint.

#include "geometry/growable_array.h"
#include "geometry/point_f.h"
#include "geometry/point_f_array.h"
#include "platform/int_geometry.h"

#include <cstdint>

class CPathNodeArray;

namespace qm {
// Flatness tolerance in canvas pixels: this everywhere but where a caller
// asks for a finer one (the brush decoration's outline).
constexpr float kDefaultFlattenTolerance = 0.1f;
// Subdivision stops at this depth whatever the tolerance says: enough for
// any real curve (each level quarters the deviation) and it keeps damaged
// coordinates from running the recursion away.
constexpr int kMaxSubdivisionDepth = 24;
} // namespace qm

struct PathSample
{
    CPointF m_point;
    // -1 for a single cubic; the segment number in a node path.
    int32_t m_segment;
    float m_t;
};

struct PathLength
{
    // Running length from the first sample.
    float m_length;
    float m_t;
};

namespace qm {
class PathSampleArray : public GrowableArray<PathSample>
{};
class PathLengthArray : public GrowableArray<PathLength>
{};
} // namespace qm

// Appends the interior points of the cubic q in increasing parameter order;
// q[0] and q[3] are left to the caller.
void FlattenBezier(const CPointF q[4], CPointFArray& out, float tolerance = qm::kDefaultFlattenTolerance);
// Appends q[0] (t 0), the interior points with their t and q[3] (t 1), all
// with segment -1.
void FlattenBezierSamples(const CPointF q[4], qm::PathSampleArray& out);

class CPathLengthTable
{
public:
    // The table of one cubic.
    explicit CPathLengthTable(const CPointF q[4]);
    // The open chain of a node path's n - 1 segments (never the closing one).
    // The nodes are not copied: they must outlive the table.
    explicit CPathLengthTable(const CPathNodeArray& nodes);

    // The whole length; 0 for an empty table.
    float GetLength() const;
    float GetTotalLength() const;
    // The point at distance s along the samples; before the start and past
    // the end the first and last steps are prolonged. An empty table answers
    // (0, 0), a one-sample table that sample.
    CPointF PointAtLength(float s) const;
    // First point truncated toward zero, every other rounded half away from
    // zero; (0, 0, 0, 0) for an empty table.
    qm::Rect GetSampleBounds() const;

    const qm::PathSampleArray& GetSamples() const { return m_samples; }
    const qm::PathLengthArray& GetLengths() const { return m_lengths; }
    const CPathNodeArray* GetNodes() const { return m_nodes; }

private:
    qm::PathSampleArray m_samples;
    qm::PathLengthArray m_lengths;
    const CPathNodeArray* m_nodes = nullptr;
};

#pragma once
// Closed outlines of straight pieces and quadratic B-spline runs (the
// TrueType outline form) in float coordinates, and their anti-aliased fill
// into 8-bit coverage masks. In shape outlines one unit is one sixteenth of a
// pixel: the fill scans 16 sub-rows of 16 sub-samples per pixel.

#include "geometry/point_f.h"
#include "platform/int_geometry.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class CContourList;
class CMaskBuffer;
class CMatrix3;
class CPointFArray;
class CTrapezoidWarp;
class wxDC;
struct SegmentCellGrid;

namespace qm {
class OutlineWarp;

constexpr int16_t kOutlineLineRecord = 1;
constexpr int16_t kOutlineQuadRecord = 2;
// size, start x, start y.
constexpr int32_t kContourHeaderSize = 12;
// type, count; then count points of two floats.
constexpr int32_t kContourRecordHeaderSize = 4;
constexpr int32_t kContourPointSize = 8;
// Bounds of a polygon without points: left = top = 65536, right = bottom = -65536.
constexpr int32_t kEmptyBoundsLow = 65536;
constexpr int32_t kEmptyBoundsHigh = -65536;
// Sub-rows and sub-samples per pixel of the anti-aliased fill.
constexpr int kSubSamples = 16;
// Bevel depths (polygon units) are held to this: outlines stay within
// +-65535, so a longer sweep covers nothing more inside them, and the moved
// points stay far from integer overflow.
constexpr int kMaxBevelDepth = 1 << 20;
} // namespace qm

// The header of a contour's point block. The records follow it in the same
// allocation: int16 type, uint16 count, count points (float x, float y).
// Blocks are read and written through memcpy, never through casts.
struct OutlineContourData
{
    int32_t size;
    float startX;
    float startY;
};

namespace qm {

struct ContourDataDeleter
{
    void operator()(OutlineContourData* p) const;
};
using ContourDataPtr = std::unique_ptr<OutlineContourData, ContourDataDeleter>;

// A zeroed block of size bytes (at least the header) with its size field set.
ContourDataPtr allocContourData(int32_t size);
// The same with only the size field set, for a writer that fills every byte.
ContourDataPtr allocContourDataUnfilled(int32_t size);
ContourDataPtr copyContourData(const OutlineContourData& src);

// One record of a block, read in place.
struct ContourRecord
{
    int type = 0;
    int count = 0;
    const uint8_t* points = nullptr;

    CPointF point(int i) const;
};

// Walks the records of a block. A record that would run past the block's
// size ends the walk: blocks come from files too.
class ContourRecordReader
{
public:
    explicit ContourRecordReader(const OutlineContourData* data);
    bool next(ContourRecord& out);

private:
    const uint8_t* m_base = nullptr;
    int32_t m_size = 0;
    int32_t m_offset = kContourHeaderSize;
};

CPointF contourStart(const OutlineContourData& data);

inline CPointF midpoint(const CPointF& a, const CPointF& b)
{
    return CPointF((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

// One piece of a contour. A quadratic record of two or more points is a run
// of count - 1 quadratic pieces whose on-curve joints are the midpoints of
// neighbouring controls; every other record (line records, one-point
// quadratic runs, record types this program never writes) gives one
// straight piece per point.
struct ContourPiece
{
    int recordType = 0;
    bool quadratic = false;
    // Place in its record, and the record's number of pieces.
    int index = 0;
    int count = 0;
    CPointF from{0.0f, 0.0f};
    // Quadratic pieces only.
    CPointF control{0.0f, 0.0f};
    CPointF end{0.0f, 0.0f};

    bool lastOfRecord() const { return index + 1 == count; }
};

struct SamePoint
{
    CPointF operator()(const CPointF& p) const { return p; }
};

// Visits the pieces of a contour in order from its start point; a visit
// that returns false ends the walk (a visit may also return nothing). Points
// go through map before the midpoint rule, so that a drawing in other
// coordinates places its joints as it always has.
template <class Visit, class Map = SamePoint>
void walkContourPieces(const OutlineContourData& data, Visit&& visit, Map&& map = Map{})
{
    const auto call = [&visit](const ContourPiece& p) {
        if constexpr (std::is_void_v<decltype(visit(p))>) {
            visit(p);
            return true;
        } else {
            return static_cast<bool>(visit(p));
        }
    };
    CPointF cur = map(contourStart(data));
    ContourRecordReader reader(&data);
    ContourRecord rec;
    while (reader.next(rec)) {
        ContourPiece piece;
        piece.recordType = rec.type;
        if (rec.type == kOutlineQuadRecord && rec.count >= 2) {
            piece.quadratic = true;
            piece.count = rec.count - 1;
            for (int j = 0; j + 1 < rec.count; ++j) {
                piece.index = j;
                piece.from = cur;
                piece.control = map(rec.point(j));
                const CPointF next = map(rec.point(j + 1));
                piece.end = j + 2 < rec.count ? midpoint(piece.control, next) : next;
                if (!call(piece))
                    return;
                cur = piece.end;
            }
        } else {
            piece.count = rec.count;
            for (int i = 0; i < rec.count; ++i) {
                piece.index = i;
                piece.from = cur;
                piece.end = map(rec.point(i));
                if (!call(piece))
                    return;
                cur = piece.end;
            }
        }
    }
}

// Collects the records of one contour and lays out its block.
class ContourBuilder
{
public:
    explicit ContourBuilder(const CPointF& start);
    // Appends to the open line record or starts one.
    ContourBuilder& lineTo(const CPointF& p);
    // One quadratic run: count - 1 control points, then the on-curve end.
    ContourBuilder& quadRun(const CPointF* points, int count);
    // Appends a one-point line record back to the start when the last point
    // differs from it.
    ContourBuilder& close();
    ContourDataPtr build() const;

private:
    struct Record
    {
        int16_t type;
        std::vector<CPointF> points;
    };
    CPointF m_start;
    std::vector<Record> m_records;
};

// Half away from zero, and x + 0.5 truncated; both saturate instead of
// overflowing (outlines come from project files).
inline int roundHalfAway(float v)
{
    return truncToInt(v > 0.0f ? v + 0.5f : v - 0.5f);
}
inline int roundHalfUp(float v)
{
    return truncToInt(v + 0.5f);
}

} // namespace qm

struct OutlineContour
{
    // Largest rounded y of the points.
    int32_t bottom = 0;
    // The row that the orientation test looks at.
    int32_t middle = 0;
    // Smallest rounded y of the points.
    int32_t top = 0;
    // 0 until decided, then 1 or 2 as the polygon's convention.
    int32_t orientation = 0;
    qm::ContourDataPtr data;
};

struct OutlineSegment
{
    // 1 straight (p0 to p1), 2 quadratic (p0, control p1, p2).
    int32_t type;
    CPointF p0;
    CPointF p1;
    CPointF p2;
};

// One crossing of the scan with an outline edge.
struct ScanEdge
{
    // -1 for plain edges, the contour index for hard edges.
    int32_t tag;
    // The first row the edge no longer crosses.
    int32_t endRow;
    float slope;
    float x;
    // The first row it crosses: the row tables are flat lists of edges.
    int32_t startRow;
    // 1 when the contour runs toward larger y along the edge.
    int32_t direction;
    // The edge of the same table that carries on downward from this edge's
    // end, on its end row and in its direction; -1 when none does.
    int32_t next = -1;
};

namespace qm {

// The edges of one contour, each knowing its first row; rows is the height
// of the scan they were made for. Edges wholly outside 0 .. rows are dropped.
struct EdgeRows
{
    int rows = 0;
    std::vector<ScanEdge> edges;
    // AddEdge's walk: where it began, the point it has reached and the index
    // of the last edge it made (-1 after an edge it dropped).
    bool walking = false;
    int startX = 0, startY = 0;
    int walkX = 0, walkY = 0;
    int32_t last = -1;
};

// Links the walk's last edge to its first when the walk came back to its
// start (a closed contour), so that the chain runs on across the start.
void closeEdgeWalk(EdgeRows& table);

// An entry of the per-pixel segment lists of the distance queries. The
// indices are 32-bit: a long stroke easily has more than 32767 pieces in one
// contour, and the entries are never stored.
struct SegmentCellEntry
{
    int32_t contour;
    int32_t segment;
    SegmentCellEntry* next;
};

// The pieces of one contour in segment-table order: one per point of a line
// record, count - 1 per quadratic record (midpoint rule).
void contourSegments(const OutlineContour& contour, std::vector<OutlineSegment>& out);

} // namespace qm

class COutlinePolygon
{
public:
    COutlinePolygon();
    virtual ~COutlinePolygon();
    COutlinePolygon(const COutlinePolygon&) = delete;
    COutlinePolygon& operator=(const COutlinePolygon&) = delete;

    virtual std::unique_ptr<COutlinePolygon> Clone() const;
    // Coverage 0..255 into the mask's bytes; mode 0 adds 0.3 px of softness,
    // mode 2 sharpens the result. Softness and depth in pixels, angle in degrees.
    virtual void FillMask(CMaskBuffer& mask, int mode, float softness, float bevelDepth, float lightAngle,
                          int checkOrientation);
    // The same scan weighted by a round 16 x 16 kernel centred on each
    // pixel's top-left corner.
    virtual void FillMaskWeighted(CMaskBuffer& mask, float softness, float bevelDepth, float lightAngle,
                                  int checkOrientation);
    // A hard fill with one scan row per pixel; coordinates in pixels.
    virtual void FillMaskPixels(CMaskBuffer& mask, float softness, float bevelDepth, float lightAngle,
                                int checkOrientation);
    virtual int GetOrientation() const { return m_orientation; }
    virtual qm::Rect* GetBounds(qm::Rect* out) const;
    virtual void SetBounds(int left, int top, int right, int bottom);
    virtual void ReverseContour(int index);
    virtual void ReverseAllContours();
    virtual void NormalizeOrientation();
    virtual void SetOrientation(int value);
    virtual void Offset(float dx, float dy);
    virtual void Transform(const CMatrix3& m);
    // The contour grown by softness and extruded along the light vector of
    // depth and angle; every swept part takes a new pair identifier from
    // *pairCounter (tag of its edges) so that the fill pairs its crossings.
    virtual qm::EdgeRows MakeSoftBevelEdges(int contour, int rows, int softness, int depth, int angle,
                                            int* pairCounter);
    // The contour extruded along the light vector (no softness).
    virtual qm::EdgeRows MakeBevelEdges(int contour, int rows, int depth, int angle, int* pairCounter);
    virtual qm::EdgeRows MakeSoftEdges(int contour, int rows, int softness);
    virtual qm::EdgeRows MakeHardEdges(int contour, int rows);
    // The same edges, leaving the polygon as it is: the row the orientation
    // test looks at goes to *middle instead (fills split over threads share
    // the polygon).
    qm::EdgeRows HardEdgeRows(int contour, int rows, int32_t* middle) const;

    // Draws the contours with the DC's current pen; points scaled by
    // scale / 16 and moved by origin. Lives in the GUI library.
    void DrawContours(wxDC* dc, qm::Point origin, float scale) const;

    void CopyFrom(const COutlinePolygon& source);
    // Takes the block; the contour's rows come from its points, and the
    // bounds widen to them.
    void AddContour(qm::ContourDataPtr data);
    // The same for a block whose points (start point included) are known to
    // lie in x0 .. x1, y0 .. y1, each bound taken by some point.
    void AddContour(qm::ContourDataPtr data, float x0, float y0, float x1, float y1);
    void ReserveContours(int count) { m_contours.reserve(static_cast<size_t>(std::max(count, 0))); }
    void RemoveAllContours();
    void RecomputeExtents();
    void WarpTrapezoid(const CTrapezoidWarp& warp);
    void WarpPoints(const qm::OutlineWarp& warp);

    // Replaces the contours by those of the point form. Each contour is
    // closed on its last point (the block's start point); contours without
    // points are left out, and a contour that ends in control points has its
    // run closed on its first on-curve point.
    void FromContourSet(const CContourList& list);
    // Every record point of every contour in order (start points left out);
    // the points of a quadratic record but its last one are control points.
    void ToContourSet(CContourList& out) const;

    void BuildSegmentTable();
    void FreeSegmentTable();
    bool HasSegmentTable() const { return m_hasSegments; }
    const std::vector<OutlineSegment>& GetSegments(int contour) const { return m_segments[contour]; }
    // Distance from (x, y) to the entry's segment, the nearest point in
    // nearest; -1 when the table lacks the entry or no nearest point exists.
    float DistanceToEdge(int x, int y, const qm::SegmentCellEntry& entry, CPointF& nearest) const;
    // Lists every piece in the grid cells within band pixels of it. The
    // polygon must already be in pixels with the grid's top-left cell at
    // (0, 0); cells outside the grid are never touched.
    void RasterizeSegmentCells(SegmentCellGrid& grid, int band);

    int GetContourCount() const { return static_cast<int>(m_contours.size()); }
    OutlineContour& GetContour(int i) { return m_contours[static_cast<size_t>(i)]; }
    const OutlineContour& GetContour(int i) const { return m_contours[static_cast<size_t>(i)]; }
    // FillMask may split a soft fill over this many threads (same bytes).
    void SetFillThreads(int threads) { m_fillThreads = std::max(threads, 1); }
    int GetFillThreads() const { return m_fillThreads; }
    int GetDecidedCount() const { return m_decided; }
    void SetDecidedCount(int n) { m_decided = n; }
    void SetOrientationField(int value) { m_orientation = value; }

private:
    // Maps every point (start points included), then recomputes the extents.
    template <typename F> void mapPoints(F&& map);
    // Sets the contour's row range from its points and widens the bounds by them.
    void measureContour(OutlineContour& c);
    void setExtent(OutlineContour& c, float x0, float y0, float x1, float y1);

    std::vector<OutlineContour> m_contours;
    qm::Rect m_bounds;
    int32_t m_orientation = 0;
    int32_t m_decided = 0;
    std::vector<std::vector<OutlineSegment>> m_segments;
    bool m_hasSegments = false;
    int m_fillThreads = 1;
};

// Edge generation and the orientation test of the fills.
void AddEdge(int x0, int y0, int x1, int y1, int tag, qm::EdgeRows& table);
// The orientation test on one row's active edges (hard edges, tag = contour
// index): 1 when the row decided or had nothing to decide, 0 when it cannot.
int CheckOrientation(COutlinePolygon& polygon, const std::vector<ScanEdge>& active);
void Sharpen3x3(uint8_t* bytes, int width, int height);

// The soft edge generator's pieces.
void OffsetContourPoints(const OutlineContour& contour, int softness, CPointFArray& starts, CPointFArray& ends);
void AddRoundJoin(int piece, int softness, const CPointF& vertex, qm::EdgeRows& table, const CPointFArray& starts,
                  const CPointFArray& ends, int side);
void AddArcEdges(qm::EdgeRows& table, const CPointF& centre, float radius, const CPointF& from, const CPointF& to,
                 int side, int tag);
// 0 when the piece is shorter than 1e-6 (out0 and out1 untouched).
int OffsetSegment(const CPointF& p0, const CPointF& p1, CPointF& out0, CPointF& out1, float distance, int side);

// The bevel generators' pieces.
// De Casteljau split of the quadratic q[0], q[1], q[2] at t.
void SplitQuadBezier(const CPointF q[3], float t, CPointF first[3], CPointF second[3]);
// The point of the circle whose tangent is parallel to (vx, vy) and whose
// radius crosses the chord chord[0]-chord[1] strictly inside; 0 when neither
// of the two candidates does.
int FindTangentPoint(const CPointF& centre, float radius, const CPointF chord[2], float vx, float vy, CPointF& out);
// The region swept by the quadratic part p0, p1, p2 moved along (dx, dy).
void AddCurveSweep(const CPointF& p0, const CPointF& p1, const CPointF& p2, int dx, int dy, qm::EdgeRows& table,
                   int id);

class COffsetCurveMaker
{
public:
    COffsetCurveMaker(float distance, int side, qm::EdgeRows& table, int tag);
    void Subdivide(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& o0, const CPointF& o2);

private:
    void subdivide(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& o0, const CPointF& o2,
                   int depth);

    float m_distance;
    int m_side;
    qm::EdgeRows& m_table;
    int m_tag;
};

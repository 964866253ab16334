/*
 * Keeps a paint brush's settings and pressure curves, blends and copies them, works out stamp
 * spacing, and stores brushes singly or as whole sets. Curve points live in fixed arrays with a
 * count beside them, and are handed to CCurvePoints for editing or evaluation. A sensitivity curve
 * also holds a table built from its points on the first lookup. Copying, blending and loading a
 * brush drop its cache, since the cached images belong to the old settings. Loading goes through
 * temporaries at each level, so a failed read leaves the curve, brush or set as it was.
 */
#include "render/brushes/paint_brush.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/archive.h"
#include "platform/error_report.h"
#include "platform/replacing_file.h"
#include "platform/version_record.h"
#include "render/brushes/bristle_set.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Upper end of both axes of a stored curve point; sensitivity tables are evaluated in percent
// instead, see kTableRange.
constexpr float kCurveMax = 255.0f;
constexpr float kPercent = 0.01f;
constexpr float kTableRange = 100.0f;
constexpr float kDegreePercentDefault = 50.0f;

// Unused slots hold (i/255, 1); stored files never carry them, but tweens
// and inversions touch all of them, so they keep the shape they always had.
void fillCurveSlots(CPointF* points)
{
    for (int i = 0; i < qm::kMaxCurvePoints; ++i)
        points[i] = CPointF(static_cast<float>(i) / kCurveMax, 1.0f);
}

// Mirrors the values while the x positions stay where they are. Points (0, 0), (64, 100), (255,
// 255) become (0, 255), (64, 100), (255, 0); with an odd count the middle point keeps its value.
void reverseY(CPointF* points, int count)
{
    for (int i = 0; i < count / 2; ++i)
        std::swap(points[i].y, points[count - 1 - i].y);
}

// Works on the whole array, not just the points in use, so an unused slot goes from 1 to 254 and a
// second call brings it back to 1.
void invertY(CPointF* points)
{
    for (int i = 0; i < qm::kMaxCurvePoints; ++i)
        points[i].y = kCurveMax - points[i].y;
}

void pointsToCurve(const CPointF* points, int count, int linear, CCurvePoints& target)
{
    target.SetLinear(linear);
    target.SetPoints(points, count);
    target.SetLimits(0.0f, kCurveMax, 0.0f, kCurveMax);
}

// The edited points, cut to the record's room. Returns the count taken.
int pointsFromCurve(const CCurvePoints& source, CPointF* points)
{
    const int count = std::min(source.GetCount(), qm::kMaxCurvePoints);
    for (int i = 0; i < count; ++i)
        points[i] = source.Points()[i];
    return count;
}

// count, then the points; a count outside 2..256 is a broken record.
int readCurvePoints(qm::Archive& ar, CPointF* points)
{
    const int32_t count = ar.readInt32();
    if (count < qm::kMinCurvePoints || count > qm::kMaxCurvePoints)
        throw qm::ArchiveError("curve point count out of range");
    // Each point takes two floats, 8 bytes, so 256 points need 2048 bytes. Asking for them up
    // front makes a truncated record fail before the first point is written.
    ar.requireAvailable(static_cast<uint64_t>(count) * 2 * sizeof(float));
    for (int i = 0; i < count; ++i) {
        points[i].x = ar.readFloat();
        points[i].y = ar.readFloat();
    }
    return count;
}

void writeCurvePoints(qm::Archive& ar, const CPointF* points, int count)
{
    for (int i = 0; i < count; ++i) {
        ar.writeFloat(points[i].x);
        ar.writeFloat(points[i].y);
    }
}

// For finite values t = 0 gives exactly a and t = 1 exactly b; t is not clamped, so values outside
// 0..1 extrapolate.
float lerp(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

// One hook shared by the whole program rather than held per brush; it is null until
// setTurnedStampPass is called, so users of turnedStampPass must allow for null.
qm::TurnedStampPass g_turnedStampPass = nullptr;

} // namespace

namespace qm {

BrushCache::BrushCache() = default;
BrushCache::~BrushCache() = default;

void setTurnedStampPass(TurnedStampPass pass)
{
    g_turnedStampPass = pass;
}
TurnedStampPass turnedStampPass()
{
    return g_turnedStampPass;
}

} // namespace qm

// --- CSensitivityCurve ---

CSensitivityCurve::CSensitivityCurve()
{
    // The fill writes every slot, so it has to run before Reset, which then lays its two end
    // points over slots 0 and 1.
    fillCurveSlots(m_points);
    Reset();
}

CSensitivityCurve::CSensitivityCurve(const CSensitivityCurve& other)
{
    *this = other;
}

CSensitivityCurve& CSensitivityCurve::operator=(const CSensitivityCurve& other)
{
    if (this != &other) {
        std::copy(std::begin(other.m_points), std::end(other.m_points), m_points);
        m_count = other.m_count;
        m_linear = other.m_linear;
        // The table is not copied. Without its segments the next Lookup rebuilds it from the
        // points just taken over.
        m_table.FreeSegments();
    }
    return *this;
}

// Turns the 0..255 points into a table with a range of 0..100 on both axes. The editing methods
// change only the points, so once a table exists this call is what brings it in line with an edit.
void CSensitivityCurve::RebuildTable()
{
    ToCurvePoints(m_table);
    m_table.SetRange(0.0f, kTableRange, 0.0f, kTableRange);
    m_table.RebuildSegments();
}

// Takes and returns percent. It is not const because the first call may build the table, and that
// also makes GetSpacingPixels non-const.
float CSensitivityCurve::Lookup(float percent)
{
    // A table that was never built still holds the curve class's sample
    // points, so the segments tell whether it is ours.
    if (m_table.Segments().empty())
        RebuildTable();
    return m_table.Evaluate(percent);
}

void CSensitivityCurve::ToCurvePoints(CCurvePoints& target) const
{
    // The count is forced into 2..256 here, so a bad count can neither read past the array nor
    // yield a curve with fewer than two points.
    pointsToCurve(m_points, std::clamp<int>(m_count, qm::kMinCurvePoints, qm::kMaxCurvePoints), m_linear, target);
}

void CSensitivityCurve::SetFromCurvePoints(const CCurvePoints& source)
{
    const int count = pointsFromCurve(source, m_points);
    if (count < qm::kMinCurvePoints)
        Reset();
    else
        m_count = count;
}

void CSensitivityCurve::Reverse()
{
    reverseY(m_points, m_count);
}

// Restores the straight diagonal, where output equals input. The linear flag and the remaining
// slots are left alone.
void CSensitivityCurve::Reset()
{
    m_points[0] = CPointF(0.0f, 0.0f);
    m_points[1] = CPointF(kCurveMax, kCurveMax);
    m_count = 2;
}

void CSensitivityCurve::Invert()
{
    invertY(m_points);
}

void CSensitivityCurve::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_count);
        writeCurvePoints(ar, m_points, m_count);
        ar.writeInt32(m_linear);
        return;
    }
    // Reading goes into a local array, because readCurvePoints or the flag after it may throw
    // halfway. It starts as a copy of the current points so that slots beyond the loaded count
    // keep their values when the array is copied back.
    CPointF points[qm::kMaxCurvePoints];
    std::copy(std::begin(m_points), std::end(m_points), points);
    const int count = readCurvePoints(ar, points);
    const int32_t linear = ar.readInt32();
    std::copy(std::begin(points), std::end(points), m_points);
    m_count = count;
    m_linear = linear;
    m_table.FreeSegments();
}

// --- CPaintBrush ---

CPaintBrush::CPaintBrush()
{
    fillCurveSlots(m_transparencyPoints);
    ResetTransparencyCurve();
    m_material.m_kind = kMaterialColor;
    m_material.m_color = 0xff0000ff;
    m_texture.m_contrast = kDegreePercentDefault;
    m_tone.m_contrast = kDegreePercentDefault;
}

// Delegates to the default constructor, so the brush is fully set up before the assignment
// replaces its settings; the new brush starts with an empty cache.
CPaintBrush::CPaintBrush(const CPaintBrush& other) : CPaintBrush()
{
    *this = other;
}

CPaintBrush::~CPaintBrush() = default;

CPaintBrush& CPaintBrush::operator=(const CPaintBrush& other)
{
    if (this != &other) {
        copyShape(other);
        m_material = other.m_material;
    }
    return *this;
}

// Takes everything operator= takes except the material, so the brush keeps its own paint.
void CPaintBrush::CopyShapeSettings(const CPaintBrush& other)
{
    if (this != &other)
        copyShape(other);
}

// The one list of copied settings behind both operator= and CopyShapeSettings. A new stored field
// must be added here as well as to Serialize, whose load branch ends in an assignment and would
// otherwise lose the value it read.
void CPaintBrush::copyShape(const CPaintBrush& other)
{
    m_tipShape = other.m_tipShape;
    m_size = other.m_size;
    m_aspect = other.m_aspect;
    m_angle = other.m_angle;
    m_spacing = other.m_spacing;
    m_endDecrease = other.m_endDecrease;
    m_startIncrease = other.m_startIncrease;
    std::copy(std::begin(other.m_transparencyPoints), std::end(other.m_transparencyPoints), m_transparencyPoints);
    m_transparencyCount = other.m_transparencyCount;
    m_alphaCurve = other.m_alphaCurve;
    m_sizeCurve = other.m_sizeCurve;
    m_tipBitmapId = other.m_tipBitmapId;
    m_transparencyLinear = other.m_transparencyLinear;
    m_trackDirection = other.m_trackDirection;
    m_pressureActive = other.m_pressureActive;
    m_shapeTexture = other.m_shapeTexture;
    m_texture = other.m_texture;
    m_tone = other.m_tone;
    m_shapeTextureScale = other.m_shapeTextureScale;
    m_style = other.m_style;
    m_distribute = other.m_distribute;
    m_density = other.m_density;
    m_name = other.m_name;
    FreeCache();
}

// Blends only the numeric settings, the material and the transparency points; tip shape, style,
// textures, sensitivity curves and name stay this brush's own. Sizes 10 and 20 at t = 0.25 give 10
// x 0.75 + 20 x 0.25 = 12.5.
void CPaintBrush::Interpolate(const CPaintBrush& from, const CPaintBrush& to, float t)
{
    m_size = lerp(from.m_size, to.m_size, t);
    m_aspect = lerp(from.m_aspect, to.m_aspect, t);
    m_angle = lerp(from.m_angle, to.m_angle, t);
    m_endDecrease = lerp(from.m_endDecrease, to.m_endDecrease, t);
    m_startIncrease = lerp(from.m_startIncrease, to.m_startIncrease, t);
    m_spacing = lerp(from.m_spacing, to.m_spacing, t);
    m_distribute = lerp(from.m_distribute, to.m_distribute, t);
    m_density = lerp(from.m_density, to.m_density, t);
    // The tween writes into a fresh material, so this may be from or to.
    CMaterial material;
    InterpolateMaterial(from.m_material, to.m_material, material, t);
    m_material = material;
    // Points are paired by index, which works only for equal counts. With different counts this
    // brush keeps the points it has.
    if (from.m_transparencyCount == to.m_transparencyCount) {
        for (int i = 0; i < qm::kMaxCurvePoints; ++i) {
            m_transparencyPoints[i].x = lerp(from.m_transparencyPoints[i].x, to.m_transparencyPoints[i].x, t);
            m_transparencyPoints[i].y = lerp(from.m_transparencyPoints[i].y, to.m_transparencyPoints[i].y, t);
        }
    }
    FreeCache();
}

// With 25 percent inside the limits, a size of 40 gives 25 x 40 x 0.01 = 10 pixels, while a size
// of 3 gives 0.75 and is raised to 1. The step thus never falls below one pixel, and a NaN product
// also yields 1.
float CPaintBrush::SpacingPixelsFor(float spacingPercent) const
{
    const float spacing = std::clamp(spacingPercent, qm::kMinBrushSpacing, qm::kMaxBrushSpacing);
    const float pixels = spacing * m_size * kPercent;
    return pixels >= 1.0f ? pixels : 1.0f;
}

// Full pressure bypasses the size curve altogether, whatever value the curve has at its end. Below
// that the step shrinks with the curve: where 10 pixels apply at full pressure and the curve
// returns 50 percent, the step is 5.
float CPaintBrush::GetSpacingPixels(float pressure)
{
    if (pressure == 1.0f)
        return SpacingPixelsFor(m_spacing);
    const float spacing = std::clamp(m_spacing, qm::kMinBrushSpacing, qm::kMaxBrushSpacing);
    float pixels = spacing * m_size * kPercent;
    if (pressure != 1.0f)
        pixels *= m_sizeCurve.Lookup(pressure * kTableRange) * kPercent;
    // A NaN size or curve value also ends up at the minimum.
    if (!(pixels >= 1.0f))
        pixels = 1.0f;
    return pixels;
}

void CPaintBrush::GetTransparencyCurvePoints(CCurvePoints& target) const
{
    pointsToCurve(m_transparencyPoints, std::clamp<int>(m_transparencyCount, qm::kMinCurvePoints, qm::kMaxCurvePoints),
                  m_transparencyLinear, target);
}

// Takes over the points only; the source's linear setting is not read and the cache is not
// touched.
void CPaintBrush::SetTransparencyCurve(const CCurvePoints& source)
{
    const int count = pointsFromCurve(source, m_transparencyPoints);
    if (count < qm::kMinCurvePoints)
        ResetTransparencyCurve();
    else
        m_transparencyCount = count;
}

void CPaintBrush::ReverseTransparencyCurve()
{
    reverseY(m_transparencyPoints, m_transparencyCount);
}

// Opacity falls from 255 at the tip centre to 0 at its edge, the opposite direction to a
// sensitivity curve's default.
void CPaintBrush::ResetTransparencyCurve()
{
    m_transparencyPoints[0] = CPointF(0.0f, kCurveMax);
    m_transparencyPoints[1] = CPointF(kCurveMax, 0.0f);
    m_transparencyCount = 2;
}

void CPaintBrush::InvertTransparencyCurve()
{
    invertY(m_transparencyPoints);
}

// The write order below is the record format, and the load branch must follow it field by field.
// Storing writes every field, while loading skips those that the current format version does not
// have.
void CPaintBrush::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_tipShape);
        ar.writeFloat(m_size);
        ar.writeFloat(m_aspect);
        ar.writeFloat(m_spacing);
        ar.writeFloat(m_angle);
        ar.writeFloat(m_endDecrease);
        ar.writeFloat(m_startIncrease);
        // The count stands apart from its points, with the bitmap number between them, so the load
        // branch cannot use readCurvePoints, which expects them together.
        ar.writeInt32(m_transparencyCount);
        ar.writeInt32(m_tipBitmapId);
        writeCurvePoints(ar, m_transparencyPoints, m_transparencyCount);
        ar.writeInt32(m_transparencyLinear);
        ar.writeInt32(m_trackDirection);
        m_shapeTexture.Serialize(ar);
        m_texture.Serialize(ar);
        m_tone.Serialize(ar);
        ar.writeInt32(m_style);
        ar.writeInt32(m_shapeTextureScale);
        ar.writeFloat(m_distribute);
        ar.writeFloat(m_density);
        ar.writeString(m_name);
        m_alphaCurve.Serialize(ar);
        m_sizeCurve.Serialize(ar);
        m_material.Serialize(ar);
        return;
    }

    // Read into a copy and take it whole: the scene's undo records read into
    // live brushes, and a short or damaged record must leave this one as it
    // was. Fields that older data lacks keep this brush's values.
    CPaintBrush b(*this);
    const int version = qm::CurrentFormatVersion();
    b.m_tipShape = ar.readInt32();
    b.m_size = ar.readFloat();
    b.m_aspect = ar.readFloat();
    b.m_spacing = ar.readFloat();
    b.m_angle = ar.readFloat();
    if (version >= kBrushSimulatedPressureFormatVersion) {
        b.m_endDecrease = ar.readFloat();
        b.m_startIncrease = ar.readFloat();
    }
    // The count comes before the bitmap number but sizes the point block
    // after it, so it is checked before anything is read into the points.
    const int32_t count = ar.readInt32();
    if (count < qm::kMinCurvePoints || count > qm::kMaxCurvePoints)
        throw qm::ArchiveError("transparency point count out of range");
    b.m_tipBitmapId = ar.readInt32();
    ar.requireAvailable(static_cast<uint64_t>(count) * 2 * sizeof(float));
    for (int i = 0; i < count; ++i) {
        b.m_transparencyPoints[i].x = ar.readFloat();
        b.m_transparencyPoints[i].y = ar.readFloat();
    }
    b.m_transparencyCount = count;
    if (version >= kBrushTransparencyLinearFormatVersion)
        b.m_transparencyLinear = ar.readInt32();
    if (version >= kBrushTexturesFormatVersion)
        b.m_trackDirection = ar.readInt32();
    // Read for every version, and it sits between two fields that need the textures version. That
    // is why the same version test appears before and after it instead of once around all of them.
    b.m_shapeTexture.Serialize(ar);
    if (version >= kBrushTexturesFormatVersion) {
        b.m_texture.Serialize(ar);
        b.m_tone.Serialize(ar);
    }
    b.m_style = ar.readInt32();
    b.m_shapeTextureScale = ar.readInt32();
    b.m_distribute = ar.readFloat();
    b.m_density = ar.readFloat();
    b.m_name = ar.readString();
    if (version >= kBrushSensitivityFormatVersion) {
        b.m_alphaCurve.Serialize(ar);
        b.m_sizeCurve.Serialize(ar);
    }
    b.m_material.Serialize(ar);
    // operator= takes every stored field and drops the cache.
    *this = b;
}

void CPaintBrush::FreeCache()
{
    qm::BrushCache& c = m_cache;
    c.strokeTexture.reset();
    c.tipMask.reset();
    c.toneMask.reset();
    c.reliefMask.reset();
    c.stampImage.reset();
    c.dabImage.reset();
    c.pressureImage.reset();
    c.scatterCells.clear();
    // Clearing a vector keeps its capacity; the shrink request is there to give the memory back
    // too.
    c.scatterCells.shrink_to_fit();
    c.bristles.reset();
    ClearTipOutlines();
    c.crayonTable.clear();
    c.crayonTable.shrink_to_fit();
}

// --- brush sets ---

int SaveBrushList(const CBrushSet& list, const std::string& path)
{
    // Through a temporary file renamed over the set: a failed write leaves
    // the set on disk as it was.
    std::string error;
    std::unique_ptr<qm::ReplacingFileStream> file = qm::ReplacingFileStream::create(path, error);
    if (!file) {
        qm::ReportError(path + ": " + error);
        return 0;
    }
    try {
        qm::Archive ar(*file, qm::Archive::Mode::Store);
        ar.writeInt32(static_cast<int32_t>(list.size()));
        // Serialize handles both directions and so is not const; its storing branch assigns none
        // of the brush's fields, which is what lets the cast work on a const list.
        for (const CPaintBrush& brush : list)
            const_cast<CPaintBrush&>(brush).Serialize(ar);
        // Flushed inside the try so that a late write error is caught as an ArchiveError, and
        // before commit so that the set is not replaced while bytes are still buffered.
        ar.flush();
    } catch (const qm::ArchiveError& e) {
        qm::ReportError(path + ": " + e.what());
        return 0;
    }
    if (!file->commit(error)) {
        qm::ReportError(path + ": " + error);
        return 0;
    }
    return 1;
}

// Returns 1 on success and 0 on failure. Unlike SaveBrushList it reports nothing itself, so the
// caller decides what a missing or damaged file means.
int LoadBrushList(CBrushSet& list, const std::string& path)
{
    std::unique_ptr<qm::FileStream> file = qm::FileStream::open(path, qm::FileStream::Mode::Read);
    if (!file)
        return 0;
    try {
        qm::Archive ar(*file, qm::Archive::Mode::Load);
        const int32_t count = ar.readInt32();
        // Every brush record takes far more than one byte, so a count beyond
        // the bytes left is refused before anything is allocated.
        if (count < 0 || static_cast<uint64_t>(count) > ar.remaining())
            throw qm::ArchiveError("brush count out of range");
        // One brush at a time: a record is several kilobytes in memory, so a
        // count the bytes cannot hold must run out of bytes, not of memory.
        CBrushSet loaded;
        for (int32_t i = 0; i < count; ++i) {
            // Each record is read into a default brush, so fields missing from older data end up
            // with the constructor's values.
            loaded.emplace_back();
            loaded.back().Serialize(ar);
        }
        // Reached only after every record was read; until then the caller's list is untouched. A
        // count of 0 is valid and leaves the list empty.
        list.swap(loaded);
        if (list.empty())
            list.shrink_to_fit();
    } catch (const qm::ArchiveError&) {
        return 0;
    }
    return 1;
}

#pragma once
// The brush record shared by every paint tool, the brush-stroke render mode
// of objects, the brush decoration and the brush library: the settings the
// brush editor shows, their archive record and the brush-set files, plus a
// cache of tip masks and stamp images derived from the settings (built in
// brush_tip.cpp, thrown away by every copy into the brush).

#include "geometry/curve_points.h"
#include "geometry/point_f.h"
#include "geometry/raster/outline_trace.h"
#include "platform/int_geometry.h"
#include "render/material/material.h"
#include "render/material/texture_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {
class Archive;
} // namespace qm

class CBristleSet;
class CGLTexture;
class CMaskBuffer;
class CPixelBuffer;
class wxBitmap;
class wxDC;
class wxSize;

// Tip shapes.
constexpr int kTipElliptical = 0;
constexpr int kTipRectangular = 1;

// Brush styles, in the order of the editor's list.
constexpr int kBrushStylePaint = 0;
constexpr int kBrushStyleBristle = 1;
constexpr int kBrushStyleChalk = 2;
constexpr int kBrushStyleOilPaint = 3;
constexpr int kBrushStyleChineseBrush = 4;
constexpr int kBrushStyleCrayon = 5;
constexpr int kBrushStyleCharCoal = 6;

// Format versions from which the later brush fields are stored.
constexpr int kBrushTransparencyLinearFormatVersion = 43;
constexpr int kBrushSimulatedPressureFormatVersion = 45;
constexpr int kBrushTexturesFormatVersion = 50;
constexpr int kBrushSensitivityFormatVersion = 51;

// The five brush sets of the brush library, in the data folder.
constexpr const char* kBrushSetDefault = "BrushDefault.Sys";
constexpr const char* kBrushSetPhotoshop = "BrushPhotoshop.Sys";
constexpr const char* kBrushSetSolid = "BrushSolid.Sys";
constexpr const char* kBrushSetFX = "BrushFX.Sys";
constexpr const char* kBrushSetAir = "BrushAir.Sys";

namespace qm {

// Room of a stored curve; counts outside kMinCurvePoints..kMaxCurvePoints in
// a record are format errors.
constexpr int kMaxCurvePoints = 256;
constexpr int kMinCurvePoints = 2;

// Ranges of the brush editor. Stored values outside them are clamped where
// they size images or divide.
constexpr float kMinBrushSize = 1.0f;
constexpr float kMaxBrushSize = 255.0f;
constexpr float kMinBrushSpacing = 1.0f;
constexpr float kMaxBrushSpacing = 1000.0f;
constexpr float kMinBrushDistribute = 0.1f;
constexpr float kMaxBrushDistribute = 0.9f;
constexpr float kMinBrushDensity = 0.01f;
constexpr float kMaxBrushDensity = 1.0f;

// A pick-up cell of the "Oil Paint" style: the colour taken from the canvas
// and a flag byte the paint tool keeps with it.
struct ScatterCell
{
    uint32_t color = 0;
    uint8_t flag = 0;
};

// Everything derived from the settings; never stored or copied.
struct BrushCache
{
    BrushCache();
    ~BrushCache();
    BrushCache(const BrushCache&) = delete;
    BrushCache& operator=(const BrushCache&) = delete;

    // Made and destroyed by the GL part (see setStrokeTextureUpload), so the
    // pointer carries its deleter.
    std::shared_ptr<CGLTexture> strokeTexture;
    std::unique_ptr<CMaskBuffer> tipMask;
    // The tone mask; the erase tool's inverted tip.
    std::unique_ptr<CMaskBuffer> toneMask;
    // The relief mask; the erase tool's pressure-scaled tip.
    std::unique_ptr<CMaskBuffer> reliefMask;
    std::unique_ptr<CPixelBuffer> stampImage;
    std::unique_ptr<CPixelBuffer> dabImage;
    std::unique_ptr<CPixelBuffer> pressureImage;
    std::vector<ScatterCell> scatterCells;
    // The "Oil Paint" bristles (render/brushes/bristle_set.h).
    std::unique_ptr<CBristleSet> bristles;
    std::vector<IntPolygon> outlines;
    void* cursorIcon = nullptr;
    float outlineScale = 1.0f;
    // Pairs of 16-bit coordinates, width x height of the dab.
    std::vector<uint16_t> crayonTable;
};

} // namespace qm

// A pressure response: control points in a 0..255 square and the sampled
// lookup that maps a pressure percentage to a percentage.
class CSensitivityCurve
{
public:
    CSensitivityCurve();
    CSensitivityCurve(const CSensitivityCurve& other);
    // Points, count and linear flag; the table is left to be rebuilt.
    CSensitivityCurve& operator=(const CSensitivityCurve& other);

    void RebuildTable();
    // The table at a pressure percentage (0..100); builds it when missing.
    float Lookup(float percent);
    void ToCurvePoints(CCurvePoints& target) const;
    // At most 256 points are taken; fewer than two reset the curve.
    void SetFromCurvePoints(const CCurvePoints& source);
    void Reverse();
    void Reset();
    void Invert();
    // int32 count; count x (float x, float y); int32 linear. A count outside
    // 2..256 throws qm::ArchiveError and leaves the curve as it was.
    void Serialize(qm::Archive& ar);

    CPointF m_points[qm::kMaxCurvePoints];
    int32_t m_count = 2;
    int32_t m_linear = 0;
    CSampledCurve m_table;
};

class CPaintBrush
{
public:
    CPaintBrush();
    CPaintBrush(const CPaintBrush& other);
    ~CPaintBrush();
    // Every stored field, the material, the bitmap number and both flags;
    // the cache is dropped.
    CPaintBrush& operator=(const CPaintBrush& other);
    // As operator= but the material stays.
    void CopyShapeSettings(const CPaintBrush& other);
    void Interpolate(const CPaintBrush& from, const CPaintBrush& to, float t);
    // Distance between dabs in pixels, at least 1.
    float GetSpacingPixels(float pressure);
    // The same at full pressure for another spacing setting (percent of
    // the size), the brush's own left as it is.
    float SpacingPixelsFor(float spacingPercent) const;

    void GetTransparencyCurvePoints(CCurvePoints& target) const;
    void SetTransparencyCurve(const CCurvePoints& source);
    void ReverseTransparencyCurve();
    void ResetTransparencyCurve();
    void InvertTransparencyCurve();
    CSensitivityCurve& GetAlphaCurvePoints() { return m_alphaCurve; }
    CSensitivityCurve& GetSizeCurvePoints() { return m_sizeCurve; }

    void Serialize(qm::Archive& ar);

    // Tips and stamps (brush_tip.cpp).
    void PrepareStamp();
    CPixelBuffer* GetStampImage();
    // Composes the next dab from the prepared stamp for a dab at (offsetX,
    // offsetY) on the canvas (brush_dab.cpp). Always returns 1.
    int ComposeStamp(int offsetX, int offsetY, float direction, float pressure);
    void BuildTipMask();
    // Previews for the brush preview control and the brush library
    // (paint_brush_wx.cpp). Both paint with plain black from then on and
    // leave the cache prepared for the reduced width they drew.
    void DrawPreview(wxDC& dc, const qm::Rect& rect);
    // bitmap becomes a size-sized thumbnail: a sample stroke length pixels
    // long in the left square and the brush name right of it.
    void DrawThumbnail(wxDC& dc, wxBitmap& bitmap, const wxSize& size, int length);
    CMaskBuffer* GetTipMask() { return m_cache.tipMask.get(); }
    void BuildEraseTips();
    CMaskBuffer* GetEraseTip();
    void ScaleEraseTip(float pressure);
    void ApplyStyleAndTextures(CMaskBuffer& tip);
    void SetSizeFromTexture();
    qm::Rect GetTipRect() const;
    qm::ScatterCell* GetScatterBuffer();
    void BuildTipOutlines();
    void ClearTipOutlines();
    // The line strips the cursor draws at (x, y): each contour's points
    // moved so the tip centre lands on (x, y), scaled by scale.
    std::vector<std::vector<CPointF>> GetTipOutlineStrips(int x, int y, float scale);
    // Builds and returns the stroke texture; null when the upload fails or
    // no texture uploader is linked in.
    CGLTexture* BuildStrokeTexture();
    CGLTexture* GetStrokeTexture() { return m_cache.strokeTexture.get(); }

    // The material-filled tip of the stroke texture: (s + 6) square, tip
    // alpha inside a three-pixel transparent border.
    std::unique_ptr<CPixelBuffer> BuildStrokePixels();
    // The tip of the current settings (no style, no textures).
    std::unique_ptr<CMaskBuffer> RenderTip(int size) const;
    // Width and clamped values used for images and divisions.
    int TipPixels() const;
    float ClampedDensity() const;
    float ClampedDistribute() const;

    void FreeCache();
    qm::BrushCache& Cache() { return m_cache; }

    int32_t m_tipShape = kTipElliptical;
    float m_size = 16.0f;
    float m_aspect = 1.0f;
    float m_angle = 0.0f;
    float m_spacing = 30.0f;
    float m_endDecrease = 10.0f;
    float m_startIncrease = 10.0f;
    CPointF m_transparencyPoints[qm::kMaxCurvePoints];
    int32_t m_transparencyCount = 2;
    CSensitivityCurve m_alphaCurve;
    CSensitivityCurve m_sizeCurve;
    int32_t m_tipBitmapId = -1;
    CMaterial m_material;
    int32_t m_transparencyLinear = 0;
    int32_t m_trackDirection = 0;
    int32_t m_pressureActive = 0;
    CTextureRef m_shapeTexture;
    CTextureRef m_texture;
    CTextureRef m_tone;
    int32_t m_shapeTextureScale = 1;
    int32_t m_style = kBrushStylePaint;
    float m_distribute = 0.5f;
    float m_density = 0.9f;
    std::string m_name;

private:
    void copyShape(const CPaintBrush& other);
    void prepareTurnedStamp();
    qm::BrushCache m_cache;
};

// A brush set of the brush library.
class CBrushSet : public std::vector<CPaintBrush>
{
public:
    int GetSize() const { return static_cast<int>(size()); }
};

// int32 count, then each brush. 1 on success; 0 when the file cannot be
// created or written (reported through qm::ReportError).
int SaveBrushList(const CBrushSet& list, const std::string& path);
// Replaces the list by the file's brushes (with the format version in force).
// 0 when the file cannot be opened, ends early or holds a count that does
// not fit in it; the list then keeps what it had.
int LoadBrushList(CBrushSet& list, const std::string& path);

namespace qm {

// The off-screen pass that turns and squeezes a stamp; installed by the GL
// part. Returns false when it could not run (no renderer, no context).
using TurnedStampPass = bool (*)(CPaintBrush& brush);
void setTurnedStampPass(TurnedStampPass pass);
TurnedStampPass turnedStampPass();

// Uploads the stroke pixels into a texture; installed by the GL part.
using StrokeTextureUpload = std::shared_ptr<CGLTexture> (*)(const CPixelBuffer& pixels);
void setStrokeTextureUpload(StrokeTextureUpload upload);

} // namespace qm

/*
 * Builds what a brush needs before a stroke: gray tip masks from a falloff curve, style grain and
 * textures multiplied into them, material-filled stamps, inverted eraser tips and cursor outlines.
 * RenderTip is the common start; ApplyStyleAndTextures then works on its mask, which finally cuts
 * the tip out of the material pixels. PrepareStamp leaves stampImage as the master that
 * ComposeStamp reads for each dab. The results share m_cache, where toneMask and reliefMask have
 * two uses: canvas tiles for painting, and eraser tips after BuildEraseTips.
 */
#include "render/brushes/brush_tip.h"

#include "geometry/angles.h"
#include "geometry/curve_points.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_trace.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_ops.h"
#include "geometry/raster/resample.h"
#include "platform/classic_rand.h"
#include "render/brushes/bristle_set.h"
#include "render/brushes/brush_dab.h"
#include "render/brushes/paint_brush.h"
#include "render/material/decoration_texture.h"
#include "render/material/material_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kFullOpacity = 255.0f;
constexpr float kMinDistanceSquare = 0.0001f;
constexpr float kLatticeFullDensity = 0.99f;
constexpr float kLatticeExtraDots = 5.0f;
constexpr int kMinChineseDotsPerSide = 3;
constexpr float kChineseExponentFactor = 0.25f;
constexpr float kPercent = 0.01f;
constexpr float kPercentRange = 100.0f;
constexpr int kStrokeBorder = 3;
constexpr int kOutlineThreshold = 3;
constexpr float kEraseTipMinWidth = 4.0f;

// Images are centred on the origin: (-w/2, -h/2) .. (w - w/2, h - h/2).
qm::Rect centredRect(int w, int h)
{
    // Subtracting the same truncated half keeps odd sizes whole: w = 5 gives -2 to 3.
    return qm::Rect{-w / 2, -h / 2, w - w / 2, h - h / 2};
}

// Shared by all brushes. While it is null, BuildStrokeTexture yields no texture.
qm::StrokeTextureUpload g_strokeTextureUpload = nullptr;

} // namespace

namespace qm {

void setStrokeTextureUpload(StrokeTextureUpload upload)
{
    g_strokeTextureUpload = upload;
}

uint8_t clampTipValue(float v)
{
    // Written as a negation so that NaN lands here too; converting NaN to an integer is undefined.
    if (!(v > 0.0f))
        return 0;
    if (v >= kFullOpacity)
        return 255;
    return static_cast<uint8_t>(v);
}

void multiplyBytes(uint8_t* dst, const uint8_t* factor, int count)
{
    for (int i = 0; i < count; ++i) {
        const unsigned f = factor[i];
        const unsigned v = dst[i];
        dst[i] = static_cast<uint8_t>(mulByteKeepFull(v, f));
    }
}

} // namespace qm

void PrepareTipCurve(const CPaintBrush& brush, int width, CSampledCurve& curve)
{
    brush.GetTransparencyCurvePoints(curve);
    // Scales the curve so that its input is a distance from the centre in pixels and its output a
    // mask byte: a width of 40 gives 0..20 in and 0..255 out. The segments are rebuilt afterwards
    // because they depend on this range.
    curve.SetRange(0.0f, static_cast<float>(width) * 0.5f, 0.0f, kFullOpacity);
    curve.RebuildSegments();
}

void RenderRoundTip(CSampledCurve& curve, CMaskBuffer& mask)
{
    const int w = mask.m_width;
    const int h = mask.m_height;
    uint8_t* bytes = mask.Data();
    if (!bytes || w <= 0 || h <= 0)
        return;
    // A single pixel is always full, whatever the curve says, so the smallest brush still paints.
    if (w == 1 && h == 1) {
        bytes[0] = 255;
        return;
    }
    const float r = static_cast<float>(std::max(w, h)) * 0.5f;
    for (int i = 0; i < h; ++i) {
        // Distances are taken from pixel centres, which keeps the tip symmetric: for w = 4 the
        // offsets are -1.5, -0.5, 0.5 and 1.5. The corners then lie 2.12 from the centre, beyond r
        // = 2, and stay 0.
        const float dy = static_cast<float>(i) - r + 0.5f;
        uint8_t* row = bytes + static_cast<size_t>(i) * w;
        for (int j = 0; j < w; ++j) {
            const float dx = static_cast<float>(j) - r + 0.5f;
            const float sq = dx * dx + dy * dy;
            const float d = sq < kMinDistanceSquare ? 0.0f : std::sqrt(sq);
            row[j] = d <= r ? qm::clampTipValue(curve.Evaluate(d)) : 0;
        }
    }
}

void RenderSquareTip(CSampledCurve& curve, CMaskBuffer& mask)
{
    const int n = std::min(mask.m_width, mask.m_height);
    const int stride = mask.m_width;
    uint8_t* bytes = mask.Data();
    if (!bytes || n <= 0)
        return;
    const float half = static_cast<float>(n - 1) * 0.5f;
    // Draws concentric square rings from the rim inwards, each with one curve value. For n = 5 the
    // rings take distances 2, 1 and 0; for n = 4 they take 1.5 and 0.5. The condition lets the
    // middle pixel of an odd size through as a ring of its own.
    for (int k = 0; n - 1 - k >= k; ++k) {
        const uint8_t v = qm::clampTipValue(curve.Evaluate(std::max(0.0f, half - static_cast<float>(k))));
        const int last = n - 1 - k;
        for (int j = k; j <= last; ++j) {
            bytes[static_cast<size_t>(k) * stride + j] = v;
            bytes[static_cast<size_t>(last) * stride + j] = v;
        }
        for (int i = k; i <= last; ++i) {
            bytes[static_cast<size_t>(i) * stride + k] = v;
            bytes[static_cast<size_t>(i) * stride + last] = v;
        }
    }
}

void SpeckleMask(CMaskBuffer& mask, float density)
{
    uint8_t* bytes = mask.Data();
    qm::ClassicRand& rand = qm::processRand();
    // Walks from the last byte to the first with one draw for each, so the direction decides which
    // pixel gets which random value.
    for (size_t i = mask.ByteCount(); i-- > 0;) {
        // Density caps the factor: at 0.5 no pixel keeps more than about half its value.
        const unsigned v = static_cast<unsigned>(density * rand.nextUnit() * kFullOpacity);
        const unsigned p = bytes[i];
        bytes[i] = static_cast<uint8_t>(qm::mulByteKeepFull(p, std::min(v, 255u)));
    }
}

// Spreads one dot over the four pixels around (x, y), weighted by overlap. Whole coordinates mean
// pixel centres here, so x = 2.25 on a whole y puts 191 into column 2 and 63 into column 3.
void DepositDot(float x, float y, CMaskBuffer& mask)
{
    const int w = mask.m_width;
    const int h = mask.m_height;
    uint8_t* bytes = mask.Data();
    if (!bytes || !std::isfinite(x) || !std::isfinite(y))
        return;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Compared as floats before the conversion, since a huge coordinate would not fit an int. A
    // floor of -1 is let through because the dot still touches column or row 0.
    if (fx < -1.0f || fx >= static_cast<float>(w) || fy < -1.0f || fy >= static_cast<float>(h))
        return;
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float ax = fx + 1.0f - x;
    const float bx = x - fx;
    const float ay = fy + 1.0f - y;
    const float by = y - fy;
    const struct
    {
        int px, py;
        float weight;
    } dots[4] = {{x0, y0, ax * ay}, {x0 + 1, y0, bx * ay}, {x0 + 1, y0 + 1, bx * by}, {x0, y0 + 1, ax * by}};
    for (const auto& d : dots) {
        if (d.px < 0 || d.px >= w || d.py < 0 || d.py >= h)
            continue;
        const int weight = static_cast<int>(d.weight * kFullOpacity);
        uint8_t& p = bytes[static_cast<size_t>(d.py) * w + d.px];
        // Overlapping dots add up and stop at 255 instead of wrapping.
        p = static_cast<uint8_t>(p == 0 ? weight : std::min(255, p + weight));
    }
}

void RenderBristleLattice(CMaskBuffer& mask, float density)
{
    density = std::clamp(density, qm::kMinBrushDensity, qm::kMaxBrushDensity);
    if (density > kLatticeFullDensity) {
        mask.Fill(255);
        return;
    }
    const float w = static_cast<float>(mask.m_width);
    // Steps from the centre to the rim plus five spare. A 40 wide mask at density 0.5 gets 15
    // steps of 2 pixels, reaching 28 where 20 is the rim; DepositDot drops the ones outside.
    const int n = static_cast<int>(density * w * 0.5f + kLatticeExtraDots);
    const float step = 1.0f / density;
    const float c = w * 0.5f;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float di = static_cast<float>(i) * step;
            const float dj = static_cast<float>(j) * step;
            DepositDot(c + di - 0.5f, c + dj - 0.5f, mask);
            // Only one quadrant is walked, and the rest is mirrored. An inner point has three
            // mirror images, a point on an axis has one, and the centre none; mirroring those
            // fully would deposit them more than once and make them brighter.
            if (i > 0 && j > 0) {
                DepositDot(c - di - 0.5f, c + dj - 0.5f, mask);
                DepositDot(c - di - 0.5f, c - dj - 0.5f, mask);
                DepositDot(c + di - 0.5f, c - dj - 0.5f, mask);
            } else if ((i == 0) != (j == 0)) {
                DepositDot(c - di - 0.5f, c - dj - 0.5f, mask);
            }
        }
    }
}

void RenderChineseBrushDots(CMaskBuffer& mask, float spread, float density)
{
    // Spread 1 divides by zero and the editor never leaves 1.1 .. 1.9.
    spread = std::clamp(spread, 1.0f + qm::kMinBrushDistribute, 1.0f + qm::kMaxBrushDistribute);
    density = std::clamp(density, qm::kMinBrushDensity, qm::kMaxBrushDensity);
    const float w = static_cast<float>(mask.m_width);
    // A 40 wide tip at density 0.5 gives c = 10 and 100 dots. The minimum of 3 also keeps count -
    // 1, the divisor of the angle, above zero.
    const int c = std::max(static_cast<int>(w * 0.5f * density), kMinChineseDotsPerSide);
    const int count = c * c;
    const float e = static_cast<float>(c) * kChineseExponentFactor;
    // The value the radius formula reaches at u = 1. Dividing by it makes the largest radius
    // exactly rMax, the distance to the corners of the square.
    const float s = (1.0f - std::pow(spread, e)) / (1.0f - spread);
    const float rMax = w * 0.5f * std::sqrt(2.0f);
    qm::ClassicRand& rand = qm::processRand();
    for (int k = 0; k < count; ++k) {
        const float u = rand.nextUnit();
        // The exponential growth crowds dots towards the centre: with spread 1.5 and c = 10, u =
        // 0.5 gives about 0.38 of rMax instead of half.
        const float r = ((1.0f - std::pow(spread, u * e)) / (1.0f - spread)) / s * rMax;
        // Only the radius is random; the angles go round once in equal steps.
        const float angle = static_cast<float>(k) / static_cast<float>(count - 1) * qm::kTwoPi;
        DepositDot(w * 0.5f + r * std::cos(angle), w * 0.5f + r * std::sin(angle), mask);
    }
}

void MultiplyMask(CMaskBuffer& mask, const CMaskBuffer& factor)
{
    // Masks of different sizes cannot be paired byte by byte, so the mask is then left as it is.
    if (factor.m_width != mask.m_width || factor.m_height != mask.m_height || !mask.Data() || !factor.Data())
        return;
    qm::multiplyBytes(mask.Data(), factor.Data(), static_cast<int>(mask.ByteCount()));
}

void ApplyTipTexture(CMaskBuffer& tip, const CMaskBuffer& texture, int scaleToTip)
{
    const int w = tip.m_width;
    const int h = tip.m_height;
    const int tw = texture.m_width;
    const int th = texture.m_height;
    if (!tip.Data() || !texture.Data() || w <= 0 || h <= 0 || tw <= 0 || th <= 0)
        return;
    std::vector<uint8_t> block(static_cast<size_t>(w) * h);
    // A texture smaller than the tip in either direction is stretched even without the flag,
    // because the crop below needs a full w x h block.
    if (scaleToTip || tw < w || th < h) {
        ResampleGray(texture.Data(), block.data(), tw, th, w, h);
    } else {
        // Keeps the texture at its own scale and takes its middle: 100 wide under a 40 wide tip
        // starts at column 30.
        const int x0 = (tw - w) / 2;
        const int y0 = (th - h) / 2;
        for (int i = 0; i < h; ++i)
            std::copy_n(texture.Data() + static_cast<size_t>(y0 + i) * tw + x0, w,
                        block.data() + static_cast<size_t>(i) * w);
    }
    uint8_t* bytes = tip.Data();
    for (size_t i = 0; i < block.size(); ++i)
        bytes[i] = static_cast<uint8_t>((bytes[i] * block[i]) >> 8);
}

// --- CPaintBrush: tips ---

int CPaintBrush::TipPixels() const
{
    // Stored sizes outside the editor's range would size huge images or
    // none at all.
    const float size =
        std::isfinite(m_size) ? std::clamp(m_size, qm::kMinBrushSize, qm::kMaxBrushSize) : qm::kMinBrushSize;
    // Truncates, so a size of 12.9 gives a 12 pixel tip.
    return static_cast<int>(size);
}

float CPaintBrush::ClampedDensity() const
{
    // A density that is no finite number counts as the fullest, whereas ClampedDistribute falls
    // back to its lowest value.
    return std::isfinite(m_density) ? std::clamp(m_density, qm::kMinBrushDensity, qm::kMaxBrushDensity)
                                    : qm::kMaxBrushDensity;
}

float CPaintBrush::ClampedDistribute() const
{
    return std::isfinite(m_distribute) ? std::clamp(m_distribute, qm::kMinBrushDistribute, qm::kMaxBrushDistribute)
                                       : qm::kMinBrushDistribute;
}

std::unique_ptr<CMaskBuffer> CPaintBrush::RenderTip(int size) const
{
    // Returns a new mask and leaves the cache alone, so callers decide where it goes. The curve is
    // local because its range depends on the size asked for.
    auto tip = std::make_unique<CMaskBuffer>(size, size);
    CSampledCurve curve;
    PrepareTipCurve(*this, size, curve);
    if (m_tipShape == kTipRectangular)
        RenderSquareTip(curve, *tip);
    else
        RenderRoundTip(curve, *tip);
    return tip;
}

void CPaintBrush::ApplyStyleAndTextures(CMaskBuffer& tip)
{
    // The bristles live only as long as the style that uses them.
    if (m_style != kBrushStyleOilPaint)
        m_cache.bristles.reset();
    // Chalk, charcoal and crayon take the default branch: their grain is drawn anew for each dab
    // in ComposeStamp and is not part of the mask.
    switch (m_style) {
    case kBrushStyleBristle: {
        const float density = ClampedDensity();
        // Speckle and lattice are multiplied, so a pixel keeps paint only where both let it
        // through.
        SpeckleMask(tip, density);
        CMaskBuffer lattice(tip.m_width, tip.m_height);
        RenderBristleLattice(lattice, density);
        MultiplyMask(tip, lattice);
        break;
    }
    case kBrushStyleChineseBrush: {
        CMaskBuffer dots(tip.m_width, tip.m_height);
        // The stored value is the excess over 1, while the dot renderer expects the growth ratio
        // itself.
        RenderChineseBrushDots(dots, ClampedDistribute() + 1.0f, ClampedDensity());
        MultiplyMask(tip, dots);
        break;
    }
    case kBrushStyleOilPaint:
        // A new set drops the bristles of the previous stamp.
        m_cache.bristles = std::make_unique<CBristleSet>();
        m_cache.bristles->Resize(tip.m_width, tip.m_height);
        break;
    default:
        break;
    }

    if (std::unique_ptr<CMaskBuffer> image =
            LoadDecorationTexture(m_shapeTexture.m_path, m_shapeTexture.m_contrast, kTextureKindBrush, 1.0f, 0))
        ApplyTipTexture(tip, *image, m_shapeTextureScale);

    // Assigned even when the loader returns null, which drops the mask of an earlier setting;
    // ComposeStamp then skips that step.
    m_cache.toneMask = LoadDecorationTexture(m_tone.m_path, m_tone.m_contrast * kPercent, kTextureKindPattern,
                                             m_tone.m_scale * kPercent, m_tone.m_enabled);
    m_cache.reliefMask = LoadDecorationTexture(m_texture.m_path, m_texture.m_contrast * kPercent, kTextureKindMaterial,
                                               m_texture.m_scale * kPercent, 0);
}

void CPaintBrush::BuildTipMask()
{
    const int s = TipPixels();
    m_cache.tipMask = RenderTip(s);
    m_cache.tipMask->m_x = s / 2;
    m_cache.tipMask->m_y = s / 2;
    // Outlines traced from the old mask no longer fit the new one.
    ClearTipOutlines();
}

void CPaintBrush::BuildEraseTips()
{
    const int s = TipPixels();
    // In the eraser role toneMask holds the full-size tip and reliefMask the copy that
    // ScaleEraseTip fills for the current pressure. This replaces the canvas tiles, so painting
    // needs PrepareStamp again to reload them.
    m_cache.toneMask = RenderTip(s);
    m_cache.tipMask.reset();
    m_cache.reliefMask = std::make_unique<CMaskBuffer>(s, s);
    ClearTipOutlines();
    m_cache.toneMask->Invert();
    m_cache.toneMask->m_x = s / 2;
    m_cache.toneMask->m_y = s / 2;
    // ScaleEraseTip looks the size curve up for each pressure and relies on this table.
    m_alphaCurve.RebuildTable();
    m_sizeCurve.RebuildTable();
}

CMaskBuffer* CPaintBrush::GetEraseTip()
{
    // The same condition as in ScaleEraseTip, which must run first for the scaled tip to match the
    // current pressure. Otherwise the full-size tip is used.
    if (m_pressureActive && m_size >= kEraseTipMinWidth)
        return m_cache.reliefMask.get();
    return m_cache.toneMask.get();
}

void CPaintBrush::ScaleEraseTip(float pressure)
{
    if (!m_pressureActive || m_size < kEraseTipMinWidth || !m_cache.toneMask || !m_cache.reliefMask)
        return;
    const float scale = m_sizeCurve.Lookup(pressure * kPercentRange) * kPercent;
    const CMaskBuffer& src = *m_cache.toneMask;
    CMaskBuffer& dst = *m_cache.reliefMask;
    const int w = src.m_width;
    const int h = src.m_height;
    if (dst.m_width != w || dst.m_height != h)
        dst.Allocate(w, h, 255);
    dst.m_x = src.m_x;
    dst.m_y = src.m_y;
    // Scaled about the tip centre; what falls outside the smaller tip is
    // left unerased (255 in an inverted tip).
    const float cx = static_cast<float>(w) * 0.5f;
    const float cy = static_cast<float>(h) * 0.5f;
    // A scale of 0 or below gives 0, and the loop then leaves the whole tip at 255, erasing
    // nothing.
    const float inv = scale > 0.0f ? 1.0f / scale : 0.0f;
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            uint8_t v = 255;
            if (inv > 0.0f) {
                // Goes from the target pixel back to the source. With w = 40 and scale 0.5, column
                // 25 reads column 31, while column 30 maps to 41, outside the tip, and stays 255.
                const float sx = (static_cast<float>(j) + 0.5f - cx) * inv + cx;
                const float sy = (static_cast<float>(i) + 0.5f - cy) * inv + cy;
                if (sx >= 0.0f && sy >= 0.0f && sx < static_cast<float>(w) && sy < static_cast<float>(h))
                    v = src.Data()[static_cast<size_t>(sy) * w + static_cast<size_t>(sx)];
            }
            dst.Data()[static_cast<size_t>(i) * w + j] = v;
        }
    }
}

void CPaintBrush::SetSizeFromTexture()
{
    std::unique_ptr<CMaskBuffer> image =
        LoadDecorationTexture(m_shapeTexture.m_path, m_shapeTexture.m_contrast, kTextureKindBrush, 1.0f, 0);
    if (!image)
        return;
    // The tip is square, so a 60 x 40 texture gives the mean, 50. TipPixels applies the size
    // limits later.
    const int size = (image->m_width + image->m_height) / 2;
    if (size > 0)
        m_size = static_cast<float>(size);
}

qm::Rect CPaintBrush::GetTipRect() const
{
    // Half the side of the bordered square that BuildStrokePixels makes; the two sizes must agree
    // or a turned stamp would be cut off.
    const float half = (static_cast<float>(TipPixels()) + 2.0f * kStrokeBorder) * 0.5f;
    const float a = m_angle * qm::kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (int k = 0; k < 4; ++k) {
        const float x = corners[k][0];
        // The aspect squeezes before the rotation, the order prepareTurnedStamp undoes. A 40 pixel
        // tip with aspect 0.5 turned by 90 degrees needs about 23 x 46.
        const float y = corners[k][1] * m_aspect;
        const float rx = x * c - y * s;
        const float ry = x * s + y * c;
        // The first corner seeds all four extremes, so the starting zeros never count.
        if (k == 0 || rx < minX)
            minX = rx;
        if (k == 0 || rx > maxX)
            maxX = rx;
        if (k == 0 || ry < minY)
            minY = ry;
        if (k == 0 || ry > maxY)
            maxY = ry;
    }
    const float w = maxX - minX;
    const float h = maxY - minY;
    // A damaged angle or aspect gives 0 here, which prepareTurnedStamp raises to 1 pixel.
    return qm::Rect{0, 0, std::isfinite(w) ? static_cast<int>(w) : 0, std::isfinite(h) ? static_cast<int>(h) : 0};
}

qm::ScatterCell* CPaintBrush::GetScatterBuffer()
{
    return m_cache.scatterCells.empty() ? nullptr : m_cache.scatterCells.data();
}

CPixelBuffer* CPaintBrush::GetStampImage()
{
    if ((m_trackDirection || m_pressureActive) && m_size >= kEraseTipMinWidth)
        return m_cache.pressureImage.get();
    return m_cache.dabImage.get();
}

void CPaintBrush::BuildTipOutlines()
{
    if (!m_cache.outlines.empty())
        return;
    // PrepareStamp, BuildStrokePixels and BuildEraseTips drop the mask, so it is rendered again on
    // demand.
    if (!m_cache.tipMask)
        BuildTipMask();
    // Works on a copy because the threshold turns the soft edge into plain 0 or 255: values up to
    // 2 count as outside, 3 and more as inside.
    CMaskBuffer copy(*m_cache.tipMask);
    uint8_t* bytes = copy.Data();
    for (size_t i = 0; i < copy.ByteCount(); ++i)
        bytes[i] = bytes[i] < kOutlineThreshold ? 0 : 255;
    TraceMaskBufferOutlines(copy, m_cache.outlines);
}

void CPaintBrush::ClearTipOutlines()
{
    m_cache.outlines.clear();
    m_cache.cursorIcon = nullptr;
    m_cache.outlineScale = 1.0f;
}

std::vector<std::vector<CPointF>> CPaintBrush::GetTipOutlineStrips(int x, int y, float scale)
{
    // Also guarantees tipMask for the lines below. That holds because each method that resets the
    // mask clears the outlines too; keep the two together.
    BuildTipOutlines();
    std::vector<std::vector<CPointF>> strips;
    const float w = static_cast<float>(m_cache.tipMask->m_width);
    const float h = static_cast<float>(m_cache.tipMask->m_height);
    for (const qm::IntPolygon& contour : m_cache.outlines) {
        // Contour points are in mask pixels and become offsets from the tip centre: with x = 100,
        // scale 2 and a 40 wide mask, p.x = 30 lands at 120.
        std::vector<CPointF> strip;
        strip.reserve(contour.size());
        for (const qm::Point& p : contour)
            strip.emplace_back(static_cast<float>(x) + scale * (static_cast<float>(p.x) - w * 0.5f),
                               static_cast<float>(y) + scale * (static_cast<float>(p.y) - h * 0.5f));
        strips.push_back(std::move(strip));
    }
    return strips;
}

std::unique_ptr<CPixelBuffer> CPaintBrush::BuildStrokePixels()
{
    const int s = TipPixels();
    // The border of 3 on each side makes a 40 pixel tip a 46 pixel image and leaves room around
    // the rim for sampling when it is turned.
    auto pixels = std::make_unique<CPixelBuffer>(qm::Rect{0, 0, s + 2 * kStrokeBorder, s + 2 * kStrokeBorder});
    FillPixelsWithMaterial(m_material, *pixels);
    std::unique_ptr<CMaskBuffer> tip = RenderTip(s);
    m_cache.tipMask.reset();
    m_cache.reliefMask.reset();
    ApplyStyleAndTextures(*tip);
    ClearTipOutlines();
    pixels->ApplyMask(*tip, kStrokeBorder, kStrokeBorder);
    return pixels;
}

CGLTexture* CPaintBrush::BuildStrokeTexture()
{
    std::unique_ptr<CPixelBuffer> pixels = BuildStrokePixels();
    // The pixels are freed on return, so the upload must be done with them by then. The cache owns
    // the texture, and the returned pointer holds until the next build.
    m_cache.strokeTexture = g_strokeTextureUpload ? g_strokeTextureUpload(*pixels) : nullptr;
    return m_cache.strokeTexture.get();
}

// --- CPaintBrush: stamps ---

void CPaintBrush::PrepareStamp()
{
    m_alphaCurve.RebuildTable();
    m_sizeCurve.RebuildTable();
    // Cleared first so that only an oil-paint brush ends up with cells.
    m_cache.scatterCells.clear();

    // With no turn and no squeeze, or a tip of about one pixel, the stamp can be built directly
    // without resampling.
    if (m_size < 1.00001f || (m_aspect == 1.0f && m_angle == 0.0f)) {
        m_cache.dabImage.reset();
        m_cache.stampImage.reset();
        m_cache.pressureImage.reset();
        const int s = TipPixels();
        // A margin of one pixel on each side: s = 40 gives d = 42 with the tip at offset 1. A one
        // pixel tip gets none.
        const int d = s >= 2 ? s + 2 : s;
        const int offset = s >= 2 ? 1 : 0;
        if (m_style == kBrushStyleOilPaint)
            m_cache.scatterCells.assign(static_cast<size_t>(d) * d, qm::ScatterCell{});
        m_cache.dabImage = std::make_unique<CPixelBuffer>(qm::Rect{0, 0, d, d});
        // Half as large again, so a turned dab fits: 42 becomes 63, and its diagonal is about
        // 59.4.
        m_cache.pressureImage = std::make_unique<CPixelBuffer>(centredRect(d * 3 / 2, d * 3 / 2));
        FillPixelsWithMaterial(m_material, *m_cache.dabImage);
        std::unique_ptr<CMaskBuffer> tip = RenderTip(s);
        m_cache.tipMask.reset();
        ApplyStyleAndTextures(*tip);
        ClearTipOutlines();
        m_cache.dabImage->ApplyMask(*tip, offset, offset);
        // Centred only after filling and masking, which work on the rectangle from the origin.
        m_cache.dabImage->m_rect = centredRect(d, d);
    } else {
        prepareTurnedStamp();
    }

    // Taken last, once either branch has finished dabImage. ComposeStamp overwrites dabImage with
    // each dab and needs this copy as its source.
    m_cache.stampImage = std::make_unique<CPixelBuffer>(*m_cache.dabImage);
    // Until the first dab turns into it, the turn image is what GetStampImage
    // shows for turning brushes: empty, not stale memory.
    if (m_cache.pressureImage)
        m_cache.pressureImage->Fill(0);
    if (m_style == kBrushStyleCrayon)
        qm::buildCrayonTable(m_cache.dabImage->Width(), m_cache.dabImage->Height(), m_cache.crayonTable);
    else
        m_cache.crayonTable.clear();
}

namespace {

// Bilinear sample of a straight-alpha image at (x, y) in pixel units
// (pixel centres at +0.5), transparent outside; the colour is weighted by
// alpha so that the transparent border does not darken the rim.
uint32_t sampleBilinear(const uint32_t* px, int w, int h, float x, float y)
{
    // Shifts to coordinates where whole numbers are pixel centres, so the floor finds the upper
    // left of the four neighbours.
    x -= 0.5f;
    y -= 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float tx = x - fx;
    const float ty = y - fy;
    float acc[4] = {0, 0, 0, 0};
    // The order follows the bits of k below: bit 0 selects the right column, bit 1 the lower row.
    const float weights[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    for (int k = 0; k < 4; ++k) {
        const int sx = x0 + (k & 1);
        const int sy = y0 + (k >> 1);
        if (sx < 0 || sy < 0 || sx >= w || sy >= h)
            continue;
        const uint32_t p = px[static_cast<size_t>(sy) * w + sx];
        // Halfway between an opaque red pixel and a transparent one, alpha sums to 127.5 and red
        // to 255 x 127.5. Dividing gives full red at alpha 128, not a darkened red.
        const float a = static_cast<float>(p >> 24) * weights[k];
        acc[3] += a;
        acc[2] += static_cast<float>((p >> 16) & 0xff) * a;
        acc[1] += static_cast<float>((p >> 8) & 0xff) * a;
        acc[0] += static_cast<float>(p & 0xff) * a;
    }
    // Nothing opaque was near, and the division by the alpha sum below would be by zero.
    if (acc[3] <= 0.0f)
        return 0;
    const auto channel = [&](int i) { return static_cast<uint32_t>(std::min(255.0f, acc[i] / acc[3] + 0.5f)); };
    const uint32_t alpha = static_cast<uint32_t>(std::min(255.0f, acc[3] + 0.5f));
    return (alpha << 24) | (channel(2) << 16) | (channel(1) << 8) | channel(0);
}

} // namespace

void CPaintBrush::prepareTurnedStamp()
{
    const qm::Rect bounds = GetTipRect();
    // At least one pixel each way, so an empty tip rectangle still gives valid images.
    const int w = std::max(bounds.width(), 1);
    const int h = std::max(bounds.height(), 1);
    m_cache.dabImage.reset();
    m_cache.stampImage.reset();
    m_cache.pressureImage.reset();
    if (m_style == kBrushStyleOilPaint)
        m_cache.scatterCells.assign(static_cast<size_t>(w) * h, qm::ScatterCell{});
    const qm::Rect rect = centredRect(w, h);
    m_cache.dabImage = std::make_unique<CPixelBuffer>(rect);
    m_cache.pressureImage =
        std::make_unique<CPixelBuffer>(qm::Rect{rect.left, rect.top, rect.left + w * 3 / 2, rect.top + h * 3 / 2});

    // A registered pass that returns true has done the stamp; false, or no pass, falls through to
    // the pixel loop. The images above are allocated first so that they exist when it runs.
    if (qm::TurnedStampPass pass = qm::turnedStampPass(); pass && pass(*this))
        return;

    // Without a renderer the stroke pixels are turned and squeezed here:
    // each stamp pixel centre is taken back through the rotation and the
    // aspect into the (s + 6)-square stroke image.
    std::unique_ptr<CPixelBuffer> stroke = BuildStrokePixels();
    const int sw = stroke->Width();
    const int sh = stroke->Height();
    const float a = m_angle * qm::kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float aspect = m_aspect;
    uint32_t* out = m_cache.dabImage->Data();
    const float ox = static_cast<float>(w) * 0.5f;
    const float oy = static_cast<float>(h) * 0.5f;
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            const float px = static_cast<float>(j) + 0.5f - ox;
            const float py = static_cast<float>(i) + 0.5f - oy;
            // The rotation of GetTipRect with the sign of the sine reversed, which takes a stamp
            // position back to the unturned tip.
            const float ux = px * c + py * s;
            const float uy = -px * s + py * c;
            uint32_t v = 0;
            // The aspect divides uy to undo the squeeze: at 0.5, a uy of 10 reads 20 pixels from
            // the centre. An aspect of 0 or below would break that division and leaves the pixel
            // transparent.
            if (aspect > 0.0f && std::isfinite(ux) && std::isfinite(uy))
                v = sampleBilinear(stroke->Data(), sw, sh, ux + static_cast<float>(sw) * 0.5f,
                                   uy / aspect + static_cast<float>(sh) * 0.5f);
            out[static_cast<size_t>(i) * w + j] = v;
        }
    }
}

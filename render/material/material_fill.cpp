/*
 * Paints a pixel buffer with a flat colour, a gradient or an image, then runs the material's
 * texture effect over the result. FillWithMaterial picks the path; an image comes from the shared
 * reader and is cut, scaled or tiled on its way to the target. Area scaling works as a stream: the
 * constructor lays out the weights, AddRow takes the source rows from top to bottom, and Finish
 * turns the float sums into bytes. Gradient types that follow an outline go through the profile
 * fill with a mask, while the others are rendered straight into the pixels.
 */
#include "render/material/material_fill.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_tiling.h"
#include "geometry/raster/resample.h"
#include "render/material/image_reader.h"
#include "render/material/material.h"
#include "render/shading/effect_params.h"
#include "render/shading/mask_effects.h"
#include "render/shading/vary_color.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float kPercent = 100.0f;

// One source row into the target columns' four float channels (B, G, R, A
// in memory order). Each channel adds weight x byte tap by tap, the same
// two roundings on every path, so the SIMD form gives the scalar's floats.
void scaleRowArea(const uint32_t* s, const std::vector<int>& first, const std::vector<int>& index,
                  const std::vector<float>& weight, float* out, int dstWidth)
{
#if defined(__SSE2__)
    // Interleaving with zero twice widens a pixel's four bytes to 16 and then 32 bits, ready for
    // the float conversion. The low byte lands in lane 0, just as channel 0 does in the scalar
    // loop.
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < dstWidth; ++i) {
        __m128 c = _mm_setzero_ps();
        for (int k = first[i]; k < first[i + 1]; ++k) {
            const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(s[index[k]]));
            const __m128i words = _mm_unpacklo_epi8(bytes, zero);
            const __m128 v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
            c = _mm_add_ps(c, _mm_mul_ps(_mm_set1_ps(weight[k]), v));
        }
        // Only float alignment can be relied on for out, hence the unaligned store.
        _mm_storeu_ps(out + i * 4, c);
    }
#else
    for (int i = 0; i < dstWidth; ++i) {
        float c[4] = {0, 0, 0, 0};
        for (int k = first[i]; k < first[i + 1]; ++k) {
            const uint32_t p = s[index[k]];
            const float w = weight[k];
            for (int ch = 0; ch < 4; ++ch)
                c[ch] += w * static_cast<float>((p >> (8 * ch)) & 0xFF);
        }
        std::memcpy(out + i * 4, c, sizeof c);
    }
#endif
}

// Packs the region's rows without gaps, because the scalers take a width and a height but no
// stride. The caller clamps the region to the source first, and the copy relies on that.
void copyRegion(const uint32_t* src, int srcWidth, int left, int top, int width, int height, uint32_t* dst)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * width, src + static_cast<size_t>(top + y) * srcWidth + left,
                    static_cast<size_t>(width) * sizeof(uint32_t));
}

void scaleInto(const uint32_t* src, int width, int height, CPixelBuffer& target, int smooth)
{
    if (smooth)
        ResampleRGBA(reinterpret_cast<const uint8_t*>(src), reinterpret_cast<uint8_t*>(target.Data()), width, height,
                     target.Width(), target.Height());
    else
        qm::scaleImageArea(src, width, height, target.Data(), target.Width(), target.Height());
}

void flipAndAdjust(uint32_t* pixels, int width, int height, const qm::ImageAdjustment& a)
{
    if (a.verticalFlip)
        qm::flipRows(pixels, width, height);
    if (a.horizontalFlip)
        qm::flipColumns(pixels, width, height);
    // The adjustments are kept in percent and passed on as fractions, so 50 becomes 0.5.
    qm::adjustColors(pixels, static_cast<size_t>(width) * height, a.brightness / kPercent, a.hue / kPercent,
                     a.saturation / kPercent, a.contrast / kPercent);
}

// Returns false when the fill must end without the texture effect.
bool fillWithImage(const CImagePart& part, CPixelBuffer& target, int smooth)
{
    // Scaling and cutting read the picture where the reader keeps it; only
    // tiling, which flips and adjusts the picture itself, takes a copy.
    qm::LoadedImage loaded;
    // The view may point into the reader's memory or into loaded, so loaded has to live as long as
    // the view is used.
    qm::ImageView view;
    switch (qm::imageReader().viewFillImage(part.m_path, loaded, view)) {
    case qm::ImageReader::Result::NotFound:
        // A missing picture paints zero pixels and still counts as filled, so the texture effect
        // runs. A failed read leaves the target as it was and ends the fill.
        target.Fill(0);
        return true;
    case qm::ImageReader::Result::Failed:
        return false;
    case qm::ImageReader::Result::Loaded:
        break;
    }
    const int32_t iw = view.width;
    const int32_t ih = view.height;

    const qm::SourceRegion& r = part.m_source;
    // A region less than one pixel wide or high, such as an all-zero one, selects the whole
    // picture.
    if (r.right - r.left < 1 || r.bottom - r.top < 1) {
        const int mode = part.m_adjustment.tilingMode;
        if (mode == 0) {
            scaleInto(view.pixels, iw, ih, target, smooth);
            // Flips and colours are applied to the scaled target, so the reader's picture stays
            // unchanged.
            flipAndAdjust(target.Data(), target.Width(), target.Height(), part.m_adjustment);
        } else {
            // Tiling alters the picture in place before repeating it, so pixels held by the reader
            // are copied first. When the view already points at loaded, the copy is skipped, as
            // assign must not read from the vector it is overwriting.
            if (view.pixels != loaded.pixels.data())
                loaded.pixels.assign(view.pixels, view.pixels + static_cast<size_t>(iw) * ih);
            flipAndAdjust(loaded.pixels.data(), iw, ih, part.m_adjustment);
            BuildTileIndexMaps(mode, loaded.pixels.data(), iw, ih, target);
        }
        return true;
    }
    // A region that lies outside the image leaves nothing to show.
    const int left = std::clamp(r.left, 0, iw);
    const int top = std::clamp(r.top, 0, ih);
    const int right = std::clamp(r.right, 0, iw);
    const int bottom = std::clamp(r.bottom, 0, ih);
    // In an image 40 wide, a region from -10 to 50 is cut to 0..40, while one from 50 to 60
    // collapses to 40..40 and counts as empty.
    if (right - left < 1 || bottom - top < 1) {
        target.Fill(0);
        return true;
    }
    std::vector<uint32_t> region(static_cast<size_t>(right - left) * (bottom - top));
    copyRegion(view.pixels, iw, left, top, right - left, bottom - top, region.data());
    scaleInto(region.data(), right - left, bottom - top, target, smooth);
    return true;
}

// The profile number is the type's distance from kGradientRadialLiner, so that type gives 0 and
// the next value gives 1. Renumbering the gradient types would shift the profiles. Both callers
// check followsOutline first.
CEffectParams5 profileOf(const CVaryColor& gradient)
{
    CEffectParams5 profile;
    profile.m_gradient = gradient;
    profile.m_profile = gradient.m_type - kGradientRadialLiner;
    return profile;
}

} // namespace

namespace qm {

// Finds which source cells each target cell overlaps, and by how much. For 3 cells scaled to 2 the
// step is 1.5: target 0 takes cell 0 at 1 / 1.5 = 0.667 and cell 1 at 0.333, target 1 takes cell 1
// at 0.333 and cell 2 at 0.667, and first holds 0, 2, 4. A target's weights add up to 1 apart from
// rounding. Both n and m must be positive, which the constructor ensures.
AreaScaleRows::Axis AreaScaleRows::axis(int n, int m)
{
    Axis taps;
    taps.first.reserve(static_cast<size_t>(m) + 1);
    const double step = static_cast<double>(n) / m;
    for (int i = 0; i < m; ++i) {
        taps.first.push_back(static_cast<int>(taps.index.size()));
        const double lo = i * step;
        // Rounding can carry (i + 1) * step just past n; the cap keeps the last span inside the
        // source.
        const double hi = std::min<double>(n, (i + 1) * step);
        int s = static_cast<int>(lo);
        for (; s < n && s < hi; ++s) {
            const double cover = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
            if (cover <= 0.0)
                continue;
            taps.index.push_back(s);
            taps.weight.push_back(static_cast<float>(cover / step));
        }
        // If rounding left the span without a tap, the cell at its start is used at full weight,
        // so the target cell does not come out as zero.
        if (taps.first.back() == static_cast<int>(taps.index.size())) {
            taps.index.push_back(std::min(n - 1, static_cast<int>(lo)));
            taps.weight.push_back(1.0f);
        }
    }
    taps.first.push_back(static_cast<int>(taps.index.size()));
    return taps;
}

AreaScaleRows::AreaScaleRows(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
    : m_srcWidth(std::max(srcWidth, 0)), m_srcHeight(std::max(srcHeight, 0)), m_dstWidth(std::max(dstWidth, 0)),
      m_dstHeight(std::max(dstHeight, 0))
{
    // A zero or negative side makes an empty scaler: with m_srcHeight at 0 AddRow turns rows away,
    // and with m_sums empty Finish writes nothing.
    if (m_srcWidth == 0 || m_srcHeight == 0 || m_dstWidth == 0 || m_dstHeight == 0) {
        m_srcHeight = 0;
        return;
    }
    m_columns = axis(m_srcWidth, m_dstWidth);
    const Axis rows = axis(m_srcHeight, m_dstHeight);
    // Counted per source row, then laid out in target-row order, which keeps
    // each target row's sum in the order of its taps.
    m_sourceFirst.assign(static_cast<size_t>(m_srcHeight) + 1, 0);
    // Counts go one slot up so that the running sum turns them into start offsets. For 3 rows
    // scaled to 2 the taps name rows 0, 1, 1, 2; the counts 0, 1, 2, 1 become 0, 1, 3, 4, so
    // source row 1 owns slots 1 and 2.
    for (int index : rows.index)
        ++m_sourceFirst[static_cast<size_t>(index) + 1];
    for (size_t y = 1; y < m_sourceFirst.size(); ++y)
        m_sourceFirst[y] += m_sourceFirst[y - 1];
    m_targetRow.resize(rows.index.size());
    m_targetWeight.resize(rows.index.size());
    // Next free slot of each source row. It is a copy, because AddRow still needs the starts in
    // m_sourceFirst.
    std::vector<int> filled(m_sourceFirst.begin(), m_sourceFirst.end() - 1);
    for (int j = 0; j < m_dstHeight; ++j)
        for (int k = rows.first[static_cast<size_t>(j)]; k < rows.first[static_cast<size_t>(j) + 1]; ++k) {
            const int at = filled[static_cast<size_t>(rows.index[static_cast<size_t>(k)])]++;
            m_targetRow[static_cast<size_t>(at)] = j;
            m_targetWeight[static_cast<size_t>(at)] = rows.weight[static_cast<size_t>(k)];
        }
    m_across.resize(static_cast<size_t>(m_dstWidth) * 4);
    m_sums.assign(static_cast<size_t>(m_dstWidth) * m_dstHeight * 4, 0.0f);
}

void AreaScaleRows::AddRow(const uint32_t* row)
{
    // A null row is dropped without moving m_nextRow, so the next valid row takes its place in the
    // order.
    if (m_nextRow >= m_srcHeight || !row)
        return;
    const int y = m_nextRow++;
    const int from = m_sourceFirst[static_cast<size_t>(y)];
    const int to = m_sourceFirst[static_cast<size_t>(y) + 1];
    if (from == to)
        return;
    // The row is scaled across once and then added to each target row it touches, which saves
    // repeating the work when the picture is enlarged.
    scaleRowArea(row, m_columns.first, m_columns.index, m_columns.weight, m_across.data(), m_dstWidth);
    for (int t = from; t < to; ++t) {
        float* sum = m_sums.data() + static_cast<size_t>(m_targetRow[static_cast<size_t>(t)]) * m_dstWidth * 4;
        const float w = m_targetWeight[static_cast<size_t>(t)];
        for (size_t i = 0; i < m_across.size(); ++i)
            sum[i] += w * m_across[i];
    }
}

void AreaScaleRows::Finish(uint32_t* dst) const
{
    if (!dst)
        return;
    for (size_t i = 0; i < m_sums.size() / 4; ++i) {
        uint32_t p = 0;
        // Adding 0.5 before the cut to int rounds to nearest, so 127.5 becomes 128. The clamp
        // keeps a channel from spilling into its neighbour's byte.
        for (int ch = 0; ch < 4; ++ch)
            p |= static_cast<uint32_t>(std::clamp(static_cast<int>(m_sums[i * 4 + ch] + 0.5f), 0, 255)) << (8 * ch);
        dst[i] = p;
    }
}

void scaleImageArea(const uint32_t* src, int srcWidth, int srcHeight, uint32_t* dst, int dstWidth, int dstHeight)
{
    if (!src || !dst || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return;
    AreaScaleRows scale(srcWidth, srcHeight, dstWidth, dstHeight);
    for (int y = 0; y < srcHeight; ++y)
        scale.AddRow(src + static_cast<size_t>(y) * srcWidth);
    scale.Finish(dst);
}

void flipColumns(uint32_t* pixels, int width, int height)
{
    if (!pixels || width <= 1)
        return;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
        std::reverse(row, row + width);
    }
}

} // namespace qm

std::unique_ptr<uint32_t[]> RenderVaryColor(int width, int height, const CVaryColor& gradient)
{
    // An empty size gives a zero-length block rather than null; it has no pixels to read.
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
    auto block = std::make_unique<uint32_t[]>(count);
    if (count == 0)
        return block;
    if (qm::followsOutline(gradient.m_type)) {
        // There is no shape here, so a mask of 255 throughout makes the whole rectangle the shape
        // for the gradient to follow.
        CPixelBuffer pixels(qm::Rect{0, 0, width, height});
        pixels.Fill(0);
        CMaskBuffer mask(width, height);
        mask.Fill(255);
        ProfileGradientFill(profileOf(gradient), pixels, mask);
        std::memcpy(block.get(), pixels.Data(), count * sizeof(uint32_t));
        return block;
    }
    qm::renderGradient(gradient, width, height, block.get());
    return block;
}

void FillWithMaterial(CMaterial& material, CPixelBuffer& target, int smooth, const CMaskBuffer* shapeMask,
                      const CMaskBuffer* stroke)
{
    const int w = target.Width();
    const int h = target.Height();
    if (w <= 0 || h <= 0)
        return;
    // A target without pixel memory gets a new buffer over the same rectangle, since the fills
    // below may write straight through Data().
    if (!target.Data())
        target = CPixelBuffer(target.m_rect);

    switch (material.m_kind) {
    case kMaterialColor:
        target.Fill(material.m_color);
        break;
    case kMaterialGradient: {
        CVaryColor gradient;
        material.GetVaryColor(gradient);
        if (qm::followsOutline(gradient.m_type)) {
            // Declared outside the null check because mask may point to it until the fill is done.
            CMaskBuffer full;
            const CMaskBuffer* mask = shapeMask;
            if (!mask) {
                full = CMaskBuffer(w, h);
                full.Fill(255);
                mask = &full;
            }
            const CEffectParams5 profile = profileOf(gradient);
            if (stroke)
                ProfileGradientFillFromStroke(profile, target, *mask, *stroke);
            else
                ProfileGradientFill(profile, target, *mask);
        } else {
            qm::renderGradient(gradient, w, h, target.Data());
        }
        break;
    }
    case kMaterialImage:
        // An image material without an image part leaves the pixels alone and still gets the
        // texture effect; only a failed read skips it.
        if (const CImagePart* part = material.ImagePart())
            if (!fillWithImage(*part, target, smooth))
                return;
        break;
    default:
        break;
    }
    material.m_effect.GetEffect().Apply(target);
}

void FillPixelsWithMaterial(CMaterial& material, CPixelBuffer& target)
{
    FillWithMaterial(material, target, 0, nullptr, nullptr);
}

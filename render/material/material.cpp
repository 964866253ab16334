/*
 * Copies, compares, stores and blends fill styles, and adjusts the colours of image pixels. A
 * CMaterial owns its texture, pattern and extra parts; the extra part can supply an image path or
 * a gradient, and setting either leaves m_kind alone. Serialize on the material drives that of its
 * parts, and the format version in force decides which fields are read, so the reading and writing
 * branches must keep the same order. InterpolateMaterial works on gradient copies taken out with
 * GetVaryColor and put back with SetVaryColor.
 */
#include "render/material/material.h"

#include "geometry/color_convert.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/archive.h"
#include "platform/version_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

bool sameFloatWords(const float* a, const float* b, size_t n)
{
    return std::memcmp(a, b, n * sizeof(float)) == 0;
}

// The whole gradient compared word for word, unused stops included.
bool sameGradientWords(const CVaryColor& a, const CVaryColor& b)
{
    return std::memcmp(a.m_colors, b.m_colors, sizeof a.m_colors) == 0 &&
           sameFloatWords(a.m_positions, b.m_positions, kMaxGradientStops) &&
           sameFloatWords(a.m_midpoints, b.m_midpoints, kMaxGradientStops - 1) && a.m_count == b.m_count &&
           a.m_frequency == b.m_frequency && std::bit_cast<uint32_t>(a.m_angle) == std::bit_cast<uint32_t>(b.m_angle) &&
           a.m_straightRepeat == b.m_straightRepeat && a.m_type == b.m_type && a.m_extra == b.m_extra &&
           std::memcmp(a.m_points, b.m_points, sizeof a.m_points) == 0;
}

std::unique_ptr<CMaterialPart> clonePart(const CMaterialPart* part)
{
    return part ? part->Clone() : nullptr;
}

// Copies by the static type, which suits the texture and pattern parts. The extra part is known
// only as a CMaterialPart, so it goes through the virtual Clone in clonePart, which keeps the
// derived fields.
template <class T> std::unique_ptr<T> cloneAs(const std::unique_ptr<T>& part)
{
    return part ? std::make_unique<T>(*part) : nullptr;
}

// A gradient with b's settings and stops, every stop coloured c.
CVaryColor gradientOfColor(const CVaryColor& b, uint32_t c)
{
    CVaryColor g = b;
    std::fill(std::begin(g.m_colors), std::end(g.m_colors), c);
    return g;
}

} // namespace

namespace qm {

void ImageAdjustment::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeFloat(brightness);
        ar.writeFloat(hue);
        ar.writeFloat(saturation);
        ar.writeFloat(contrast);
        ar.writeInt32(verticalFlip);
        ar.writeInt32(horizontalFlip);
        ar.writeInt32(tilingMode);
        return;
    }
    brightness = ar.readFloat();
    hue = ar.readFloat();
    saturation = ar.readFloat();
    contrast = ar.readFloat();
    verticalFlip = ar.readInt32();
    horizontalFlip = ar.readInt32();
    tilingMode = ar.readInt32();
}

bool ImageAdjustment::sameWords(const ImageAdjustment& o) const
{
    const float a[4] = {brightness, hue, saturation, contrast};
    const float b[4] = {o.brightness, o.hue, o.saturation, o.contrast};
    return sameFloatWords(a, b, 4) && verticalFlip == o.verticalFlip && horizontalFlip == o.horizontalFlip &&
           tilingMode == o.tilingMode;
}

} // namespace qm

std::unique_ptr<CMaterialPart> CMaterialPart::Clone() const
{
    // The copy constructor is protected, so std::make_unique cannot call it; the object has to be
    // created inside the class.
    return std::unique_ptr<CMaterialPart>(new CMaterialPart(*this));
}

void CMaterialPart::Serialize(qm::Archive& ar)
{
    // The part's class fixes its kind; the stored one is read past.
    if (ar.isStoring())
        ar.writeInt32(m_kind);
    else
        ar.readInt32();
}

std::unique_ptr<CMaterialPart> CImagePart::Clone() const
{
    return std::make_unique<CImagePart>(*this);
}

void CImagePart::Serialize(qm::Archive& ar)
{
    CMaterialPart::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeString(m_path);
        m_adjustment.Serialize(ar);
        return;
    }
    m_path = ar.readString();
    // Below this version no adjustment is read, and the defaults replace any values the part held
    // before.
    if (qm::CurrentFormatVersion() >= kMaterialAdjustmentFormatVersion)
        m_adjustment.Serialize(ar);
    else
        m_adjustment = {};
}

std::unique_ptr<CMaterialPart> CTexturePart::Clone() const
{
    return std::make_unique<CTexturePart>(*this);
}

void CTexturePart::Serialize(qm::Archive& ar)
{
    CMaterialPart::Serialize(ar);
    if (ar.isStoring())
        ar.writeFloat(m_scale);
    else
        m_scale = ar.readFloat();
}

CPatternPart::CPatternPart() : CImagePart(kPartPattern)
{
    m_placement.m_position = CPointF(0.5f, 0.5f);
}

std::unique_ptr<CMaterialPart> CPatternPart::Clone() const
{
    return std::make_unique<CPatternPart>(*this);
}

void CPatternPart::Serialize(qm::Archive& ar)
{
    // Calls the base part and not CImagePart, so the inherited path and adjustment stay out of a
    // pattern's record.
    CMaterialPart::Serialize(ar);
    if (ar.isStoring())
        ar.writeFloat(m_scale);
    else
        m_scale = ar.readFloat();
    m_placement.Serialize(ar);
}

std::unique_ptr<CMaterialPart> CGradientPart::Clone() const
{
    return std::make_unique<CGradientPart>(*this);
}

void CGradientPart::Serialize(qm::Archive& ar)
{
    CMaterialPart::Serialize(ar);
    m_gradient.Serialize(ar);
    m_second.Serialize(ar);
}

CMaterial::CMaterial(const CMaterial& other)
{
    *this = other;
}

CMaterial& CMaterial::operator=(const CMaterial& other)
{
    if (this == &other)
        return *this;
    m_kind = other.m_kind;
    m_color = other.m_color;
    m_effect = other.m_effect;
    m_texturePart = cloneAs(other.m_texturePart);
    m_patternPart = cloneAs(other.m_patternPart);
    m_extraPart = clonePart(other.m_extraPart.get());
    return *this;
}

CMaterial::~CMaterial() = default;

CImagePart* CMaterial::ImagePart() const
{
    // Texture and pattern parts are image parts by class but never the extra
    // part of an image fill: only a part of the image kind counts.
    auto* part = dynamic_cast<CImagePart*>(m_extraPart.get());
    return part && part->m_kind == kPartImage ? part : nullptr;
}

CGradientPart* CMaterial::GradientPart() const
{
    return dynamic_cast<CGradientPart*>(m_extraPart.get());
}

int CMaterial::IsEqual(const CMaterial& other) const
{
    if (m_kind != other.m_kind)
        return 0;
    // The colour counts only for flat fills; two gradient fills can be equal although their unused
    // m_color values differ.
    if (m_kind == kMaterialColor && m_color != other.m_color)
        return 0;
    if (!m_effect.IsEqual(other.m_effect))
        return 0;
    if (!m_extraPart || !other.m_extraPart)
        return 1;
    // The other material's part picks the branch. If this material's part is of another kind, ours
    // is null and the answer is 0. The source region takes no part in the comparison.
    if (const CImagePart* theirs = other.ImagePart()) {
        const CImagePart* ours = ImagePart();
        return ours && ours->m_path == theirs->m_path && ours->m_adjustment.sameWords(theirs->m_adjustment) ? 1 : 0;
    }
    if (const CGradientPart* theirs = other.GradientPart()) {
        const CGradientPart* ours = GradientPart();
        return ours && sameGradientWords(ours->m_gradient, theirs->m_gradient) ? 1 : 0;
    }
    // Parts of other kinds carry nothing that a fill reads.
    return m_extraPart->m_kind == other.m_extraPart->m_kind ? 1 : 0;
}

void CMaterial::SetImagePath(const std::string& path)
{
    // An image part already in use by an image fill is kept, so its adjustment survives a change
    // of path. In any other case the extra part is dropped and a new one starts with default
    // adjustment. m_kind is not changed here; the caller sets it.
    if (m_kind != kMaterialImage || !ImagePart())
        m_extraPart.reset();
    if (!m_extraPart)
        m_extraPart = std::make_unique<CImagePart>();
    ImagePart()->m_path = path;
}

int CMaterial::GetImagePath(std::string& out) const
{
    const CImagePart* part = ImagePart();
    if (!part)
        return 0;
    out = part->m_path;
    return 1;
}

int CMaterial::GetImagePathIfImage(const std::string& path) const
{
    const CImagePart* part = ImagePart();
    return m_kind == kMaterialImage && part && part->m_path == path ? 1 : 0;
}

void CMaterial::SetVaryColor(const CVaryColor& gradient)
{
    // The gradient is copied before the old extra part is released, so the argument may refer to
    // this material's own gradient. The new part's m_second starts at its default.
    auto part = std::make_unique<CGradientPart>();
    part->m_gradient = gradient;
    m_extraPart = std::move(part);
}

int CMaterial::GetVaryColor(CVaryColor& out) const
{
    const CGradientPart* part = GradientPart();
    if (!part)
        return 0;
    out = part->m_gradient;
    return 1;
}

void CMaterial::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_kind);
        ar.writeUInt32(m_color);
        ar.writeInt32(m_texturePart ? 1 : 0);
        if (m_texturePart)
            m_texturePart->Serialize(ar);
        ar.writeInt32(m_patternPart ? 1 : 0);
        if (m_patternPart)
            m_patternPart->Serialize(ar);
        ar.writeInt32(m_extraPart ? 1 : 0);
        if (m_extraPart) {
            // The kind is written here so that the reader can choose the class, and again as the
            // first field of the part's own record, where it is read past. Parts of other kinds
            // leave only the flag and this kind, and load as no extra part.
            ar.writeInt32(m_extraPart->m_kind);
            if (m_extraPart->m_kind == kPartImage || m_extraPart->m_kind == kPartGradient)
                m_extraPart->Serialize(ar);
        }
        // The effect came with format version 61. While an older version is
        // in force (data files store and load under 60) the reader skips it,
        // so the writer does too.
        if (qm::CurrentFormatVersion() >= kMaterialEffectFormatVersion)
            m_effect.Serialize(ar);
        return;
    }

    // Everything is read into locals first: a record that ends early throws
    // and leaves this material whole.
    const int32_t kind = ar.readInt32();
    const uint32_t color = ar.readUInt32();
    std::unique_ptr<CTexturePart> texture;
    if (ar.readInt32()) {
        texture = std::make_unique<CTexturePart>();
        texture->Serialize(ar);
    }
    std::unique_ptr<CPatternPart> pattern;
    if (ar.readInt32()) {
        pattern = std::make_unique<CPatternPart>();
        pattern->Serialize(ar);
    }
    std::unique_ptr<CMaterialPart> extra;
    if (ar.readInt32()) {
        const int32_t partKind = ar.readInt32();
        if (partKind == kPartImage)
            extra = std::make_unique<CImagePart>();
        else if (partKind == kPartGradient)
            extra = std::make_unique<CGradientPart>();
        if (extra)
            extra->Serialize(ar);
    }
    // Starts as a default holder, so a load under an older version resets the effect and does not
    // keep the previous one.
    CTextureEffectHolder effect;
    if (qm::CurrentFormatVersion() >= kMaterialEffectFormatVersion)
        effect.Serialize(ar);

    m_kind = kind;
    m_color = color;
    m_texturePart = std::move(texture);
    m_patternPart = std::move(pattern);
    m_extraPart = std::move(extra);
    m_effect = effect;
}

// out begins as a copy of a, and that copy is the result for pairs no branch handles, such as an
// image and a colour, whatever t is. A flat colour paired with a gradient gives a gradient fill
// for every t, both ends included.
void InterpolateMaterial(const CMaterial& a, const CMaterial& b, CMaterial& out, float t)
{
    out = a;
    CVaryColor ga, gb;
    const bool aGradient = a.GetVaryColor(ga) != 0;
    const bool bGradient = b.GetVaryColor(gb) != 0;
    if (a.m_kind == kMaterialColor && b.m_kind == kMaterialGradient) {
        if (!bGradient)
            gb = CVaryColor();
        // The flat colour becomes b's gradient with every stop in a's colour, so both ends share
        // stop positions and settings and only the colours differ. The opposite case below does
        // the same with a's gradient.
        const CVaryColor from = gradientOfColor(gb, a.m_color);
        out = b;
        CVaryColor g = gb;
        CVaryColor::Interpolate(from, gb, t, g);
        out.SetVaryColor(g);
    } else if (a.m_kind == kMaterialGradient && b.m_kind == kMaterialColor) {
        if (!aGradient)
            ga = CVaryColor();
        const CVaryColor to = gradientOfColor(ga, b.m_color);
        CVaryColor g = ga;
        CVaryColor::Interpolate(ga, to, t, g);
        out.SetVaryColor(g);
    } else if (a.m_kind == b.m_kind) {
        if (a.m_kind == kMaterialGradient && aGradient && bGradient) {
            CVaryColor g = ga;
            CVaryColor::Interpolate(ga, gb, t, g);
            out.SetVaryColor(g);
        } else if (a.m_kind == kMaterialColor) {
            out.m_color = qm::lerpColor(a.m_color, b.m_color, t);
        }
    }
}

namespace qm {

void adjustColors(uint32_t* pixels, size_t count, float brightness, float hue, float saturation, float contrast)
{
    if (!pixels || count == 0)
        return;
    // With nothing to adjust, the pixels skip the trip through HSV and its rounding.
    if (brightness == 0.0f && hue == 0.0f && saturation == 0.0f && contrast == 0.0f)
        return;
    // Hue, saturation and value of every pixel; the contrast needs the mean
    // value of the whole block before any pixel can change.
    std::vector<float> hsv(count * 3);
    double valueSum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const float r = static_cast<float>((p >> 16) & 0xFF) / 255.0f;
        const float g = static_cast<float>((p >> 8) & 0xFF) / 255.0f;
        const float b = static_cast<float>(p & 0xFF) / 255.0f;
        float h = 0.0f, s = 0.0f, v = 0.0f;
        RgbToHsv(r, g, b, h, s, v);
        if (brightness != 0.0f) {
            // Brightness shrinks saturation and value towards 0, and a positive one then lifts the
            // value: 0.4 becomes 0.7 at brightness 0.5 (0.2 + 0.5) and 0.2 at -0.5.
            const float keep = 1.0f - std::fabs(brightness);
            s *= keep;
            v *= keep;
            if (brightness > 0.0f)
                v += brightness;
        }
        hsv[i * 3] = h;
        hsv[i * 3 + 1] = s;
        hsv[i * 3 + 2] = v;
        valueSum += v;
    }
    const float mean = static_cast<float>(valueSum / static_cast<double>(count));
    for (size_t i = 0; i < count; ++i) {
        float h = hsv[i * 3], s = hsv[i * 3 + 1], v = hsv[i * 3 + 2];
        // Values spread round the mean taken after the brightness step: with mean 0.5 and contrast
        // 0.5, 0.7 becomes 0.8. Contrast -1 brings every pixel to the mean.
        if (contrast != 0.0f)
            v = std::clamp(mean + (v - mean) * (contrast + 1.0f), 0.0f, 1.0f);
        if (hue != 0.0f) {
            // A hue fraction of 1 is half a turn. Adding 360 keeps the sum from going negative for
            // fractions down to -1, so only the downward wrap is needed: 30 at hue -0.5 gives 300,
            // and 200 at hue 1 gives 740, then 20.
            h = h + hue * 180.0f + 360.0f;
            while (h > 360.0f)
                h -= 360.0f;
        }
        // Positive saturation closes part of the gap to 1 and negative scales towards 0: 0.4
        // becomes 0.7 at 0.5 and 0.2 at -0.5.
        if (saturation > 0.0f)
            s = s + saturation * (1.0f - s);
        else if (saturation < 0.0f)
            s = s * (saturation + 1.0f);
        float r = v, g = v, b = v;
        if (v != 0.0f)
            HsvToRgb(h, s, v, r, g, b);
        // Adding 0.5 before the cast rounds to the nearest byte: 0.7 x 255 is about 178.5 and
        // gives 179.
        auto byte = [](float c) {
            return static_cast<uint32_t>(std::clamp(static_cast<int>(c * 255.0f + 0.5f), 0, 255));
        };
        pixels[i] = (pixels[i] & 0xFF000000u) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
}

} // namespace qm

int AdjustImageColors(CPixelBuffer* target, const CPixelBuffer* source, const qm::ImageAdjustment* adjustment)
{
    if (!target || !source || !adjustment || !target->Data() || !source->Data())
        return 0;
    // The copy must come first, since the adjustment works in place on target. It runs over the
    // whole of target, so pixels that source did not cover are adjusted too and count towards the
    // contrast mean.
    target->CopyFrom(*source);
    qm::adjustColors(target->Data(), target->PixelCount(), adjustment->brightness, adjustment->hue,
                     adjustment->saturation, adjustment->contrast);
    return 1;
}

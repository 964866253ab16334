/*
 * Gives the surface-effect records their defaults, copies, archive form and blending, and shades
 * one pixel by one light. createEffectParams maps a kind to its record class, and readEffectParams
 * then lets that record read itself through the virtual Serialize. Records with fields of their
 * own read into a copy and assign it at the end, so a read that throws leaves them unchanged. The
 * blends that look at both inputs do nothing when the classes or kinds differ. Several kinds share
 * a class, so m_kind is what tells them apart.
 */
#include "render/shading/effect_params.h"

#include "geometry/raster/pixel_ops.h"
#include "platform/archive.h"
#include "platform/version_record.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kDefaultBevelHeight = 5;
constexpr int32_t kDefaultBevelDirection = 45;
constexpr int32_t kDefaultBevelSoftness = 3;
constexpr uint32_t kDefaultBevelColor = 0xffffff00;

constexpr int32_t kDefaultLightType = 2;
constexpr float kDefaultLightIntensity = 0.75f;
// CLightSetup gives its lights this intensity in place of the 0.75 that CLight starts with.
constexpr float kSetupLightIntensity = 0.5f;

constexpr float kDefaultDepth = 90.0f;
constexpr float kDefaultShininess = 30.0f;
constexpr float kDefaultEyeZ = 100.0f;
constexpr float kDefaultLightAngle = 30.0f;
constexpr uint32_t kDefaultAmbientColor = 0xffa0a0a0;
constexpr float kLightDistance = 1000.0f;
constexpr float kDrillLightY = -8.0f;

constexpr float kDefaultProfileSpare = 35.0f;
constexpr float kDefaultTubeReach = 12.0f;

// CLight::Shade: the viewer sits this far in front of the surface, and the
// highlight is this sharp and this strong.
constexpr float kShadeEyeDistance = 1000.0f;
constexpr int kShadeSpecularPower = 15;
constexpr float kShadeSpecularScale = 80.0f;

// Each product is truncated before the sum: 5 and 8 at t = 0.5 give 4 + 2 = 6.
int32_t blendInt(int32_t a, int32_t b, float t)
{
    return qm::truncToInt(static_cast<float>(b) * t) + qm::truncToInt(static_cast<float>(a) * (1.0f - t));
}

// For finite values, t = 0 gives a and t = 1 gives b exactly; t is not clamped, so values outside
// 0..1 extrapolate.
float blendFloat(float a, float b, float t)
{
    return b * t + a * (1.0f - t);
}

CVector3 blendVector(const CVector3& a, const CVector3& b, float t)
{
    return CVector3(blendFloat(a.x, b.x, t), blendFloat(a.y, b.y, t), blendFloat(a.z, b.z, t));
}

} // namespace

// ---------------------------------------------------------------------------

std::unique_ptr<CEffectParams> CEffectParams::Clone() const
{
    // The copy constructor is protected, so std::make_unique cannot reach it and the member calls
    // new itself.
    return std::unique_ptr<CEffectParams>(new CEffectParams(*this));
}

void CEffectParams::Serialize(qm::Archive& ar)
{
    ar.io(m_kind);
}

void CEffectParams::Interpolate(const CEffectParams& a, const CEffectParams&, float)
{
    m_kind = a.m_kind;
}

// ---------------------------------------------------------------------------

CBevelParams::CBevelParams(int kind)
    : CEffectParams(kind), m_height(kDefaultBevelHeight), m_direction(kDefaultBevelDirection),
      m_softness(kDefaultBevelSoftness), m_color(kDefaultBevelColor), m_bright(0)
{}

std::unique_ptr<CEffectParams> CBevelParams::Clone() const
{
    return std::make_unique<CBevelParams>(*this);
}

void CBevelParams::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        // This order is the stored format and has to match the read below. It differs from the
        // order of declaration: m_bright comes third here but last in the class.
        ar << m_kind << m_height << m_bright << m_direction << m_softness << m_color;
        return;
    }
    CBevelParams r(*this);
    ar >> r.m_kind >> r.m_height >> r.m_bright >> r.m_direction >> r.m_softness >> r.m_color;
    *this = r;
}

void CBevelParams::Interpolate(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* pa = dynamic_cast<const CBevelParams*>(&a);
    const auto* pb = dynamic_cast<const CBevelParams*>(&b);
    // Kinds 1 and 6 share this class, so the casts alone would let them blend with each other;
    // hence the kinds are compared too.
    if (!pa || !pb || a.m_kind != b.m_kind)
        return;
    m_height = blendInt(pa->m_height, pb->m_height, t);
    m_direction = blendInt(pa->m_direction, pb->m_direction, t);
    m_softness = blendInt(pa->m_softness, pb->m_softness, t);
    LerpColor(pa->m_color, pb->m_color, m_color, t);
}

// ---------------------------------------------------------------------------

CLight::CLight()
    : m_enabled(0), m_type(kDefaultLightType), m_vector(0.0f, 0.0f, 1.0f), m_intensityRed(kDefaultLightIntensity),
      m_intensityGreen(kDefaultLightIntensity), m_intensityBlue(kDefaultLightIntensity)
{}

void CLight::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar << m_type;
        WriteVector3(ar, m_vector);
        ar << m_intensityRed << m_intensityGreen << m_intensityBlue << m_enabled;
        return;
    }
    CLight l(*this);
    ar >> l.m_type;
    ReadVector3(ar, l.m_vector);
    ar >> l.m_intensityRed >> l.m_intensityGreen >> l.m_intensityBlue;
    // Older data has no flag, so l keeps the value this light had before the read. The flag must
    // not be read there, or the bytes of whatever follows would be consumed.
    if (qm::CurrentFormatVersion() >= kLightEnabledFormatVersion)
        ar >> l.m_enabled;
    *this = l;
}

// Sums a diffuse part, channel x intensity x d, and a highlight, 80 x intensity x s, for each
// colour byte. A channel of 200 with intensity 0.75 and both d and s at 1 gives 150 + 60 = 210.
// m_enabled is not consulted, so leaving out a light that is off is up to the caller.
uint32_t CLight::Shade(const CVector3& point, const CVector3& normal, uint32_t pixel) const
{
    // Runs from the eye at (0, 0, -1000) to the point, and is made unit length so that distance
    // does not affect the highlight.
    CVector3 v = point - CVector3(0.0f, 0.0f, -kShadeEyeDistance);
    v.Normalize();
    const float d = DotProduct3(normal, m_vector);
    const float nv = DotProduct3(normal, v);
    // Mirrors v about the normal; the formula holds for a normal of unit length.
    CVector3 r(2.0f * nv * normal.x - v.x, 2.0f * nv * normal.y - v.y, 2.0f * nv * normal.z - v.z);
    const float nr = DotProduct3(normal, r);
    // The power is odd, so a negative nr would give a negative highlight and darken the pixel; it
    // counts as no highlight instead.
    const float s = nr > 0.0f ? std::pow(nr, static_cast<float>(kShadeSpecularPower)) : 0.0f;

    // Blue comes first because the loop starts at the pixel's lowest byte.
    const float intensity[3] = {m_intensityBlue, m_intensityGreen, m_intensityRed};
    uint32_t out = pixel & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const float channel = static_cast<float>((pixel >> (8 * c)) & 0xFF);
        const float value = (d > 0.0f ? channel * intensity[c] * d : 0.0f) + kShadeSpecularScale * intensity[c] * s;
        uint32_t byte = 0;
        // The range is tested before the cast, since converting a float that the integer type
        // cannot hold is undefined. Fractions are dropped, and 255 is the ceiling.
        if (value >= 255.0f)
            byte = 255;
        else if (value > 0.0f)
            byte = static_cast<uint32_t>(value);
        out |= byte << (8 * c);
    }
    return out;
}

// ---------------------------------------------------------------------------

CLightSetup::CLightSetup(int kind)
    : CEffectParams(kind), m_profile(kind == kEffectDrill ? 1 : 0), m_reserved(0), m_depth(kDefaultDepth),
      m_shininess(kDefaultShininess), m_eye(0.5f, 0.5f, kDefaultEyeZ), m_lightAngle(kDefaultLightAngle),
      m_ambientColor(kDefaultAmbientColor)
{
    // A drill starts with all three lights on, at y = -8, -8 and 0.5; other kinds get 0, 1 and 0.5
    // with the third light off. The choice depends on the constructor's argument, so changing
    // m_kind later does not bring these defaults.
    const bool drill = kind == kEffectDrill;
    const float y[kLightCount] = {drill ? kDrillLightY : 0.0f, drill ? kDrillLightY : 1.0f, 0.5f};
    for (int i = 0; i < kLightCount; ++i) {
        CLight& l = m_lights[i];
        l.m_enabled = (i < 2 || drill) ? 1 : 0;
        l.m_vector = CVector3(0.5f, y[i], kLightDistance);
        l.m_intensityRed = l.m_intensityGreen = l.m_intensityBlue = kSetupLightIntensity;
    }
}

std::unique_ptr<CEffectParams> CLightSetup::Clone() const
{
    return std::make_unique<CLightSetup>(*this);
}

void CLightSetup::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar << m_kind << m_profile << m_reserved << m_depth << m_shininess;
        WriteVector3(ar, m_eye);
        ar << m_lightAngle << m_ambientColor;
        for (CLight& l : m_lights)
            l.Serialize(ar);
        return;
    }
    CLightSetup r(*this);
    ar >> r.m_kind >> r.m_profile >> r.m_reserved >> r.m_depth >> r.m_shininess;
    ReadVector3(ar, r.m_eye);
    ar >> r.m_lightAngle >> r.m_ambientColor;
    // The lights are read into r as well, so a failure in the third one also discards the first
    // two.
    for (CLight& l : r.m_lights)
        l.Serialize(ar);
    *this = r;
}

void CLightSetup::Interpolate(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* pa = dynamic_cast<const CLightSetup*>(&a);
    const auto* pb = dynamic_cast<const CLightSetup*>(&b);
    // Three lit kinds share this class, so equal kinds have to be checked beyond the casts.
    if (!pa || !pb || a.m_kind != b.m_kind)
        return;
    const CLightSetup sa(*pa);
    const CLightSetup sb(*pb); // a or b may be this record
    *this = sa;
    // Whatever is not blended from here on stays as in a, even at t = 1: the profile, the reserved
    // value, m_lightAngle, and each light's type and enabled flag.
    m_depth = blendFloat(sa.m_depth, sb.m_depth, t);
    m_shininess = blendFloat(sa.m_shininess, sb.m_shininess, t);
    m_eye = blendVector(sa.m_eye, sb.m_eye, t);
    for (int i = 0; i < kLightCount; ++i) {
        const CLight& la = sa.m_lights[i];
        const CLight& lb = sb.m_lights[i];
        CLight& l = m_lights[i];
        l.m_vector = blendVector(la.m_vector, lb.m_vector, t);
        l.m_intensityRed = blendFloat(la.m_intensityRed, lb.m_intensityRed, t);
        l.m_intensityGreen = blendFloat(la.m_intensityGreen, lb.m_intensityGreen, t);
        l.m_intensityBlue = blendFloat(la.m_intensityBlue, lb.m_intensityBlue, t);
    }
    LerpColor(sa.m_ambientColor, sb.m_ambientColor, m_ambientColor, t);
}

// ---------------------------------------------------------------------------

CEffectParams5::CEffectParams5()
    : CEffectParams(kEffectGradientProfile), m_profile(0), m_reserved(0), m_spare(kDefaultProfileSpare)
{}

std::unique_ptr<CEffectParams> CEffectParams5::Clone() const
{
    return std::make_unique<CEffectParams5>(*this);
}

void CEffectParams5::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        // No kind is written, so a reader has to know it beforehand; reading leaves m_kind as the
        // constructor set it.
        ar << m_profile << m_reserved << m_spare;
        m_gradient.Serialize(ar);
        return;
    }
    CEffectParams5 r(*this);
    ar >> r.m_profile >> r.m_reserved >> r.m_spare;
    r.m_gradient.Serialize(ar);
    *this = r;
}

void CEffectParams5::Interpolate(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* pa = dynamic_cast<const CEffectParams5*>(&a);
    const auto* pb = dynamic_cast<const CEffectParams5*>(&b);
    if (!pa || !pb || a.m_kind != b.m_kind)
        return;
    const CVaryColor gb = pb->m_gradient; // b may be this record
    // The kind, profile, spare and reserved values come from a at every t; only the gradient is
    // blended.
    m_kind = pa->m_kind;
    m_profile = pa->m_profile;
    m_spare = pa->m_spare;
    m_reserved = pa->m_reserved;
    m_gradient = pa->m_gradient;
    CVaryColor::Interpolate(pa->m_gradient, gb, t, m_gradient);
}

// ---------------------------------------------------------------------------

CEffectParams7::CEffectParams7() : CEffectParams(kEffectTubeLight), m_values{0, 0, 0}, m_reach(kDefaultTubeReach) {}

std::unique_ptr<CEffectParams> CEffectParams7::Clone() const
{
    return std::make_unique<CEffectParams7>(*this);
}

void CEffectParams7::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        // m_light is left out of the record, and a read carries its present value over through the
        // copy r.
        ar << m_kind << m_values[0] << m_values[1] << m_values[2] << m_reach;
        return;
    }
    CEffectParams7 r(*this);
    ar >> r.m_kind >> r.m_values[0] >> r.m_values[1] >> r.m_values[2] >> r.m_reach;
    *this = r;
}

// ---------------------------------------------------------------------------

namespace qm {

std::unique_ptr<CEffectParams> createEffectParams(int kind)
{
    switch (kind) {
    case kEffectNone:
        return std::make_unique<CEffectParams>(kEffectNone);
    case kEffectConcaveConvex:
    case kEffectBevel6:
        return std::make_unique<CBevelParams>(kind);
    case kEffect3DStyle:
    case kEffectDrill:
    case kEffectEmboss: {
        // A drill made here starts with profile 0 and its third light off, unlike one constructed
        // with kEffectDrill. Data older than format version 56 has no enabled flags, so for it
        // these starting flags remain after the read.
        auto p = std::make_unique<CLightSetup>(kEffect3DStyle);
        p->m_kind = kind;
        return p;
    }
    case kEffectGradientProfile:
        return std::make_unique<CEffectParams5>();
    case kEffectTubeLight:
        return std::make_unique<CEffectParams7>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CEffectParams> readEffectParams(qm::Archive& ar, int kind)
{
    auto p = createEffectParams(kind);
    // Thrown before anything is read, so the archive has not moved on.
    if (!p)
        throw ArchiveError("unknown effect kind");
    // The archive must be loading, as a storing one would have the fresh defaults written to it.
    // Where the record begins with a kind, the stored value replaces the one passed in.
    p->Serialize(ar);
    return p;
}

} // namespace qm

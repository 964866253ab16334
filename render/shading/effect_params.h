#pragma once
// Surface-effect records of decorations: none, the "Concave Convex" relief,
// the lit bevel styles "3D Style", "Drill" and "Emboss", the gradient profile
// and the tube light, plus the light record and its shading.

#include "geometry/point_f.h"
#include "render/shading/vary_color.h"

#include <cstdint>
#include <memory>

namespace qm {
class Archive;
} // namespace qm

// Effect kinds.
constexpr int kEffectNone = 0;
constexpr int kEffectConcaveConvex = 1;
constexpr int kEffect3DStyle = 2;
constexpr int kEffectDrill = 3;
constexpr int kEffectEmboss = 4;
constexpr int kEffectGradientProfile = 5;
constexpr int kEffectBevel6 = 6;
constexpr int kEffectTubeLight = 7;

// The lit kinds, whose record is a CLightSetup: "3D Style", "Drill" and
// "Emboss".
constexpr bool isLitEffect(int kind)
{
    return kind == kEffect3DStyle || kind == kEffectDrill || kind == kEffectEmboss;
}

// Light records carry their enabled flag from this format version on.
constexpr int kLightEnabledFormatVersion = 56;

class CEffectParams
{
public:
    explicit CEffectParams(int kind = kEffectNone) : m_kind(kind) {}
    virtual ~CEffectParams() = default;

    virtual std::unique_ptr<CEffectParams> Clone() const;
    // int32 kind; the kinds' own fields follow in their records.
    virtual void Serialize(qm::Archive& ar);
    // Blends a and b at t into this record. The base (and the tube light)
    // takes a's kind and nothing else.
    virtual void Interpolate(const CEffectParams& a, const CEffectParams& b, float t);

    int32_t m_kind;

protected:
    CEffectParams(const CEffectParams&) = default;
    CEffectParams& operator=(const CEffectParams&) = default;
};

// "Concave Convex" (kind 1; kind 6 is drawn the same way).
class CBevelParams : public CEffectParams
{
public:
    explicit CBevelParams(int kind = kEffectConcaveConvex);
    CBevelParams(const CBevelParams&) = default;
    CBevelParams& operator=(const CBevelParams&) = default;

    std::unique_ptr<CEffectParams> Clone() const override;
    // kind, height, bright, direction, softness, colour.
    void Serialize(qm::Archive& ar) override;
    void Interpolate(const CEffectParams& a, const CEffectParams& b, float t) override;

    int32_t m_height;
    int32_t m_direction; // degrees
    int32_t m_softness;
    uint32_t m_color;
    int32_t m_bright;
};

class CLight
{
public:
    CLight();

    // type, vector, red, green, blue intensities, enabled; the enabled flag
    // is read only from data of format version 56 on.
    void Serialize(qm::Archive& ar);

    // pixel lit from this light at point with normal; the alpha byte is the
    // pixel's own.
    uint32_t Shade(const CVector3& point, const CVector3& normal, uint32_t pixel) const;

    int32_t m_enabled;
    int32_t m_type;
    CVector3 m_vector; // direction of the light
    float m_intensityRed;
    float m_intensityGreen;
    float m_intensityBlue;
};

constexpr int kLightCount = 3;

// "3D Style" (kind 2), "Drill" (kind 3) and "Emboss" (kind 4).
class CLightSetup : public CEffectParams
{
public:
    explicit CLightSetup(int kind = kEffect3DStyle);
    CLightSetup(const CLightSetup&) = default;
    CLightSetup& operator=(const CLightSetup&) = default;

    std::unique_ptr<CEffectParams> Clone() const override;
    // kind, profile, reserved, depth, shininess, eye, lightAngle, ambient
    // colour, then the three light records.
    void Serialize(qm::Archive& ar) override;
    void Interpolate(const CEffectParams& a, const CEffectParams& b, float t) override;

    int32_t m_profile;
    int32_t m_reserved;
    float m_depth; // percent
    float m_shininess;
    CVector3 m_eye;          // x, y as fractions of the width and height; z a distance
    float m_lightAngle;      // exponent of the specular term
    uint32_t m_ambientColor; // specular colour
    CLight m_lights[kLightCount];
};

// Gradient profile (kind 5). Its record has no kind field of its own.
class CEffectParams5 : public CEffectParams
{
public:
    CEffectParams5();
    CEffectParams5(const CEffectParams5&) = default;
    CEffectParams5& operator=(const CEffectParams5&) = default;

    std::unique_ptr<CEffectParams> Clone() const override;
    // profile, reserved, spare, then the gradient record.
    void Serialize(qm::Archive& ar) override;
    void Interpolate(const CEffectParams& a, const CEffectParams& b, float t) override;

    // 0 "Liner", 1 "Circle Up", 2 "Circle Down", 3 "Smooth".
    int32_t m_profile;
    CVaryColor m_gradient;
    int32_t m_reserved;
    float m_spare;
};

// Tube light (kind 7). The light itself is not stored.
class CEffectParams7 : public CEffectParams
{
public:
    CEffectParams7();
    CEffectParams7(const CEffectParams7&) = default;
    CEffectParams7& operator=(const CEffectParams7&) = default;

    std::unique_ptr<CEffectParams> Clone() const override;
    // kind, three int32 values, reach.
    void Serialize(qm::Archive& ar) override;

    int32_t m_values[3];
    CLight m_light;
    float m_reach; // pixels
};

namespace qm {

// A record of the class that stores the kind, as a decoration reader makes it
// before the record reads itself: the lit kinds are built as "3D Style" and
// then given the kind. Null for an unknown kind.
std::unique_ptr<CEffectParams> createEffectParams(int kind);
// createEffectParams, then the record's own Serialize. An unknown kind throws
// qm::ArchiveError.
std::unique_ptr<CEffectParams> readEffectParams(qm::Archive& ar, int kind);

} // namespace qm

#pragma once
// The texture-effect kinds. Each class is its own parameter record: its
// fields are the parameters, Serialize writes them in the kind's archive
// order, and Apply runs the kind's generator (texture_generators.h).

#include "render/effects/effect_ids.h"
#include "render/effects/texture_effect.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNoEffect : public CTextureEffect
{
public:
    void Serialize(qm::Archive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    int IsEqual(const CTextureEffect& other) const override;
    void Apply(CPixelBuffer& pixels) override;
    const char* GetKindName() const override { return qm::kNoEffectName; }
};

class CCellularEffect : public CTextureEffect
{
public:
    CCellularEffect() = default;
    CCellularEffect(const CCellularEffect& other);
    CCellularEffect& operator=(const CCellularEffect& other);

    void Serialize(qm::Archive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    int IsEqual(const CTextureEffect& other) const override;
    void Apply(CPixelBuffer& pixels) override;
    const char* GetKindName() const override { return qm::kCellularEffectName; }

    // Feature points per cell for the "Random" shape: 8192 entries of a
    // Poisson distribution with mean 2.5, built on first use.
    const uint8_t* PointCountTable() const;

    float m_scale = 4.0f;
    float m_stretch = 50.0f;
    float m_direction = 0.0f;
    float m_turbulence = 10.0f;
    float m_randomness = 50.0f;
    float m_strength = 50.0f;
    float m_angleWeight = 50.0f; // neither shown nor stored
    float m_edgeWeight = 10.0f;  // neither shown nor stored
    int32_t m_shape = qm::kCellShapeOctagonal;

private:
    mutable std::vector<uint8_t> m_pointCounts;
};

class CMarbleEffect : public CTextureEffect
{
public:
    void Serialize(qm::Archive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    int IsEqual(const CTextureEffect& other) const override;
    void Apply(CPixelBuffer& pixels) override;
    const char* GetKindName() const override { return qm::kMarbleEffectName; }

    float m_scale = 32.0f;
    float m_stretch = 10.0f;
    float m_direction = 0.0f;
    float m_turbulence = 10.0f;
    float m_turbulenceFactor = 8.0f;
};

class CMetalEffect : public CTextureEffect
{
public:
    void Serialize(qm::Archive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    int IsEqual(const CTextureEffect& other) const override;
    // Draws its noise from the program-wide sequence (qm::processRand).
    void Apply(CPixelBuffer& pixels) override;
    const char* GetKindName() const override { return qm::kMetalEffectName; }

    float m_radius = 10.0f;
    float m_amount = 18.0f;
    float m_shine = 10.0f;
};

class CScaratchEffect : public CTextureEffect
{
public:
    void Serialize(qm::Archive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    int IsEqual(const CTextureEffect& other) const override;
    // Seeded from the clock: each application scratches differently.
    void Apply(CPixelBuffer& pixels) override;
    const char* GetKindName() const override { return qm::kScaratchEffectName; }

    float m_density = 15.0f;
    float m_strength = 15.0f;
    float m_direction = 0.0f;
    float m_angleVariation = 10.0f;
    float m_length = 25.0f;
    float m_penWidth = 5.0f;
};

class CStoneEffect : public CTextureEffect
{
public:
    void Serialize(qm::Archive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    int IsEqual(const CTextureEffect& other) const override;
    void Apply(CPixelBuffer& pixels) override;
    const char* GetKindName() const override { return qm::kStoneEffectName; }

    float m_scale = 32.0f;
    float m_stretch = 10.0f;
    float m_direction = 0.0f;
    float m_turbulence = 10.0f;
    float m_bias = 50.0f;
    float m_gain = 50.0f;
    float m_amount = 80.0f;
};

class CWoodEffect : public CTextureEffect
{
public:
    void Serialize(qm::Archive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    int IsEqual(const CTextureEffect& other) const override;
    void Apply(CPixelBuffer& pixels) override;
    const char* GetKindName() const override { return qm::kWoodEffectName; }

    float m_scale = 17.0f;
    float m_stretch = 55.0f;
    float m_direction = 90.0f;
    float m_rings = 48.0f;
    float m_turbulence = 60.0f;
    float m_fibres = 8.0f;
    float m_gain = 14.0f;
    float m_strength = 50.0f;
};

#include "render/effects/texture_effects.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/archive.h"
#include "platform/classic_rand.h"
#include "render/effects/texture_generators.h"

#include <bit>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <vector>

namespace {

// Parameter fields compare bit for bit.
bool sameBits(std::initializer_list<std::pair<float, float>> pairs)
{
    for (const auto& [a, b] : pairs)
        if (std::bit_cast<uint32_t>(a) != std::bit_cast<uint32_t>(b))
            return false;
    return true;
}

// The parameters in record order, then an optional int32. A load reads every
// value before it changes one, so a short record leaves the effect whole.
void serializeFloats(qm::Archive& ar, std::initializer_list<float*> fields, int32_t* trailing = nullptr)
{
    if (ar.isStoring()) {
        for (float* f : fields)
            ar.writeFloat(*f);
        if (trailing)
            ar.writeInt32(*trailing);
        return;
    }
    std::vector<float> values;
    values.reserve(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        values.push_back(ar.readFloat());
    const int32_t last = trailing ? ar.readInt32() : 0;
    size_t i = 0;
    for (float* f : fields)
        *f = values[i++];
    if (trailing)
        *trailing = last;
}

// Mean of the "Random" shape's feature point count per cell.
constexpr double kMeanPointsPerCell = 2.5;
constexpr int kPointCountEntries = 8192;
constexpr int kMaxPointsPerCell = 9;

} // namespace

// --- NoEffect ---------------------------------------------------------------

void CNoEffect::Serialize(qm::Archive&) {}
void CNoEffect::CopyFrom(const CTextureEffect&) {}
int CNoEffect::IsEqual(const CTextureEffect& other) const
{
    return dynamic_cast<const CNoEffect*>(&other) ? 1 : 0;
}
void CNoEffect::Apply(CPixelBuffer&) {}

// --- Cellular ---------------------------------------------------------------

// The point-count table is a cache of the effect, never copied with it.
CCellularEffect::CCellularEffect(const CCellularEffect& other) : CTextureEffect(other)
{
    CopyFrom(other);
}

CCellularEffect& CCellularEffect::operator=(const CCellularEffect& other)
{
    CopyFrom(other);
    return *this;
}

void CCellularEffect::Serialize(qm::Archive& ar)
{
    serializeFloats(ar, {&m_scale, &m_stretch, &m_direction, &m_turbulence, &m_randomness, &m_strength}, &m_shape);
}

void CCellularEffect::CopyFrom(const CTextureEffect& other)
{
    const auto* o = dynamic_cast<const CCellularEffect*>(&other);
    if (!o || o == this)
        return;
    m_scale = o->m_scale;
    m_stretch = o->m_stretch;
    m_direction = o->m_direction;
    m_turbulence = o->m_turbulence;
    m_randomness = o->m_randomness;
    m_strength = o->m_strength;
    m_shape = o->m_shape;
}

int CCellularEffect::IsEqual(const CTextureEffect& other) const
{
    const auto* o = dynamic_cast<const CCellularEffect*>(&other);
    // The floats compare as numbers here.
    return o && m_scale == o->m_scale && m_stretch == o->m_stretch && m_direction == o->m_direction &&
                   m_turbulence == o->m_turbulence && m_randomness == o->m_randomness && m_strength == o->m_strength &&
                   m_shape == o->m_shape
               ? 1
               : 0;
}

const uint8_t* CCellularEffect::PointCountTable() const
{
    if (m_pointCounts.empty()) {
        // Cumulative Poisson thresholds: entry k holds the smallest j with
        // k < trunc(8192 P(j)); the entries past P(9) hold 9 as well.
        int limits[kMaxPointsPerCell + 1];
        double term = std::exp(-kMeanPointsPerCell);
        double cumulative = 0.0;
        for (int j = 0; j <= kMaxPointsPerCell; ++j) {
            cumulative += term;
            limits[j] = static_cast<int>(kPointCountEntries * cumulative);
            term *= kMeanPointsPerCell / (j + 1);
        }
        m_pointCounts.resize(kPointCountEntries);
        for (int k = 0; k < kPointCountEntries; ++k) {
            int j = 0;
            while (j < kMaxPointsPerCell && k >= limits[j])
                ++j;
            m_pointCounts[static_cast<size_t>(k)] = static_cast<uint8_t>(j);
        }
    }
    return m_pointCounts.data();
}

void CCellularEffect::Apply(CPixelBuffer& pixels)
{
    qm::ApplyCellular(*this, pixels.Data(), pixels.Width(), pixels.Height(), pixels.Width());
}

// --- Marble -----------------------------------------------------------------

void CMarbleEffect::Serialize(qm::Archive& ar)
{
    serializeFloats(ar, {&m_scale, &m_stretch, &m_direction, &m_turbulence, &m_turbulenceFactor});
}

void CMarbleEffect::CopyFrom(const CTextureEffect& other)
{
    if (const auto* o = dynamic_cast<const CMarbleEffect*>(&other))
        *this = *o;
}

int CMarbleEffect::IsEqual(const CTextureEffect& other) const
{
    const auto* o = dynamic_cast<const CMarbleEffect*>(&other);
    return o && sameBits({{m_scale, o->m_scale},
                          {m_stretch, o->m_stretch},
                          {m_direction, o->m_direction},
                          {m_turbulence, o->m_turbulence},
                          {m_turbulenceFactor, o->m_turbulenceFactor}})
               ? 1
               : 0;
}

void CMarbleEffect::Apply(CPixelBuffer& pixels)
{
    qm::ApplyMarble(*this, pixels.Data(), pixels.Width(), pixels.Height(), pixels.Width());
}

// --- Metal ------------------------------------------------------------------

void CMetalEffect::Serialize(qm::Archive& ar)
{
    serializeFloats(ar, {&m_radius, &m_amount, &m_shine});
}

void CMetalEffect::CopyFrom(const CTextureEffect& other)
{
    if (const auto* o = dynamic_cast<const CMetalEffect*>(&other))
        *this = *o;
}

int CMetalEffect::IsEqual(const CTextureEffect& other) const
{
    const auto* o = dynamic_cast<const CMetalEffect*>(&other);
    return o && sameBits({{m_radius, o->m_radius}, {m_amount, o->m_amount}, {m_shine, o->m_shine}}) ? 1 : 0;
}

void CMetalEffect::Apply(CPixelBuffer& pixels)
{
    qm::ApplyMetal(*this, qm::processRand(), pixels.Data(), pixels.Width(), pixels.Height(), pixels.Width());
}

// --- Scaratch ---------------------------------------------------------------

void CScaratchEffect::Serialize(qm::Archive& ar)
{
    serializeFloats(ar, {&m_density, &m_strength, &m_direction, &m_angleVariation, &m_length, &m_penWidth});
}

void CScaratchEffect::CopyFrom(const CTextureEffect& other)
{
    if (const auto* o = dynamic_cast<const CScaratchEffect*>(&other))
        *this = *o;
}

int CScaratchEffect::IsEqual(const CTextureEffect& other) const
{
    const auto* o = dynamic_cast<const CScaratchEffect*>(&other);
    return o && sameBits({{m_density, o->m_density},
                          {m_strength, o->m_strength},
                          {m_direction, o->m_direction},
                          {m_angleVariation, o->m_angleVariation},
                          {m_length, o->m_length},
                          {m_penWidth, o->m_penWidth}})
               ? 1
               : 0;
}

void CScaratchEffect::Apply(CPixelBuffer& pixels)
{
    qm::ClassicRand rand(static_cast<uint32_t>(std::time(nullptr)));
    qm::ApplyScaratch(*this, rand, pixels.Data(), pixels.Width(), pixels.Height(), pixels.Width());
}

// --- Stone ------------------------------------------------------------------

void CStoneEffect::Serialize(qm::Archive& ar)
{
    serializeFloats(ar, {&m_scale, &m_stretch, &m_direction, &m_turbulence, &m_bias, &m_gain, &m_amount});
}

void CStoneEffect::CopyFrom(const CTextureEffect& other)
{
    if (const auto* o = dynamic_cast<const CStoneEffect*>(&other))
        *this = *o;
}

int CStoneEffect::IsEqual(const CTextureEffect& other) const
{
    const auto* o = dynamic_cast<const CStoneEffect*>(&other);
    return o && sameBits({{m_scale, o->m_scale},
                          {m_stretch, o->m_stretch},
                          {m_direction, o->m_direction},
                          {m_turbulence, o->m_turbulence},
                          {m_bias, o->m_bias},
                          {m_gain, o->m_gain},
                          {m_amount, o->m_amount}})
               ? 1
               : 0;
}

void CStoneEffect::Apply(CPixelBuffer& pixels)
{
    qm::ApplyStone(*this, pixels.Data(), pixels.Width(), pixels.Height(), pixels.Width());
}

// --- Wood -------------------------------------------------------------------

void CWoodEffect::Serialize(qm::Archive& ar)
{
    // Gain is stored before fibres, the reverse of their order in memory.
    serializeFloats(ar, {&m_scale, &m_stretch, &m_direction, &m_rings, &m_turbulence, &m_gain, &m_fibres, &m_strength});
}

void CWoodEffect::CopyFrom(const CTextureEffect& other)
{
    if (const auto* o = dynamic_cast<const CWoodEffect*>(&other))
        *this = *o;
}

int CWoodEffect::IsEqual(const CTextureEffect& other) const
{
    const auto* o = dynamic_cast<const CWoodEffect*>(&other);
    return o && sameBits({{m_scale, o->m_scale},
                          {m_stretch, o->m_stretch},
                          {m_direction, o->m_direction},
                          {m_rings, o->m_rings},
                          {m_turbulence, o->m_turbulence},
                          {m_fibres, o->m_fibres},
                          {m_gain, o->m_gain},
                          {m_strength, o->m_strength}})
               ? 1
               : 0;
}

void CWoodEffect::Apply(CPixelBuffer& pixels)
{
    qm::ApplyWood(*this, pixels.Data(), pixels.Width(), pixels.Height(), pixels.Width());
}

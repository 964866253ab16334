#pragma once
// The bristles of an "Oil Paint" brush: small discs that live for a number of
// dabs inside the dab, each leaving the colour picked up under it (the brush's
// oil-paint cells) where the stamp has paint. They persist from dab to dab and
// age by one per dab.

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class CPixelBuffer;

namespace qm {
struct ScatterCell;
} // namespace qm

struct CBristle
{
    float x = 0.0f;
    float y = 0.0f;
    uint8_t colorIndex = 0;
    int32_t size = 0;
    float life = 0.0f;
};

class CBristleSet
{
public:
    static constexpr float kDefaultDensity = 0.5f;
    static constexpr float kLife = 50.1f;
    // New bristles per dab pixel and unit density.
    static constexpr float kSpawnRate = 0.03125f;
    // Bristles closer than this to the right or bottom edge die.
    static constexpr int kFarMargin = 2;
    static constexpr int kPatternCount = 8;
    static constexpr int kIntensityJitter = 60;
    static constexpr int kMinJitter = 4;

    CBristleSet() = default;
    virtual ~CBristleSet() = default;
    CBristleSet(const CBristleSet&) = delete;
    CBristleSet& operator=(const CBristleSet&) = delete;

    // Frees every bristle and sizes the coverage for a width x height dab.
    virtual void Resize(int width, int height);
    // Tops the bristles up to the count the density asks for.
    virtual void Spawn();
    // Spawn, then ages the bristles inside the dab and drops the others.
    virtual void Update();

    // One dab: updates the bristles, lays their discs into the coverage
    // where the stamp has paint and writes the dab: each covered pixel is the
    // stamp pixel blended towards its oil-paint cell colour by cell alpha x
    // intensity / 65025; every other pixel is 0. stamp and dab have the same
    // size; cells holds one entry per pixel (fewer, or none, count as
    // transparent cells).
    void RenderBristles(const CPixelBuffer& stamp, CPixelBuffer& dab, const qm::ScatterCell* cells, size_t cellCount);

    // Newest first.
    std::list<CBristle> m_bristles;
    int32_t m_count = 0;
    float m_density = kDefaultDensity;
    int32_t m_width = 0;
    int32_t m_height = 0;
    float m_life = kLife;
    // Two bytes per dab pixel: colour index, intensity.
    std::vector<uint8_t> m_coverage;
};

namespace qm {

// The disc patterns of one dab: pattern i (1..8) is i x i intensities,
// 255 - rand() mod 60 inside the disc of diameter i, 0 outside; drawn row by
// row from the process sequence, only for the cells inside.
struct BristlePatterns
{
    std::vector<uint8_t> cells[CBristleSet::kPatternCount];
};
BristlePatterns makeBristlePatterns();

// dab[k] = stamp[k] blended towards cell colour k by cell alpha x intensity /
// 65025 where colour index, intensity and stamp alpha are all non-zero;
// else 0. coverage holds the byte pairs.
void blendBristleCoverage(const uint32_t* stamp, uint32_t* dab, const uint8_t* coverage, const ScatterCell* cells,
                          size_t cellCount, size_t count);

} // namespace qm

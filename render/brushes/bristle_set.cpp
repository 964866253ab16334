/*
 * Keeps a population of short-lived discs over the dab area and turns them into per-pixel blending
 * between the stamp and the oil-paint cells. RenderBristles drives one dab: Update spawns and ages
 * the bristles, the survivors' discs go into m_coverage, and blendBristleCoverage writes the dab
 * from it. The bristles last from dab to dab while the coverage and the disc patterns are made
 * afresh. Random numbers come from the shared process sequence, so the order of the draws is part
 * of the result.
 */
#include "render/brushes/bristle_set.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_ops.h"
#include "platform/classic_rand.h"
#include "render/brushes/paint_brush.h"

#include <algorithm>

namespace {

constexpr float kDiscSlack = 0.01f;
constexpr float kIntensityRange = 65025.0f; // 255 x 255

} // namespace

void CBristleSet::Resize(int width, int height)
{
    m_bristles.clear();
    m_count = 0;
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_coverage.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 2, 0);
}

void CBristleSet::Spawn()
{
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    // The added 1 asks for a bristle even at density 0. A 64 x 64 dab at density 0.5 gives 4096 x
    // 0.5 x 0.03125 + 1 = 65. A NaN fails the test below and spawns nothing.
    const float wanted = w * h * m_density * kSpawnRate + 1.0f;
    // A stored density outside 0..1 must not ask for millions of bristles.
    const int target = wanted > 0.0f ? static_cast<int>(std::min(wanted, w * h + 1.0f)) : 0;
    qm::ClassicRand& rand = qm::processRand();
    // Starting at m_count creates just the shortfall; a surplus is left to die by age.
    for (int i = m_count; i < target; ++i) {
        CBristle b;
        b.life = rand.nextUnit() * m_life + m_life;
        b.x = rand.nextUnit() * w;
        b.y = rand.nextUnit() * h;
        b.colorIndex = static_cast<uint8_t>(rand.next() % 256);
        b.size = rand.next() % kPatternCount;
        m_bristles.push_front(b);
        ++m_count;
    }
}

void CBristleSet::Update()
{
    Spawn();
    const float right = static_cast<float>(m_width - kFarMargin);
    const float bottom = static_cast<float>(m_height - kFarMargin);
    for (auto it = m_bristles.begin(); it != m_bristles.end();) {
        // Bristles spawned a moment ago are tested too, so one placed in the margin goes before it
        // is drawn. A life of 50.1 passes this test 51 times.
        if (it->life > 0.0f && it->x >= 1.0f && it->y >= 1.0f && it->x < right && it->y < bottom) {
            it->life -= 1.0f;
            ++it;
        } else {
            it = m_bristles.erase(it);
            // Spawn trusts m_count instead of the list's length, so the two must change together.
            --m_count;
        }
    }
}

namespace qm {

BristlePatterns makeBristlePatterns()
{
    BristlePatterns patterns;
    ClassicRand& rand = processRand();
    for (int i = 1; i <= CBristleSet::kPatternCount; ++i) {
        std::vector<uint8_t>& cells = patterns.cells[i - 1];
        cells.assign(static_cast<size_t>(i) * i, 0);
        const float centre = static_cast<float>(i) * 0.5f - 0.5f;
        // Squared radius of the disc. For i = 4 the centre is 1.5 and the limit 4.01: a corner at
        // 4.5 is out, its neighbour at 2.5 is in, leaving 12 of 16 cells.
        const float limit = static_cast<float>(i * i) * 0.25f + kDiscSlack;
        for (int r = 0; r < i; ++r) {
            for (int q = 0; q < i; ++q) {
                const float dq = static_cast<float>(q) - centre;
                const float dr = static_cast<float>(r) - centre;
                if (dq * dq + dr * dr <= limit)
                    cells[static_cast<size_t>(r) * i + q] =
                        static_cast<uint8_t>(255 - rand.next() % CBristleSet::kIntensityJitter);
            }
        }
    }
    return patterns;
}

void blendBristleCoverage(const uint32_t* stamp, uint32_t* dab, const uint8_t* coverage, const ScatterCell* cells,
                          size_t cellCount, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        const uint8_t index = coverage[2 * k];
        const uint8_t intensity = coverage[2 * k + 1];
        const uint32_t s = stamp[k];
        // The index is only tested for zero; the colour comes from the cell at the same pixel.
        if (index == 0 || intensity == 0 || (s >> 24) == 0) {
            dab[k] = 0;
            continue;
        }
        const uint32_t cell = k < cellCount ? cells[k].color : 0u;
        // Cell alpha 128 with intensity 200 gives 25600 / 65025, about 0.39.
        const float t = static_cast<float>((cell >> 24) * intensity) / kIntensityRange;
        uint32_t out = s;
        LerpColor(s, cell, out, t);
        dab[k] = out;
    }
}

} // namespace qm

void CBristleSet::RenderBristles(const CPixelBuffer& stamp, CPixelBuffer& dab, const qm::ScatterCell* cells,
                                 size_t cellCount)
{
    const int w = stamp.Width();
    const int h = stamp.Height();
    if (!stamp.Data() || !dab.Data() || w <= 0 || h <= 0 || dab.Width() != w || dab.Height() != h)
        return;
    if (m_width != w || m_height != h)
        Resize(w, h);
    Update();

    std::fill(m_coverage.begin(), m_coverage.end(), uint8_t{0});
    const qm::BristlePatterns patterns = qm::makeBristlePatterns();
    qm::ClassicRand& rand = qm::processRand();
    const int mx = std::max(kMinJitter, w / 4);
    const int my = std::max(kMinJitter, h / 4);
    // One shift serves the whole dab: w = 40 gives mx = 10 and dx from -5 to 4.
    const int dx = rand.next() % mx - mx / 2;
    const int dy = rand.next() % my - my / 2;

    const uint32_t* src = stamp.Data();
    for (const CBristle& b : m_bristles) {
        const int side = std::clamp(b.size, 0, kPatternCount - 1) + 1;
        const std::vector<uint8_t>& pattern = patterns.cells[side - 1];
        const int x0 = dx + static_cast<int>(b.x);
        const int y0 = dy + static_cast<int>(b.y);
        for (int r = 0; r < side; ++r) {
            const int y = y0 + r;
            if (y < 0 || y >= h)
                continue;
            for (int q = 0; q < side; ++q) {
                const int x = x0 + q;
                if (x < 0 || x >= w)
                    continue;
                const size_t k = static_cast<size_t>(y) * w + x;
                if (src[k] == 0)
                    continue;
                // The last disc laid wins, its zero corners included; with the newest first in the
                // list, older bristles end on top.
                m_coverage[2 * k] = b.colorIndex;
                m_coverage[2 * k + 1] = pattern[static_cast<size_t>(r) * side + q];
            }
        }
    }

    qm::blendBristleCoverage(src, dab.Data(), m_coverage.data(), cells, cells ? cellCount : 0,
                             static_cast<size_t>(w) * h);
}

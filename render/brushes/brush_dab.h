#pragma once
// The pixel kernels behind CPaintBrush::ComposeStamp: the grain of the
// "Chalk", "CharCoal" and "Crayon" styles, the crayon displacement table and
// the tone and relief masks that tile the canvas. Random picks draw from the
// process sequence passed in.

#include <cstdint>
#include <vector>

namespace qm {

class ClassicRand;

// Which neighbours (left, right, up, down) a charcoal or crayon crumb
// spreads to: every non-empty combination.
constexpr int kCrumbPatternCount = 15;
constexpr uint8_t kCrumbLeft = 8;
constexpr uint8_t kCrumbRight = 4;
constexpr uint8_t kCrumbUp = 2;
constexpr uint8_t kCrumbDown = 1;
extern const uint8_t kCrumbPatterns[kCrumbPatternCount];

// Share of the dab pixels a charcoal or crayon dab picks at density 1.
constexpr float kCrumbRate = 0.3f;

// rand() mod n. Dabs of more than 32768 pixels take two draws, so that
// picks reach the whole dab and not only its first 32768 pixels.
int pickPixel(ClassicRand& rand, int n);

// For a w x h dab, (column, row) pairs pulling each pixel towards the centre
// in proportion to its distance from it.
void buildCrayonTable(int w, int h, std::vector<uint16_t>& table);

// "Chalk": dst cleared, then trunc(n x density) picks each copy a source
// pixel with its alpha scaled by a fresh unit draw.
void scatterChalk(ClassicRand& rand, const uint32_t* src, uint32_t* dst, int n, float density);

// "CharCoal" (crayon == nullptr) and "Crayon": dst cleared, then
// trunc(density x 0.3 x n) picks each copy a source pixel and spread it with
// half its alpha to the neighbours of a random crumb pattern, unless the
// pixel is on the dab's border. crayon, when given, holds w x h pairs.
void scatterCrumbs(ClassicRand& rand, const uint32_t* src, uint32_t* dst, int w, int h, float density,
                   const uint16_t* crayon);

// Alpha x tone >> 8 with the tw x th tone tiled from canvas position
// (offsetX, offsetY) (non-negative) at the dab's top-left.
void modulateTone(uint32_t* pixels, int w, int h, const uint8_t* tone, int tw, int th, int offsetX, int offsetY);

// Colour lightened (relief above 128) or darkened (below 128) by the relief
// tiled as the tone is; alpha stays.
void modulateRelief(uint32_t* pixels, int w, int h, const uint8_t* relief, int tw, int th, int offsetX, int offsetY);

// One channel under a relief value.
inline uint32_t reliefChannel(uint32_t c, uint32_t f)
{
    if (f > 128)
        return c + (((255 - c) * (f - 128)) >> 8);
    if (f < 128)
        return c - c * (128 - f) / 256;
    return c;
}

} // namespace qm

#pragma once
// The generators behind CTextureEffect::Apply, over raw pixel spans (0xAARRGGBB,
// stride in pixels). Each adds a value to the three colour channels of every
// pixel (clamped to 0..255, alpha untouched); a pixel whose value is not
// finite keeps its colour, and parameters that leave the pattern without a
// size (a zero scale or stretch) leave the pixels unchanged.
//
// threads: 0 picks a count from the image size, n > 0 uses n. The result is
// the same for every count.

#include <cstdint>

class CCellularEffect;
class CMarbleEffect;
class CMetalEffect;
class CScaratchEffect;
class CStoneEffect;
class CWoodEffect;

namespace qm {

class ClassicRand;

// Adds delta to red, green and blue: trunc(c + delta) clamped to 0..255.
uint32_t AddToColour(uint32_t pixel, float delta);

void ApplyWood(const CWoodEffect& effect, uint32_t* pixels, int width, int height, int stride, int threads = 0);
void ApplyMarble(const CMarbleEffect& effect, uint32_t* pixels, int width, int height, int stride, int threads = 0);
void ApplyStone(const CStoneEffect& effect, uint32_t* pixels, int width, int height, int stride, int threads = 0);
void ApplyCellular(const CCellularEffect& effect, uint32_t* pixels, int width, int height, int stride, int threads = 0);
// Draws width draws per row from rand, row after row; rand ends advanced by
// width * height draws.
void ApplyMetal(const CMetalEffect& effect, ClassicRand& rand, uint32_t* pixels, int width, int height, int stride,
                int threads = 0);
// The scratch lines come from rand (four draws per line).
void ApplyScaratch(const CScaratchEffect& effect, ClassicRand& rand, uint32_t* pixels, int width, int height,
                   int stride, int threads = 0);

// The value of the cell pattern at (x, y) (cell units), for tests.
float CellValue(const CCellularEffect& effect, float x, float y);

} // namespace qm

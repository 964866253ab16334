#pragma once
// Filling a pixel buffer with a fill style on the processor: flat colour,
// gradient or image texture, then the style's texture effect.

#include <cstdint>
#include <memory>

class CMaterial;
class CMaskBuffer;
class CPixelBuffer;
class CVaryColor;

// Fills all of target with the material. smooth picks spline scaling of
// image textures over area averaging; shapeMask (target-sized) and stroke
// feed the shape-following gradient types. The fill runs on the processor,
// so it needs no renderer.
void FillWithMaterial(CMaterial& material, CPixelBuffer& target, int smooth, const CMaskBuffer* shapeMask,
                      const CMaskBuffer* stroke);
// FillWithMaterial with smooth 0 and no mask.
void FillPixelsWithMaterial(CMaterial& material, CPixelBuffer& target);
// A new width x height block of the gradient, rows top-down.
std::unique_ptr<uint32_t[]> RenderVaryColor(int width, int height, const CVaryColor& gradient);

namespace qm {

// Area-averaging scale of packed 32-bit pixels (each byte on its own): every
// target pixel is the mean of the source area it covers, rounded. The
// processor-side stand-in for GL's image scaling.
void scaleImageArea(const uint32_t* src, int srcWidth, int srcHeight, uint32_t* dst, int dstWidth, int dstHeight);
// Mirrors every row left to right.
void flipColumns(uint32_t* pixels, int width, int height);

} // namespace qm

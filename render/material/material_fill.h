#pragma once
// Filling a pixel buffer with a fill style on the processor: flat colour,
// gradient or image texture, then the style's texture effect.

#include <cstdint>
#include <memory>
#include <vector>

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

// The same scale fed one source row at a time, top to bottom, so that a
// picture read row by row is never held whole; it holds the target's sums
// and a row of them. The target's pixels are scaleImageArea's.
class AreaScaleRows
{
public:
    AreaScaleRows(int srcWidth, int srcHeight, int dstWidth, int dstHeight);
    // The next source row (srcWidth pixels); rows past srcHeight are ignored.
    void AddRow(const uint32_t* row);
    // The target (dstWidth x dstHeight) from the rows added: all srcHeight
    // of them for the whole picture's scale.
    void Finish(uint32_t* dst) const;

private:
    // One axis: target index i covers the source span [i n / m, (i + 1) n /
    // m); each tap is a source index and the part of the target pixel it
    // covers (first holds m + 1 offsets into index and weight).
    struct Axis
    {
        std::vector<int> first;
        std::vector<int> index;
        std::vector<float> weight;
    };
    static Axis axis(int n, int m);

    int m_srcWidth;
    int m_srcHeight;
    int m_dstWidth;
    int m_dstHeight;
    int m_nextRow = 0;
    Axis m_columns;
    // The rows' taps turned round: for source row y, the target rows it adds
    // to (in ascending order) and its weight in each.
    std::vector<int> m_sourceFirst;
    std::vector<int> m_targetRow;
    std::vector<float> m_targetWeight;
    std::vector<float> m_across;
    std::vector<float> m_sums;
};
// Mirrors every row left to right.
void flipColumns(uint32_t* pixels, int width, int height);

} // namespace qm

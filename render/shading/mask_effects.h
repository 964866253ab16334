#pragma once
// Mask effects: an 8-bit mask (or a stroke's coverage) becomes a height field
// (chamfer distance from the edge, or the coverage itself), normalised to
// 0..1 and shaped by a profile; the heights then light the pixels with up to
// three lights or pick their colour from a gradient.
//
// Pixel buffers passed with a mask must have the mask's width and height;
// the effects do nothing otherwise.

#include "geometry/point_f.h"
#include "platform/large_blocks.h"
#include "render/shading/mask_memo.h"

#include <cstdint>
#include <vector>

class CMaskBuffer;
class CPixelBuffer;
class CLightSetup;
class CEffectParams5;

// Padding round the mask of the lit effects and the stroke-based fill, and of
// the distance-based profile effect and fill.
constexpr int kLightPad = 8;
constexpr int kProfilePad = 18;
// Chamfer weight of one orthogonal step.
constexpr float kChamferOrthogonal = 41.0f;
// Entries of the profile colour table.
constexpr int kProfileTableSize = 513;

// One light prepared for shading.
struct ShadeLight
{
    CVector3 position;
    float red = 0.5f;
    float green = 0.5f;
    float blue = 0.5f;
    float one = 1.0f;
};

namespace qm {

// Heights over a mask padded on every side, row by row.
struct HeightField
{
    int width = 0; // padded
    int height = 0;
    int pad = 0;
    qm::LargeArray<float> h;

    float at(int x, int y) const { return h[static_cast<size_t>(y) * width + x]; }
    size_t cells() const { return static_cast<size_t>(width) * height; }
};

// The heights of the part of a padded mask that holds its relief, and the
// value every cell beyond that part takes.
struct WindowHeights
{
    HeightField field; // pad 0
    float outside = 0.0f;
};

// Height fields of lit effects kept between renders, by the bytes of that
// part of the mask.
using HeightFieldMemo = MaskMemo<WindowHeights>;

} // namespace qm

// Lit "3D Style" (kind 2, kept inside the mask), "Drill" (3, inverted heights)
// and "Emboss" (4) by distance from the mask edge, placed under accumulated.
// The frame pixels of pixels get their alpha multiplied by the mask. With a
// memo the height field of an unchanged mask and depth is taken from it (the
// same bytes as made afresh).
void ApplyLightEffect(const CLightSetup& setup, CPixelBuffer& pixels, const CMaskBuffer& mask,
                      CPixelBuffer& accumulated, qm::HeightFieldMemo* memo = nullptr);
// The height field ApplyLightEffect lights the mask with, made now and kept
// in memo, where ApplyLightEffect finds it: a renderer makes it on another
// core while the decorations in front of the lit one are drawn.
void MakeLightHeights(const CLightSetup& setup, const CMaskBuffer& mask, qm::HeightFieldMemo& memo);
// The height fields made so far by the lit effects (not found in a memo):
// the costliest step of a lit face, which a render should make once.
uint64_t LightHeightsMade();
// Whether memo holds the height field ApplyLightEffect would light the mask
// with (counted as a use of it).
bool LightHeightsKept(const CLightSetup& setup, const CMaskBuffer& mask, qm::HeightFieldMemo& memo);
// The same with heights from the stroke mask's coverage.
void ApplyPipeLightEffect(const CLightSetup& setup, CPixelBuffer& pixels, const CMaskBuffer& mask,
                          const CMaskBuffer& stroke, CPixelBuffer& accumulated);
// Gradient by distance from the edge, placed over accumulated.
void ApplyProfileEffect(const CEffectParams5& profile, CPixelBuffer& pixels, const CMaskBuffer& mask,
                        CPixelBuffer& accumulated);
// Gradient by distance written into the pixels under the mask.
void ProfileGradientFill(const CEffectParams5& profile, CPixelBuffer& pixels, const CMaskBuffer& mask);
// Gradient by the stroke's coverage written into the pixels under the mask.
void ProfileGradientFillFromStroke(const CEffectParams5& profile, CPixelBuffer& pixels, const CMaskBuffer& mask,
                                   const CMaskBuffer& stroke);
// The lit image of source into output (no blending, no mask test); a mask
// without height lights source as a plane.
void ApplyColorEmboss(const CLightSetup& record, const CPixelBuffer& source, const CMaskBuffer& mask,
                      CPixelBuffer& output);

float SmoothStep(float a, float b, float x);
float ProfileCircleUp(float x);
float ProfileCircleDown(float x);

// Two-pass 5 x 5 chamfer distance in place over the cells above 0; order 0
// sweeps by columns, order 1 by rows. Returns the largest value computed.
float ChamferDistance(float* map, int width, int height, int order);
// map = 41 * byte / divisor.
void MaskToDistanceSeeds(const uint8_t* bytes, float* map, int width, int height, int divisor);
// Interior cells become the mean of their 3 x 3 block; the border stays.
void BoxBlurFloat3x3(float* map, int width, int height);
// 0x00RRGGBB: source lit by count lights seen from eye, with a specular
// highlight of specularColor (its RGB bytes) raised to exponent.
uint32_t ShadePixel(uint32_t source, uint32_t specularColor, float exponent, const CVector3& position,
                    const CVector3& normal, const ShadeLight* lights, int count, const CVector3& eye);
// Zeroes dst and copies the source rows to column x, row y (clipped).
void PadMask(const uint8_t* src, uint8_t* dst, int x, int y, int srcWidth, int srcHeight, int dstWidth, int dstHeight);

namespace qm {

// Normals of one row of a height field, one array per component.
struct NormalRow
{
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> z;
};

// What shading one row of a height field needs. Heights and normals are
// padded by pad cells on every side; heights points at row y's unpadded
// column 0, normals are rows y and y + 1 of the padded field.
struct ShadeRowInput
{
    const float* heights;
    const float* heightsBelow;
    const NormalRow& normals;
    const NormalRow& normalsBelow;
    int pad;
    float positionY; // y times the normal scale
    float scale;
    CVector3 eye;
    const ShadeLight* lights;
    int lightCount;
    uint32_t specularColor;
    float exponent;
};

// Working rows reused from one call of shadeRow to the next.
struct ShadeScratch
{
    std::vector<float> data;
};

// out[x] for x = x0 .. x1 - 1: the pixel shaded as ShadePixel shades it, with
// the normal the sum of the four normals round the cell and the height their
// mean, in source[x]'s alpha; zero colour where the normals cancel. The same
// bits as calling ShadePixel pixel by pixel, computed a row at a time.
void shadeRow(const ShadeRowInput& in, int x0, int x1, const uint32_t* source, uint32_t* out, ShadeScratch& scratch);

// ChamferDistance over two maps of the same size, side by side; largest
// gets the two results.
void chamferDistancePair(float* first, float* second, int width, int height, int order, float largest[2]);

// A normalised height h shaped by profile 1 (circle up), 2 (circle down),
// 3 (smooth step) or any other value (linear).
float applyProfile(int profile, float h);

// The heights by distance of a lit effect over the mask padded by
// kLightPad, as ApplyLightEffect and ApplyColorEmboss light them; false
// (and every height 0) when the mask holds nothing to measure.
bool distanceHeightField(const CMaskBuffer& mask, float depth, bool invert, int profile, HeightField& f);

} // namespace qm

/*
 * Turns a mask into a field of heights and colours pixels from it, either by lighting the surface
 * or by looking the height up in a gradient. The mask is copied into a larger buffer with an empty
 * margin, measured by chamfer distance or by the stroke's own coverage, blurred, and scaled to 0
 * to 1 through a profile. The light effects then shade each pixel from the normals around it,
 * while the profile effects read a colour table. An effect returns with its buffers untouched when
 * sizes differ or the mask or stroke holds nothing to measure.
 */
#include "render/decorations/mask_effects.h"

#include "geometry/blur.h"
#include "geometry/mask_buffer.h"
#include "geometry/pixel_buffer.h"
#include "geometry/pixel_ops.h"
#include "render/decorations/effect_params.h"
#include "render/decorations/vary_color.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// GCC builds the marked function twice and picks the AVX2 or the plain build for the processor
// when the program loads; elsewhere the macro is empty.
#define QM_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QM_SIMD_CLONES
#endif

namespace {

const float kChamferDiagonal = kChamferOrthogonal * std::sqrt(2.0f);
const float kChamferKnight = kChamferOrthogonal * std::sqrt(5.0f);

constexpr int kProfileCircleUp = 1;
constexpr int kProfileCircleDown = 2;
constexpr int kProfileSmooth = 3;

constexpr int kDepthFull = 100; // depth is a percentage
constexpr int kDistancePasses = 4;
constexpr int kDistanceBlurRadius = 2;
constexpr float kShininessBase = 201.0f;
constexpr float kNormalScalePerShininess = 0.0005f;
constexpr float kProfileTableLast = static_cast<float>(kProfileTableSize - 1);

inline uint32_t alphaOf(uint32_t p)
{
    return p >> 24;
}

// The decoration's alpha cut by the mask: opaque takes the mask value.
inline uint32_t maskedAlpha(uint32_t a, uint32_t m)
{
    // The shift divides by 256, not 255, so 200 cut by 128 gives 100 and 128 cut by 255 gives 127;
    // the opaque case is set apart so that it loses nothing.
    return a == 255 ? m : (a * m) >> 8;
}

inline uint32_t withAlpha(uint32_t p, uint32_t a)
{
    return (p & 0x00FFFFFFu) | (a << 24);
}

// Decoration d put under what is already drawn: the stacking rule is
// source-over with the roles swapped.
inline uint32_t placeUnder(uint32_t accumulated, uint32_t d)
{
    return BlendPixelOver(d, accumulated);
}

bool sameSize(const CMaskBuffer& mask, const CPixelBuffer& p)
{
    return p.Data() && p.Width() == mask.m_width && p.Height() == mask.m_height;
}

bool usableMask(const CMaskBuffer& mask)
{
    return mask.Data() && mask.m_width > 0 && mask.m_height > 0;
}

// ---------------------------------------------------------------------------
// Chamfer distance

// Minimum over the neighbours of cell x that one row can see without the
// in-row neighbour on the sweep's trailing side (back = x - 1 when sweeping
// right, x + 1 when sweeping left), which the serial loop adds. Rows y - 2 ..
// y + 2 exist; cells 2 .. w - 3 use all 16 neighbours.
QM_SIMD_CLONES void chamferPartialRow(float* partial, const float* r0, const float* r1, const float* r2,
                                      const float* r3, const float* r4, int w, int ahead, float w1, float w2, float w3)
{
    // Covers 15 neighbours: 3 straight, 4 diagonal and 8 a knight's move away. No result feeds
    // another, so the compiler can compute cells side by side.
    for (int x = 2; x < w - 2; ++x) {
        float v = r1[x] + w1;
        v = std::min(v, r3[x] + w1);
        v = std::min(v, r2[x + ahead] + w1);
        v = std::min(v, r1[x - 1] + w2);
        v = std::min(v, r1[x + 1] + w2);
        v = std::min(v, r3[x - 1] + w2);
        v = std::min(v, r3[x + 1] + w2);
        v = std::min(v, r0[x - 1] + w3);
        v = std::min(v, r0[x + 1] + w3);
        v = std::min(v, r4[x - 1] + w3);
        v = std::min(v, r4[x + 1] + w3);
        v = std::min(v, r1[x - 2] + w3);
        v = std::min(v, r1[x + 2] + w3);
        v = std::min(v, r3[x - 2] + w3);
        v = std::min(v, r3[x + 2] + w3);
        partial[x] = v;
    }
}

// The 8-neighbour value of a second-ring cell.
inline float chamferNear(const float* map, int w, int x, int y)
{
    // Needs x from 1 to w - 2 and y from 1 to h - 2; a knight's move from here could leave the
    // map, so only the nearest ring is read.
    const float* up = map + static_cast<size_t>(y - 1) * w;
    const float* row = map + static_cast<size_t>(y) * w;
    const float* down = map + static_cast<size_t>(y + 1) * w;
    float v = std::min({up[x], down[x], row[x - 1], row[x + 1]}) + kChamferOrthogonal;
    v = std::min(v, std::min({up[x - 1], up[x + 1], down[x - 1], down[x + 1]}) + kChamferDiagonal);
    return v;
}

// One sweep over a row-major map: rows in rowStep order, cells in cellStep
// order, each cell seeing the values already updated in this sweep.
float chamferSweep(float* map, int w, int h, int rowStep, int cellStep, std::vector<float>& partial)
{
    float largest = 0.0f;
    auto note = [&](float& cell, float v) {
        cell = v;
        largest = std::max(largest, v);
    };
    partial.resize(static_cast<size_t>(w));
    for (int k = 0; k < h; ++k) {
        const int y = rowStep > 0 ? k : h - 1 - k;
        float* row = map + static_cast<size_t>(y) * w;
        const bool outerRow = y == 0 || y == h - 1;
        const bool nearRow = !outerRow && (y == 1 || y == h - 2);
        const bool fullRow = !outerRow && !nearRow && w > 4;
        // Computed before the row is touched, which matches a serial sweep because the cells ahead
        // are still unvisited at that point. In a map 4 cells wide or less every cell lies within
        // two of a side, so there is nothing to prepare.
        if (fullRow)
            chamferPartialRow(partial.data(), row - 2 * static_cast<ptrdiff_t>(w), row - w, row, row + w,
                              row + 2 * static_cast<ptrdiff_t>(w), w, cellStep, kChamferOrthogonal, kChamferDiagonal,
                              kChamferKnight);
        for (int i = 0; i < w; ++i) {
            const int x = cellStep > 0 ? i : w - 1 - i;
            float& cell = row[x];
            // A cell of 0 is background and the source of all distances, so it stays 0. Any other
            // cell is rebuilt from its neighbours alone; its own old value is not part of the
            // minimum.
            if (!(cell > 0.0f))
                continue;
            if (outerRow || x == 0 || x == w - 1)
                note(cell, kChamferOrthogonal);
            else if (nearRow || x == 1 || x == w - 2)
                note(cell, chamferNear(map, w, x, y));
            else
                note(cell, std::min(partial[x], row[x - cellStep] + kChamferOrthogonal));
        }
    }
    return largest;
}

void transpose(const float* src, int w, int h, float* dst)
{
    constexpr int kBlock = 32;
    for (int y0 = 0; y0 < h; y0 += kBlock)
        for (int x0 = 0; x0 < w; x0 += kBlock)
            for (int y = y0; y < std::min(h, y0 + kBlock); ++y)
                for (int x = x0; x < std::min(w, x0 + kBlock); ++x)
                    dst[static_cast<size_t>(x) * h + y] = src[static_cast<size_t>(y) * w + x];
}

// ---------------------------------------------------------------------------
// Height fields

struct HeightField
{
    int width = 0; // padded
    int height = 0;
    // Margin in cells on each side: mask pixel (x, y) sits at (x + pad, y + pad).
    int pad = 0;
    std::vector<float> h;

    float at(int x, int y) const { return h[static_cast<size_t>(y) * width + x]; }
};

// Needs total above 0. A height of 3 with a total of 4 becomes 0.75, or 0.25 when inverted; the
// inversion comes before the profile, so the curve is applied to the turned height.
void shapeHeights(HeightField& f, float total, bool invert, int profile)
{
    for (float& v : f.h) {
        float x = std::clamp(v / total, 0.0f, 1.0f);
        if (invert)
            x = 1.0f - x;
        v = qm::applyProfile(profile, x);
    }
}

// Distance from the edge, run on a progressively blurred mask and summed,
// which smooths the ridge lines of a single distance field. False when the
// mask holds nothing to measure.
bool distanceHeights(const CMaskBuffer& mask, float depth, bool invert, int profile, HeightField& f)
{
    // The margin gives a mask that touches the buffer's side real background around it, and room
    // for the blur to spread.
    f.pad = kLightPad;
    f.width = mask.m_width + 2 * kLightPad;
    f.height = mask.m_height + 2 * kLightPad;
    const size_t n = static_cast<size_t>(f.width) * f.height;
    std::vector<uint8_t> bytes(n);
    PadMask(mask.Data(), bytes.data(), kLightPad, kLightPad, mask.m_width, mask.m_height, f.width, f.height);
    // A depth of 99 or more would make the divisor 0 or negative: the
    // steepest usable edge is divisor 1.
    const int divisor = std::max(1, kDepthFull - qm::truncToInt(depth));
    f.h.assign(n, 0.0f);
    std::vector<float> c(n);
    float total = 0.0f;
    for (int j = 0; j < kDistancePasses; ++j) {
        GaussianBlurMask(bytes.data(), f.width, f.height, kDistanceBlurRadius);
        float* target = j == 0 ? f.h.data() : c.data();
        // Depth 30 gives divisor 70, so a full byte seeds 255 / 70, about 3.6 orthogonal steps.
        // Cells read neighbours that still hold their seeds, so small seeds cap how far the
        // distances can grow.
        MaskToDistanceSeeds(bytes.data(), target, f.width, f.height, divisor);
        // Passes alternate between column and row sweeps. total adds up the largest value of each
        // pass, so a summed cell divided by it stays within 1.
        total += ChamferDistance(target, f.width, f.height, j & 1);
        if (j > 0)
            for (size_t i = 0; i < n; ++i)
                f.h[i] += c[i];
    }
    if (!(total > 0.0f))
        return false;
    BoxBlurFloat3x3(f.h.data(), f.width, f.height);
    shapeHeights(f, total, invert, profile);
    return true;
}

// The stroke's coverage as height. False for an empty stroke.
bool intensityHeights(const CMaskBuffer& stroke, bool invert, int profile, HeightField& f)
{
    f.pad = kLightPad;
    f.width = stroke.m_width + 2 * kLightPad;
    f.height = stroke.m_height + 2 * kLightPad;
    const size_t n = static_cast<size_t>(f.width) * f.height;
    std::vector<uint8_t> bytes(n);
    PadMask(stroke.Data(), bytes.data(), kLightPad, kLightPad, stroke.m_width, stroke.m_height, f.width, f.height);
    f.h.resize(n);
    // Heights are scaled by the stroke's own peak, so a faint stroke that peaks at 128 is as tall
    // as one that peaks at 255.
    uint8_t largest = 0;
    for (size_t i = 0; i < n; ++i) {
        f.h[i] = bytes[i];
        largest = std::max(largest, bytes[i]);
    }
    if (largest == 0)
        return false;
    BoxBlurFloat3x3(f.h.data(), f.width, f.height);
    shapeHeights(f, largest, invert, profile);
    return true;
}

// One chamfer run on the mask's plain seeds, for the profile gradients.
bool profileDistanceHeights(const CMaskBuffer& mask, int profile, HeightField& f)
{
    f.pad = kProfilePad;
    f.width = mask.m_width + 2 * kProfilePad;
    f.height = mask.m_height + 2 * kProfilePad;
    const size_t n = static_cast<size_t>(f.width) * f.height;
    std::vector<uint8_t> bytes(n);
    PadMask(mask.Data(), bytes.data(), kProfilePad, kProfilePad, mask.m_width, mask.m_height, f.width, f.height);
    f.h.resize(n);
    MaskToDistanceSeeds(bytes.data(), f.h.data(), f.width, f.height, 1);
    const float total = ChamferDistance(f.h.data(), f.width, f.height, 1);
    if (!(total > 0.0f))
        return false;
    BoxBlurFloat3x3(f.h.data(), f.width, f.height);
    shapeHeights(f, total, false, profile);
    return true;
}

// ---------------------------------------------------------------------------
// Lighting

struct Lighting
{
    float scale = 0.0f; // normal scale s
    CVector3 eye;
    ShadeLight lights[kLightCount];
    int lightCount = 0;
    uint32_t specular = 0;
    float exponent = 0.0f;
    // Normals of the padded height field, two rows at a time: shading walks
    // the rows in order and reads rows y and y + 1, so a whole-field table
    // (twelve bytes a cell) would only cost memory traffic.
    const HeightField* field = nullptr;
    std::vector<CVector3> normalRows[2];
    int normalRowOf[2] = {-1, -1};

    const CVector3* normalRow(int y);
};

const CVector3* Lighting::normalRow(int y)
{
    // Rows y and y + 1 differ in parity and so never share a slot: the pointer to row y stays good
    // while row y + 1 is built. After rows 5 and 6, row 6 is reused and row 7 overwrites row 5.
    const int slot = y & 1;
    std::vector<CVector3>& row = normalRows[slot];
    if (normalRowOf[slot] == y)
        return row.data();
    const HeightField& f = *field;
    row.assign(static_cast<size_t>(f.width), CVector3());
    if (y >= 1 && y < f.height - 1) {
        const float s = scale;
        for (int x = 1; x < f.width - 1; ++x) {
            // Differences across two cells. The vector points the same way as (-dx, -dy, s), so a
            // smaller scale tilts normals further for the same slope.
            const float dx = f.at(x + 1, y) - f.at(x - 1, y);
            const float dy = f.at(x, y + 1) - f.at(x, y - 1);
            row[static_cast<size_t>(x)] = CVector3(-s * dx, -s * dy, s * s);
        }
    }
    normalRowOf[slot] = y;
    return row.data();
}

void prepareLighting(const CLightSetup& setup, const HeightField& f, Lighting& l)
{
    // Shininess 101 gives (201 - 101) * 0.0005 = 0.05, and 1 gives 0.1; at 201 the scale is 0 and
    // every normal vanishes.
    l.scale = (kShininessBase - setup.m_shininess) * kNormalScalePerShininess;
    const float pw = static_cast<float>(f.width);
    const float ph = static_cast<float>(f.height);
    // Eye and lights give x and y as fractions of the padded field, so 0.5 on a field 200 wide is
    // 100; z is taken as it stands.
    l.eye = CVector3(pw * setup.m_eye.x, ph * setup.m_eye.y, setup.m_eye.z);
    l.lightCount = 0;
    for (const CLight& light : setup.m_lights) {
        if (!light.m_enabled)
            continue;
        ShadeLight& s = l.lights[l.lightCount++];
        s.position = CVector3(pw * light.m_vector.x, ph * light.m_vector.y, light.m_vector.z);
        s.red = light.m_intensityRed;
        s.green = light.m_intensityGreen;
        s.blue = light.m_intensityBlue;
    }
    // Against their names, m_ambientColor serves as the highlight colour and m_lightAngle as the
    // highlight exponent.
    l.specular = setup.m_ambientColor;
    l.exponent = setup.m_lightAngle;

    l.field = &f;
    // Cached rows belong to the previous field, so they are dropped. l keeps a pointer to f, which
    // has to outlive it.
    l.normalRowOf[0] = l.normalRowOf[1] = -1;
}

// The shaded colour of interior pixel (x, y) (unpadded), with source's alpha.
uint32_t shadeAt(const HeightField& f, Lighting& l, int x, int y, uint32_t source)
{
    const int px = x + f.pad;
    const int py = y + f.pad;
    const size_t i00 = static_cast<size_t>(py) * f.width + px;
    const size_t i01 = i00 + f.width;
    // A pixel stands for the square between four cells, so its height is their mean and its normal
    // the sum of theirs; cells one to the right and one below are read too.
    const float z = (f.h[i00] + f.h[i00 + 1] + f.h[i01 + 1] + f.h[i01]) * 0.25f;
    const CVector3* n0 = l.normalRow(py);
    const CVector3* n1 = l.normalRow(py + 1);
    CVector3 n = n0[px];
    n += n0[px + 1];
    n += n1[px + 1];
    n += n1[px];
    // A normal of length 0, as with scale 0, has no direction to light; the pixel turns black and
    // keeps its alpha.
    if (DotProduct3(n, n) == 0.0f)
        return source & 0xFF000000u;
    n.Normalize();
    const CVector3 p(static_cast<float>(x) * l.scale, static_cast<float>(y) * l.scale, z);
    return ShadePixel(source, l.specular, l.exponent, p, n, l.lights, l.lightCount, l.eye) | (source & 0xFF000000u);
}

inline bool interior(int x, int y, int w, int h)
{
    // For a width of 10 this takes columns 2 to 8 and leaves 0, 1 and 9 to the unlit border; below
    // a width of 4 there is no interior.
    return x >= 2 && x <= w - 2 && y >= 2 && y <= h - 2;
}

void litPixels(const CLightSetup& setup, const HeightField& f, CPixelBuffer& pixels, const CMaskBuffer& mask,
               CPixelBuffer& accumulated)
{
    Lighting l;
    prepareLighting(setup, f, l);
    const int w = mask.m_width;
    const int h = mask.m_height;
    // Only kEffect3DStyle cuts the lit pixels by the mask. For other kinds the source pixel's own
    // alpha decides what shows, so interior pixels are lit even where the mask is 0.
    const bool gated = setup.m_kind == kEffect3DStyle;
    const uint8_t* m = mask.Data();
    uint32_t* src = pixels.Data();
    uint32_t* acc = accumulated.Data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const uint32_t mv = m[i];
            if (mv == 0 && gated)
                continue;
            if (interior(x, y, w, h)) {
                uint32_t shaded = shadeAt(f, l, x, y, src[i]);
                if (gated)
                    shaded = withAlpha(shaded, maskedAlpha(alphaOf(shaded), mv));
                acc[i] = placeUnder(acc[i], shaded);
            } else if (mv > 0) {
                // Border pixels are not lit, only cut by the mask, and the cut is written back to
                // pixels; the interior leaves pixels as it was.
                src[i] = withAlpha(src[i], maskedAlpha(alphaOf(src[i]), mv));
                acc[i] = placeUnder(acc[i], src[i]);
            }
        }
}

// ---------------------------------------------------------------------------
// Profile gradients

std::vector<uint32_t> profileTable(const CEffectParams5& profile)
{
    // A copy is turned into a straight gradient at angle 0, so the caller's type and angle do not
    // matter here. Two rows are rendered and the resize keeps the first.
    CVaryColor g = profile.m_gradient;
    g.m_type = kGradientLine;
    g.m_angle = 0.0f;
    std::vector<uint32_t> block(static_cast<size_t>(kProfileTableSize) * 2);
    qm::renderGradient(g, kProfileTableSize, 2, block.data());
    block.resize(kProfileTableSize);
    return block;
}

inline uint32_t profileColour(const std::vector<uint32_t>& table, float h)
{
    // h reaches 1 at the deepest cell: the last entry, not one past it.
    const float v = std::clamp(h * kProfileTableLast, 0.0f, kProfileTableLast);
    // Capped so that i + 1 exists: with N entries, h = 1 gives v = N - 1, i = N - 2 and a weight
    // of 1, which is the last entry.
    const int i = std::min(static_cast<int>(v), kProfileTableSize - 2);
    return qm::lerpColor(table[i], table[i + 1], std::min(v - static_cast<float>(i), 1.0f));
}

// Colours the pixels under the mask from the heights; with accumulated, each
// coloured pixel is then put over it.
void profilePixels(const CEffectParams5& profile, const HeightField& f, CPixelBuffer& pixels, const CMaskBuffer& mask,
                   CPixelBuffer* accumulated)
{
    const std::vector<uint32_t> table = profileTable(profile);
    const int w = mask.m_width;
    const int h = mask.m_height;
    const uint8_t* m = mask.Data();
    uint32_t* px = pixels.Data();
    uint32_t* acc = accumulated ? accumulated->Data() : nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const uint32_t mv = m[i];
            if (mv == 0)
                continue;
            const uint32_t c = profileColour(table, f.at(x + f.pad, y + f.pad));
            px[i] = withAlpha(c, maskedAlpha(alphaOf(c), mv));
            // Goes over what is accumulated, where litPixels puts its result under it.
            if (acc)
                acc[i] = BlendPixelOver(acc[i], px[i]);
        }
}

} // namespace

// ---------------------------------------------------------------------------

float SmoothStep(float a, float b, float x)
{
    if (x < a)
        return 0.0f;
    if (x >= b)
        return 1.0f;
    const float t = (x - a) / (b - a);
    return t * t * (3.0f - 2.0f * t);
}

float ProfileCircleUp(float x)
{
    // A quarter circle, steep at 0 and level at 1: 0.5 gives the root of 0.75, about 0.866. The
    // max keeps a negative value, as for x below 0, out of the root.
    const float u = 1.0f - x;
    return std::sqrt(std::max(0.0f, 1.0f - u * u));
}

float ProfileCircleDown(float x)
{
    // The opposite bend, level at 0 and steep at 1: 0.5 gives about 0.134.
    return 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x));
}

namespace qm {

float applyProfile(int profile, float h)
{
    switch (profile) {
    case kProfileCircleUp:
        return ProfileCircleUp(h);
    case kProfileCircleDown:
        return ProfileCircleDown(h);
    case kProfileSmooth:
        return SmoothStep(0.0f, 1.0f, h);
    default:
        return h;
    }
}

} // namespace qm

float ChamferDistance(float* map, int width, int height, int order)
{
    if (!map || width <= 0 || height <= 0)
        return 0.0f;
    std::vector<float> partial;
    if (order == 1) {
        // Down and to the right, then up and to the left, so distances arrive from every side.
        // Across a tall solid stripe three cells wide the result is 1, 2, 1 orthogonal steps.
        const float a = chamferSweep(map, width, height, 1, 1, partial);
        const float b = chamferSweep(map, width, height, -1, -1, partial);
        // The second sweep rewrites every positive cell, so b is the largest value left in the
        // map; a can be larger, which makes the result an upper bound.
        return std::max(a, b);
    }
    // Column sweeps run as row sweeps over the transposed map, which keeps
    // the inner loop on consecutive memory.
    std::vector<float> t(static_cast<size_t>(width) * height);
    transpose(map, width, height, t.data());
    // Right to left, each column top to bottom; then left to right, each
    // column bottom to top.
    const float a = chamferSweep(t.data(), height, width, -1, 1, partial);
    const float b = chamferSweep(t.data(), height, width, 1, -1, partial);
    transpose(t.data(), height, width, map);
    return std::max(a, b);
}

void MaskToDistanceSeeds(const uint8_t* bytes, float* map, int width, int height, int divisor)
{
    const size_t n = static_cast<size_t>(std::max(0, width)) * std::max(0, height);
    const float d = static_cast<float>(std::max(1, divisor));
    for (size_t i = 0; i < n; ++i)
        map[i] = kChamferOrthogonal * static_cast<float>(bytes[i]) / d;
}

void BoxBlurFloat3x3(float* map, int width, int height)
{
    if (width < 3 || height < 3)
        return;
    // Averages read the copy; in place, cells already blurred would leak into the next.
    const std::vector<float> copy(map, map + static_cast<size_t>(width) * height);
    for (int y = 1; y < height - 1; ++y) {
        const float* a = copy.data() + static_cast<size_t>(y - 1) * width;
        const float* b = a + width;
        const float* c = b + width;
        float* out = map + static_cast<size_t>(y) * width;
        for (int x = 1; x < width - 1; ++x)
            out[x] = (a[x - 1] + a[x] + a[x + 1] + b[x - 1] + b[x] + b[x + 1] + c[x - 1] + c[x] + c[x + 1]) / 9.0f;
    }
}

uint32_t ShadePixel(uint32_t source, uint32_t specularColor, float exponent, const CVector3& position,
                    const CVector3& normal, const ShadeLight* lights, int count, const CVector3& eye)
{
    // v runs from the eye to the point, so l - v below is the half vector between the light and
    // the direction back to the eye.
    CVector3 v = position - eye;
    v.Normalize();
    const float spec[3] = {static_cast<float>((specularColor >> 16) & 0xFF),
                           static_cast<float>((specularColor >> 8) & 0xFF), static_cast<float>(specularColor & 0xFF)};
    float diffuse[3] = {0.0f, 0.0f, 0.0f};
    float specular[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < count; ++k) {
        const ShadeLight& light = lights[k];
        const float intensity[3] = {light.red, light.green, light.blue};
        CVector3 l = light.position - position;
        l.Normalize();
        const float b = DotProduct3(normal, l);
        CVector3 half = l - v;
        half.Normalize();
        const float c = DotProduct3(normal, half);
        // r is half mirrored about the normal. With a unit normal its product with the normal is
        // 2c - c = c, so a c of 0.8 and an exponent of 2 give a highlight of 0.64.
        const CVector3 r(2.0f * c * normal.x - half.x, 2.0f * c * normal.y - half.y, 2.0f * c * normal.z - half.z);
        const float nr = DotProduct3(normal, r);
        // A negative base with a fractional exponent would give NaN.
        const float e = nr > 0.0f ? std::pow(nr, exponent) : 0.0f;
        for (int ch = 0; ch < 3; ++ch) {
            if (b > 0.0f)
                diffuse[ch] += b * intensity[ch];
            if (nr > 0.0f)
                specular[ch] += e * spec[ch] * intensity[ch];
        }
    }
    uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const int shift = 16 - 8 * ch; // red, green, blue
        // A channel of 200 with diffuse 0.5 and specular 30 becomes 130. The sum is limited before
        // the cast, because a float beyond the integer's range has no defined conversion.
        const float value = specular[ch] + static_cast<float>((source >> shift) & 0xFF) * diffuse[ch];
        uint32_t byte = 0;
        if (value >= 255.0f)
            byte = 255;
        else if (value > 0.0f)
            byte = static_cast<uint32_t>(value);
        out |= byte << shift;
    }
    return out;
}

void PadMask(const uint8_t* src, uint8_t* dst, int x, int y, int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    if (dstWidth <= 0 || dstHeight <= 0)
        return;
    std::memset(dst, 0, static_cast<size_t>(dstWidth) * dstHeight);
    // x may be negative: x = -3 with 10 source and 20 target columns gives x0 = 0 and x1 = 7, so 7
    // bytes are copied from source column 3 on.
    const int x0 = std::max(0, x);
    const int x1 = std::min(dstWidth, x + srcWidth);
    if (!src || x1 <= x0)
        return;
    for (int row = 0; row < srcHeight; ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= dstHeight)
            continue;
        std::memcpy(dst + static_cast<size_t>(dy) * dstWidth + x0, src + static_cast<size_t>(row) * srcWidth + (x0 - x),
                    static_cast<size_t>(x1 - x0));
    }
}

void ApplyLightEffect(const CLightSetup& setup, CPixelBuffer& pixels, const CMaskBuffer& mask,
                      CPixelBuffer& accumulated)
{
    if (!usableMask(mask) || !sameSize(mask, pixels) || !sameSize(mask, accumulated))
        return;
    HeightField f;
    // A drill turns the heights over: the edge is high and the middle low.
    if (!distanceHeights(mask, setup.m_depth, setup.m_kind == kEffectDrill, setup.m_profile, f))
        return;
    litPixels(setup, f, pixels, mask, accumulated);
}

void ApplyPipeLightEffect(const CLightSetup& setup, CPixelBuffer& pixels, const CMaskBuffer& mask,
                          const CMaskBuffer& stroke, CPixelBuffer& accumulated)
{
    if (!usableMask(mask) || !sameSize(mask, pixels) || !sameSize(mask, accumulated) || !stroke.Data() ||
        stroke.m_width != mask.m_width || stroke.m_height != mask.m_height)
        return;
    HeightField f;
    if (!intensityHeights(stroke, setup.m_kind == kEffectDrill, setup.m_profile, f))
        return;
    litPixels(setup, f, pixels, mask, accumulated);
}

void ApplyColorEmboss(const CLightSetup& record, const CPixelBuffer& source, const CMaskBuffer& mask,
                      CPixelBuffer& output)
{
    if (!usableMask(mask) || !sameSize(mask, source) || !sameSize(mask, output))
        return;
    HeightField f;
    if (!distanceHeights(mask, record.m_depth, false, record.m_profile, f))
        return;
    Lighting l;
    prepareLighting(record, f, l);
    const int w = mask.m_width;
    const int h = mask.m_height;
    const uint32_t* src = source.Data();
    uint32_t* out = output.Data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // The mask shapes the heights here but does not cut alpha. Each pixel reads only its
            // own source, so source and output may be one buffer.
            out[i] = interior(x, y, w, h) ? shadeAt(f, l, x, y, src[i]) : src[i];
        }
}

void ProfileGradientFill(const CEffectParams5& profile, CPixelBuffer& pixels, const CMaskBuffer& mask)
{
    if (!usableMask(mask) || !sameSize(mask, pixels))
        return;
    HeightField f;
    if (!profileDistanceHeights(mask, profile.m_profile, f))
        return;
    profilePixels(profile, f, pixels, mask, nullptr);
}

void ApplyProfileEffect(const CEffectParams5& profile, CPixelBuffer& pixels, const CMaskBuffer& mask,
                        CPixelBuffer& accumulated)
{
    if (!usableMask(mask) || !sameSize(mask, pixels) || !sameSize(mask, accumulated))
        return;
    HeightField f;
    if (!profileDistanceHeights(mask, profile.m_profile, f))
        return;
    profilePixels(profile, f, pixels, mask, &accumulated);
}

void ProfileGradientFillFromStroke(const CEffectParams5& profile, CPixelBuffer& pixels, const CMaskBuffer& mask,
                                   const CMaskBuffer& stroke)
{
    if (!usableMask(mask) || !sameSize(mask, pixels) || !stroke.Data() || stroke.m_width != mask.m_width ||
        stroke.m_height != mask.m_height)
        return;
    HeightField f;
    // Not inverted, so the first colour of the table lies where the stroke is faint and the last
    // at its peak.
    if (!intensityHeights(stroke, false, profile.m_profile, f))
        return;
    profilePixels(profile, f, pixels, mask, nullptr);
}

#include "render/shading/mask_effects.h"

#include "geometry/raster/blur.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_ops.h"
#include "platform/parallel_bytes.h"
#include "platform/parallel_rows.h"
#include "platform/simd_clones.h"
#include "render/shading/effect_params.h"
#include "render/shading/vary_color.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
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

// Rows the row workers take at a time in the height field's passes.
constexpr int kPieceRows = 64;

// body(first, last) over the cells of a field width x height wide, in
// pieces of whole rows on the row workers when it is large: for passes
// whose cells are independent, so that any split gives the same values.
template <class Body> void forCellPieces(int width, int height, Body&& body)
{
    const auto w = static_cast<size_t>(width);
    qm::parallelPieces(height, kPieceRows, qm::rowThreadCount(static_cast<long>(width) * height),
                       [&](int begin, int end) { body(static_cast<size_t>(begin) * w, static_cast<size_t>(end) * w); });
}

// The decoration's alpha cut by the mask: opaque takes the mask value.
inline uint32_t maskedPixel(uint32_t c, uint32_t m)
{
    return qm::withAlpha(c, qm::mulByteKeepFull(m, qm::alphaOf(c)));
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
// right, x + 1 when sweeping left), which the serial loop adds, for cells
// from .. to - 1 (inside 2 .. w - 3, whose 16 neighbours exist). Rows y - 2 ..
// y + 2 exist.
QM_SIMD_CLONES void chamferPartialRow(float* partial, const float* r0, const float* r1, const float* r2,
                                      const float* r3, const float* r4, int from, int to, int ahead, float w1, float w2,
                                      float w3)
{
    for (int x = from; x < to; ++x) {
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
    const float* up = map + static_cast<size_t>(y - 1) * w;
    const float* row = map + static_cast<size_t>(y) * w;
    const float* down = map + static_cast<size_t>(y + 1) * w;
    float v = std::min({up[x], down[x], row[x - 1], row[x + 1]}) + kChamferOrthogonal;
    v = std::min(v, std::min({up[x - 1], up[x + 1], down[x - 1], down[x + 1]}) + kChamferDiagonal);
    return v;
}

// count cells of a full row from first on, in sweep order: each cell above
// 0 takes the smaller of its partial value and the cell behind it plus one
// orthogonal step. N maps run side by side, which gives the processor N
// independent chains instead of one serial one. prev[k] holds the value of
// the cell behind the first one.
template <int N>
inline void chamferInnerCells(float* const row[N], const float* const partial[N], int first, int count, int cellStep,
                              float prev[N], float largest[N])
{
    for (int i = 0; i < count; ++i) {
        const int x = first + i * cellStep;
        for (int k = 0; k < N; ++k) {
            const float c = row[k][x];
            const float v = c > 0.0f ? std::min(partial[k][x], prev[k] + kChamferOrthogonal) : c;
            row[k][x] = v;
            prev[k] = v;
            largest[k] = std::max(largest[k], v);
        }
    }
}

// One sweep over N row-major maps of the same size: rows in rowStep order,
// cells in cellStep order, each cell seeing the values already updated in
// this sweep. largest[k] becomes the largest value computed in map k.
template <int N>
void chamferSweep(float* const maps[N], int w, int h, int rowStep, int cellStep, std::vector<float> partial[N],
                  float largest[N])
{
    for (int k = 0; k < N; ++k) {
        largest[k] = 0.0f;
        partial[k].resize(static_cast<size_t>(w));
    }
    for (int r = 0; r < h; ++r) {
        const int y = rowStep > 0 ? r : h - 1 - r;
        const bool outerRow = y == 0 || y == h - 1;
        const bool nearRow = !outerRow && (y == 1 || y == h - 2);
        const bool fullRow = !outerRow && !nearRow && w > 4;
        float* row[N];
        const float* part[N];
        for (int k = 0; k < N; ++k) {
            row[k] = maps[k] + static_cast<size_t>(y) * w;
            part[k] = partial[k].data();
        }
        // One cell the slow way: the frame and near-frame cells.
        auto edgeCell = [&](int x) {
            for (int k = 0; k < N; ++k) {
                float& cell = row[k][x];
                if (!(cell > 0.0f))
                    continue;
                if (outerRow || x == 0 || x == w - 1)
                    cell = kChamferOrthogonal;
                else
                    cell = chamferNear(maps[k], w, x, y);
                largest[k] = std::max(largest[k], cell);
            }
        };
        if (!fullRow) {
            for (int i = 0; i < w; ++i)
                edgeCell(cellStep > 0 ? i : w - 1 - i);
            continue;
        }
        // Inner cells not above 0 keep their value: only the stretch from
        // the first to the last cell above 0 (in any map) needs the work.
        int lo = w - 2;
        int hi = 1;
        for (int k = 0; k < N; ++k) {
            const float* m = row[k];
            int a = 2;
            while (a < std::min(lo, w - 2) && !(m[a] > 0.0f))
                ++a;
            lo = std::min(lo, a);
            int b = w - 3;
            while (b > std::max(hi, 1) && !(m[b] > 0.0f))
                --b;
            hi = std::max(hi, b);
        }
        const int start = cellStep > 0 ? 0 : w - 1;
        edgeCell(start);
        edgeCell(start + cellStep);
        if (lo <= hi) {
            for (int k = 0; k < N; ++k) {
                float* m = row[k];
                chamferPartialRow(partial[k].data(), m - 2 * static_cast<ptrdiff_t>(w), m - w, m, m + w,
                                  m + 2 * static_cast<ptrdiff_t>(w), lo, hi + 1, cellStep, kChamferOrthogonal,
                                  kChamferDiagonal, kChamferKnight);
            }
            const int first = cellStep > 0 ? lo : hi;
            float prev[N];
            for (int k = 0; k < N; ++k)
                prev[k] = row[k][first - cellStep];
            chamferInnerCells<N>(row, part, first, hi - lo + 1, cellStep, prev, largest);
        }
        edgeCell(w - 1 - start - cellStep);
        edgeCell(w - 1 - start);
    }
}

constexpr int kTransposeBlock = 32;

// Rows yBegin .. yEnd of src (w x h) transposed into columns of dst (h x w);
// whole 4 x 4 blocks go through registers, the ragged right and bottom edges
// one cell at a time.
void transposeRows(const float* src, int w, int h, float* dst, int yBegin, int yEnd)
{
    constexpr int kBlock = kTransposeBlock;
    const auto sw = static_cast<size_t>(w);
    const auto sh = static_cast<size_t>(h);
    for (int y0 = yBegin; y0 < yEnd; y0 += kBlock) {
        const int y1 = std::min(yEnd, y0 + kBlock);
        for (int x0 = 0; x0 < w; x0 += kBlock) {
            const int x1 = std::min(w, x0 + kBlock);
            int y = y0;
#if defined(__SSE2__)
            for (; y + 4 <= y1; y += 4) {
                int x = x0;
                for (; x + 4 <= x1; x += 4) {
                    const float* s = src + static_cast<size_t>(y) * sw + x;
                    __m128 r0 = _mm_loadu_ps(s);
                    __m128 r1 = _mm_loadu_ps(s + sw);
                    __m128 r2 = _mm_loadu_ps(s + 2 * sw);
                    __m128 r3 = _mm_loadu_ps(s + 3 * sw);
                    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                    float* d = dst + static_cast<size_t>(x) * sh + y;
                    _mm_storeu_ps(d, r0);
                    _mm_storeu_ps(d + sh, r1);
                    _mm_storeu_ps(d + 2 * sh, r2);
                    _mm_storeu_ps(d + 3 * sh, r3);
                }
                for (; x < x1; ++x)
                    for (int k = 0; k < 4; ++k)
                        dst[static_cast<size_t>(x) * sh + y + k] = src[static_cast<size_t>(y + k) * sw + x];
            }
#endif
            for (; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    dst[static_cast<size_t>(x) * sh + y] = src[static_cast<size_t>(y) * sw + x];
        }
    }
}

// dst (h x w) = src (w x h) transposed, bands of rows on the row workers
// when large (each writes columns of its own).
void transpose(const float* src, int w, int h, float* dst)
{
    const int blocks = (h + kTransposeBlock - 1) / kTransposeBlock;
    qm::parallelRows(blocks, qm::rowThreadCount(static_cast<long>(w) * h), [&](int begin, int end) {
        transposeRows(src, w, h, dst, begin * kTransposeBlock, std::min(h, end * kTransposeBlock));
    });
}

// ---------------------------------------------------------------------------
// Height fields

using qm::HeightField;

void shapeHeights(HeightField& f, float total, bool invert, int profile)
{
    float* h = f.h.data();
    forCellPieces(f.width, f.height, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            float x = std::clamp(h[i] / total, 0.0f, 1.0f);
            if (invert)
                x = 1.0f - x;
            h[i] = qm::applyProfile(profile, x);
        }
    });
}

// h += a, then b, then c (the order the passes were summed in).
QM_SIMD_CLONES void addInto(float* h, const float* a, const float* b, const float* c, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        h[i] = h[i] + a[i] + b[i] + c[i];
}

// Sizes the field for the mask with pad cells on every side and returns the
// padded mask bytes.
qm::LargeBlock<uint8_t> padFieldMask(const CMaskBuffer& mask, int pad, HeightField& f)
{
    f.pad = pad;
    f.width = mask.m_width + 2 * pad;
    f.height = mask.m_height + 2 * pad;
    // PadMask writes every byte.
    auto bytes = qm::NewLargeBlock<uint8_t>(f.cells());
    PadMask(mask.Data(), bytes.get(), pad, pad, mask.m_width, mask.m_height, f.width, f.height);
    return bytes;
}

// The part of a mask padded by pad that the distance run of distanceHeights
// can change: every cell the blurs reach from the mask's coverage, and a
// margin for the chamfer's rings and the box blur. The run gives the same
// values inside it as over the whole padded field, since its sides lie
// either on the field's own sides or where every cell around stays 0 (the
// blurs treat a side as zeros beyond, the chamfer recomputes only cells
// above 0, the box blur averages zeros to 0); outside it the run leaves 0.
struct DistanceWindow
{
    qm::Rect rect;                 // padded-field cells
    qm::LargeBlock<uint8_t> bytes; // the padded mask's bytes there
    int width() const { return rect.width(); }
    int height() const { return rect.height(); }
    size_t cells() const { return static_cast<size_t>(rect.width()) * rect.height(); }
};

// False when the mask holds nothing (the run would measure nothing).
bool distanceWindow(const CMaskBuffer& mask, int pad, DistanceWindow& window)
{
    const qm::Rect box = qm::coverageBox(mask.Data(), mask.m_width, mask.m_height, static_cast<size_t>(mask.m_width));
    if (box.isEmpty())
        return false;
    int taps[kGaussianTapCount];
    const int reach = std::max(MakeGaussianKernel(taps, kDistanceBlurRadius) - 1, 0);
    // The blurs spread the coverage by their reach each; the chamfer's two
    // rings and the box blur's one cell need zeros beyond that.
    const int margin = (kDistancePasses + 1) * reach + 4;
    const qm::Rect field{0, 0, mask.m_width + 2 * pad, mask.m_height + 2 * pad};
    window.rect = qm::intersectRect(qm::inflateRect(qm::offsetRect(box, pad, pad), margin, margin), field);
    const int ww = window.width();
    // PadMask writes every byte.
    window.bytes = qm::NewLargeBlock<uint8_t>(window.cells());
    PadMask(mask.Data(), window.bytes.get(), pad - window.rect.left, pad - window.rect.top, mask.m_width, mask.m_height,
            ww, window.height());
    return true;
}

// The distance run over a window's bytes: the heights of its cells, and
// their value where the run leaves 0. False when nothing was measured.
bool windowHeights(const DistanceWindow& window, float depth, bool invert, int profile, HeightField& f, float& outside)
{
    const int ww = window.width();
    const int wh = window.height();
    const size_t n = window.cells();
    f.pad = 0;
    f.width = ww;
    f.height = wh;
    // A depth of 99 or more would make the divisor 0 or negative: the
    // steepest usable edge is divisor 1.
    const int divisor = std::max(1, kDepthFull - qm::truncToInt(depth));
    // Every pass's seeds first: the distance runs of passes j and j + 2
    // sweep the same way and go side by side.
    static_assert(kDistancePasses == 4);
    f.h.sizeForWriting(n);
    // The seeds fill every cell.
    const auto passes = qm::NewLargeBlock<float>(3 * n);
    float* maps[kDistancePasses] = {f.h.data(), passes.get(), passes.get() + n, passes.get() + 2 * n};
    // The blurs accumulate on a copy: the window's own bytes stay as they
    // came (a memo's key).
    const auto blurred = qm::NewLargeBlock<uint8_t>(n);
    qm::copyBytes(blurred.get(), window.bytes.get(), n);
    uint8_t* bytes = blurred.get();
    for (int j = 0; j < kDistancePasses; ++j) {
        GaussianBlurMask(bytes, ww, wh, kDistanceBlurRadius);
        MaskToDistanceSeeds(bytes, maps[j], ww, wh, divisor);
    }
    // The two sweep orders are independent: on a large field each runs on
    // its own core (a row worker's, or in turn here when none is free).
    float largest[kDistancePasses];
    const auto run = [&](int order) {
        float pair[2];
        qm::chamferDistancePair(maps[order], maps[order + 2], ww, wh, order, pair);
        largest[order] = pair[0];
        largest[order + 2] = pair[1];
    };
    if (qm::rowThreadCount(static_cast<long>(n)) > 1) {
        qm::runOnRowWorkers(2, run);
    } else {
        run(0);
        run(1);
    }
    float total = 0.0f;
    for (int j = 0; j < kDistancePasses; ++j)
        total += largest[j];
    forCellPieces(ww, wh, [&](size_t first, size_t last) {
        addInto(f.h.data() + first, maps[1] + first, maps[2] + first, maps[3] + first, last - first);
    });
    if (!(total > 0.0f))
        return false;
    BoxBlurFloat3x3(f.h.data(), ww, wh);
    shapeHeights(f, total, invert, profile);
    // A cell the run left at 0 (over a positive total).
    outside = qm::applyProfile(profile, invert ? 1.0f - 0.0f / total : 0.0f / total);
    return true;
}

// f (the mask padded by pad) holds the window's heights where the window
// lies and the outside value everywhere else.
void placeWindow(const HeightField& window, const qm::Rect& rect, float outside, const CMaskBuffer& mask, int pad,
                 HeightField& f)
{
    f.pad = pad;
    f.width = mask.m_width + 2 * pad;
    f.height = mask.m_height + 2 * pad;
    f.h.assign(f.cells(), outside);
    for (int y = 0; y < window.height; ++y)
        std::copy_n(window.h.data() + static_cast<size_t>(y) * window.width, window.width,
                    f.h.data() + static_cast<size_t>(rect.top + y) * f.width + rect.left);
}

// Distance from the edge, run on a progressively blurred mask and summed,
// which smooths the ridge lines of a single distance field. False when the
// mask holds nothing to measure (the field is then all 0). The run is done
// on the window round the mask's coverage only.
bool distanceHeights(const CMaskBuffer& mask, float depth, bool invert, int profile, HeightField& f)
{
    DistanceWindow window;
    HeightField part;
    float outside = 0.0f;
    if (!distanceWindow(mask, kLightPad, window) || !windowHeights(window, depth, invert, profile, part, outside)) {
        placeWindow(HeightField{}, qm::Rect{}, 0.0f, mask, kLightPad, f);
        return false;
    }
    placeWindow(part, window.rect, outside, mask, kLightPad, f);
    return true;
}

// The stroke's coverage as height. False for an empty stroke.
bool intensityHeights(const CMaskBuffer& stroke, bool invert, int profile, HeightField& f)
{
    const auto bytes = padFieldMask(stroke, kLightPad, f);
    const size_t n = f.cells();
    f.h.sizeForWriting(n);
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
    const auto bytes = padFieldMask(mask, kProfilePad, f);
    const size_t n = f.cells();
    f.h.sizeForWriting(n);
    MaskToDistanceSeeds(bytes.get(), f.h.data(), f.width, f.height, 1);
    const float total = ChamferDistance(f.h.data(), f.width, f.height, 1);
    if (!(total > 0.0f))
        return false;
    BoxBlurFloat3x3(f.h.data(), f.width, f.height);
    shapeHeights(f, total, false, profile);
    return true;
}

// ---------------------------------------------------------------------------
// Lighting

// A padded height field read row by row: the cells of a window of it (all
// of them for a whole field) and one height for every other cell, so that a
// field held as the window round a mask's coverage is lit without being
// spread over the whole padded size first.
struct FieldRows
{
    int width = 0; // padded
    int height = 0;
    int pad = 0;
    qm::Rect window; // padded cells held in cells, row after row
    const float* cells = nullptr;
    float outside = 0.0f;

    static FieldRows whole(const HeightField& f)
    {
        return FieldRows{f.width, f.height, f.pad, qm::Rect{0, 0, f.width, f.height}, f.h.data(), 0.0f};
    }
    bool isWhole() const { return window == qm::Rect{0, 0, width, height}; }
};

struct Lighting
{
    float scale = 0.0f; // normal scale s
    CVector3 eye;
    ShadeLight lights[kLightCount];
    int lightCount = 0;
    uint32_t specular = 0;
    float exponent = 0.0f;
    // Normals of the padded height field, two rows at a time (x, y and z
    // apart): shading walks the rows in order and reads rows y and y + 1, so
    // a whole-field table would only cost memory traffic. Heights of a
    // windowed field likewise, four rows at a time (the normals of rows y
    // and y + 1 read rows y - 1 to y + 2).
    FieldRows field;
    qm::NormalRow normalRows[2];
    int normalRowOf[2] = {-1, -1};
    std::vector<float> heightRows;
    int heightRowOf[4] = {-1, -1, -1, -1};
    qm::ShadeScratch scratch;

    const qm::NormalRow& normalRow(int y);
    // Row y of the padded heights, every column.
    const float* heightRow(int y);
};

const float* Lighting::heightRow(int y)
{
    const FieldRows& f = field;
    const size_t w = static_cast<size_t>(f.width);
    if (f.isWhole())
        return f.cells + static_cast<size_t>(y) * w;
    const int slot = y & 3;
    float* row = heightRows.data() + static_cast<size_t>(slot) * w;
    if (heightRowOf[slot] != y) {
        std::fill(row, row + w, f.outside);
        if (y >= f.window.top && y < f.window.bottom)
            std::copy_n(f.cells + static_cast<size_t>(y - f.window.top) * f.window.width(), f.window.width(),
                        row + f.window.left);
        heightRowOf[slot] = y;
    }
    return row;
}

QM_SIMD_CLONES void fieldNormals(const float* __restrict up, const float* __restrict row, const float* __restrict down,
                                 int width, float s, float* __restrict nx, float* __restrict ny, float* __restrict nz)
{
    for (int x = 1; x < width - 1; ++x) {
        nx[x] = -s * (row[x + 1] - row[x - 1]);
        ny[x] = -s * (down[x] - up[x]);
        nz[x] = s * s;
    }
}

const qm::NormalRow& Lighting::normalRow(int y)
{
    const int slot = y & 1;
    qm::NormalRow& row = normalRows[slot];
    if (normalRowOf[slot] == y)
        return row;
    const FieldRows& f = field;
    const size_t w = static_cast<size_t>(f.width);
    row.x.assign(w, 0.0f);
    row.y.assign(w, 0.0f);
    row.z.assign(w, 0.0f);
    if (y >= 1 && y < f.height - 1)
        fieldNormals(heightRow(y - 1), heightRow(y), heightRow(y + 1), f.width, scale, row.x.data(), row.y.data(),
                     row.z.data());
    normalRowOf[slot] = y;
    return row;
}

void prepareLighting(const CLightSetup& setup, const FieldRows& f, Lighting& l)
{
    l.scale = (kShininessBase - setup.m_shininess) * kNormalScalePerShininess;
    const float pw = static_cast<float>(f.width);
    const float ph = static_cast<float>(f.height);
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
    l.specular = setup.m_ambientColor;
    l.exponent = setup.m_lightAngle;

    l.field = f;
    l.normalRowOf[0] = l.normalRowOf[1] = -1;
    if (!f.isWhole())
        l.heightRows.assign(4 * static_cast<size_t>(f.width), 0.0f);
    std::fill(std::begin(l.heightRowOf), std::end(l.heightRowOf), -1);
}

// Shaded colours (with the sources' alpha) of the interior pixels x0 .. x1 - 1
// of row y (unpadded) into out[x0 .. x1 - 1].
void shadeSpan(Lighting& l, int y, int x0, int x1, const uint32_t* source, uint32_t* out)
{
    if (x1 <= x0)
        return;
    const int pad = l.field.pad;
    const int py = y + pad;
    const qm::NormalRow& normals = l.normalRow(py);
    const qm::NormalRow& normalsBelow = l.normalRow(py + 1);
    const float* h0 = l.heightRow(py) + pad;
    const float* h1 = l.heightRow(py + 1) + pad;
    const qm::ShadeRowInput in{h0,      h1,    normals,  normalsBelow, pad,        static_cast<float>(y) * l.scale,
                               l.scale, l.eye, l.lights, l.lightCount, l.specular, l.exponent};
    qm::shadeRow(in, x0, x1, source, out, l.scratch);
}

// One row of litPixels; shaded holds the row's shaded colours.
void litRow(Lighting& l, bool gated, int y, int w, int h, const uint8_t* mr, uint32_t* sr, uint32_t* ar,
            uint32_t* shaded)
{
    // Interior cells of this row: x = 2 .. w - 2 on rows 2 .. h - 2.
    const bool interiorRow = y >= 2 && y <= h - 2;
    const int ix0 = interiorRow ? 2 : w;
    const int ix1 = interiorRow ? std::max(2, w - 1) : w;
    if (interiorRow) {
        if (gated) {
            // Only the runs under the mask are shaded.
            int x = ix0;
            while (x < ix1) {
                while (x < ix1 && mr[x] == 0)
                    ++x;
                const int start = x;
                while (x < ix1 && mr[x] != 0)
                    ++x;
                shadeSpan(l, y, start, x, sr, shaded);
            }
        } else {
            shadeSpan(l, y, ix0, ix1, sr, shaded);
        }
    }
    for (int x = 0; x < w; ++x) {
        const uint32_t mv = mr[x];
        if (mv == 0 && gated)
            continue;
        if (x >= ix0 && x < ix1) {
            uint32_t c = shaded[static_cast<size_t>(x)];
            if (gated)
                c = maskedPixel(c, mv);
            ar[x] = placeUnder(ar[x], c);
        } else if (mv > 0) {
            sr[x] = maskedPixel(sr[x], mv);
            ar[x] = placeUnder(ar[x], sr[x]);
        }
    }
}

// Rows a thread takes at a time: the shading of one row reads no other
// row's pixels, so any split gives the same bytes.
constexpr int kLitPieceRows = 16;

void litPixels(const CLightSetup& setup, const FieldRows& f, CPixelBuffer& pixels, const CMaskBuffer& mask,
               CPixelBuffer& accumulated)
{
    Lighting prepared;
    prepareLighting(setup, f, prepared);
    const int w = mask.m_width;
    const int h = mask.m_height;
    const bool gated = setup.m_kind == kEffect3DStyle;
    const uint8_t* m = mask.Data();
    uint32_t* src = pixels.Data();
    uint32_t* acc = accumulated.Data();
    struct Scratch
    {
        Lighting lighting;
        std::vector<uint32_t> shaded;
    };
    qm::parallelPiecesWith(
        h, kLitPieceRows, qm::rowThreadCount(static_cast<long>(w) * h),
        [&] {
            return Scratch{prepared, std::vector<uint32_t>(static_cast<size_t>(std::max(w, 0)))};
        },
        [&](Scratch& scratch, int begin, int end) {
            for (int y = begin; y < end; ++y) {
                const size_t row = static_cast<size_t>(y) * w;
                litRow(scratch.lighting, gated, y, w, h, m + row, src + row, acc + row, scratch.shaded.data());
            }
        });
}

// ---------------------------------------------------------------------------
// Profile gradients

std::vector<uint32_t> profileTable(const CEffectParams5& profile)
{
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
            px[i] = maskedPixel(c, mv);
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
    const float u = 1.0f - x;
    return std::sqrt(std::max(0.0f, 1.0f - u * u));
}

float ProfileCircleDown(float x)
{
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

bool distanceHeightField(const CMaskBuffer& mask, float depth, bool invert, int profile, HeightField& f)
{
    return distanceHeights(mask, depth, invert, profile, f);
}

} // namespace qm

namespace {

// ChamferDistance over N maps of the same size at once.
template <int N> void chamferDistances(float* const maps[N], int width, int height, int order, float largest[N])
{
    std::vector<float> partial[N];
    float a[N];
    float b[N];
    if (order == 1) {
        chamferSweep<N>(maps, width, height, 1, 1, partial, a);
        chamferSweep<N>(maps, width, height, -1, -1, partial, b);
    } else {
        // Column sweeps run as row sweeps over the transposed maps, which
        // keeps the inner loop on consecutive memory.
        // The transpose writes every cell.
        qm::LargeBlock<float> t[N];
        float* tp[N];
        for (int k = 0; k < N; ++k) {
            t[k] = qm::NewLargeBlock<float>(static_cast<size_t>(width) * height);
            transpose(maps[k], width, height, t[k].get());
            tp[k] = t[k].get();
        }
        // Right to left, each column top to bottom; then left to right, each
        // column bottom to top.
        chamferSweep<N>(tp, height, width, -1, 1, partial, a);
        chamferSweep<N>(tp, height, width, 1, -1, partial, b);
        for (int k = 0; k < N; ++k)
            transpose(tp[k], height, width, maps[k]);
    }
    for (int k = 0; k < N; ++k)
        largest[k] = std::max(a[k], b[k]);
}

} // namespace

float ChamferDistance(float* map, int width, int height, int order)
{
    if (!map || width <= 0 || height <= 0)
        return 0.0f;
    float* const maps[1] = {map};
    float largest[1];
    chamferDistances<1>(maps, width, height, order, largest);
    return largest[0];
}

namespace qm {

void chamferDistancePair(float* first, float* second, int width, int height, int order, float largest[2])
{
    largest[0] = largest[1] = 0.0f;
    if (!first || !second || width <= 0 || height <= 0)
        return;
    float* const maps[2] = {first, second};
    chamferDistances<2>(maps, width, height, order, largest);
}

} // namespace qm

void MaskToDistanceSeeds(const uint8_t* bytes, float* map, int width, int height, int divisor)
{
    const size_t n = static_cast<size_t>(std::max(0, width)) * std::max(0, height);
    const float d = static_cast<float>(std::max(1, divisor));
    if (n == 0)
        return;
    forCellPieces(width, height, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            map[i] = kChamferOrthogonal * static_cast<float>(bytes[i]) / d;
    });
}

void BoxBlurFloat3x3(float* map, int width, int height)
{
    if (width < 3 || height < 3)
        return;
    const size_t n = static_cast<size_t>(width) * height;
    const auto copy = qm::NewLargeBlock<float>(n);
    qm::copyBytes(copy.get(), map, n * sizeof(float));
    qm::parallelPieces(height - 2, kPieceRows, qm::rowThreadCount(static_cast<long>(n)), [&](int begin, int end) {
        for (int y = begin + 1; y < end + 1; ++y) {
            const float* a = copy.get() + static_cast<size_t>(y - 1) * width;
            const float* b = a + width;
            const float* c = b + width;
            float* out = map + static_cast<size_t>(y) * width;
            for (int x = 1; x < width - 1; ++x)
                out[x] = (a[x - 1] + a[x] + a[x + 1] + b[x - 1] + b[x] + b[x + 1] + c[x - 1] + c[x] + c[x + 1]) / 9.0f;
        }
    });
}

uint32_t ShadePixel(uint32_t source, uint32_t specularColor, float exponent, const CVector3& position,
                    const CVector3& normal, const ShadeLight* lights, int count, const CVector3& eye)
{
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
        const CVector3 r(2.0f * c * normal.x - half.x, 2.0f * c * normal.y - half.y, 2.0f * c * normal.z - half.z);
        const float nr = DotProduct3(normal, r);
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

namespace {

// What the heights depend on besides the window's bytes: the depth (as the
// divisor), the inversion and the profile, nothing else. The lights may
// change freely, and so may the mask's placement in a larger or smaller
// field.
qm::HeightFieldMemo::Settings heightSettings(const CLightSetup& setup)
{
    return {qm::truncToInt(setup.m_depth), setup.m_kind == kEffectDrill ? 1 : 0, setup.m_profile};
}

std::atomic<uint64_t> g_heightFieldsMade{0};

// The heights of a lit effect over the mask's distance window: from the
// memo, or made and kept there. An empty field when the window has nothing
// to measure.
std::shared_ptr<const qm::WindowHeights> lightHeights(const CLightSetup& setup, const DistanceWindow& window,
                                                      qm::HeightFieldMemo* memo)
{
    const qm::HeightFieldMemo::Settings settings = heightSettings(setup);
    std::shared_ptr<const qm::WindowHeights> part =
        memo ? memo->find(window.bytes.get(), window.width(), window.height(), settings) : nullptr;
    if (part)
        return part;
    auto made = std::make_shared<qm::WindowHeights>();
    g_heightFieldsMade.fetch_add(1, std::memory_order_relaxed);
    // A window with nothing to measure is remembered as an empty field.
    const bool invert = setup.m_kind == kEffectDrill;
    if (!windowHeights(window, setup.m_depth, invert, setup.m_profile, made->field, made->outside))
        made->field.h.clear();
    if (memo)
        memo->keep(window.bytes.get(), window.width(), window.height(), settings, made,
                   made->field.h.size() * sizeof(float));
    return made;
}

} // namespace

void ApplyLightEffect(const CLightSetup& setup, CPixelBuffer& pixels, const CMaskBuffer& mask,
                      CPixelBuffer& accumulated, qm::HeightFieldMemo* memo)
{
    if (!usableMask(mask) || !sameSize(mask, pixels) || !sameSize(mask, accumulated))
        return;
    DistanceWindow window;
    if (!distanceWindow(mask, kLightPad, window))
        return;
    const std::shared_ptr<const qm::WindowHeights> part = lightHeights(setup, window, memo);
    if (part->field.h.empty())
        return;
    const FieldRows rows{mask.m_width + 2 * kLightPad,
                         mask.m_height + 2 * kLightPad,
                         kLightPad,
                         window.rect,
                         part->field.h.data(),
                         part->outside};
    litPixels(setup, rows, pixels, mask, accumulated);
}

void MakeLightHeights(const CLightSetup& setup, const CMaskBuffer& mask, qm::HeightFieldMemo& memo)
{
    DistanceWindow window;
    if (usableMask(mask) && distanceWindow(mask, kLightPad, window))
        lightHeights(setup, window, &memo);
}

uint64_t LightHeightsMade()
{
    return g_heightFieldsMade.load(std::memory_order_relaxed);
}

bool LightHeightsKept(const CLightSetup& setup, const CMaskBuffer& mask, qm::HeightFieldMemo& memo)
{
    DistanceWindow window;
    return usableMask(mask) && distanceWindow(mask, kLightPad, window) &&
           memo.find(window.bytes.get(), window.width(), window.height(), heightSettings(setup)) != nullptr;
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
    litPixels(setup, FieldRows::whole(f), pixels, mask, accumulated);
}

void ApplyColorEmboss(const CLightSetup& record, const CPixelBuffer& source, const CMaskBuffer& mask,
                      CPixelBuffer& output)
{
    if (!usableMask(mask) || !sameSize(mask, source) || !sameSize(mask, output))
        return;
    HeightField f;
    // A mask without height (all zero) is a flat relief: the source lit as
    // a plane, not a rectangle left unwritten.
    if (!distanceHeights(mask, record.m_depth, false, record.m_profile, f))
        std::fill(f.h.begin(), f.h.end(), 0.0f);
    Lighting l;
    prepareLighting(record, FieldRows::whole(f), l);
    const int w = mask.m_width;
    const int h = mask.m_height;
    const uint32_t* src = source.Data();
    uint32_t* out = output.Data();
    for (int y = 0; y < h; ++y) {
        const size_t row = static_cast<size_t>(y) * w;
        std::copy(src + row, src + row + w, out + row);
        if (y >= 2 && y <= h - 2)
            shadeSpan(l, y, 2, std::max(2, w - 1), src + row, out + row);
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
    if (!intensityHeights(stroke, false, profile.m_profile, f))
        return;
    profilePixels(profile, f, pixels, mask, nullptr);
}

// ---------------------------------------------------------------------------
// Row shading. The per-pixel arithmetic of ShadePixel split into loops across
// the row, each operation in the same order and precision as the scalar code
// (no contraction into fused multiply-adds, no reassociation), so the vector
// lanes give the scalar bits; only powf stays one call per pixel.

namespace {

// Normalize leaves vectors shorter than this alone.
constexpr float kNormalizeFloor = 1e-16f;

// CVector3::Normalize on three lanes' worth of floats; returns the squared
// length it measured.
QM_INLINE float normalizeUnlessTiny(float& x, float& y, float& z)
{
    const float len2 = x * x + y * y + z * z;
    const float len = std::sqrt(len2);
    const bool unit = len2 > kNormalizeFloor;
    x = unit ? x / len : x;
    y = unit ? y / len : y;
    z = unit ? z / len : z;
    return len2;
}

// Summed normal (normalised unless its length is negligible), mean height
// and whether the normals cancel, for count cells.
QM_SIMD_CLONES void rowNormals(const float* __restrict a, const float* __restrict b, const float* __restrict n0x,
                               const float* __restrict n0y, const float* __restrict n0z, const float* __restrict n1x,
                               const float* __restrict n1y, const float* __restrict n1z, int count,
                               float* __restrict nx, float* __restrict ny, float* __restrict nz, float* __restrict pz,
                               float* __restrict flat)
{
    for (int i = 0; i < count; ++i) {
        pz[i] = (a[i] + a[i + 1] + b[i + 1] + b[i]) * 0.25f;
        float x = n0x[i] + n0x[i + 1] + n1x[i + 1] + n1x[i];
        float y = n0y[i] + n0y[i + 1] + n1y[i + 1] + n1y[i];
        float z = n0z[i] + n0z[i + 1] + n1z[i + 1] + n1z[i];
        const float len2 = normalizeUnlessTiny(x, y, z);
        flat[i] = len2 == 0.0f ? 1.0f : 0.0f;
        nx[i] = x;
        ny[i] = y;
        nz[i] = z;
    }
}

// Unit vector from the eye to each cell.
QM_SIMD_CLONES void rowEyeRays(float x0, float scale, float py, const float* __restrict pz, float ex, float ey,
                               float ez, int count, float* __restrict px, float* __restrict vx, float* __restrict vy,
                               float* __restrict vz)
{
    for (int i = 0; i < count; ++i) {
        const float x = (x0 + static_cast<float>(i)) * scale;
        px[i] = x;
        float dx = x - ex;
        float dy = py - ey;
        float dz = pz[i] - ez;
        normalizeUnlessTiny(dx, dy, dz);
        vx[i] = dx;
        vy[i] = dy;
        vz[i] = dz;
    }
}

// One light: the diffuse factor b and the reflection term n . r per cell.
QM_SIMD_CLONES void rowLight(float lx, float ly, float lz, const float* __restrict px, float py,
                             const float* __restrict pz, const float* __restrict nx, const float* __restrict ny,
                             const float* __restrict nz, const float* __restrict vx, const float* __restrict vy,
                             const float* __restrict vz, int count, float* __restrict b, float* __restrict nr)
{
    for (int i = 0; i < count; ++i) {
        float dx = lx - px[i];
        float dy = ly - py;
        float dz = lz - pz[i];
        normalizeUnlessTiny(dx, dy, dz);
        b[i] = nx[i] * dx + ny[i] * dy + nz[i] * dz;
        float hx = dx - vx[i];
        float hy = dy - vy[i];
        float hz = dz - vz[i];
        normalizeUnlessTiny(hx, hy, hz);
        const float c = nx[i] * hx + ny[i] * hy + nz[i] * hz;
        const float rx = 2.0f * c * nx[i] - hx;
        const float ry = 2.0f * c * ny[i] - hy;
        const float rz = 2.0f * c * nz[i] - hz;
        nr[i] = nx[i] * rx + ny[i] * ry + nz[i] * rz;
    }
}

// Adds one light's diffuse and highlight to the channel sums; e holds the
// highlight power where n . r > 0. Adding 0 where the scalar code skips the
// addition leaves the sums' bits alone: they start at +0 and never become -0.
QM_SIMD_CLONES void rowAccumulate(const float* __restrict b, const float* __restrict nr, const float* __restrict e,
                                  float ir, float ig, float ib, float sr, float sg, float sb, int count,
                                  float* __restrict dr, float* __restrict dg, float* __restrict db,
                                  float* __restrict hr, float* __restrict hg, float* __restrict hb)
{
    for (int i = 0; i < count; ++i) {
        const bool lit = b[i] > 0.0f;
        dr[i] += lit ? b[i] * ir : 0.0f;
        dg[i] += lit ? b[i] * ig : 0.0f;
        db[i] += lit ? b[i] * ib : 0.0f;
        const bool shiny = nr[i] > 0.0f;
        hr[i] += shiny ? e[i] * sr * ir : 0.0f;
        hg[i] += shiny ? e[i] * sg * ig : 0.0f;
        hb[i] += shiny ? e[i] * sb * ib : 0.0f;
    }
}

inline float channelByte(float value)
{
    float c = value > 0.0f ? value : 0.0f;
    c = value >= 255.0f ? 255.0f : c;
    return c;
}

QM_SIMD_CLONES void rowColours(const uint32_t* __restrict source, const float* __restrict flat,
                               const float* __restrict dr, const float* __restrict dg, const float* __restrict db,
                               const float* __restrict hr, const float* __restrict hg, const float* __restrict hb,
                               int count, uint32_t* __restrict out)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = source[i];
        const float r = channelByte(hr[i] + static_cast<float>((s >> 16) & 0xFF) * dr[i]);
        const float g = channelByte(hg[i] + static_cast<float>((s >> 8) & 0xFF) * dg[i]);
        const float b = channelByte(hb[i] + static_cast<float>(s & 0xFF) * db[i]);
        const uint32_t rgb = static_cast<uint32_t>(static_cast<int32_t>(r)) << 16 |
                             static_cast<uint32_t>(static_cast<int32_t>(g)) << 8 |
                             static_cast<uint32_t>(static_cast<int32_t>(b));
        out[i] = (flat[i] != 0.0f ? 0u : rgb) | (s & 0xFF000000u);
    }
}

} // namespace

namespace qm {

void shadeRow(const ShadeRowInput& in, int x0, int x1, const uint32_t* source, uint32_t* out, ShadeScratch& scratch)
{
    const int count = x1 - x0;
    if (count <= 0)
        return;
    const int lights = std::clamp(in.lightCount, 0, kLightCount);
    // nx ny nz pz flat px vx vy vz; b, n . r and the highlight power of the
    // light at hand; the diffuse and highlight sums per channel.
    constexpr int kRows = 9 + 3 + 6;
    const size_t n = static_cast<size_t>(count);
    scratch.data.resize(n * kRows);
    float* rows[kRows];
    for (int r = 0; r < kRows; ++r)
        rows[r] = scratch.data.data() + n * static_cast<size_t>(r);
    float* nx = rows[0];
    float* ny = rows[1];
    float* nz = rows[2];
    float* pz = rows[3];
    float* flat = rows[4];
    float* px = rows[5];
    float* vx = rows[6];
    float* vy = rows[7];
    float* vz = rows[8];
    float* b = rows[9];
    float* nr = rows[10];
    float* e = rows[11];
    float* sums = rows[12];

    const size_t c = static_cast<size_t>(x0 + in.pad);
    rowNormals(in.heights + x0, in.heightsBelow + x0, in.normals.x.data() + c, in.normals.y.data() + c,
               in.normals.z.data() + c, in.normalsBelow.x.data() + c, in.normalsBelow.y.data() + c,
               in.normalsBelow.z.data() + c, count, nx, ny, nz, pz, flat);
    rowEyeRays(static_cast<float>(x0), in.scale, in.positionY, pz, in.eye.x, in.eye.y, in.eye.z, count, px, vx, vy, vz);
    std::fill(sums, sums + 6 * n, 0.0f);
    const float spec[3] = {static_cast<float>((in.specularColor >> 16) & 0xFF),
                           static_cast<float>((in.specularColor >> 8) & 0xFF),
                           static_cast<float>(in.specularColor & 0xFF)};
    for (int k = 0; k < lights; ++k) {
        const ShadeLight& light = in.lights[k];
        rowLight(light.position.x, light.position.y, light.position.z, px, in.positionY, pz, nx, ny, nz, vx, vy, vz,
                 count, b, nr);
        for (size_t i = 0; i < n; ++i)
            e[i] = nr[i] > 0.0f ? std::pow(nr[i], in.exponent) : 0.0f;
        rowAccumulate(b, nr, e, light.red, light.green, light.blue, spec[0], spec[1], spec[2], count, sums, sums + n,
                      sums + 2 * n, sums + 3 * n, sums + 4 * n, sums + 5 * n);
    }
    rowColours(source + x0, flat, sums, sums + n, sums + 2 * n, sums + 3 * n, sums + 4 * n, sums + 5 * n, count,
               out + x0);
}

} // namespace qm

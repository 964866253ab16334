#include "render/effects/texture_generators.h"

#include "geometry/angles.h"
#include "platform/classic_rand.h"
#include "platform/parallel_rows.h"
#include "render/effects/effect_noise.h"
#include "render/effects/texture_effects.h"
#include "render/shading/mask_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qm {
namespace {

constexpr float kNoDistance = 1.0e9f;
// Keeps the cell edge term finite on a feature point itself; its neighbours
// are already far beyond the brightest level there.
constexpr float kMinEdgeDistance = 1.0e-6f;
// Cell coordinates beyond this cannot be offset by one without overflow.
constexpr float kMaxCellCoordinate = 1.0e9f;

bool allFinite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Runs makeDelta() once per band of rows and adds the value it gives for the
// rotated coordinates (X, Y) of every pixel.
template <class MakeDelta>
void forEachPixel(uint32_t* pixels, int width, int height, int stride, int threads, float directionDegrees,
                  MakeDelta makeDelta)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    const float angle = directionDegrees * qm::kDegToRad;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const int count = rowThreadCount(static_cast<long>(width) * height, threads);
    parallelRows(height, count, [&](int rowBegin, int rowEnd) {
        auto delta = makeDelta();
        for (int i = rowBegin; i < rowEnd; ++i) {
            uint32_t* row = pixels + static_cast<ptrdiff_t>(i) * stride;
            const float fi = static_cast<float>(i);
            for (int j = 0; j < width; ++j) {
                const float fj = static_cast<float>(j);
                const float x = c * fj + s * fi;
                const float y = -s * fj + c * fi;
                row[j] = AddToColour(row[j], delta(x, y));
            }
        }
    });
}

// --- Cellular -------------------------------------------------------------

constexpr int kMaxCellPoints = 9;

struct CellPoints
{
    int cx = 0;
    int cy = 0;
    bool valid = false;
    int count = 0;
    float m[kMaxCellPoints];
    float o[kMaxCellPoints];
    float e[kMaxCellPoints];
};

struct Feature
{
    float distance;
    float dx;
    float dy;
    float x;
    float y;
};

// The feature points of one cell depend on the cell alone: each cell seeds
// its own generator, so the pattern never depends on other random use.
void computeCell(const CCellularEffect& effect, const uint8_t* counts, int cx, int cy, CellPoints& out)
{
    ClassicRand rand(571u * static_cast<uint32_t>(cx) + 23u * static_cast<uint32_t>(cy));
    const int shape = effect.m_shape;
    int n;
    switch (shape) {
    case kCellShapeSquare:
    case kCellShapeHexagonal:
        n = 1;
        break;
    case kCellShapeOctagonal:
    case kCellShapeTriangular:
        n = 2;
        break;
    default:
        n = counts[rand.next() & 8191];
        break;
    }
    const float h = effect.m_randomness * 0.01f;
    const float fcx = static_cast<float>(cx);
    const float fcy = static_cast<float>(cy);
    for (int k = 0; k < n; ++k) {
        float m = 0.0f;
        float o = 0.0f;
        float e = 1.0f;
        switch (shape) {
        case kCellShapeRandom:
            m = rand.nextUnit();
            o = rand.nextUnit();
            break;
        case kCellShapeSquare:
            if (h == 0.0f) {
                m = 0.5f;
                o = 0.5f;
            } else {
                m = h * (rand.nextUnit() - 0.5f) + 0.5f;
                o = h * (rand.nextUnit() - 0.5f) + 0.5f;
            }
            break;
        case kCellShapeHexagonal: {
            const float o0 = (cx % 2 != 0) ? 0.5f : 0.0f;
            if (h == 0.0f) {
                m = 0.75f;
                o = o0;
            } else {
                m = 0.75f + h * Noise((fcx + 0.75f) * 271.0f, (fcy + o0) * 271.0f);
                o = o0 + h * Noise((fcx + m) * 271.0f + 89.0f, (fcy + o0) * 271.0f + 137.0f);
            }
            break;
        }
        case kCellShapeOctagonal:
            o = k == 0 ? 0.207f : 0.707f;
            e = k == 0 ? 1.0f : 1.6f;
            if (h == 0.0f) {
                m = o;
            } else {
                m = o + h * Noise((fcx + o) * 271.0f, (fcy + o) * 271.0f);
                o = o + h * Noise((fcx + m) * 271.0f + 89.0f, (fcy + o) * 271.0f + 137.0f);
            }
            break;
        case kCellShapeTriangular: {
            const bool odd = cy % 2 != 0;
            o = k == 0 ? 0.35f : 0.65f;
            m = (k == 0) == odd ? 0.75f : 0.25f;
            if (h != 0.0f) {
                m = m + h * Noise((fcx + m) * 271.0f, (fcy + o) * 271.0f);
                o = o + h * Noise((fcx + m) * 271.0f + 89.0f, (fcy + o) * 271.0f + 137.0f);
            }
            break;
        }
        default:
            break;
        }
        out.m[k] = m;
        out.o[k] = o;
        out.e[k] = e;
    }
    out.count = n;
    out.cx = cx;
    out.cy = cy;
    out.valid = true;
}

// A small direct-mapped cache of cell points per worker: neighbouring pixels
// visit the same few cells over and over.
class CellSampler
{
public:
    CellSampler(const CCellularEffect& effect, const uint8_t* counts)
        : m_effect(effect), m_counts(counts), m_cache(kCacheSize)
    {}

    float value(float x, float y)
    {
        if (!(std::fabs(x) < kMaxCellCoordinate) || !(std::fabs(y) < kMaxCellCoordinate))
            return std::numeric_limits<float>::quiet_NaN();
        const int cx = static_cast<int>(x);
        const int cy = static_cast<int>(y);
        const float fx = x - static_cast<float>(cx);
        const float fy = y - static_cast<float>(cy);
        Feature f[3];
        for (Feature& r : f)
            r = {kNoDistance, 0.0f, 0.0f, 0.0f, 0.0f};

        visit(f, cx, cy, fx, fy);
        if (f[2].distance > fy)
            visit(f, cx, cy - 1, fx, fy + 1.0f);
        if (f[2].distance > 1.0f - fy)
            visit(f, cx, cy + 1, fx, fy - 1.0f);
        if (f[2].distance > fx) {
            visit(f, cx - 1, cy, fx + 1.0f, fy);
            if (f[2].distance > fy)
                visit(f, cx - 1, cy - 1, fx + 1.0f, fy + 1.0f);
            if (f[2].distance > 1.0f - fy)
                visit(f, cx - 1, cy + 1, fx + 1.0f, fy - 1.0f);
        }
        if (f[2].distance > 1.0f - fx) {
            visit(f, cx + 1, cy, fx - 1.0f, fy);
            if (f[2].distance > fy)
                visit(f, cx + 1, cy - 1, fx - 1.0f, fy + 1.0f);
            if (f[2].distance > 1.0f - fy)
                visit(f, cx + 1, cy + 1, fx - 1.0f, fy - 1.0f);
        }

        float theta = std::atan2(y - f[0].y, x - f[0].x);
        if (theta < 0.0f)
            theta += 2.0f * qm::kPi;
        const float edge = std::max(f[0].dx + f[0].dy, kMinEdgeDistance);
        return f[0].distance + m_effect.m_angleWeight * 0.01f * theta / (4.0f * qm::kPi) +
               m_effect.m_edgeWeight * 0.01f / edge;
    }

private:
    // Holds the cells of a few rows of pixels at the smallest usual scale,
    // so the next row finds its cells again.
    static constexpr int kCacheSize = 4096;

    const CellPoints& points(int cx, int cy)
    {
        const uint32_t key = (static_cast<uint32_t>(cx) * 73856093u) ^ (static_cast<uint32_t>(cy) * 19349663u);
        CellPoints& entry = m_cache[(key ^ (key >> 12)) & (kCacheSize - 1)];
        if (!entry.valid || entry.cx != cx || entry.cy != cy)
            computeCell(m_effect, m_counts, cx, cy, entry);
        return entry;
    }

    void visit(Feature (&f)[3], int cx, int cy, float sx, float sy)
    {
        const CellPoints& cell = points(cx, cy);
        for (int k = 0; k < cell.count; ++k) {
            const float dy = cell.e[k] * std::fabs(sy - cell.o[k]);
            const float dx = cell.e[k] * std::fabs(sx - cell.m[k]);
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (!(distance < f[2].distance))
                continue;
            const Feature entry{distance, dx, dy, static_cast<float>(cx) + cell.m[k],
                                static_cast<float>(cy) + cell.o[k]};
            if (distance < f[1].distance) {
                f[2] = f[1];
                if (distance < f[0].distance) {
                    f[1] = f[0];
                    f[0] = entry;
                } else {
                    f[1] = entry;
                }
            } else {
                f[2] = entry;
            }
        }
    }

    const CCellularEffect& m_effect;
    const uint8_t* m_counts;
    std::vector<CellPoints> m_cache;
};

// --- Scratches ------------------------------------------------------------

struct ScratchLine
{
    float ax, ay, bx, by;
    float minY() const { return std::min(ay, by); }
    float maxY() const { return std::max(ay, by); }
};

// GL draws no smoothed line thinner than one pixel.
constexpr float kMinLineWidth = 1.0f;
// Rows drawn together: a band of values stays in the cache.
constexpr int kScratchBandRows = 32;
// More lines than this would take minutes: the density is far beyond its slider.
constexpr double kMaxScratchLines = 4.0e6;

// floor(v) limited to lo..hi, clamped before the conversion so that far-off
// coordinates never overflow it.
inline int floorIndex(float v, int lo, int hi)
{
    if (!(v > static_cast<float>(lo)))
        return lo; // NaN too
    if (!(v < static_cast<float>(hi)))
        return hi;
    // floor without a library call (no SSE4.1 rounding in the base ISA).
    const int whole = static_cast<int>(v);
    return whole - (v < static_cast<float>(whole) ? 1 : 0);
}

// Overlap of the pixel [c - 0.5, c + 0.5] with [lo, hi].
inline float overlap(float c, float lo, float hi)
{
    return std::clamp(std::min(c + 0.5f, hi) - std::max(c - 0.5f, lo), 0.0f, 1.0f);
}

// Draws one anti-aliased line into the value rows rowBegin..rowEnd (values
// holds those rows only): each pixel's coverage is the box-filtered overlap
// across and along the line; the value is laid over what is there as GL
// blends ONE, ONE_MINUS_SRC_ALPHA.
//
// The line is walked along its major axis; on each step only the two or
// three pixels across it are visited, their distances updated by addition.
void drawScratch(const ScratchLine& line, float halfWidth, float level, float* values, int width, int rowBegin,
                 int rowEnd)
{
    const float dx = line.bx - line.ax;
    const float dy = line.by - line.ay;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    const float ux = dx / length;
    const float uy = dy / length;
    const float alpha = level / 255.0f;
    const float reach = halfWidth + 1.0f;
    // A pixel is touched only when its centre is nearer the line than this.
    const float cross = halfWidth + 0.5f;
    const int x0 = floorIndex(std::min(line.ax, line.bx) - reach, 0, width);
    const int x1 = floorIndex(std::max(line.ax, line.bx) + reach, -1, width - 1);
    const int y0 = floorIndex(line.minY() - reach, rowBegin, rowEnd);
    const int y1 = floorIndex(line.maxY() + reach, rowBegin - 1, rowEnd - 1);
    if (x0 > x1 || y0 > y1)
        return;

    const auto blend = [&](float& v, float across, float along) {
        // Without a branch: a cover of 0 leaves v exactly as it was.
        const float cover = overlap(std::fabs(across), -halfWidth, halfWidth) * overlap(along, 0.0f, length);
        v = level * cover + v * (1.0f - alpha * cover);
    };
    if (std::fabs(dx) >= std::fabs(dy)) {
        const float slope = dy / dx;
        const float span = cross * length / std::fabs(dx);
        // Only the columns where the line passes through the band's rows.
        int xa0 = x0;
        int xa1 = x1;
        if (slope != 0.0f) {
            const float t0 = (static_cast<float>(rowBegin) - span - line.ay) / slope + line.ax;
            const float t1 = (static_cast<float>(rowEnd) + span - line.ay) / slope + line.ax;
            xa0 = floorIndex(std::min(t0, t1) - 1.0f, x0, x1 + 1);
            xa1 = floorIndex(std::max(t0, t1) + 1.0f, x0 - 1, x1);
        }
        for (int x = xa0; x <= xa1; ++x) {
            // Pixel centres within span of the line's centre on this column.
            const float px = static_cast<float>(x) + 0.5f - line.ax;
            const float yc = line.ay + px * slope - 0.5f;
            const int ya = floorIndex(yc - span, y0 - 1, y1) + 1;
            const int yb = floorIndex(yc + span, y0 - 1, y1);
            const float py = static_cast<float>(ya) + 0.5f - line.ay;
            float along = px * ux + py * uy;
            float across = px * uy - py * ux;
            float* v = values + static_cast<size_t>(ya - rowBegin) * width + x;
            for (int y = ya; y <= yb; ++y, v += width, along += uy, across -= ux)
                blend(*v, across, along);
        }
    } else {
        const float slope = dx / dy;
        const float span = cross * length / std::fabs(dy);
        for (int y = y0; y <= y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f - line.ay;
            const float xc = line.ax + py * slope - 0.5f;
            const int xa = floorIndex(xc - span, x0 - 1, x1) + 1;
            const int xb = floorIndex(xc + span, x0 - 1, x1);
            const float px = static_cast<float>(xa) + 0.5f - line.ax;
            float along = px * ux + py * uy;
            float across = px * uy - py * ux;
            float* v = values + static_cast<size_t>(y - rowBegin) * width + xa;
            for (int x = xa; x <= xb; ++x, ++v, along += ux, across += uy)
                blend(*v, across, along);
        }
    }
}

// --- Metal ------------------------------------------------------------------

// Largest blur radius worth distinguishing: beyond the row width every
// window already wraps around the whole row many times.
constexpr int kMaxBlurRadius = 1 << 28;

// Each column takes the integer mean of the columns j - r .. j + r of the
// original row, wrapping around it, per colour channel.
void blurRowWrapped(uint32_t* row, int width, int radius, std::vector<int64_t>& prefix)
{
    if (radius <= 0)
        return;
    prefix.assign(static_cast<size_t>(width + 1) * 3, 0);
    for (int j = 0; j < width; ++j)
        for (int ch = 0; ch < 3; ++ch)
            prefix[static_cast<size_t>(j + 1) * 3 + ch] =
                prefix[static_cast<size_t>(j) * 3 + ch] + ((row[j] >> (8 * ch)) & 0xFFu);
    const int64_t span = 2 * static_cast<int64_t>(radius) + 1;
    const int64_t wraps = span / width;
    const int rest = static_cast<int>(span % width);
    const auto sumFrom = [&](int start, int count, int ch) {
        const auto at = [&](int k) { return prefix[static_cast<size_t>(k) * 3 + ch]; };
        if (start + count <= width)
            return at(start + count) - at(start);
        return at(width) - at(start) + at(start + count - width);
    };
    const int startShift = static_cast<int>(static_cast<int64_t>(radius) % width);
    for (int j = 0; j < width; ++j) {
        int start = j - startShift;
        if (start < 0)
            start += width;
        uint32_t out = row[j] & 0xFF000000u;
        for (int ch = 0; ch < 3; ++ch) {
            const int64_t total = wraps * sumFrom(0, width, ch) + sumFrom(start, rest, ch);
            out |= static_cast<uint32_t>(total / span) << (8 * ch);
        }
        row[j] = out;
    }
}

} // namespace

uint32_t AddToColour(uint32_t pixel, float delta)
{
    if (!std::isfinite(delta))
        return pixel;
    uint32_t out = pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float v = static_cast<float>((pixel >> shift) & 0xFFu) + delta;
        out |= static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)) << shift;
    }
    return out;
}

void ApplyWood(const CWoodEffect& e, uint32_t* pixels, int width, int height, int stride, int threads)
{
    const float d = e.m_scale * 10.0f;
    const float dy = d * e.m_stretch;
    if (!allFinite(
            {e.m_scale, e.m_stretch, e.m_direction, e.m_rings, e.m_turbulence, e.m_fibres, e.m_gain, e.m_strength}) ||
        d == 0.0f || dy == 0.0f || !std::isfinite(dy))
        return;
    const float t = e.m_turbulence * 0.01f;
    const float r = e.m_rings * 0.1f;
    const float f = e.m_fibres * 0.01f;
    const float g = e.m_gain * 0.02f;
    const float s = e.m_strength * 1.28f;
    EnsureNoiseTables();
    forEachPixel(pixels, width, height, stride, threads, e.m_direction, [=] {
        return [=](float X, float Y) {
            const float x = X / d;
            const float y = Y / dy;
            const float v = r * 50.0f * (0.5f + 0.5f * (Noise(x, y) + 0.1f * t * Noise(0.05f * x, 20.0f * y)));
            const float ring = v - std::trunc(v);
            const float shaped = (1.0f - SmoothStep(g, 1.0f, ring)) * ring;
            return s * (f * Noise(X, 50.0f * y) + shaped);
        };
    });
}

void ApplyMarble(const CMarbleEffect& e, uint32_t* pixels, int width, int height, int stride, int threads)
{
    const float s = e.m_scale * 0.2f;
    const float sy = e.m_stretch * 0.1f * s;
    if (!allFinite({e.m_scale, e.m_stretch, e.m_direction, e.m_turbulence, e.m_turbulenceFactor}) || s == 0.0f ||
        sy == 0.0f)
        return;
    const float limit = e.m_turbulence * 0.1f;
    const float factor = e.m_turbulenceFactor * 0.01f;
    EnsureNoiseTables();
    forEachPixel(pixels, width, height, stride, threads, e.m_direction, [=] {
        return [=](float X, float Y) {
            const float x = X / s;
            const float y = Y / sy;
            const float z = factor * Turbulence(x, y, limit);
            return std::sin((3.0f * factor * z + y) * qm::kPi) + 51.0f * std::sin(40.0f * z);
        };
    });
}

void ApplyStone(const CStoneEffect& e, uint32_t* pixels, int width, int height, int stride, int threads)
{
    const float s = e.m_scale * 0.1f;
    const float sy = s * e.m_stretch * 0.1f;
    if (!allFinite({e.m_scale, e.m_stretch, e.m_direction, e.m_turbulence, e.m_bias, e.m_gain, e.m_amount}) ||
        s == 0.0f || sy == 0.0f)
        return;
    const float limit = e.m_turbulence * 0.1f;
    const float gain = e.m_gain * 0.01f;
    const float bias = e.m_bias * 0.01f;
    const float amount = e.m_amount;
    EnsureNoiseTables();
    forEachPixel(pixels, width, height, stride, threads, e.m_direction, [=] {
        return [=](float X, float Y) {
            const float x = X / s;
            const float y = Y / sy;
            const float b = limit == 1.0f ? Noise(x, y) : Turbulence(x, y, limit);
            return amount * Bias(Gain(0.5f * b + 0.5f, gain), bias);
        };
    });
}

void ApplyCellular(const CCellularEffect& e, uint32_t* pixels, int width, int height, int stride, int threads)
{
    const float sx = e.m_scale;
    const float sy = e.m_scale * e.m_stretch * 0.1f;
    if (!allFinite({e.m_scale, e.m_stretch, e.m_direction, e.m_turbulence, e.m_randomness, e.m_strength}) ||
        sx == 0.0f || sy == 0.0f)
        return;
    const float limit = e.m_turbulence * 0.1f;
    const float gain = 2.0f * e.m_strength * 0.02f * 40.0f;
    const uint8_t* counts = e.PointCountTable();
    EnsureNoiseTables();
    forEachPixel(pixels, width, height, stride, threads, e.m_direction, [&e, counts, sx, sy, limit, gain] {
        return [sampler = CellSampler(e, counts), sx, sy, limit, gain](float X, float Y) mutable {
            const float u = X / sx + 1000.0f;
            const float v = Y / sy + 1000.0f;
            float value = 0.0f;
            if (limit == 1.0f) {
                value = sampler.value(u, v);
            } else {
                // Octaves whose cells lie beyond the cell range add less than
                // the sum's resolution: the sum stops there.
                for (float w = 1.0f; w <= limit; w *= 2.0f) {
                    const float wu = w * u;
                    const float wv = w * v;
                    if (!(std::fabs(wu) < kMaxCellCoordinate) || !(std::fabs(wv) < kMaxCellCoordinate))
                        break;
                    value += sampler.value(wu, wv) / w;
                }
            }
            return value * gain;
        };
    });
}

float CellValue(const CCellularEffect& effect, float x, float y)
{
    EnsureNoiseTables();
    CellSampler sampler(effect, effect.PointCountTable());
    return sampler.value(x, y);
}

void ApplyMetal(const CMetalEffect& e, ClassicRand& rand, uint32_t* pixels, int width, int height, int stride,
                int threads)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    const ClassicRand start = rand;
    rand.discard(static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
    const float amount = e.m_amount * 0.01f;
    const float shine = e.m_shine * 0.01f;
    int radius = 0;
    if (e.m_radius >= 1.0f)
        radius = e.m_radius < static_cast<float>(kMaxBlurRadius) ? static_cast<int>(e.m_radius) : kMaxBlurRadius;
    const float fw = static_cast<float>(width);

    const int count = rowThreadCount(static_cast<long>(width) * height, threads);
    parallelRows(height, count, [&](int rowBegin, int rowEnd) {
        // Every row starts where the rows above it left the sequence.
        ClassicRand rowRand = start;
        rowRand.discard(static_cast<uint64_t>(rowBegin) * static_cast<uint64_t>(width));
        std::vector<int64_t> prefix;
        for (int i = rowBegin; i < rowEnd; ++i) {
            uint32_t* row = pixels + static_cast<ptrdiff_t>(i) * stride;
            for (int j = 0; j < width; ++j) {
                const float band =
                    shine == 0.0f ? 0.0f : std::trunc(std::sin(static_cast<float>(j) / fw * qm::kPi) * shine * 255.0f);
                const float u = rowRand.nextUnit();
                const float grain = std::trunc((2.0f * u - 1.0f) * amount * 255.0f);
                row[j] = AddToColour(row[j], band + grain);
            }
            blurRowWrapped(row, width, radius, prefix);
        }
    });
}

void ApplyScaratch(const CScaratchEffect& e, ClassicRand& rand, uint32_t* pixels, int width, int height, int stride,
                   int threads)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    const double wanted = static_cast<double>(e.m_density) * 0.001 * width * height;
    if (!(wanted >= 1.0))
        return;
    const int lineCount = static_cast<int>(std::min(wanted, kMaxScratchLines));
    if (!allFinite({e.m_strength, e.m_direction, e.m_angleVariation, e.m_length, e.m_penWidth}))
        return;
    const float level = std::trunc(std::clamp(e.m_strength, 0.0f, 255.0f));
    const float halfWidth = std::max(e.m_penWidth * 0.1f, kMinLineWidth) * 0.5f;
    const float half = static_cast<float>(width) * e.m_length * 0.01f;
    const float direction = e.m_direction * qm::kDegToRad;

    // The lines in drawing order: the draws are sequential, the drawing is not.
    std::vector<ScratchLine> lines(static_cast<size_t>(lineCount));
    for (ScratchLine& line : lines) {
        const float cx = rand.nextUnit() * static_cast<float>(width);
        const float cy = rand.nextUnit() * static_cast<float>(height);
        const float across = std::trunc(rand.nextUnit() + 0.5f);
        const float angle = (rand.nextUnit() * e.m_angleVariation * 0.001f + 0.5f * across) * qm::kPi + direction;
        const float hx = half * std::cos(angle);
        const float hy = half * std::sin(angle);
        line = {cx - hx, cy - hy, cx + hx, cy + hy};
    }
    if (level <= 0.0f)
        return;

    // The rows are drawn in narrow bands that stay in the cache; each band
    // draws every line that reaches it, in order, so each pixel sees the same
    // blends whatever the split and the thread count.
    const int bands = (height + kScratchBandRows - 1) / kScratchBandRows;
    const int count = rowThreadCount(static_cast<long>(width) * height, threads);
    parallelRows(bands, count, [&](int bandBegin, int bandEnd) {
        std::vector<float> values(static_cast<size_t>(kScratchBandRows) * width);
        const float reach = halfWidth + 1.0f;
        for (int band = bandBegin; band < bandEnd; ++band) {
            const int rowBegin = band * kScratchBandRows;
            const int rowEnd = std::min(height, rowBegin + kScratchBandRows);
            std::fill(values.begin(), values.end(), 0.0f);
            for (const ScratchLine& line : lines) {
                if (line.maxY() + reach < static_cast<float>(rowBegin) ||
                    line.minY() - reach >= static_cast<float>(rowEnd))
                    continue;
                drawScratch(line, halfWidth, level, values.data(), width, rowBegin, rowEnd);
            }
            for (int i = rowBegin; i < rowEnd; ++i) {
                uint32_t* row = pixels + static_cast<ptrdiff_t>(i) * stride;
                const float* v = values.data() + static_cast<size_t>(i - rowBegin) * width;
                for (int j = 0; j < width; ++j) {
                    // The read-back byte: rounded to the nearest level.
                    const int k = static_cast<int>(std::min(v[j], 255.0f) + 0.5f);
                    if (k > 0)
                        row[j] = AddToColour(row[j], static_cast<float>(k));
                }
            }
        }
    });
}

} // namespace qm

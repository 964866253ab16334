#include "geometry/raster/resample.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qm {

namespace {

// Node slopes of the not-a-knot spline through n >= 4 samples at unit
// spacing: a tridiagonal system solved by forward elimination and back
// substitution, lane by lane in the inner loops so they vectorise.
void notAKnotSlopes(const float* y, int n, size_t lanes, float* s)
{
    // Row i: a[i] s[i-1] + b[i] s[i] + c[i] s[i+1] = d[i]. With unit spacing
    // the first row is 2 s0 + 4 s1 = 5 e0 + e1, the interior rows
    // s[i-1] + 4 s[i] + s[i+1] = 3 (e[i-1] + e[i]) and the last row
    // 4 s[n-2] + 2 s[n-1] = e[n-3] + 5 e[n-2].
    std::vector<float> cPrime(static_cast<size_t>(n));
    auto e = [&](int i, size_t l) { return y[(i + 1) * lanes + l] - y[i * lanes + l]; };

    float pivot = 2.0f;
    cPrime[0] = 4.0f / pivot;
    for (size_t l = 0; l < lanes; ++l)
        s[l] = (5.0f * e(0, l) + e(1, l)) / pivot;
    for (int i = 1; i < n; ++i) {
        const bool last = i == n - 1;
        const float a = last ? 4.0f : 1.0f;
        const float b = last ? 2.0f : 4.0f;
        const float c = last ? 0.0f : 1.0f;
        pivot = b - a * cPrime[i - 1];
        cPrime[i] = c / pivot;
        float* si = s + i * lanes;
        const float* sp = s + (i - 1) * lanes;
        if (last) {
            for (size_t l = 0; l < lanes; ++l)
                si[l] = (e(n - 3, l) + 5.0f * e(n - 2, l) - a * sp[l]) / pivot;
        } else {
            for (size_t l = 0; l < lanes; ++l)
                si[l] = (3.0f * (e(i - 1, l) + e(i, l)) - a * sp[l]) / pivot;
        }
    }
    for (int i = n - 2; i >= 0; --i) {
        float* si = s + i * lanes;
        const float* sn = s + (i + 1) * lanes;
        for (size_t l = 0; l < lanes; ++l)
            si[l] -= cPrime[i] * sn[l];
    }
}

// Slopes for sides too short for the not-a-knot rows (which are singular at
// 3 samples): the parabola, the line, the constant.
void shortSlopes(const float* y, int n, size_t lanes, float* s)
{
    for (size_t l = 0; l < lanes; ++l) {
        if (n == 1) {
            s[l] = 0.0f;
        } else if (n == 2) {
            const float d = y[lanes + l] - y[l];
            s[l] = d;
            s[lanes + l] = d;
        } else {
            const float y0 = y[l], y1 = y[lanes + l], y2 = y[2 * lanes + l];
            // p(x) = y0 + (e0 - a) x + a x^2 with a = (y2 - 2 y1 + y0) / 2.
            const float a = 0.5f * (y2 - 2.0f * y1 + y0);
            const float b = (y1 - y0) - a;
            s[l] = b;
            s[lanes + l] = b + 2.0f * a;
            s[2 * lanes + l] = b + 4.0f * a;
        }
    }
}

template <int Channels>
void resampleBlock(const uint8_t* src, uint8_t* dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    if (!src || !dst || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return;
    const size_t srcRow = static_cast<size_t>(srcWidth) * Channels;
    const size_t midRow = static_cast<size_t>(dstWidth) * Channels;
    std::vector<float> line(srcRow);
    std::vector<float> slopes(std::max(srcRow, midRow * srcHeight));
    std::vector<float> middle(midRow * srcHeight);
    for (int y = 0; y < srcHeight; ++y) {
        const uint8_t* row = src + y * srcRow;
        for (size_t i = 0; i < srcRow; ++i)
            line[i] = row[i];
        resampleSplineLanes(line.data(), srcWidth, Channels, middle.data() + y * midRow, dstWidth, slopes.data());
    }
    std::vector<float> out(midRow * dstHeight);
    resampleSplineLanes(middle.data(), srcHeight, static_cast<int>(midRow), out.data(), dstHeight, slopes.data());
    const size_t count = out.size();
    for (size_t i = 0; i < count; ++i) {
        const float v = std::clamp(out[i], 0.0f, 255.0f);
        dst[i] = static_cast<uint8_t>(v);
    }
}

} // namespace

void resampleSplineLanes(const float* y, int n, int laneCount, float* out, int m, float* slopes)
{
    if (n <= 0 || m <= 0 || laneCount <= 0)
        return;
    const auto lanes = static_cast<size_t>(laneCount);
    if (n >= 4)
        notAKnotSlopes(y, n, lanes, slopes);
    else
        shortSlopes(y, n, lanes, slopes);
    int k = 0;
    for (int j = 0; j < m; ++j) {
        float* o = out + j * lanes;
        if (n == 1) {
            std::copy(y, y + lanes, o);
            continue;
        }
        const float x = m > 1 ? static_cast<float>(j) * static_cast<float>(n - 1) / static_cast<float>(m - 1) : 0.0f;
        // Queries ascend: the interval only moves forward.
        while (k < n - 2 && x >= static_cast<float>(k + 1))
            ++k;
        const float t = x - static_cast<float>(k);
        if (t == 1.0f) {
            // The last knot: its value exactly, as the polynomial gives in
            // exact arithmetic (floats would leave 249.99... for 250).
            std::copy(y + (k + 1) * lanes, y + (k + 2) * lanes, o);
            continue;
        }
        const float t2 = t * t;
        const float t3 = t2 * t;
        const float* y0 = y + k * lanes;
        const float* y1 = y0 + lanes;
        const float* s0 = slopes + k * lanes;
        const float* s1 = s0 + lanes;
        // Unit interval: u = 1.
        for (size_t l = 0; l < lanes; ++l) {
            const float d = y1[l] - y0[l];
            o[l] = y0[l] + s0[l] * t + (3.0f * d - 2.0f * s0[l] - s1[l]) * t2 + (s0[l] + s1[l] - 2.0f * d) * t3;
        }
    }
}

} // namespace qm

void ResampleRGBA(const uint8_t* src, uint8_t* dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    qm::resampleBlock<4>(src, dst, srcWidth, srcHeight, dstWidth, dstHeight);
}

void ResampleGray(const uint8_t* src, uint8_t* dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    qm::resampleBlock<1>(src, dst, srcWidth, srcHeight, dstWidth, dstHeight);
}

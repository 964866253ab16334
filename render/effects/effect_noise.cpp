#include "render/effects/effect_noise.h"

#include "platform/classic_rand.h"

#include <cmath>
#include <limits>
#include <utility>

namespace qm {
namespace {

constexpr int kTableSize = 256;
constexpr int kTableMask = 255;
constexpr float kLatticeOffset = 4096.0f;
constexpr float kNoiseScale = 1.5f;
// The seed the tables are drawn with: the C library's starting state.
constexpr uint32_t kNoiseSeed = 1;

float tableValue(ClassicRand& rand)
{
    return static_cast<float>((rand.next() & 511) - 256) / 256.0f;
}

// Scales v to unit length. A zero vector stays zero (its gradient adds
// nothing) rather than dividing by a zero length.
template <int N> void normalise(float (&v)[N])
{
    float sum = 0.0f;
    for (float c : v)
        sum += c * c;
    if (sum <= 0.0f)
        return;
    const float length = std::sqrt(sum);
    for (float& c : v)
        c /= length;
}

NoiseTables buildTables()
{
    NoiseTables t{};
    ClassicRand rand(kNoiseSeed);
    for (int i = 0; i < kTableSize; ++i) {
        t.p[i] = i;
        t.g1[i] = tableValue(rand);
        for (float& c : t.g2[i])
            c = tableValue(rand);
        normalise(t.g2[i]);
        for (float& c : t.g3[i])
            c = tableValue(rand);
        normalise(t.g3[i]);
    }
    for (int i = kTableSize - 1; i >= 0; --i)
        std::swap(t.p[i], t.p[rand.next() & kTableMask]);
    for (int i = 0; i < kTableSize + 2; ++i) {
        t.p[kTableSize + i] = t.p[i];
        t.g1[kTableSize + i] = t.g1[i];
        for (int k = 0; k < 2; ++k)
            t.g2[kTableSize + i][k] = t.g2[i][k];
        for (int k = 0; k < 3; ++k)
            t.g3[kTableSize + i][k] = t.g3[i][k];
    }
    return t;
}

// Lattice cell (mod 256) and the offset inside it of a finite coordinate.
// Floats beyond the int range are whole numbers: their cell comes from fmod
// instead of a conversion that would overflow.
inline void lattice(float t, int& cell, float& offset)
{
    constexpr float kIntLimit = 2147483520.0f; // largest float below 2^31
    if (std::fabs(t) < kIntLimit) {
        const int whole = static_cast<int>(t);
        cell = whole & kTableMask;
        offset = t - static_cast<float>(whole);
        return;
    }
    double m = std::fmod(static_cast<double>(t), 256.0);
    if (m < 0.0)
        m += 256.0;
    cell = static_cast<int>(m);
    offset = 0.0f;
}

inline float sCurve(float t)
{
    return t * t * (3.0f - 2.0f * t);
}
inline float lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

} // namespace

const NoiseTables& EnsureNoiseTables()
{
    static const NoiseTables tables = buildTables();
    return tables;
}

} // namespace qm

float Noise(float x, float y)
{
    const float tx = x + qm::kLatticeOffset;
    const float ty = y + qm::kLatticeOffset;
    if (!std::isfinite(tx) || !std::isfinite(ty))
        return std::numeric_limits<float>::quiet_NaN();
    const qm::NoiseTables& t = qm::EnsureNoiseTables();
    int bx0, by0;
    float rx0, ry0;
    qm::lattice(tx, bx0, rx0);
    qm::lattice(ty, by0, ry0);
    const int bx1 = (bx0 + 1) & qm::kTableMask;
    const int by1 = (by0 + 1) & qm::kTableMask;
    const float rx1 = rx0 - 1.0f;
    const float ry1 = ry0 - 1.0f;

    const int i = t.p[bx0];
    const int j = t.p[bx1];
    const int b00 = t.p[i + by0];
    const int b10 = t.p[j + by0];
    const int b01 = t.p[i + by1];
    const int b11 = t.p[j + by1];

    const float sx = qm::sCurve(rx0);
    const float sy = qm::sCurve(ry0);
    const auto dot = [&](int b, float rx, float ry) { return t.g2[b][0] * rx + t.g2[b][1] * ry; };
    const float a = qm::lerp(sx, dot(b00, rx0, ry0), dot(b10, rx1, ry0));
    const float b = qm::lerp(sx, dot(b01, rx0, ry1), dot(b11, rx1, ry1));
    return qm::kNoiseScale * qm::lerp(sy, a, b);
}

float Turbulence(float x, float y, float limit)
{
    float sum = 0.0f;
    // w doubles until it passes the limit, or until the scaled point leaves
    // the float range (an infinite limit): the octaves beyond that add less
    // than the sum's resolution.
    for (float w = 1.0f; w <= limit; w *= 2.0f) {
        const float wx = w * x;
        const float wy = w * y;
        if (!std::isfinite(wx) || !std::isfinite(wy) || !std::isfinite(w))
            break;
        sum += std::fabs(Noise(wx, wy)) / w;
    }
    return sum;
}

float Bias(float x, float b)
{
    if (b == 0.0f)
        return x < 1.0f ? 0.0f : 1.0f;
    const float den = (1.0f / b - 2.0f) * (1.0f - x) + 1.0f;
    if (den == 0.0f)
        return 0.0f;
    return x / den;
}

float Gain(float x, float g)
{
    if (g == 0.0f)
        return x < 0.5f ? 0.0f : (x == 0.5f ? 0.5f : 1.0f);
    const float k = (1.0f / g - 2.0f) * (1.0f - 2.0f * x);
    if (x < 0.5f) {
        const float den = k + 1.0f;
        return den == 0.0f ? 0.0f : x / den;
    }
    const float den = k - 1.0f;
    return den == 0.0f ? 0.0f : (k - x) / den;
}

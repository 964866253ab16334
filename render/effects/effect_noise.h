#pragma once
// Gradient noise and the shaping curves the texture generators share.
//
// The noise tables are built once, on the first evaluation, from the
// program's classic generator with a fixed seed, so a pattern looks the same
// in every run. Building them is thread-safe; call qm::EnsureNoiseTables()
// before starting worker threads anyway, to keep the first build off them.

// Perlin's two-dimensional gradient noise scaled by 1.5; 0 at lattice points.
// A coordinate that is not finite gives NaN.
float Noise(float x, float y);
// Sum of |Noise(w x, w y)| / w for w = 1, 2, 4, ... while w <= limit.
float Turbulence(float x, float y, float limit);
// x / ((1/b - 2)(1 - x) + 1). b = 0 gives the limit curve (0 below x = 1);
// a zero denominator gives 0.
float Bias(float x, float b);
// Perlin's gain; g = 0 gives the limit step, a zero denominator 0.
float Gain(float x, float g);

namespace qm {

struct NoiseTables
{
    int p[514];
    float g1[514];
    float g2[514][2];
    float g3[514][3];
};

const NoiseTables& EnsureNoiseTables();

} // namespace qm

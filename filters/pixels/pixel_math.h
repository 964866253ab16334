#pragma once
// Small numeric helpers shared by the filters' pixel routines.

namespace qm {

// The double the filters scale a byte by to bring it to 0..1 (multiplying by
// it is what the filters specify, not dividing by 255).
constexpr double kOneOver255 = 1.0 / 255.0;

// v held to 0..255.
constexpr int clampByte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

} // namespace qm

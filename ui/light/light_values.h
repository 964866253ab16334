#pragma once
// How the style editors show values: a Z truncated toward zero on its
// slider, a light's 0..1 intensities as an opaque swatch colour and back.
// Pure.

#include <cstdint>

class CLight;

namespace qm {

// The slider value of a z: truncated toward zero.
int SliderZ(float z);
// 0xFF, R, G, B with each channel the truncation of intensity x 255
// (held to 0..255).
uint32_t LightSwatchColor(const CLight& light);
// Each intensity = the channel x (1 / 255).
void SetLightFromSwatch(CLight& light, uint32_t argb);

} // namespace qm

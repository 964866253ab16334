/*
 * Converts light values between floats and the integers the style editors show. Truncation makes
 * the trip lossy.
 */
#include "ui/light/light_values.h"

#include "render/shading/effect_params.h"

#include <algorithm>

namespace qm {

namespace {

uint32_t channelByte(float intensity)
{
    // Clamped before the cast, because converting a negative float to unsigned can be undefined:
    // 0.5 gives 127, 1.2 gives 255.
    return static_cast<uint32_t>(std::clamp(intensity * 255.0f, 0.0f, 255.0f));
}

} // namespace

int SliderZ(float z)
{
    return static_cast<int>(z);
}

uint32_t LightSwatchColor(const CLight& light)
{
    return 0xFF000000u | channelByte(light.m_intensityRed) << 16 | channelByte(light.m_intensityGreen) << 8 |
           channelByte(light.m_intensityBlue);
}

void SetLightFromSwatch(CLight& light, uint32_t argb)
{
    constexpr float kStep = 1.0f / 255.0f;
    light.m_intensityRed = static_cast<float>((argb >> 16) & 0xFF) * kStep;
    light.m_intensityGreen = static_cast<float>((argb >> 8) & 0xFF) * kStep;
    light.m_intensityBlue = static_cast<float>(argb & 0xFF) * kStep;
}

} // namespace qm

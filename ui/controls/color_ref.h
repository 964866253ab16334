#pragma once
// Colour references (0x00BBGGRR, the form the control drawing code names
// its colours in) and ARGB colours (0xAARRGGBB, the form of the model).

#include <cstdint>

namespace qm {

// Channel numbers of the colour sliders and their notifications.
constexpr int kChannelAlpha = 0;
constexpr int kChannelRed = 1;
constexpr int kChannelGreen = 2;
constexpr int kChannelBlue = 3;

constexpr uint8_t ColorRefRed(uint32_t ref)
{
    return static_cast<uint8_t>(ref & 0xFF);
}
constexpr uint8_t ColorRefGreen(uint32_t ref)
{
    return static_cast<uint8_t>((ref >> 8) & 0xFF);
}
constexpr uint8_t ColorRefBlue(uint32_t ref)
{
    return static_cast<uint8_t>((ref >> 16) & 0xFF);
}

// One channel of an ARGB colour: alpha bits 24 to 31, red 16 to 23, green 8
// to 15, blue 0 to 7.
constexpr uint8_t ArgbChannel(uint32_t argb, int channel)
{
    return static_cast<uint8_t>((argb >> (8 * (3 - channel))) & 0xFF);
}

// The colour without its alpha.
constexpr uint32_t ColorRefFromArgb(uint32_t argb)
{
    return uint32_t(ArgbChannel(argb, kChannelRed)) | uint32_t(ArgbChannel(argb, kChannelGreen)) << 8 |
           uint32_t(ArgbChannel(argb, kChannelBlue)) << 16;
}

constexpr uint32_t ArgbFromColorRef(uint32_t ref, uint8_t alpha = 0xFF)
{
    return uint32_t(alpha) << 24 | uint32_t(ColorRefRed(ref)) << 16 | uint32_t(ColorRefGreen(ref)) << 8 |
           ColorRefBlue(ref);
}

} // namespace qm

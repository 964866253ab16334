/*
 * Does the colour page's arithmetic on packed 0xAARRGGBB values, with no window or stored state.
 * The page calls the byte helpers on each change, the palette when its favourites are empty, and
 * the tip text on demand.
 */
#include "ui/color/color_page_model.h"

#include "ui/color/color_field_model.h"
#include "ui/color/color_ids.h"

#include <cstdio>

namespace qm {

uint32_t ArgbWithChannel(uint32_t argb, int channel, uint8_t value)
{
    if (channel < 0 || channel > 3)
        return argb;
    // Channel 0 is the top byte. Channel 1 gives a shift of 16, so 0xFF102030 with value 0x80
    // becomes 0xFF802030.
    const int shift = 8 * (3 - channel);
    return (argb & ~(0xFFu << shift)) | uint32_t(value) << shift;
}

uint32_t ColorFromChanging(uint32_t pageColor, uint32_t reported, bool rgbOnly)
{
    // With rgbOnly, page colour 0x80112233 and reported 0x00445566 give 0x80445566.
    return rgbOnly ? (pageColor & 0xFF000000u) | (reported & 0x00FFFFFFu) : reported;
}

uint32_t ArgbFromChannels(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

std::vector<uint32_t> DefaultColorPalette()
{
    std::vector<uint32_t> colors;
    // 3825 is 15 * 255, so the levels fall in exact steps of 17: 255, 238, 221 and so on to 0.
    for (int n = 3825; n >= 0; n -= 255) {
        const uint8_t level = static_cast<uint8_t>(n / 15);
        colors.push_back(ArgbFromChannels(0xFF, level, level, level));
    }
    struct Ring
    {
        float value;
        int steps;
    };
    constexpr Ring kRings[] = {{1.0f, 6}, {0.75f, 5}, {0.5f, 4}, {0.25f, 3}};
    for (const Ring& ring : kRings)
        for (int k = ring.steps; k >= 1; --k) {
            // Four steps give saturations 1, 0.75, 0.5 and 0.25; k stops at 1 because saturation 0
            // would repeat one grey for every hue.
            const float s = static_cast<float>(k) / static_cast<float>(ring.steps);
            for (int hue = 0; hue <= 360; hue += 60)
                colors.push_back(0xFF000000u | RgbFromHsv(static_cast<float>(hue), s, ring.value));
        }
    return colors;
}

std::string ColorFavouriteTip(uint32_t argb)
{
    char text[128];
    std::snprintf(text, sizeof text, kColorFavouriteTipFormat, unsigned((argb >> 16) & 0xFF),
                  unsigned((argb >> 8) & 0xFF), unsigned(argb & 0xFF), unsigned(argb >> 24));
    return text;
}

} // namespace qm

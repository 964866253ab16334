/*
 * Maps between HSV colours and positions on a one-component strip and on a two-component
 * rectangle. SetColor splits a colour into the held components, kept in m_fixed, and an indicator
 * position; ColorAt runs the other way, from a position and m_fixed to a colour. PickAt and Pixels
 * use that same reverse mapping, so picked and drawn colours agree. The models store no size, so
 * callers pass the current one with each call.
 */
#include "ui/color/color_field_model.h"

#include "geometry/color_convert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace qm {

namespace {

// A component of 0.5 gives 127.5 and is cut to 127; 1.0 gives 255.
uint32_t byteOf(float component)
{
    // Truncated like the original pickers; held inside a byte against
    // rounding just past 1.
    return static_cast<uint32_t>(std::clamp(component * 255.0f, 0.0f, 255.0f));
}

float fraction(int position, int extent)
{
    // An empty extent yields 0 instead of a division by zero; position 50 of 200 yields 0.25.
    return extent > 0 ? static_cast<float>(position) / static_cast<float>(extent) : 0.0f;
}

} // namespace

uint32_t RgbFromHsv(float h, float s, float v)
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
    HsvToRgb(h, s, v, r, g, b);
    return byteOf(r) << 16 | byteOf(g) << 8 | byteOf(b);
}

Hsv HsvFromArgb(uint32_t argb)
{
    Hsv out;
    RgbToHsv(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
             static_cast<float>(argb & 0xFF) / 255.0f, out.h, out.s, out.v);
    return out;
}

// --- Colour bar ---

void ColorBarModel::SetMode(int mode, uint32_t argb, int height)
{
    // A bad mode returns before anything changes, so m_mode stays within 0..2 and "default" in the
    // switches below means mode 2.
    if (mode < 0 || mode >= kColorModeCount)
        return;
    m_mode = mode;
    SetColor(argb, height, false);
}

void ColorBarModel::SetColor(uint32_t argb, int height, bool keepIndicator)
{
    const Hsv hsv = HsvFromArgb(argb);
    const double h = height;
    switch (m_mode) {
    case 0:
        m_fixed[0] = hsv.h, m_fixed[1] = hsv.s;
        if (!keepIndicator)
            m_indicatorY = static_cast<int>(std::round(h * (1.0 - hsv.v)));
        break;
    case 1:
        m_fixed[0] = hsv.s, m_fixed[1] = hsv.v;
        // Hue runs from 360 at the top to 0 at the bottom: height 200 and hue 90 give 200 - 50 =
        // 150, which colorAtFraction turns back into 360 * (1 - 0.75) = 90.
        if (!keepIndicator)
            m_indicatorY = height - static_cast<int>(h * hsv.h / 360.0);
        break;
    default:
        m_fixed[0] = hsv.h, m_fixed[1] = hsv.v;
        if (!keepIndicator)
            m_indicatorY = static_cast<int>(std::round(h * (1.0 - hsv.s)));
        break;
    }
}

uint32_t ColorBarModel::colorAtFraction(float t) const
{
    switch (m_mode) {
    case 0:
        return RgbFromHsv(m_fixed[0], m_fixed[1], 1.0f - t);
    case 1:
        return RgbFromHsv(360.0f * (1.0f - t), m_fixed[0], m_fixed[1]);
    default:
        return RgbFromHsv(m_fixed[0], 1.0f - t, m_fixed[1]);
    }
}

uint32_t ColorBarModel::ColorAt(int y, int height) const
{
    return colorAtFraction(fraction(y, height));
}

uint32_t ColorBarModel::PickAt(int y, int height)
{
    // The far edge itself is allowed: at y = height the fraction is 1, one step past the last row
    // of a vertical strip. The inner max keeps the clamp bounds in order when height is negative.
    m_indicatorY = std::clamp(y, 0, std::max(height, 0));
    return ColorAt(m_indicatorY, height);
}

std::vector<uint32_t> ColorBarModel::Pixels(int width, int height) const
{
    if (width <= 0 || height <= 0)
        return {};
    // Widened to size_t before the multiplication, so a large pixel count does not overflow int.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const int length = std::max(width, height);
    const bool vertical = height >= width;
    for (int i = 0; i < length; ++i) {
        const uint32_t c = colorAtFraction(fraction(i, length));
        if (vertical)
            std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(i) * width, width, c);
        else
            for (int y = 0; y < height; ++y)
                pixels[static_cast<size_t>(y) * width + i] = c;
    }
    return pixels;
}

// --- Colour field ---

void ColorFieldModel::SetMode(int mode, uint32_t argb, int width, int height)
{
    if (mode < 0 || mode >= kColorModeCount)
        return;
    m_mode = mode;
    SetColor(argb, width, height, false);
}

void ColorFieldModel::SetColor(uint32_t argb, int width, int height, bool keepIndicator)
{
    const Hsv hsv = HsvFromArgb(argb);
    const double w = width, h = height;
    if (!keepIndicator) {
        switch (m_mode) {
        case 0:
            // Coordinates are cut here, not rounded as in the bar's modes 0 and 2: width 256 and
            // hue 90 give 64.
            m_indicatorX = static_cast<int>(w * hsv.h / 360.0);
            m_indicatorY = static_cast<int>(h * (1.0 - hsv.s));
            break;
        case 1:
            m_indicatorX = static_cast<int>(w * hsv.s);
            m_indicatorY = static_cast<int>(h * (1.0 - hsv.v));
            break;
        default:
            m_indicatorX = static_cast<int>(w * hsv.h / 360.0);
            m_indicatorY = static_cast<int>(h * (1.0 - hsv.v));
            break;
        }
    }
    // Set even with keepIndicator, so the rectangle takes on the new third component while the
    // indicator stays put.
    m_fixed = m_mode == 0 ? hsv.v : m_mode == 1 ? hsv.h : hsv.s;
}

void ColorFieldModel::PlaceIndicator(int x, int y, int width, int height)
{
    m_indicatorX = std::clamp(x, 0, std::max(width, 0));
    m_indicatorY = std::clamp(y, 0, std::max(height, 0));
}

uint32_t ColorFieldModel::PickAt(int x, int y, int width, int height)
{
    PlaceIndicator(x, y, width, height);
    // Reads the clamped indicator, not the raw pointer, so a drag outside the rectangle yields the
    // colour at its edge.
    return ColorAt(m_indicatorX, m_indicatorY, width, height);
}

uint32_t ColorFieldModel::ColorAt(int x, int y, int width, int height) const
{
    const float fx = fraction(x, width);
    const float fy = fraction(y, height);
    switch (m_mode) {
    case 0:
        return RgbFromHsv(360.0f * fx, 1.0f - fy, m_fixed);
    case 1:
        return RgbFromHsv(m_fixed, fx, 1.0f - fy);
    default:
        return RgbFromHsv(360.0f * fx, m_fixed, 1.0f - fy);
    }
}

std::vector<uint32_t> ColorFieldModel::Pixels(int width, int height) const
{
    if (width <= 0 || height <= 0)
        return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = ColorAt(x, y, width, height);
    return pixels;
}

} // namespace qm

#pragma once
// The two HSV pickers of the colour page, without their windows:
// - the colour bar: a strip of one HSV component (mode 0 value, 1 hue,
//   2 saturation) with the other two fixed;
// - the colour field: a rectangle of two components (mode 0 hue against
//   saturation, 1 saturation against value, 2 hue against value) with the
//   third fixed.
// Both turn a pointer position into a colour, lay out their pixels and move
// their indicator when a colour is set from outside. Colours they pick are
// 0x00RRGGBB (components x 255, truncated); the page keeps the alpha.

#include <cstdint>
#include <vector>

namespace qm {

struct Hsv
{
    float h = 0.0f; // degrees
    float s = 0.0f; // 0..1
    float v = 0.0f; // 0..1
};

// HsvToRgb with each component x 255, truncated, as 0x00RRGGBB.
uint32_t RgbFromHsv(float h, float s, float v);
// RgbToHsv of the colour's red, green and blue (each / 255); alpha ignored.
Hsv HsvFromArgb(uint32_t argb);

constexpr int kColorModeCount = 3;

class ColorBarModel
{
public:
    int Mode() const { return m_mode; }
    int IndicatorY() const { return m_indicatorY; }
    // The two fixed components: mode 0 hue and saturation, mode 1 saturation
    // and value, mode 2 hue and value.
    float Fixed(int index) const { return m_fixed[index]; }

    // Mode 0..2 (others are ignored), then SetColor.
    void SetMode(int mode, uint32_t argb, int height);
    // Takes the fixed components from the colour; unless keepIndicator, the
    // indicator moves to the colour's own place on the strip.
    void SetColor(uint32_t argb, int height, bool keepIndicator);
    // A pointer at y while dragging: the indicator moves there (held inside
    // 0..height) and the colour under it is returned.
    uint32_t PickAt(int y, int height);
    // The colour at a position along a vertical strip of the given height.
    uint32_t ColorAt(int y, int height) const;

    // The strip's pixels, w x h, top row first (0x00RRGGBB). A vertical bar
    // (h >= w) changes down the rows, a horizontal one along the columns.
    std::vector<uint32_t> Pixels(int width, int height) const;

private:
    uint32_t colorAtFraction(float t) const;

    int m_mode = 0;
    int m_indicatorY = 30;
    float m_fixed[2] = {0.5f, 0.5f};
};

class ColorFieldModel
{
public:
    int Mode() const { return m_mode; }
    float Fixed() const { return m_fixed; }
    int IndicatorX() const { return m_indicatorX; }
    int IndicatorY() const { return m_indicatorY; }

    void SetMode(int mode, uint32_t argb, int width, int height);
    void SetColor(uint32_t argb, int width, int height, bool keepIndicator);
    // Puts the indicator at the point held inside the rectangle; picks nothing.
    void PlaceIndicator(int x, int y, int width, int height);
    // PlaceIndicator, then the colour under the indicator.
    uint32_t PickAt(int x, int y, int width, int height);
    uint32_t ColorAt(int x, int y, int width, int height) const;

    std::vector<uint32_t> Pixels(int width, int height) const;

private:
    int m_mode = 0;
    float m_fixed = 0.9f;
    int m_indicatorX = 0;
    int m_indicatorY = 0;
};

} // namespace qm

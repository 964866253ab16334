#include "geometry/color_convert.h"

namespace {

constexpr float kSectorPerDegree = 0.016666668f; // 1/60 as the float the hue is scaled by

} // namespace

void HsvToRgb(float h, float s, float v, float& r, float& g, float& b)
{
    if (s == 0.0f) {
        r = g = b = v;
        return;
    }
    float scaled = (h == 360.0f ? 0.0f : h) * kSectorPerDegree;
    // Sectors other than 0..5 leave the outputs alone; decide that on the
    // float so that huge hues and NaN never reach the int conversion.
    if (!(scaled > -1.0f && scaled < 7.0f))
        return;
    int sector = static_cast<int>(scaled); // truncates toward zero
    float f = scaled - static_cast<float>(sector);
    // Hues just below 360 (359.99997 and the like) scale to exactly 6.0 in
    // float; they are the end of the last sector, not outside the range.
    if (sector == 6 && h < 360.0f) {
        sector = 5;
        f = 1.0f;
    }
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    qm::hsvSectorChannels(sector, v, p, q, t, r, g, b);
}

void RgbToHsv(float r, float g, float b, float& h, float& s, float& v)
{
    float max = r > g ? r : g;
    if (b > max)
        max = b;
    float min = r < g ? r : g;
    if (b < min)
        min = b;
    v = max;
    if (max == 0.0f) {
        s = 0.0f;
        h = 0.0f;
        return;
    }
    float d = max - min;
    s = d / max;
    if (s == 0.0f) {
        h = 0.0f;
        return;
    }
    // Red is tested first, so yellow (1, 1, 0) comes out as 60 from the red branch.
    if (r == max)
        h = ((max - b) - (max - g)) / d;
    else if (g == max)
        h = 2.0f + ((max - r) - (max - b)) / d;
    else
        h = 4.0f + ((max - g) - (max - r)) / d;
    h = h * 60.0f;
    if (h < 0.0f)
        h += 360.0f;
}

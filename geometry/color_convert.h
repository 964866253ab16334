#pragma once
// Conversion between RGB and HSV with the hue in degrees, in float math so
// that colour pickers and filters land on the same values everywhere.

// h in degrees (0 to 360, 360 counts as 0), s in 0..1, v in any range; the
// result is in v's range. A hue outside 0..360 leaves r, g and b unchanged.
void HsvToRgb(float h, float s, float v, float& r, float& g, float& b);
// h in degrees [0, 360) (0 for grey and black), s = (max - min) / max, v = max.
void RgbToHsv(float r, float g, float b, float& h, float& s, float& v);

namespace qm {

// The channels of one 60-degree sector of the hue circle (sector 0 runs from
// red to yellow): each of r, g and b takes v, p, q or t. A sector outside
// 0..5 leaves them alone. The float conversion above and the filters' double
// one share it.
template <typename T> constexpr void hsvSectorChannels(int sector, T v, T p, T q, T t, T& r, T& g, T& b)
{
    switch (sector) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        break;
    }
}

} // namespace qm

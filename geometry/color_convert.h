#pragma once
// Conversion between RGB and HSV with the hue in degrees, in float math so
// that colour pickers and filters land on the same values everywhere.

// h in degrees (0 to 360, 360 counts as 0), s in 0..1, v in any range; the
// result is in v's range. A hue outside 0..360 leaves r, g and b unchanged.
void HsvToRgb(float h, float s, float v, float& r, float& g, float& b);
// h in degrees [0, 360) (0 for grey and black), s = (max - min) / max, v = max.
void RgbToHsv(float r, float g, float b, float& h, float& s, float& v);

#pragma once
// The parameter records of the paint filters and the Degree of the filters
// that take one integer. The filter framework keeps a working and a requested
// copy of each and compares them with the equality given here.

#include "geometry/curve_points.h"

#include <cstdint>

namespace qm {

// Default and range of a filter's Degree (the "Filter Setup" dialog).
struct DegreeRange
{
    int defaultValue;
    int minimum;
    int maximum;
};

constexpr DegreeRange kBlurDegree{1, 0, 50};
constexpr DegreeRange kThresholdDegree{124, 0, 255};
constexpr DegreeRange kGammaDegree{123, 0, 200};
constexpr DegreeRange kSoftenDegree{1, 0, 10};
constexpr DegreeRange kSharpenDegree{1, 0, 10};
// Degree = the number of colours.
constexpr DegreeRange kColorQuantizeDegree{8, 2, 255};

// The "Saturation/Hue Adjust" record: the layout of an image fill's colour
// adjustment, each value -100..100. The filter's dialog shows only hue and
// saturation; brightness, contrast and the three ints stay 0.
struct SaturationHueParams
{
    float brightness = 0.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float contrast = 0.0f;
    int32_t reserved[3] = {0, 0, 0};

    // The four floats; the ints are never set.
    bool operator==(const SaturationHueParams& other) const
    {
        return brightness == other.brightness && hue == other.hue && saturation == other.saturation &&
               contrast == other.contrast;
    }
};

// "Brightness/Contrast": each -100..100.
struct BrightnessContrastParams
{
    int brightness = 0;
    int contrast = 0;

    bool operator==(const BrightnessContrastParams& other) const = default;
};

// The four tone curves of "Curve Adjust", in this order.
constexpr int kCurveAllChannels = 0; // "Red Green Blue"
constexpr int kCurveRed = 1;
constexpr int kCurveGreen = 2;
constexpr int kCurveBlue = 3;
constexpr int kCurveCount = 4;

struct CurveAdjustParams
{
    // Every curve the identity: limits 0..255, points (0, 0) and (255, 255).
    CurveAdjustParams();
    CurveAdjustParams(const CurveAdjustParams& other);
    CurveAdjustParams& operator=(const CurveAdjustParams& other);

    // All four curves equal (linear flag, limits and every point).
    bool operator==(const CurveAdjustParams& other) const;

    // Back to the identity.
    static void ResetCurve(CSampledCurve& curve);

    CSampledCurve curves[kCurveCount];
};

} // namespace qm

#pragma once
// The colour filters over spans of 32-bit pixels (bytes blue, green, red,
// alpha): Saturation/Hue, Brightness/Contrast, the tone curves of Curve
// Adjust, Threshold, Gamma and Reverse Alpha. Only Reverse Alpha touches
// alpha. Where a routine has a fast form, its plain form is kept beside it
// and both give the same bytes.

#include "filters/pixels/filter_params.h"

#include <cstddef>
#include <cstdint>

namespace qm {

// One table per colour channel.
struct ChannelTables
{
    uint8_t blue[256];
    uint8_t green[256];
    uint8_t red[256];
};

// Blue, green and red of every pixel through their tables; alpha kept. src
// and dst may be the same span.
void applyChannelTables(const uint32_t* src, uint32_t* dst, size_t count, const ChannelTables& tables);
inline void applyChannelTables(uint32_t* pixels, size_t count, const ChannelTables& tables)
{
    applyChannelTables(pixels, pixels, count, tables);
}

// The colour adjustment of Saturation/Hue in the HSV model, in double
// precision. Each value is a fraction -1..1 (the record's value times 0.01);
// with all four 0 the pixels are copied. Each converted channel is clamped to
// 0..255. The filter's dialog only sets hue and saturation; brightness and
// contrast (which needs the mean value of the whole span) are kept for the
// record's sake and take the plain form.
struct HsvAdjustment
{
    float brightness = 0.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float contrast = 0.0f;
};

// One pixel; mean is the span's mean value, used only with a contrast.
uint32_t hsvAdjustedPixel(uint32_t pixel, const HsvAdjustment& adjustment, double mean);
// src and dst may be the same span.
void adjustSaturationHuePlain(const uint32_t* src, uint32_t* dst, size_t count, const HsvAdjustment& adjustment);
// Which vector kernel adjustSaturationHue may use: the widest the processor
// offers (AVX-512, else AVX2), AVX2 at most, or none. Every choice gives the
// plain form's bytes.
enum class HsvKernel
{
    Widest,
    Avx2,
    Plain,
};
void adjustSaturationHue(const uint32_t* src, uint32_t* dst, size_t count, const HsvAdjustment& adjustment,
                         HsvKernel kernel = HsvKernel::Widest);

// Brightness/Contrast (each -100..100): the channel stretched around 128 by
// the contrast, then shifted by twice the brightness, clamped each time.
uint8_t brightnessContrastChannel(int channel, int brightness, int contrast);
void adjustBrightnessContrastPlain(uint32_t* pixels, size_t count, int brightness, int contrast);
// Through one table for the three channels; src and dst may be the same.
void adjustBrightnessContrast(const uint32_t* src, uint32_t* dst, size_t count, int brightness, int contrast);
inline void adjustBrightnessContrast(uint32_t* pixels, size_t count, int brightness, int contrast)
{
    adjustBrightnessContrast(pixels, pixels, count, brightness, contrast);
}

// Threshold: grey = (59 G + 11 B + 30 R) / 100; above the degree the pixel
// becomes that grey, otherwise black.
void applyThreshold(uint32_t* pixels, size_t count, int degree);

// Gamma: 255 x (c / 255)^(100 / degree) truncated; degree 0 (or below) makes
// the colours black.
uint8_t gammaChannel(int channel, int degree);
void applyGammaPlain(uint32_t* pixels, size_t count, int degree);
void applyGamma(uint32_t* pixels, size_t count, int degree);

// alpha = 255 - alpha.
void reverseAlpha(uint32_t* pixels, size_t count);

// The channel tables of Curve Adjust: red = all[red curve[red]], the same
// for green and blue.
ChannelTables curveAdjustTables(CurveAdjustParams& params);

} // namespace qm

// table[i] = trunc(curve.Evaluate(i)) for i = 0..255, clamped to 0..255 (a
// natural spline can overshoot its points). Returns 1.
int BuildCurveLookup(CSampledCurve& curve, int table[256]);

#pragma once
// The Process step of every paint filter: the result becomes a copy of the
// source (the floating piece or the selected pixels of the paint object),
// filtered with the filter's working parameters. These routines touch
// nothing else, so the preview worker can run them off the UI thread.

#include "filters/pixels/filter_params.h"

class CMaterial;
class CPixelBuffer;

namespace qm {

// "Blur": the recursive Gaussian with the Degree as radius (Degree 0 copies).
// threads 0 uses the processor's threads on large pictures; every count
// gives the same pixels.
void processBlur(const CPixelBuffer& source, CPixelBuffer& result, int degree, int threads = 0);
// "Fill": the material over the result's rectangle (the source gives the size).
void processFill(const CPixelBuffer& source, CPixelBuffer& result, CMaterial& material);
// "Saturation/Hue Adjust".
void processSaturationHue(const CPixelBuffer& source, CPixelBuffer& result, const SaturationHueParams& params);
// "Curve Adjust" (evaluating a curve builds its sampled segments, hence the
// non-const parameters).
void processCurveAdjust(const CPixelBuffer& source, CPixelBuffer& result, CurveAdjustParams& params);
// "Brightness/Contrast".
void processBrightnessContrast(const CPixelBuffer& source, CPixelBuffer& result,
                               const BrightnessContrastParams& params);
// "Mirror" (left to right) and "Flip" (top to bottom), whole pixels.
void processMirror(const CPixelBuffer& source, CPixelBuffer& result);
void processFlip(const CPixelBuffer& source, CPixelBuffer& result);
// "Threshold" and "Gamma" with their Degree.
void processThreshold(const CPixelBuffer& source, CPixelBuffer& result, int degree);
void processGamma(const CPixelBuffer& source, CPixelBuffer& result, int degree);
// "Soften" and "Sharpen": Degree passes of their causal 3 x 3 kernel.
void processSoften(const CPixelBuffer& source, CPixelBuffer& result, int degree);
void processSharpen(const CPixelBuffer& source, CPixelBuffer& result, int degree);
// "Reverse Alpha".
void processReverseAlpha(const CPixelBuffer& source, CPixelBuffer& result);
// The image-kit filters: "Negative", "Pesudo Color", "Emboss", "Gray", "Edge".
void processNegative(const CPixelBuffer& source, CPixelBuffer& result);
void processPseudoColor(const CPixelBuffer& source, CPixelBuffer& result);
void processEmboss(const CPixelBuffer& source, CPixelBuffer& result);
void processGray(const CPixelBuffer& source, CPixelBuffer& result);
void processEdge(const CPixelBuffer& source, CPixelBuffer& result);

// The kernels of the kit filters, in the kit's bottom-up rows.
extern const int kEmbossKernel[9];
extern const int kEdgeKernel[9];
constexpr int kEmbossOffset = 127;
// Soften and Sharpen, with their divisors.
extern const int kSoftenKernel[9];
extern const int kSharpenKernel[9];
constexpr int kSoftenDivisor = 16;
constexpr int kSharpenDivisor = 7;

} // namespace qm

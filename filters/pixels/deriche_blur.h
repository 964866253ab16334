#pragma once
// The Gaussian blur of the "Blur" filter: Deriche's fourth-order recursive
// approximation, so the cost per pixel does not grow with the radius. One
// vertical and one horizontal pass, each a causal and an anticausal
// recursion in double precision; colour is blurred premultiplied by alpha so
// that transparent pixels do not bleed their colour into opaque ones. Between
// the passes the picture is held as bytes (clamped and truncated).

#include <cstddef>
#include <cstdint>

namespace qm {

// What to blur: the radius (pixels) and the two directions (0 or 1).
struct BlurRequest
{
    double radius = 0.0;
    int horizontal = 1;
    int vertical = 1;
};

// A block of 4-byte pixels (blue, green, red, alpha), rows rowLength pixels
// apart, top row first.
struct PixelBlock
{
    int width = 0;
    int height = 0;
    int rowLength = 0;
    uint8_t* pixels = nullptr;
};

// The order of the recursion: each sum takes the last four steps.
constexpr int kDericheOrder = 4;

// The recursion coefficients for one sigma.
struct DericheCoefficients
{
    double n_p[5] = {};
    double n_m[5] = {};
    double d_p[5] = {};
    double d_m[5] = {};
    double bd_p[5] = {};
    double bd_m[5] = {};
};

// A blur routine as BlurPixelBuffer calls it: input and output blocks of the
// same size; 1 when the output was written, 0 when it was left alone.
using BlurRoutine = int (*)(const PixelBlock& input, const PixelBlock& output, const BlurRequest& request);

// The sigma at which the Gaussian falls to 1/255 at distance |radius| + 1.
double dericheSigmaForRadius(double radius);

// Which kernel runs the fast form: the widest the processor offers, or the
// portable one (built for AVX2 and the baseline) that every x86-64 runs;
// both give the plain form's bytes. Single runs opaque pictures at radii up
// to kSingleMaxRadius in single precision, where every byte lies within 1 of
// the double-precision form; anything else takes the widest kernel (with
// alpha below 255 a difference of 1 before the colours are divided by alpha
// would grow).
enum class BlurKernel
{
    Widest,
    Portable,
    Single,
};

// DericheGaussianBlur with a thread count (0 picks one by picture size, 1
// runs on the calling thread) and a kernel choice. Lines are independent, so
// every count gives the same pixels, and so does every exact kernel. input
// and output may be the same block.
int dericheGaussianBlur(const PixelBlock& input, const PixelBlock& output, const BlurRequest& request, int threads,
                        BlurKernel kernel = BlurKernel::Widest);

// The reference form: each line on its own in plain loops, exactly as the
// recursion is written down. The fast form must give the same bytes.
int dericheGaussianBlurPlain(const PixelBlock& input, const PixelBlock& output, const BlurRequest& request);

} // namespace qm

void ComputeDericheCoefficients(double sigma, qm::DericheCoefficients& c);

// Blue, green and red of count pixels become trunc((alpha / 255) x channel).
void PremultiplyAlpha(uint8_t* line, int count);
// Blue, green and red of count pixels whose alpha a is neither 0 nor 255
// become min(255, trunc((255 / a) x channel)).
void UnpremultiplyAlphaClamped(uint8_t* line, int count);
// count bytes: causal + anticausal, clamped to 0..255 and truncated.
void AddClampRows(const double* causal, const double* anticausal, uint8_t* line, int count);

// Blurs input into output (blocks of the same size, not overlapping). 0
// without touching the output when the radius is below 1 or both directions
// are off, else 1. Uses the processor's threads on large pictures.
int DericheGaussianBlur(const qm::PixelBlock& input, const qm::PixelBlock& output, const qm::BlurRequest& request);

// Copies the width x height packed pixels into a scratch block and runs the
// routine from the scratch copy into the pixels. Returns the routine's result
// (0 for an empty picture or a missing routine).
int BlurPixelBuffer(uint32_t* pixels, int width, int height, const qm::BlurRequest& request, qm::BlurRoutine routine);

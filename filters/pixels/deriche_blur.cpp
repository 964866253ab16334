/*
 * Blurs a block of 32-bit pixels with a recursive approximation of a Gaussian, so the work per
 * pixel does not grow with the radius. Each line runs through a causal recursion from its start
 * and an anticausal one from its end; their sum, clamped to bytes, is the result. Columns come
 * first, then rows, each only if requested. The first pass to run premultiplies the colours by
 * alpha, the last divides them out again. The plain form works line by line; the threaded form
 * hands groups of lines to kernels and keeps single precision for opaque pictures.
 */
#include "filters/pixels/deriche_blur.h"

#include "filters/pixels/deriche_lines.h"
#include "filters/pixels/deriche_single.h"
#include "filters/pixels/pixel_math.h"
#include "platform/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using qm::BlurRequest;
using qm::DericheCoefficients;
using qm::PixelBlock;

namespace {

using qm::kOneOver255;
constexpr int kOrder = qm::kDericheOrder;
// Line groups a thread takes at a time: one, so that the last pieces of a
// pass are small and a thread held up on a busy machine holds up little.
constexpr int kBlurPieceGroups = 1;

uint8_t premultiplied(int a, int c)
{
    return static_cast<uint8_t>(static_cast<int>((static_cast<double>(a) * kOneOver255) * static_cast<double>(c)));
}

uint8_t unpremultiplied(int a, int c)
{
    // Alpha 0 would divide by zero and alpha 255 would change nothing, so both return the colour
    // as it is.
    if (a == 0 || a == 255)
        return static_cast<uint8_t>(c);
    // A colour can exceed its alpha after separate truncations, hence the limit: a = 100, c = 120
    // gives 2.55 * 120 = 306, stored as 255.
    return static_cast<uint8_t>(
        std::min(255, static_cast<int>((255.0 / static_cast<double>(a)) * static_cast<double>(c))));
}

// The radius of each direction: the request radius where its flag is set.
void directionRadii(const BlurRequest& request, double& horizontal, double& vertical)
{
    horizontal = request.horizontal ? request.radius : 0.0;
    vertical = request.vertical ? request.radius : 0.0;
}

bool blurRequested(const BlurRequest& request)
{
    double h = 0.0, v = 0.0;
    directionRadii(request, h, v);
    // Comparisons with NaN are false, so a NaN radius is refused here too, as is a request with
    // neither direction set.
    return request.radius >= 1.0 && (h >= 1.0 || v >= 1.0);
}

bool blocksUsable(const PixelBlock& input, const PixelBlock& output)
{
    // The two blocks must agree in size but may differ in rowLength, which counts pixels and may
    // include padding beyond the width.
    return input.pixels && output.pixels && input.width > 0 && input.height > 0 && output.width == input.width &&
           output.height == input.height && input.rowLength >= input.width && output.rowLength >= output.width;
}

size_t rowBytes(const PixelBlock& block)
{
    return static_cast<size_t>(block.rowLength) * 4;
}

uint8_t* pixelAt(const PixelBlock& block, int x, int y)
{
    // Both offsets are widened to size_t before multiplying, so a large block does not overflow
    // int.
    return block.pixels + static_cast<size_t>(y) * rowBytes(block) + static_cast<size_t>(x) * 4;
}

// ---- The plain form -------------------------------------------------------

// One line of n pixels in place, exactly as the recursion is written down.
void blurLinePlain(uint8_t* line, int n, const DericheCoefficients& c, bool premultiply, bool unpremultiply,
                   double* valP, double* valM)
{
    if (premultiply)
        PremultiplyAlpha(line, n);
    // The sums below are built up with += in these arrays, and the i = 0 term reads the very
    // element being built, so both must start at zero.
    std::fill(valP, valP + 4 * static_cast<size_t>(n), 0.0);
    std::fill(valM, valM + 4 * static_cast<size_t>(n), 0.0);
    for (int b = 0; b < 4; ++b) {
        // The edge pixels stand for everything beyond the line's ends, which keeps the borders
        // from darkening.
        const double initialP = line[b];
        const double initialM = line[4 * (n - 1) + b];
        for (int k = 0; k < n; ++k) {
            const int terms = std::min(k, kOrder);
            double& p = valP[4 * k + b];
            for (int i = 0; i <= terms; ++i)
                p += c.n_p[i] * line[4 * (k - i) + b] - c.d_p[i] * valP[4 * (k - i) + b];
            // Terms reaching before the line use the edge value for the input and its settled
            // response for the earlier outputs, which bd_p already contains. At k = 1, i covers 0
            // and 1 and this loop takes 2 up to kOrder.
            for (int j = terms + 1; j <= kOrder; ++j)
                p += (c.n_p[j] - c.bd_p[j]) * initialP;
            // The mirrored recursion walks from the last pixel back, reading only pixels and
            // results at m or to its right.
            const int m = n - 1 - k;
            double& q = valM[4 * m + b];
            for (int i = 0; i <= terms; ++i)
                q += c.n_m[i] * line[4 * (m + i) + b] - c.d_m[i] * valM[4 * (m + i) + b];
            for (int j = terms + 1; j <= kOrder; ++j)
                q += (c.n_m[j] - c.bd_m[j]) * initialM;
        }
    }
    // The line is written only now, since both recursions must read the unblurred pixels. The
    // count is in bytes, four per pixel.
    AddClampRows(valP, valM, line, 4 * n);
    if (unpremultiply)
        UnpremultiplyAlphaClamped(line, n);
}

// Lines first .. last - 1 of one pass: whole groups in single precision
// when asked (an opaque picture), the rest and everything else by the exact
// kernels. With opaque, the lines are not known to be opaque: a line that
// is not clears it and the pass stops (see blurLinesSingle).
void passLines(const qm::LineLayout& layout, int n, int first, int last, const DericheCoefficients& c, bool premultiply,
               bool unpremultiply, qm::BlurKernel kernel, qm::SingleScratch* scratch, std::atomic<bool>* opaque)
{
    if (kernel == qm::BlurKernel::Single) {
        const int whole = first + (last - first) / qm::kSingleGroupLines * qm::kSingleGroupLines;
        // The leftover lines go to an exact kernel that reports nothing about alpha, so they are
        // checked here, before any of this piece is written.
        if (opaque && whole < last && !qm::linesAreOpaque(layout, n, whole, last)) {
            opaque->store(false, std::memory_order_relaxed);
            return;
        }
        qm::blurLinesSingle(layout, n, first, whole, c, *scratch, opaque);
        // The flag is shared by all pieces, so one cleared by another thread also ends this piece
        // early; its output will be redone anyway.
        if (opaque && !opaque->load(std::memory_order_relaxed))
            return;
        first = whole;
        kernel = qm::BlurKernel::Widest;
    }
    qm::blurLines(layout, n, first, last, c, premultiply, unpremultiply, kernel);
}

} // namespace

namespace qm {

// Picks the sigma at which the Gaussian has fallen to 1/255 of its peak at a distance of |radius|
// + 1. Radius 9 gives sqrt(100 / 11.08), about 3.0.
double dericheSigmaForRadius(double radius)
{
    const double r = std::fabs(radius) + 1.0;
    return std::sqrt(-(r * r) / (2.0 * std::log(1.0 / 255.0)));
}

int dericheGaussianBlurPlain(const PixelBlock& input, const PixelBlock& output, const BlurRequest& request)
{
    if (!blurRequested(request) || !blocksUsable(input, output))
        return 0;
    double hr = 0.0, vr = 0.0;
    directionRadii(request, hr, vr);
    const int w = input.width, h = input.height;
    const int longest = std::max(w, h);
    std::vector<double> valP(4 * static_cast<size_t>(longest)), valM(4 * static_cast<size_t>(longest));
    std::vector<uint8_t> line(4 * static_cast<size_t>(longest));
    std::vector<uint8_t> intermediate(4 * static_cast<size_t>(w) * static_cast<size_t>(h));
    const PixelBlock middle{w, h, w, intermediate.data()};
    DericheCoefficients c;
    // The key is |radius| + 1, never below 1, so -1 cannot match and a rows-only blur computes its
    // own coefficients.
    double coefficientsFor = -1.0;
    if (vr >= 1.0) {
        coefficientsFor = std::fabs(vr) + 1.0;
        ComputeDericheCoefficients(dericheSigmaForRadius(vr), c);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                std::memcpy(&line[4 * static_cast<size_t>(y)], pixelAt(input, x, y), 4);
            // Colours stay premultiplied between the passes; they are divided out here only when
            // no row pass follows.
            blurLinePlain(line.data(), h, c, true, hr < 1.0, valP.data(), valM.data());
            for (int y = 0; y < h; ++y)
                std::memcpy(pixelAt(output, x, y), &line[4 * static_cast<size_t>(y)], 4);
        }
        // The row pass reads this copy of the column result while it writes the output.
        if (hr >= 1.0)
            for (int y = 0; y < h; ++y)
                std::memcpy(pixelAt(middle, 0, y), pixelAt(output, 0, y), 4 * static_cast<size_t>(w));
    }
    if (hr >= 1.0) {
        if (std::fabs(hr) + 1.0 != coefficientsFor)
            ComputeDericheCoefficients(dericheSigmaForRadius(hr), c);
        const PixelBlock& from = vr >= 1.0 ? middle : input;
        for (int y = 0; y < h; ++y) {
            std::memcpy(line.data(), pixelAt(from, 0, y), 4 * static_cast<size_t>(w));
            blurLinePlain(line.data(), w, c, vr < 1.0, true, valP.data(), valM.data());
            std::memcpy(pixelAt(output, 0, y), line.data(), 4 * static_cast<size_t>(w));
        }
    }
    return 1;
}

int dericheGaussianBlur(const PixelBlock& input, const PixelBlock& output, const BlurRequest& request, int threads,
                        BlurKernel kernel)
{
    if (!blurRequested(request) || !blocksUsable(input, output))
        return 0;
    double hr = 0.0, vr = 0.0;
    directionRadii(request, hr, vr);
    const bool vertical = vr >= 1.0, horizontal = hr >= 1.0;
    const int w = input.width, h = input.height;
    threads = rowThreadCount(static_cast<long>(w) * h, threads);
    // Beyond kSingleMaxRadius the single-precision kernel is not used, whatever the alpha.
    if (kernel == BlurKernel::Single && (std::fabs(hr) > kSingleMaxRadius || std::fabs(vr) > kSingleMaxRadius))
        kernel = BlurKernel::Widest;
    // A first pass that does not overwrite its source checks the alpha as it
    // reads (the picture is read once instead of twice); should it find a
    // pixel that is not opaque, the exact kernels start again from the
    // source. Otherwise the source is checked before anything is written.
    const bool checkInPass = kernel == BlurKernel::Single && vertical && input.pixels != output.pixels;
    if (kernel == BlurKernel::Single && !checkInPass && !blockIsOpaque(input, threads))
        kernel = BlurKernel::Widest;
    std::atomic<bool> opaque{true};
    const ptrdiff_t inRow = static_cast<ptrdiff_t>(rowBytes(input));
    const ptrdiff_t outRow = static_cast<ptrdiff_t>(rowBytes(output));
    // Pieces of whole line groups, so that every thread runs full groups;
    // several pieces a thread, taken in turn, each thread with its own
    // scratch for single precision.
    auto groupBands = [&](int lines, int n, auto&& body) {
        // The scratch is made for lines of n pixels, which is h in the column pass and w in the
        // row pass; the other kernels get a null pointer.
        parallelPiecesWith(
            lines, kBlurPieceGroups * kBlurGroupLines, threads,
            [&] { return kernel == BlurKernel::Single ? std::make_unique<SingleScratch>(n) : nullptr; }, body);
    };
    DericheCoefficients c;
    if (vertical) {
        ComputeDericheCoefficients(dericheSigmaForRadius(vr), c);
        // Columns: neighbouring columns are the lines of a group.
        const LineLayout columns{input.pixels, 4, inRow, output.pixels, 4, outRow};
        groupBands(w, h, [&](const std::unique_ptr<SingleScratch>& scratch, int x0, int x1) {
            passLines(columns, h, x0, x1, c, true, !horizontal, kernel, scratch.get(), checkInPass ? &opaque : nullptr);
        });
        // This must come before the row pass, which no longer checks alpha. The output may be
        // partly written, but the source is a different buffer and the rerun covers every pixel.
        // With Widest the flag is never cleared, so the call recurses once at most.
        if (!opaque)
            return dericheGaussianBlur(input, output, request, threads, BlurKernel::Widest);
    }
    if (horizontal) {
        // Both radii come from the same request field, so when both passes run the column
        // coefficients serve again.
        if (!vertical || std::fabs(hr) != std::fabs(vr))
            ComputeDericheCoefficients(dericheSigmaForRadius(hr), c);
        // Rows, in place on the output after the vertical pass.
        const LineLayout rows = vertical ? LineLayout{output.pixels, outRow, 4, output.pixels, outRow, 4}
                                         : LineLayout{input.pixels, inRow, 4, output.pixels, outRow, 4};
        // No flag is passed because opacity is settled by now, either by the check up front or by
        // the column pass.
        groupBands(h, w, [&](const std::unique_ptr<SingleScratch>& scratch, int y0, int y1) {
            passLines(rows, w, y0, y1, c, !vertical, true, kernel, scratch.get(), nullptr);
        });
    }
    return 1;
}

} // namespace qm

// Fills the recursion weights for one sigma, which must be above zero; the radii accepted here, 1
// or more, give at least about 0.6. x0 and x1 act as decay rates, x2 and x3 as frequencies, and x4
// to x7 as amplitudes of two damped oscillations whose sum approximates the Gaussian.
void ComputeDericheCoefficients(double sigma, DericheCoefficients& c)
{
    const double div = std::sqrt(2.0 * M_PI) * sigma;
    const double x0 = -1.783 / sigma;
    const double x1 = -1.723 / sigma;
    const double x2 = 0.6318 / sigma;
    const double x3 = 1.997 / sigma;
    const double x4 = 1.6803 / div;
    const double x5 = 3.735 / div;
    const double x6 = -0.6803 / div;
    const double x7 = -0.2598 / div;

    // The weight of the pixel itself: 1.6803 - 0.6803 = 1, so this is 1 / div, the peak of the
    // normalised Gaussian.
    c.n_p[0] = x4 + x6;
    c.n_p[1] = std::exp(x1) * (x7 * std::sin(x3) - (x6 + 2.0 * x4) * std::cos(x3)) +
               std::exp(x0) * (x5 * std::sin(x2) - (2.0 * x6 + x4) * std::cos(x2));
    c.n_p[2] = 2.0 * std::exp(x0 + x1) *
                   ((x4 + x6) * std::cos(x3) * std::cos(x2) - x5 * std::cos(x3) * std::sin(x2) -
                    x7 * std::cos(x2) * std::sin(x3)) +
               x6 * std::exp(2.0 * x0) + x4 * std::exp(2.0 * x1);
    c.n_p[3] = std::exp(x1 + 2.0 * x0) * (x7 * std::sin(x3) - x6 * std::cos(x3)) +
               std::exp(x0 + 2.0 * x1) * (x5 * std::sin(x2) - x4 * std::cos(x2));
    c.n_p[4] = 0.0;

    // The d terms are the product of two second-order factors, one per oscillation. Their leading
    // 1 is implied and stored as 0, so the recursion does not subtract the output from itself.
    c.d_p[0] = 0.0;
    c.d_p[1] = -2.0 * std::exp(x1) * std::cos(x3) - 2.0 * std::exp(x0) * std::cos(x2);
    c.d_p[2] = 4.0 * std::cos(x3) * std::cos(x2) * std::exp(x0 + x1) + std::exp(2.0 * x1) + std::exp(2.0 * x0);
    c.d_p[3] = -2.0 * std::cos(x2) * std::exp(x0 + 2.0 * x1) - 2.0 * std::cos(x3) * std::exp(x1 + 2.0 * x0);
    c.d_p[4] = std::exp(2.0 * x0 + 2.0 * x1);

    // The centre pixel is already counted by the causal half, so the anticausal half must give it
    // no weight. Subtracting d_p[i] * n_p[0] removes the centre's share from the other weights and
    // leaves the two halves symmetric.
    c.n_m[0] = 0.0;
    for (int i = 0; i <= kOrder; ++i) {
        c.d_m[i] = c.d_p[i];
        if (i > 0)
            c.n_m[i] = c.n_p[i] - c.d_p[i] * c.n_p[0];
    }
    double sumNp = 0.0, sumNm = 0.0, sumD = 0.0;
    for (int i = 0; i <= kOrder; ++i) {
        sumNp += c.n_p[i];
        sumNm += c.n_m[i];
        sumD += c.d_p[i];
    }
    // On a constant input of 1 the causal recursion settles at sumNp / (1 + sumD), the 1 being the
    // implied leading term. Multiplying by each feedback weight gives what the outputs before the
    // line would have contributed.
    for (int i = 0; i <= kOrder; ++i) {
        c.bd_p[i] = c.d_p[i] * sumNp / (1.0 + sumD);
        c.bd_m[i] = c.d_m[i] * sumNm / (1.0 + sumD);
    }
}

void PremultiplyAlpha(uint8_t* line, int count)
{
    for (int i = 0; i < count; ++i) {
        uint8_t* p = line + 4 * i;
        for (int b = 0; b < 3; ++b)
            p[b] = premultiplied(p[3], p[b]);
    }
}

void UnpremultiplyAlphaClamped(uint8_t* line, int count)
{
    for (int i = 0; i < count; ++i) {
        uint8_t* p = line + 4 * i;
        // p[3] is the blurred alpha at this point, so colours are divided by the coverage they
        // were blurred with, and alpha itself stays.
        for (int b = 0; b < 3; ++b)
            p[b] = unpremultiplied(p[3], p[b]);
    }
}

void AddClampRows(const double* causal, const double* anticausal, uint8_t* line, int count)
{
    // Clamping comes before the cast because converting an out-of-range double to a byte is
    // undefined. The cast truncates: 254.9 becomes 254.
    for (int i = 0; i < count; ++i)
        line[i] = static_cast<uint8_t>(std::clamp(causal[i] + anticausal[i], 0.0, 255.0));
}

int DericheGaussianBlur(const PixelBlock& input, const PixelBlock& output, const BlurRequest& request)
{
    return qm::dericheGaussianBlur(input, output, request, 0, qm::BlurKernel::Widest);
}

int BlurPixelBuffer(uint32_t* pixels, int width, int height, const BlurRequest& request, qm::BlurRoutine routine)
{
    if (!pixels || !routine || width <= 0 || height <= 0)
        return 0;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The routine reads from a full copy, so its source and output are separate buffers, which
    // also lets a single-precision column pass check alpha as it reads. Rows are taken as tightly
    // packed, with rowLength equal to width.
    std::vector<uint32_t> scratch(pixels, pixels + count);
    const PixelBlock input{width, height, width, reinterpret_cast<uint8_t*>(scratch.data())};
    const PixelBlock output{width, height, width, reinterpret_cast<uint8_t*>(pixels)};
    return routine(input, output, request);
}

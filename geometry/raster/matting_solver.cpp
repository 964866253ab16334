/*
 * Gives each pixel of a block an opacity from an inner and an outer outline and multiplies it into
 * the pixel's alpha. SolveMatting builds a job that rasterises both outlines into coverage masks.
 * Each row then writes 255 inside the inner outline, 0 outside both, and in the band between an
 * estimate that compares the pixel's chromaticity and luma with colours sampled near both
 * outlines. Rows run on the calling thread or on workers and write only to the job's opacity
 * buffer and the done flags. The pixels therefore stay unchanged until the rows have ended or
 * stopped.
 */
#include "geometry/raster/matting_solver.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/polygon_edge_grid.h"
#include "platform/work_progress.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace qm {

namespace {

// A common factor of all sample weights: it cancels when sampleLabelled divides the colour sums by
// the weight sum.
constexpr float kInvSqrtTwoPi = 0.3989422804f;
constexpr float kChromaMinSum = 0.001f;
constexpr float kLumaRed = 0.114f;
constexpr float kLumaGreen = 0.588f;
constexpr float kLumaBlue = 0.298f;
// Compared with a squared distance, so colours up to 1e-4 apart in chromaticity count as having no
// spread.
constexpr float kMinColorSpread = 1e-8f;
constexpr float kEqualLumas = 1e-6f;
// Limits both the luma ratio and the colour distance in BandOpacity, whose cubes become divisors
// there.
constexpr float kMinConfidence = 0.0001f;
constexpr float kRatioWeight = 3.0f;
constexpr float kSpreadWeight = 8000.0f;
constexpr float kSpreadLumaWeight = 0.000125f;
// The calling thread looks at the workers' progress this often.
constexpr auto kProgressInterval = std::chrono::milliseconds(10);

float red(uint32_t p) { return float((p >> 16) & 0xFFu); }
float green(uint32_t p) { return float((p >> 8) & 0xFFu); }
float blue(uint32_t p) { return float(p & 0xFFu); }

// Integer division truncates towards zero, which already rounds a negative quotient up; only a
// positive one with a remainder needs the extra 1. So 7 / 2 gives 4 and -7 / 2 gives -3.
int64_t ceilDiv(int64_t a, int64_t b)
{
    // b > 0.
    const int64_t q = a / b;
    return q + ((a % b != 0 && a > 0) ? 1 : 0);
}

// The pixels of the line from a up to, not including, b that lie in the
// width x height block, as the classic line DDA steps them (max(|dx|, |dy|)
// points). Only the part of the major axis inside the block is walked: far
// outlines cost no more than the block is wide.
template <class Plot> void walkLineClipped(Point a, Point b, int width, int height, Plot&& plot)
{
    // Widened before subtracting, since the difference of two far int coordinates may not fit in
    // an int.
    const int64_t dx = std::llabs(int64_t(b.x) - a.x);
    const int64_t dy = std::llabs(int64_t(b.y) - a.y);
    const bool xMajor = dx > dy;
    const int64_t major = xMajor ? dx : dy;
    const int64_t minor = xMajor ? dy : dx;
    const int64_t majorStart = xMajor ? a.x : a.y;
    const int64_t minorStart = xMajor ? a.y : a.x;
    const int majorStep = (xMajor ? b.x >= a.x : b.y >= a.y) ? 1 : -1;
    const int minorStep = (xMajor ? b.y >= a.y : b.x >= a.x) ? 1 : -1;
    const int64_t majorSize = xMajor ? width : height;
    const int64_t minorSize = xMajor ? height : width;
    // Steps i whose major coordinate majorStart + i * majorStep lies in
    // [0, majorSize).
    int64_t from = 0;
    // The last step stops short of b. When a equals b, major is 0 and this is -1, below any from.
    int64_t to = major - 1;
    if (majorStep > 0) {
        from = std::max(from, -majorStart);
        to = std::min(to, majorSize - 1 - majorStart);
    } else {
        from = std::max(from, majorStart - (majorSize - 1));
        to = std::min(to, majorStart);
    }
    // Also catches the single-point line, which must leave here because the next step divides by 2
    // * major.
    if (from > to)
        return;
    // Minor steps taken before step i: ceil((2 i minor - major) / (2 major)).
    int64_t k = ceilDiv(2 * from * minor - major, 2 * major);
    // The error term as it would stand after from ordinary steps, so a clipped line hits the same
    // pixels as an unclipped one. For major 4, minor 2 and from 2, k is ceil(4 / 8) = 1 and err is
    // 0 + 8 - 8 = 0, just what stepping from 0 gives.
    int64_t err = 2 * minor - major + 2 * from * minor - 2 * k * major;
    for (int64_t i = from; i <= to; ++i) {
        const int64_t m = minorStart + k * minorStep;
        // Only the major axis was clipped beforehand; the minor coordinate can still lie outside
        // the block, and plot does no check of its own.
        if (m >= 0 && m < minorSize) {
            const int64_t j = majorStart + i * majorStep;
            if (xMajor)
                plot(int(j), int(m));
            else
                plot(int(m), int(j));
        }
        if (err > 0) {
            ++k;
            err += 2 * (minor - major);
        } else {
            err += 2 * minor;
        }
    }
}

// SampleColour for one kind of label block.
template <bool kSetCounts>
MattingColor sampleLabelled(const uint32_t* pixels, const uint8_t* labels, int width, const Rect& window,
                            CPointF centre, float radius2)
{
    // e^(q / 2R2) = e^(dx^2 / 2R2) e^(dy^2 / 2R2): one exponential per
    // column and per row of the window instead of one per pixel.
    constexpr int kColumns = 64;
    // The exponent is positive: weights rise from 1 at the centre to e^0.5, about 1.65, at the
    // radius, before the common factor.
    const float inv = 1.0f / (2.0f * radius2);
    float columnWeight[kColumns];
    const int columns = window.width();
    // The table lives on the stack with a fixed size; a wider window computes the column factor
    // for each pixel instead of running past its end.
    const bool tabled = columns <= kColumns;
    if (tabled)
        for (int i = 0; i < columns; ++i) {
            const float dx = float(window.left + i) - centre.x;
            columnWeight[i] = std::exp(dx * dx * inv);
        }
    float sr = 0.0f, sg = 0.0f, sb = 0.0f, sw = 0.0f;
    for (int y = window.top; y < window.bottom; ++y) {
        const float dy = float(y) - centre.y;
        const float rowWeight = std::exp(dy * dy * inv) * kInvSqrtTwoPi;
        const size_t row = size_t(y) * size_t(width);
        for (int x = window.left; x < window.right; ++x) {
            if ((labels[row + size_t(x)] != 0) != kSetCounts)
                continue;
            const float dx = float(x) - centre.x;
            if (dx * dx + dy * dy > radius2)
                continue;
            const float w = (tabled ? columnWeight[x - window.left] : std::exp(dx * dx * inv)) * rowWeight;
            const uint32_t p = pixels[row + size_t(x)];
            sr += red(p) * w;
            sg += green(p) * w;
            sb += blue(p) * w;
            sw += w;
        }
    }
    // No pixel in the window had the wanted label within the radius. A marker colour comes back
    // instead of a division by zero, and callers here go on to use it like a sampled one.
    if (!(sw > 0.0f))
        return MattingColor{0.0f, kMattingNoSampleGreen, 0.0f};
    return MattingColor{sr / sw, sg / sw, sb / sw};
}

std::vector<CPointF> toFloat(const IntPolygon& polygon)
{
    std::vector<CPointF> out;
    out.reserve(polygon.size());
    for (const Point& p : polygon)
        out.emplace_back(float(p.x), float(p.y));
    return out;
}

// One side's outline: its points and, when asked, the grid its searches
// go through.
class Outline
{
public:
    Outline(const IntPolygon& polygon, bool grid) : m_points(toFloat(polygon))
    {
        if (grid)
            m_grid.emplace(m_points);
    }
    CPointF Nearest(CPointF p) const
    {
        return (m_grid ? m_grid->Nearest(p) : NearestOnPolygonPlain(m_points, p)).point;
    }

private:
    std::vector<CPointF> m_points;
    std::optional<PolygonEdgeGrid> m_grid;
};

// What every row reads: the pixels (their colour; alpha is written only
// after the last row), the coverages and the two outlines. Each row writes
// only its own row of opacities.
class MattingJob
{
public:
    MattingJob(const IntPolygon& inner, const IntPolygon& outer, const uint32_t* pixels, int width, int height,
               bool grid)
        : m_pixels(pixels), m_width(width), m_height(height), m_inner(width, height), m_outer(width, height),
          m_innerOutline(inner, grid), m_outerOutline(outer, grid), m_opacity(width, height)
    {
        // Both masks are complete before the first row runs; rows on several threads then only
        // read them.
        PolygonCoverage(inner, m_inner);
        PolygonCoverage(outer, m_outer);
    }

    void Row(int y)
    {
        const size_t base = size_t(y) * size_t(m_width);
        const uint8_t* inner = m_inner.Data() + base;
        const uint8_t* outer = m_outer.Data() + base;
        uint8_t* opacity = m_opacity.Data() + base;
        for (int x = 0; x < m_width; ++x) {
            // The inner outline wins where both cover a pixel. Pixels under neither are not
            // written and keep the 0 that the opacity buffer was created with.
            if (inner[x])
                opacity[x] = 255;
            else if (outer[x])
                opacity[x] = static_cast<uint8_t>(bandOpacity(x, y));
        }
    }

    const uint8_t* Opacity(int y) const { return m_opacity.Data() + size_t(y) * size_t(m_width); }

private:
    int bandOpacity(int x, int y) const
    {
        const CPointF p(static_cast<float>(x), static_cast<float>(y));
        const uint32_t c = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
        const MattingChroma pixel = ChromaOf(MattingColor{red(c), green(c), blue(c)});
        // The background is sampled from pixels the outer outline does not cover, the foreground
        // from pixels the inner one covers. Band pixels thus never enter the foreground sample.
        const std::optional<MattingChroma> background = sideColour(m_outerOutline, m_outer, MattingLabels::Clear, p);
        // With no background window inside the block the pixel becomes transparent, and this is
        // decided first: when both windows miss, the result is 0, not 255.
        if (!background)
            return 0;
        const std::optional<MattingChroma> foreground = sideColour(m_innerOutline, m_inner, MattingLabels::Set, p);
        if (!foreground)
            return 255;
        return BandOpacity(pixel, *background, *foreground);
    }

    // The colour sampled beside an outline, around its point nearest to p;
    // none when that window misses the pixels.
    std::optional<MattingChroma> sideColour(const Outline& outline, const CMaskBuffer& labels, MattingLabels which,
                                            CPointF p) const
    {
        const CPointF n = outline.Nearest(p);
        // The sampler indexes pixels and labels without bounds checks, so the window has to be cut
        // to the block here.
        const Rect window = intersectRect(MattingWindow(n), Rect{0, 0, m_width, m_height});
        if (window.isEmpty())
            return std::nullopt;
        const float radius2 = kMattingSampleRadius * kMattingSampleRadius;
        return ChromaOf(SampleColour(m_pixels, labels.Data(), which, m_width, window, n, radius2));
    }

    const uint32_t* m_pixels;
    int m_width;
    int m_height;
    // Coverage: 255 where the outline covers the pixel. Outside the outer
    // outline lies the background.
    CMaskBuffer m_inner;
    CMaskBuffer m_outer;
    Outline m_innerOutline;
    Outline m_outerOutline;
    CMaskBuffer m_opacity;
};

// Rows on the calling thread, the progress asked before each.
bool runRowsHere(MattingJob& job, int height, WorkProgress* progress, std::vector<uint8_t>& done, int firstRow)
{
    // Update gets the number of rows finished so far. A refusal leaves the current row undone,
    // while the flags of earlier rows stay set.
    for (int y = firstRow; y < height; ++y) {
        if (progress && !progress->Update(y))
            return false;
        job.Row(y);
        done[size_t(y)] = 1;
    }
    return true;
}

// Rows shared out to workers, which take the next row not yet started until
// none is left or a stop is asked; the calling thread reports the progress
// meanwhile. False when stopped.
bool runRowsOnWorkers(MattingJob& job, int height, int threads, WorkProgress* progress, std::vector<uint8_t>& done)
{
    std::atomic<int> next{0};
    std::atomic<int> finishedRows{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    auto work = [&] {
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                break;
            // The atomic increment hands each row to one worker, so no two threads write the same
            // opacity row or done byte. Workers beyond the number of rows get a value past the end
            // and leave.
            const int y = next.fetch_add(1);
            if (y >= height)
                break;
            job.Row(y);
            done[size_t(y)] = 1;
            finishedRows.fetch_add(1, std::memory_order_relaxed);
        }
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        ended.notify_all();
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        try {
            {
                // Counted before the thread starts: a quick worker could otherwise decrement
                // running first, and the wait below could see 0 too early. A failed start takes
                // the count back, and the run goes on with the workers already started.
                std::lock_guard<std::mutex> lock(mutex);
                ++running;
            }
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            std::lock_guard<std::mutex> lock(mutex);
            --running;
            break;
        }
    }
    bool stopped = false;
    // Not even one thread could be started, so the calling thread does all the rows itself.
    if (workers.empty()) {
        stopped = !runRowsHere(job, height, progress, done, 0);
    } else {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            if (ended.wait_for(lock, kProgressInterval, [&] { return running == 0; }))
                break;
            if (!progress || stopped)
                continue;
            // Update runs without the lock, so that a worker that ends meanwhile is not held up by
            // it.
            lock.unlock();
            const bool goOn = progress->Update(finishedRows.load());
            lock.lock();
            if (!goOn) {
                stopped = true;
                // Workers look at this flag only between rows, so each finishes the row it is on.
                // The loop goes on waiting for them but asks for no more progress.
                stop.store(true);
            }
        }
    }
    // Needed even though running is 0: the threads use locals of this function, and joining makes
    // their rows and flags visible to the caller.
    for (std::thread& t : workers)
        t.join();
    return !stopped;
}

} // namespace

// Right and bottom are exclusive in the sampling loops. Adding one half before truncation rounds
// non-negative edges to the nearest pixel.
Rect MattingWindow(CPointF n)
{
    const float r = kMattingSampleRadius;
    return Rect{truncToInt(n.x - r + 0.5f), truncToInt(n.y - r + 0.5f), truncToInt(n.x + r + 0.5f),
                truncToInt(n.y + r + 0.5f)};
}

MattingColor SampleColour(const uint32_t* pixels, const uint8_t* labels, MattingLabels which, int width,
                          const Rect& window, CPointF centre, float radius2)
{
    return which == MattingLabels::Set ? sampleLabelled<true>(pixels, labels, width, window, centre, radius2)
                                       : sampleLabelled<false>(pixels, labels, width, window, centre, radius2);
}

// Dividing by the channel sum removes brightness: greys (50, 50, 50) and (200, 200, 200) both
// become thirds with a luma of one third. A sum near zero is left undivided. The luma is taken
// after the division, so it reflects the mix of channels and not how bright the pixel is.
MattingColor Chromaticity(MattingColor c, float& luma)
{
    const float s = c.r + c.g + c.b;
    if (s > kChromaMinSum) {
        c.r /= s;
        c.g /= s;
        c.b /= s;
    }
    luma = kLumaRed * c.r + kLumaGreen * c.g + kLumaBlue * c.b;
    return c;
}

MattingChroma ChromaOf(MattingColor c)
{
    MattingChroma out;
    out.c = Chromaticity(c, out.luma);
    return out;
}

int BandOpacity(const MattingChroma& pixel, const MattingChroma& background, const MattingChroma& foreground)
{
    const MattingColor& c = pixel.c;
    const MattingColor& b = background.c;
    const MattingColor& f = foreground.c;
    const float fr = f.r - b.r, fg = f.g - b.g, fb = f.b - b.b;
    const float spread2 = fr * fr + fg * fg + fb * fb;
    const float k = spread2 <= kMinColorSpread ? 1.0f : spread2;
    // Projects the pixel onto the line from background to foreground: 0 at the background, 1 at
    // the foreground. Without spread, k is 1, which avoids dividing by zero and leaves the
    // estimate near 0.
    const float ac = std::clamp(((c.r - b.r) * fr + (c.g - b.g) * fg + (c.b - b.b) * fb) / k, 0.0f, 1.0f);
    const float lf = foreground.luma;
    const float lb = background.luma;
    float a = ac;
    // Equal lumas say nothing about the pixel: the colour estimate alone.
    if (std::fabs(lf - lb) >= kEqualLumas) {
        const float al = std::clamp((pixel.luma - lb) / (lf - lb), 0.0f, 1.0f);
        // Lumas are not negative and differ here, so the larger one is above 0.
        const float ratio = std::min(lf, lb) / std::max(lf, lb);
        const float d = std::sqrt(spread2);
        float t = 0.0f;
        float o = 1.0f;
        // t weights the colour estimate and o the luma estimate; when this test fails, luma alone
        // decides. Similar lumas and a wide colour spread favour colour. A ratio of 0.5 with d =
        // 0.1 gives t = 8.375 and o = 24.125, about a quarter colour; 0.9 with d = 0.3 gives about
        // 218 against 4.
        if (std::fabs(d) > kMinConfidence && std::fabs(ratio) > kMinConfidence) {
            const float ratio3 = ratio * ratio * ratio;
            const float d3 = d * d * d;
            t = kRatioWeight * ratio3 + kSpreadWeight * d3;
            o = kRatioWeight / ratio3 + kSpreadLumaWeight / d3;
        }
        a = (o * al + t * ac) / (t + o);
    }
    if (a > 1.0f)
        return 255;
    if (a < 0.0f)
        return 0;
    // Truncated, not rounded: 0.5 gives 127, and only a full 1.0 gives 255.
    return static_cast<int>(a * 255.0f);
}

void PolygonCoverage(const IntPolygon& polygon, CMaskBuffer& mask)
{
    const int width = mask.m_width;
    const int height = mask.m_height;
    uint8_t* bytes = mask.Data();
    if (!bytes || width <= 0 || height <= 0)
        return;
    const int32_t x = mask.m_x;
    const int32_t y = mask.m_y;
    // The polygon is in block coordinates, as the plotting below takes it, so the mask's canvas
    // position is set to 0 during the fill and put back afterwards.
    mask.m_x = 0;
    mask.m_y = 0;
    PolygonList list;
    list.push_back(std::make_unique<CPolygonNode>(toFloat(polygon)));
    FillPolygonsIntoMask(list, mask);
    mask.m_x = x;
    mask.m_y = y;
    auto plot = [&](int px, int py) { bytes[size_t(py) * size_t(width) + size_t(px)] = 255; };
    const size_t n = polygon.size();
    // The outline's own pixels are set on top of the fill, so they count as covered. Edge 0 runs
    // from the last vertex to the first and closes the polygon.
    for (size_t i = 0; i < n; ++i) {
        const Point a = polygon[i == 0 ? n - 1 : i - 1];
        const Point b = polygon[i];
        walkLineClipped(a, b, width, height, plot);
        // The line walk leaves out its end point. Plotting it here also covers a polygon of a
        // single vertex, whose walk yields nothing.
        if (b.x >= 0 && b.y >= 0 && b.x < width && b.y < height)
            plot(b.x, b.y);
    }
}

// The shift divides by 256, so alpha 255 with opacity 255 becomes 65025 >> 8 = 254. Colour bits
// stay even where alpha drops to 0. The existing alpha is scaled, not replaced, so a second pass
// would lower it again.
void MultiplyAlphaByOpacity(uint32_t* pixels, const uint8_t* opacity, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t alpha = ((p >> 24) * opacity[i]) >> 8;
        pixels[i] = (p & 0x00FFFFFFu) | (alpha << 24);
    }
}

} // namespace qm

qm::MattingReport SolveMatting(const qm::IntPolygon& inner, const qm::IntPolygon& outer, CPixelBuffer& pixels,
                               const qm::MattingOptions& options)
{
    qm::MattingReport report;
    const int width = pixels.Width();
    const int height = pixels.Height();
    uint32_t* data = pixels.Data();
    if (!data || width <= 0 || height <= 0)
        return report;
    qm::MattingJob job(inner, outer, data, width, height, options.edgeGrid);
    // The range is the row count, matching the finished rows that both runners pass to Update.
    if (options.progress)
        options.progress->SetRange(height);
    std::vector<uint8_t> done(size_t(height), 0);
    const bool finished = options.threads > 1
                              ? qm::runRowsOnWorkers(job, height, options.threads, options.progress, done)
                              : qm::runRowsHere(job, height, options.progress, done, 0);
    report.stopped = !finished;
    // Alpha is written only now because the rows sample colours from this same buffer. After a
    // stop, finished rows are still applied and the others keep their alpha; workers can leave
    // gaps between them, hence a flag per row and not just a count.
    for (int y = 0; y < height; ++y) {
        if (!done[size_t(y)])
            continue;
        qm::MultiplyAlphaByOpacity(data + size_t(y) * size_t(width), job.Opacity(y), width);
        ++report.rowsDone;
    }
    return report;
}

// Composing the dabs of a stroke from the prepared stamp.

#include "render/brushes/brush_dab.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_ops.h"
#include "platform/classic_rand.h"
#include "render/brushes/bristle_set.h"
#include "render/brushes/image_transform.h"
#include "render/brushes/paint_brush.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kMinTurnWidth = 4.0f;
constexpr float kMinDirectionWidth = 2.0f;
constexpr float kPercentRange = 100.0f;
constexpr float kPercent = 0.01f;
constexpr float kMinCrayonDistance = 0.0001f;
constexpr int kRandRange = qm::ClassicRand::kMax + 1;

} // namespace

namespace qm {

const uint8_t kCrumbPatterns[kCrumbPatternCount] = {
    kCrumbLeft,
    kCrumbRight,
    kCrumbUp,
    kCrumbDown,
    kCrumbLeft | kCrumbRight,
    kCrumbLeft | kCrumbUp,
    kCrumbLeft | kCrumbDown,
    kCrumbRight | kCrumbUp,
    kCrumbRight | kCrumbDown,
    kCrumbUp | kCrumbDown,
    kCrumbLeft | kCrumbRight | kCrumbUp,
    kCrumbLeft | kCrumbRight | kCrumbDown,
    kCrumbLeft | kCrumbUp | kCrumbDown,
    kCrumbRight | kCrumbUp | kCrumbDown,
    kCrumbLeft | kCrumbRight | kCrumbUp | kCrumbDown,
};

int pickPixel(ClassicRand& rand, int n)
{
    // n must be positive, since it is the divisor.
    if (n <= kRandRange)
        return rand.next() % n;
    // The high part is drawn in its own statement because C++ leaves the order of two calls within
    // one sum open. Draws of 1 and 5 give 32773; the largest value, 2^30 - 1, still fits an int.
    const int high = rand.next();
    return (high * kRandRange + rand.next()) % n;
}

void buildCrayonTable(int w, int h, std::vector<uint16_t>& table)
{
    table.assign(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * 2, 0);
    if (w <= 0 || h <= 0)
        return;
    const float a = static_cast<float>(w) * 0.5f;
    const float c = static_cast<float>(h) * 0.5f;
    // Half the diagonal of a square dab, so there d runs from 0 at the centre to 1 in the corner.
    const float reach = a * std::sqrt(2.0f);
    uint16_t* out = table.data();
    for (int i = 0; i < h; ++i) {
        const float di = static_cast<float>(i) - c;
        for (int j = 0; j < w; ++j) {
            const float dj = static_cast<float>(j) - a;
            float d = std::sqrt(di * di + dj * dj) / reach;
            if (d < kMinCrayonDistance)
                d = 1.0f;
            // In a 40 x 40 dab the pixel at column 30, row 20 is 10 from the centre, d is about
            // 0.354, and it maps to column 23. In a dab taller than wide d can pass 1 and push
            // outwards, so the clamp keeps the pair inside the dab.
            const int col = std::clamp(static_cast<int>(a + d * dj), 0, w - 1);
            const int row = std::clamp(static_cast<int>(c + di * d), 0, h - 1);
            *out++ = static_cast<uint16_t>(col);
            *out++ = static_cast<uint16_t>(row);
        }
    }
}

void scatterChalk(ClassicRand& rand, const uint32_t* src, uint32_t* dst, int n, float density)
{
    if (n <= 0)
        return;
    std::memset(dst, 0, static_cast<size_t>(n) * sizeof(uint32_t));
    // Picks may hit the same pixel twice, so density 1 still leaves gaps: 1000 picks among 1000
    // pixels miss about 37% of them.
    const int picks = static_cast<int>(static_cast<float>(n) * density);
    for (int i = 0; i < picks; ++i) {
        const int k = pickPixel(rand, n);
        const float u = rand.nextUnit();
        const uint32_t s = src[k];
        // Reads the source and not dst, so a repeated pick replaces the earlier alpha instead of
        // building it up.
        dst[k] = qm::withAlpha(s, static_cast<uint32_t>(u * static_cast<float>(s >> 24)));
    }
}

void scatterCrumbs(ClassicRand& rand, const uint32_t* src, uint32_t* dst, int w, int h, float density,
                   const uint16_t* crayon)
{
    if (w <= 0 || h <= 0)
        return;
    const int n = w * h;
    std::memset(dst, 0, static_cast<size_t>(n) * sizeof(uint32_t));
    const int picks = static_cast<int>(density * kCrumbRate * static_cast<float>(n));
    // Halves the source alpha (200 becomes 100) and overwrites, so a later crumb can dim a
    // neighbour that an earlier pick had set to full.
    const auto half = [&](int k) { dst[k] = qm::withAlpha(src[k], (src[k] >> 24) >> 1); };
    for (int i = 0; i < picks; ++i) {
        int k = pickPixel(rand, n);
        if (crayon)
            k = w * crayon[2 * k + 1] + crayon[2 * k];
        dst[k] = src[k];
        // Drawn before the border test, so border picks use up as many random numbers as inner
        // ones.
        const uint8_t pattern = kCrumbPatterns[rand.next() % kCrumbPatternCount];
        const int col = k % w;
        const int row = k / w;
        // On the border a step of 1 or w would wrap into another row or leave the buffer. Dabs
        // under 3 pixels in either direction therefore never spread.
        if (col < 1 || col > w - 2 || row < 1 || row > h - 2)
            continue;
        if (pattern & kCrumbLeft)
            half(k - 1);
        if (pattern & kCrumbRight)
            half(k + 1);
        if (pattern & kCrumbUp)
            half(k - w);
        if (pattern & kCrumbDown)
            half(k + w);
        dst[k] = src[k];
    }
}

void modulateTone(uint32_t* pixels, int w, int h, const uint8_t* tone, int tw, int th, int offsetX, int offsetY)
{
    if (tw <= 0 || th <= 0)
        return;
    // A negative offset would give a negative remainder and read before the row; ComposeStamp
    // clamps its offsets to 0 for this.
    const int startCol = offsetX % tw;
    for (int i = 0; i < h; ++i) {
        // Adding remainders instead of the full offset keeps the sum small for far canvas
        // positions. With th = 64, offsetY = 130 and i = 63 the row is (63 + 2) mod 64 = 1.
        const uint8_t* toneRow = tone + static_cast<size_t>((i % th + offsetY % th) % th) * tw;
        uint32_t* row = pixels + static_cast<size_t>(i) * w;
        int t = startCol;
        for (int j = 0; j < w; ++j) {
            // The shift divides by 256, so even tone 255 turns alpha 255 into 254.
            row[j] = qm::withAlpha(row[j], (toneRow[t] * (row[j] >> 24)) >> 8);
            if (++t == tw)
                t = 0;
        }
    }
}

void modulateRelief(uint32_t* pixels, int w, int h, const uint8_t* relief, int tw, int th, int offsetX, int offsetY)
{
    if (tw <= 0 || th <= 0)
        return;
    const int startCol = offsetX % tw;
    for (int i = 0; i < h; ++i) {
        const uint8_t* reliefRow = relief + static_cast<size_t>((i % th + offsetY % th) % th) * tw;
        uint32_t* row = pixels + static_cast<size_t>(i) * w;
        int t = startCol;
        for (int j = 0; j < w; ++j) {
            const uint32_t f = reliefRow[t];
            const uint32_t p = row[j];
            // A channel of 100 becomes 138 under relief 192 and 75 under relief 64.
            row[j] = (p & 0xff000000u) | reliefChannel((p >> 16) & 0xff, f) << 16 |
                     reliefChannel((p >> 8) & 0xff, f) << 8 | reliefChannel(p & 0xff, f);
            if (++t == tw)
                t = 0;
        }
    }
}

} // namespace qm

namespace {

// Density as the dab kernels use it: 0 means no grain at all.
float dabDensity(float density)
{
    // A NaN would pass through std::clamp unchanged, hence the separate test.
    return std::isfinite(density) ? std::clamp(density, 0.0f, qm::kMaxBrushDensity) : qm::kMaxBrushDensity;
}

bool hasPixels(const CMaskBuffer* mask)
{
    return mask && mask->Data() && mask->m_width > 0 && mask->m_height > 0;
}

} // namespace

// Makes one dab in three steps: the style's grain from stampImage into dabImage, the optional turn
// and pressure scaling into pressureImage, then tone and relief on whichever image came last. The
// stamp is only read, so every dab starts from the same pixels. PrepareStamp has to run first;
// without a stamp the method returns 1 and changes nothing.
int CPaintBrush::ComposeStamp(int offsetX, int offsetY, float direction, float pressure)
{
    const CPixelBuffer* stamp = m_cache.stampImage.get();
    if (!stamp || !stamp->Data() || stamp->PixelCount() == 0)
        return 1;
    const int w = stamp->Width();
    const int h = stamp->Height();
    const int n = w * h;
    if (!m_cache.dabImage || !m_cache.dabImage->Data() || m_cache.dabImage->Width() != w ||
        m_cache.dabImage->Height() != h)
        m_cache.dabImage = std::make_unique<CPixelBuffer>(stamp->m_rect);
    CPixelBuffer& dab = *m_cache.dabImage;
    qm::ClassicRand& rand = qm::processRand();

    switch (m_style) {
    case kBrushStyleChalk:
        qm::scatterChalk(rand, stamp->Data(), dab.Data(), n, dabDensity(m_density));
        break;
    case kBrushStyleCharCoal:
        qm::scatterCrumbs(rand, stamp->Data(), dab.Data(), w, h, dabDensity(m_density), nullptr);
        break;
    case kBrushStyleCrayon:
        if (m_cache.crayonTable.size() != static_cast<size_t>(n) * 2)
            qm::buildCrayonTable(w, h, m_cache.crayonTable);
        qm::scatterCrumbs(rand, stamp->Data(), dab.Data(), w, h, dabDensity(m_density), m_cache.crayonTable.data());
        break;
    case kBrushStyleOilPaint:
        if (!m_cache.bristles)
            m_cache.bristles = std::make_unique<CBristleSet>();
        // Set before rendering, because RenderBristles spawns from this density. The set itself
        // stays in the cache so that its bristles live on into the next dab.
        m_cache.bristles->m_density = dabDensity(m_density);
        m_cache.bristles->RenderBristles(*stamp, dab, GetScatterBuffer(), m_cache.scatterCells.size());
        break;
    default:
        std::copy_n(stamp->Data(), n, dab.Data());
        break;
    }

    CPixelBuffer* result = &dab;
    // GetStampImage makes the same test with the same width of 4 to choose the image it returns.
    // Change both together, or it hands out the one not written here.
    if ((m_trackDirection || m_pressureActive) && m_size >= kMinTurnWidth) {
        if (!m_cache.pressureImage)
            m_cache.pressureImage = std::make_unique<CPixelBuffer>();
        CPixelBuffer& turned = *m_cache.pressureImage;
        if (m_pressureActive) {
            // No reading (NaN) counts as full pressure.
            const float p = (std::isfinite(pressure) ? std::clamp(pressure, 0.0f, 1.0f) : 1.0f) * kPercentRange;
            // The curves work in percent on both sides: pressure 0.5 looks up 50, and a result of
            // 80 becomes 0.8. Lookup relies on the tables PrepareStamp rebuilt.
            const float alphaFactor = m_alphaCurve.Lookup(p) * kPercent;
            const float scale = m_sizeCurve.Lookup(p) * kPercent;
            TransformImage(dab, turned, m_trackDirection ? direction : 0.0f, alphaFactor, scale);
        } else if (m_size > kMinDirectionWidth && direction != 0.0f) {
            TransformImage(dab, turned, direction, 1.0f, 1.0f);
        } else {
            // Nothing to turn, yet the copy is needed because GetStampImage returns this image for
            // such brushes.
            turned = dab;
        }
        result = &turned;
    }

    const int rw = result->Width();
    const int rh = result->Height();
    if (!result->Data() || rw <= 0 || rh <= 0)
        return 1;
    const int ox = std::max(offsetX, 0);
    const int oy = std::max(offsetY, 0);
    // Applied after the turn, so the grain stays fixed to the canvas while the tip rotates over
    // it.
    if (const CMaskBuffer* tone = m_cache.toneMask.get(); hasPixels(tone))
        qm::modulateTone(result->Data(), rw, rh, tone->Data(), tone->m_width, tone->m_height, ox, oy);
    if (const CMaskBuffer* relief = m_cache.reliefMask.get(); hasPixels(relief))
        qm::modulateRelief(result->Data(), rw, rh, relief->Data(), relief->m_width, relief->m_height, ox, oy);
    return 1;
}

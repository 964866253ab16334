#include "tools/erase_stroke.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "render/brushes/paint_brush.h"
#include "tools/area_strokes.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kFull = 255;
// The changed rectangle reaches half the brush size and this much beyond.
constexpr float kSegmentMargin = 2.0f;

uint32_t div255(uint32_t v)
{
    return (v + 127) / kFull;
}

// The keep factor of one pixel: the tip's value where the selection is
// whole, blended toward "keep" by how little the pixel is selected.
uint32_t keepFactor(uint32_t m, uint32_t k)
{
    return m == kFull ? k : (kFull - m) + div255(k * m);
}

float distance(qm::Point a, qm::Point b)
{
    return std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y));
}

} // namespace

bool EraseDab(const CMaskBuffer& tip, qm::Point p, uint32_t* pixels, const uint8_t* mask, int width, int height)
{
    const int tw = tip.m_width;
    const int th = tip.m_height;
    if (tw <= 0 || th <= 0 || !tip.Data())
        return false;
    // The tip is centred on p: an odd size has its extra pixel right and below.
    const qm::Rect dab{p.x - tw / 2, p.y - th / 2, p.x - tw / 2 + tw, p.y - th / 2 + th};
    const qm::Rect r = qm::intersectRect(dab, qm::Rect{0, 0, width, height});
    bool changed = false;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
        const uint8_t* tipRow = tip.Data() + static_cast<size_t>(y - dab.top) * tw - dab.left;
        const uint8_t* maskRow = mask ? mask + static_cast<size_t>(y) * width : nullptr;
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t m = maskRow ? maskRow[x] : kFull;
            if (m == 0)
                continue;
            const uint32_t f = keepFactor(m, tipRow[x]);
            if (f == kFull)
                continue;
            const uint32_t px = row[x];
            const uint32_t alpha = px >> 24;
            const uint32_t kept = div255(f * alpha);
            if (kept == alpha)
                continue;
            changed = true;
            // Nothing left to see: no colour is kept either.
            row[x] = kept == 0 ? 0u : (px & 0x00FFFFFFu) | kept << 24;
        }
    }
    return changed;
}

bool EraseStroke(CPixelBuffer& pixels, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end,
                 int first, qm::PressurePair pressure)
{
    std::vector<qm::Point> points;
    if (first)
        points.push_back(start);
    qm::lineDdaPoints(start, end, points);
    const float length = distance(start, end);
    bool changed = false;
    float scaledFor = -1.0f;
    for (const qm::Point& at : points) {
        // A click (start on end) is all at the start's pressure.
        const float t = length > 0.0f ? distance(at, start) / length : 0.0f;
        const float p = (1.0f - t) * pressure.start + t * pressure.end;
        // Scaling the tip is the costly part: only for a new pressure.
        if (p != scaledFor) {
            brush.ScaleEraseTip(p);
            scaledFor = p;
        }
        if (const CMaskBuffer* tip = brush.GetEraseTip())
            changed |= EraseDab(*tip, at, pixels.Data(), mask, pixels.Width(), pixels.Height());
    }
    return changed;
}

qm::Rect EraseSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                      qm::PressurePair pressure)
{
    if (!brush.Cache().toneMask || !brush.Cache().reliefMask)
        brush.BuildEraseTips();
    const int margin = static_cast<int>(static_cast<float>(brush.TipPixels()) * 0.5f + kSegmentMargin);
    return qm::PaintPainterSegment(painter, start, end, qm::Point{margin, margin},
                                   [&](CPixelBuffer& px, const uint8_t* mask, qm::Point s, qm::Point e) {
                                       return EraseStroke(px, mask, brush, s, e, first, pressure);
                                   });
}

/*
 * Paints blur, smudge, light, clone and saturation strokes into the pixels of a paint object. A
 * segment function hands its walk to PaintPainterSegment, which maps the line into buffer
 * coordinates, lets the captures record the rectangle before and after, and marks the texture
 * dirty. Inside the walk a stroke function steps along the line and calls its dab function at each
 * spacing step, which changes only pixels that both selection mask and brush tip open. The caller
 * must pass the same pending points, and for smudging the same cells, to all segments of one
 * stroke, as they carry its state from one segment to the next.
 */
#include "tools/area_strokes.h"

#include "geometry/color_convert.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_ops.h"
#include "render/brushes/paint_brush.h"
#include "render/stamping/brush_stamping.h"
#include "scene/objects/object_host.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"

#include <algorithm>

namespace {

// Both the divisor for mask and tip values and the mark of a fully open pixel. Code below tests
// for it to skip the weighting.
constexpr int kFull = 255;
// The pixel itself weighs 3 more than its width share in a blur dab; the
// four neighbours weigh 1 each.
constexpr int kBlurSelfBase = 3;
constexpr int kBlurNeighbours = 4;
// A daub degree of exactly one half averages (rounding up) instead of
// blending, as stored strokes were made.
constexpr float kDaubHalf = 0.5f;
// Saturation moves by half the tool's degree.
constexpr float kSaturationStep = 0.5f;
// The changed rectangle reaches this much beyond half the tip.
constexpr int kSegmentMargin = 2;

// The dab's rectangle inside the destination; false when they miss.
bool clipToBuffer(const qm::Rect& dab, int width, int height, qm::Rect& out)
{
    // Loops over the result need no bounds checks of their own.
    out = qm::intersectRect(dab, qm::Rect{0, 0, width, height});
    return !out.isEmpty();
}

// The same less the outer ring, so every pixel left has four neighbours
// inside the buffer.
bool clipInsideRing(const qm::Rect& dab, int width, int height, qm::Rect& out)
{
    if (!clipToBuffer(dab, width, height, out))
        return false;
    // The ring is taken off the clipped dab, not off the buffer, so a dab well inside loses its
    // border as well: 5 by 5 leaves 3 by 3, and a width or height of 2 or less leaves nothing.
    out = qm::inflateRect(out, -1, -1);
    return out.right > out.left && out.bottom > out.top;
}

// Calls fn(pixel, x, y, m, t) for each pixel of r (inside the dab) that
// both the mask (m) and the tip (t) open; true when there was one.
template <class Fn>
bool forEachOpenPixel(const qm::Rect& r, const qm::Rect& dab, const uint8_t* tip, uint32_t* dest, const uint8_t* mask,
                      int width, Fn&& fn)
{
    const int tipWidth = dab.width();
    bool reached = false;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = dest + static_cast<size_t>(y) * width;
        // Shifted back by dab.left so that the buffer's x indexes it directly: with dab.left 10, x
        // 12 reads the third byte of the tip row. This holds only while r lies inside dab.
        const uint8_t* tipRow = tip + static_cast<size_t>(y - dab.top) * tipWidth - dab.left;
        // The mask is read with the buffer's width as its row length, so it must have the same
        // size as the buffer. No mask means everything is open.
        const uint8_t* maskRow = mask ? mask + static_cast<size_t>(y) * width : nullptr;
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t m = maskRow ? maskRow[x] : kFull;
            const uint32_t t = tipRow[x];
            if (m == 0 || t == 0)
                continue;
            // Counts the pixel as open even if fn then leaves it as it was, as the saturation dab
            // does with greys.
            reached = true;
            fn(row[x], x, y, m, t);
        }
    }
    return reached;
}

uint32_t channel(uint32_t p, int shift)
{
    return (p >> shift) & 0xFF;
}

// The blur of one pixel: four channels (blue, green, red, alpha).
uint32_t blurPixel(uint32_t self, uint32_t left, uint32_t right, uint32_t up, uint32_t down, uint32_t weight)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // With self 100, four neighbours of 20 and weight 4 the channel becomes (400 + 80) / 8 =
        // 60. The division rounds down.
        const uint32_t sum = weight * channel(self, shift) + channel(left, shift) + channel(right, shift) +
                             channel(up, shift) + channel(down, shift);
        out |= (sum / (weight + kBlurNeighbours)) << shift;
    }
    return out;
}

// before and after mixed by the mask value m (0..255), per channel.
uint32_t mixByMask(uint32_t before, uint32_t after, uint32_t m)
{
    uint32_t out = 0;
    // For before 100, after 200 and m 51 this gives (204 * 100 + 51 * 200) / 255 = 120.
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((kFull - m) * channel(before, shift) + m * channel(after, shift)) / kFull) << shift;
    return out;
}

uint32_t lerp(uint32_t a, uint32_t b, float t)
{
    uint32_t out = a;
    LerpColor(a, b, out, t);
    return out;
}

int lightChannel(int c, int tone, int m, int bright)
{
    // A fully open mask takes the tone straight from the table, whichever the direction.
    if (m == kFull)
        return tone & 0xFF;
    // From 100 towards tone 150 with m 51 the step is 50 * 51 / 255 = 10, giving 110.
    if (bright)
        return (c + ((tone - c) * m) / kFull) & 0xFF;
    // Darkening subtracts the weighted distance: from 100 towards tone 50 with m 51 it takes off
    // 10 and gives 90. A step that is not smaller than c ends at 0 instead of wrapping round.
    const int x = (m * (c - tone)) / kFull;
    return (x & 0xFF) < c ? (c - x) & 0xFF : 0;
}

int spacingSteps(CPaintBrush& brush)
{
    // Fractions are cut off, so 3.7 steps by 3, and anything under 1 steps by 1 so that the walk
    // still advances.
    return std::max(qm::truncToInt(brush.GetSpacingPixels(1.0f)), 1);
}

const CMaskBuffer& tipOf(CPaintBrush& brush)
{
    // Built on first use. The brush keeps the mask, so the reference is good only as long as the
    // brush holds on to it.
    if (!brush.GetTipMask())
        brush.BuildTipMask();
    return *brush.GetTipMask();
}

// Walks one segment with the dab rule at each point; true when a dab
// reached an open pixel.
template <class Dab>
bool walkWithTip(CPaintBrush& brush, qm::Point start, qm::Point end, int first, std::vector<qm::Point>& pending,
                 Dab&& dab)
{
    const CMaskBuffer& tip = tipOf(brush);
    const int tw = tip.m_width;
    const int th = tip.m_height;
    bool reached = false;
    qm::walkAreaStroke(start, end, first, pending, spacingSteps(brush), [&](qm::Point at, bool firstDab) {
        // The |= runs the dab each time; a short-circuiting || would stop painting after the first
        // dab that reached a pixel.
        reached |= dab(tip.Data(), qm::dabRectAt(at.x, at.y, tw, th), firstDab);
    });
    return reached;
}

} // namespace

namespace qm {

void SmudgeCells::Allocate(size_t count)
{
    // Clearing the picked marks makes each cell take up a fresh colour at its next dab. Both
    // arrays must keep the same length, as one index serves both.
    colors.assign(count, 0);
    picked.assign(count, 0);
}

Rect dabRectAt(int x, int y, int tipWidth, int tipHeight)
{
    // Division by -2 rounds towards zero. At x 10 a tip 5 wide covers 8 to 12, centred on the
    // point; one 4 wide covers 8 to 11, with the extra pixel on the left.
    const int left = x + tipWidth / -2;
    const int top = y + tipHeight / -2;
    return Rect{left, top, left + tipWidth, top + tipHeight};
}

void walkAreaStroke(Point start, Point end, int first, std::vector<Point>& pending, int spacing,
                    const std::function<void(Point at, bool firstDab)>& dab)
{
    // Points left from the previous segment come first, so the spacing runs on across the join.
    // They are used even when first is set, so a new stroke has to start with an empty pending.
    std::vector<Point> points(pending.begin(), pending.end());
    lineDdaPoints(start, end, points);
    if (first)
        dab(start, true);
    spacing = std::max(spacing, 1);
    const size_t size = points.size();
    // With spacing 4 and 10 points the dabs fall on indexes 4 and 8. The loop leaves d at 12,
    // stepping back gives 8, and points 8 and 9 are kept. The next segment then places its first
    // dab four points after the last one. Index 0 gets no dab in the loop, because it is where the
    // previous dab was or where the stroke began.
    size_t d = static_cast<size_t>(spacing);
    while (d < size) {
        dab(points[d], false);
        d += static_cast<size_t>(spacing);
    }
    d -= static_cast<size_t>(spacing);
    // If the segment was too short for a dab, d is back at 0 and all points are kept, so slow,
    // short moves add up to a full step.
    pending.assign(points.begin() + static_cast<std::ptrdiff_t>(std::min(d, size)), points.end());
}

Rect PaintPainterSegment(CPainterObject& painter, Point start, Point end, Point margin, const SegmentWalk& walk)
{
    CPixelBuffer& pixels = painter.GetPixels();
    // Without pixels the walk is not run, so nothing is recorded and pending stays unchanged.
    if (pixels.PixelCount() == 0)
        return Rect{};
    const Rect placed = pixels.m_rect;
    const Point a = painter.m_transform.MapPoint(start, 1);
    const Point b = painter.m_transform.MapPoint(end, 1);
    // Mapped points are in object space, where the buffer's corner lies at placed.left and
    // placed.top. Subtracting these gives buffer coordinates: x 30 with left 10 is column 20.
    const Point s{a.x - placed.left, a.y - placed.top};
    const Point e{b.x - placed.left, b.y - placed.top};
    // From (10, 10) to (20, 12) with a margin of 6 this is 4, 4, 26, 18. It is not clipped to the
    // buffer, and callers get it back unclipped.
    const Rect changed = inflateRect(
        Rect{std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y)}, margin.x, margin.y);
    // Must come before the walk, while the old pixels are still there; the after capture must
    // follow it.
    if (PixelCapture* before = painter.GetBeforeCapture())
        before->RecordRect(changed);
    CMaskBuffer* mask = painter.GetSelectionMask();
    const bool reached = walk(pixels, mask ? mask->Data() : nullptr, s, e);
    if (PixelCapture* after = painter.GetAfterCapture())
        after->RecordRect(changed);
    painter.SetTextureDirty(1);
    const Rect whole{0, 0, pixels.Width(), pixels.Height()};
    // United with the rectangle already marked, so that earlier changes still waiting are not
    // lost, then clipped, since the margin can reach past the buffer.
    painter.SetTextureDirtyRect(intersectRect(unionRect(painter.GetTextureDirtyRect(), changed), whole));
    // Closing the program must ask before it drops the change.
    if (reached && painter.GetHost())
        painter.GetHost()->SetModified(1);
    return changed;
}

} // namespace qm

uint32_t AverageColor(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = channel(a, shift);
        const uint32_t y = channel(b, shift);
        // The added bit is 1 when the sum is odd, so 3 and 4 give 4, while 3 and 5 give exactly 4.
        out |= ((x + y + ((x ^ y) & 1)) / 2) << shift;
    }
    return out;
}

bool BlurDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
             const uint32_t* source)
{
    qm::Rect r;
    if (!clipInsideRing(dab, width, height, r))
        return false;
    // The width left after clipping, not the tip's, so the weight below is smaller for a dab cut
    // off by the buffer's side.
    const uint32_t n = static_cast<uint32_t>(r.width());
    return forEachOpenPixel(r, dab, tip, dest, mask, width, [&](uint32_t& px, int x, int y, uint32_t m, uint32_t t) {
        // Left and right as this dab left them, above and below as the drag
        // found them.
        const uint32_t before = px;
        // With n 10, a full tip gives weight 13 and a tip value of 51 gives 5. The pixel counts
        // for less where the tip is faint, so soft edges blur more strongly, not less.
        const uint32_t weight = (n * t) / kFull + kBlurSelfBase;
        const uint32_t blurred = blurPixel(before, (&px)[-1], (&px)[1], source[static_cast<size_t>(y - 1) * width + x],
                                           source[static_cast<size_t>(y + 1) * width + x], weight);
        px = m == kFull ? blurred : mixByMask(before, blurred, m);
    });
}

bool SmudgeDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
               qm::SmudgeCells& cells, int reset, float degree)
{
    qm::Rect r;
    if (!clipToBuffer(dab, width, height, r))
        return false;
    const int tipWidth = dab.width();
    const size_t cellCount = static_cast<size_t>(tipWidth) * static_cast<size_t>(dab.height());
    // Growing the cells also drops every carried colour, and the dab then picks up anew.
    if (cells.colors.size() < cellCount)
        cells.Allocate(cellCount);
    bool reached = false;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = dest + static_cast<size_t>(y) * width;
        for (int x = r.left; x < r.right; ++x) {
            // The cell is the place within the dab, not within the buffer, which is what moves
            // colour along with the tip. With tipWidth 5, the third pixel of the second row is
            // cell 7.
            const size_t cell = static_cast<size_t>(y - dab.top) * tipWidth + (x - dab.left);
            const uint32_t m = mask ? mask[static_cast<size_t>(y) * width + x] : kFull;
            const uint32_t t = tip[cell];
            const uint32_t before = row[x];
            // The pick-up happens under protected pixels too.
            uint32_t& carried = cells.colors[cell];
            // Besides the first dab this covers cells that have been outside the buffer until now:
            // they have nothing to carry, so they take the pixel as it is.
            if (reset || !cells.picked[cell]) {
                carried = before;
                cells.picked[cell] = 1;
            } else if (degree == kDaubHalf) {
                carried = AverageColor(carried, before);
            } else {
                // The higher the degree, the smaller the factor for the pixel beneath: 0.75 passes
                // 0.25. The carried colour mixes with the pixel as it was before this dab wrote to
                // it.
                carried = lerp(carried, before, 1.0f - degree);
            }
            if (m == 0 || t == 0)
                continue;
            reached = true;
            // The tip weakens the colour first and the mask then weakens that result, so a pixel
            // half open in both takes about a quarter of the change.
            uint32_t laid = t == kFull ? carried : lerp(before, carried, static_cast<float>(t) / kFull);
            if (m != kFull)
                laid = lerp(before, laid, static_cast<float>(m) / kFull);
            row[x] = laid;
        }
    }
    return reached;
}

bool LightDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
              const int* toneTable, int bright)
{
    qm::Rect r;
    if (!clipToBuffer(dab, width, height, r))
        return false;
    // The tip only says where: it is no weight.
    return forEachOpenPixel(r, dab, tip, dest, mask, width, [&](uint32_t& px, int, int, uint32_t m, uint32_t) {
        // Alpha is kept; only the three colour channels go through the table.
        uint32_t p = px & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            // The channel value is the index, so the table needs 256 entries.
            const int c = static_cast<int>(channel(px, shift));
            p |= static_cast<uint32_t>(lightChannel(c, toneTable[c], static_cast<int>(m), bright)) << shift;
        }
        px = p;
    });
}

bool CloneDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
              const CPixelBuffer& texture)
{
    qm::Rect r;
    const int tw = texture.Width();
    const int th = texture.Height();
    // An empty texture is turned away here, because the tiling below takes remainders by its width
    // and height.
    if (tw <= 0 || th <= 0 || !clipInsideRing(dab, width, height, r))
        return false;
    return forEachOpenPixel(r, dab, tip, dest, mask, width, [&](uint32_t& px, int x, int y, uint32_t m, uint32_t t) {
        // The texture tiles the buffer from its origin.
        const uint32_t texel = texture.Data()[static_cast<size_t>(y % th) * tw + x % tw];
        uint32_t a = qm::alphaOf(texel);
        // The shift divides by 256, so even 255 would take a little off (255 * 255 >> 8 is 254).
        // Full values skip the step to keep the texel's alpha whole.
        if (t != kFull)
            a = (t * a) >> 8;
        if (m != kFull)
            a = (m * a) >> 8;
        px = BlendPixelOver(px, qm::withAlpha(texel, a));
    });
}

bool SaturationDab(const uint8_t* tip, uint32_t* dest, const uint8_t* mask, int width, int height, const qm::Rect& dab,
                   float g, int increase)
{
    qm::Rect r;
    if (!clipToBuffer(dab, width, height, r))
        return false;
    // A g of 0.4 moves saturation by 0.2, up or down.
    const float step = increase ? g * kSaturationStep : -g * kSaturationStep;
    return forEachOpenPixel(r, dab, tip, dest, mask, width, [&](uint32_t& px, int, int, uint32_t m, uint32_t t) {
        // When both are partial, the product is cut down: 128 and 128 give 64, but 10 and 10 give
        // 0, and such a pixel stays as it is.
        const uint32_t u = t == kFull ? m : (m == kFull ? t : (m * t) >> 8);
        if (u == 0)
            return;
        const uint32_t p = px;
        float h = 0.0f, s = 0.0f, v = 0.0f;
        RgbToHsv(static_cast<float>(channel(p, 16)) / kFull, static_cast<float>(channel(p, 8)) / kFull,
                 static_cast<float>(channel(p, 0)) / kFull, h, s, v);
        // A grey has no hue to strengthen: raised, it would turn red (the hue
        // a grey reports).
        if (s == 0.0f)
            return;
        // The limit is applied before the weighting. From 0.9 with step 0.2 the target is 1.0, and
        // with u 51 a fifth of that way gives 0.92.
        float s2 = std::clamp(s + step, 0.0f, 1.0f);
        if (u != kFull)
            s2 = s + (s2 - s) * static_cast<float>(u) / kFull;
        float rf = 0.0f, gf = 0.0f, bf = 0.0f;
        HsvToRgb(h, s2, v, rf, gf, bf);
        const auto byte = [](float c) { return static_cast<uint32_t>(qm::truncToInt(c * kFull)) & 0xFF; };
        px = (p & 0xFF000000u) | byte(rf) << 16 | byte(gf) << 8 | byte(bf);
    });
}

bool BlurStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                std::vector<qm::Point>& pending, const qm::BlurInputs& inputs)
{
    const int w = dest.Width();
    const int h = dest.Height();
    // Fresh cells at the start of a stroke keep colours of the last one out and fit the current
    // tip's size.
    if (first && inputs.cells) {
        const CMaskBuffer& tip = tipOf(brush);
        inputs.cells->Allocate(static_cast<size_t>(tip.m_width) * static_cast<size_t>(tip.m_height));
    }
    // Without cells there is nowhere to carry colour, so the stroke falls back to the plain blur.
    const bool daub = inputs.daub && inputs.cells;
    // Plain blur without a copy of the drag's start reads the pixels as they are.
    const uint32_t* source = inputs.source && inputs.source->Width() == w && inputs.source->Height() == h
                                 ? inputs.source->Data()
                                 : dest.Data();
    return walkWithTip(brush, start, end, first, pending, [&](const uint8_t* tip, const qm::Rect& dab, bool firstDab) {
        // Only the dab at the very start of a stroke resets the cells; the others, in later
        // segments too, go on with what is carried.
        if (daub)
            return SmudgeDab(tip, dest.Data(), mask, w, h, dab, *inputs.cells, firstDab ? 1 : 0, inputs.degree);
        return BlurDab(tip, dest.Data(), mask, w, h, dab, source);
    });
}

bool LightStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                 std::vector<qm::Point>& pending, const int* toneTable, int bright)
{
    // Each dab reads what the earlier ones wrote, so where dabs overlap the table is applied again
    // and a closer spacing gives a stronger effect.
    return walkWithTip(brush, start, end, first, pending, [&](const uint8_t* tip, const qm::Rect& dab, bool) {
        return LightDab(tip, dest.Data(), mask, dest.Width(), dest.Height(), dab, toneTable, bright);
    });
}

bool CloneStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                 std::vector<qm::Point>& pending, const CPixelBuffer& texture)
{
    // Where dabs overlap, a translucent texel is blended in again and covers more with each pass.
    return walkWithTip(brush, start, end, first, pending, [&](const uint8_t* tip, const qm::Rect& dab, bool) {
        return CloneDab(tip, dest.Data(), mask, dest.Width(), dest.Height(), dab, texture);
    });
}

bool SaturationStroke(CPixelBuffer& dest, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end,
                      int first, std::vector<qm::Point>& pending, float g, int increase)
{
    // Overlapping dabs each move saturation one step further, up to the limits. A pixel lowered to
    // 0 is a grey, and a later raising stroke leaves it alone.
    return walkWithTip(brush, start, end, first, pending, [&](const uint8_t* tip, const qm::Rect& dab, bool) {
        return SaturationDab(tip, dest.Data(), mask, dest.Width(), dest.Height(), dab, g, increase);
    });
}

namespace {

// The area segments reach half the tip and a margin beyond their line.
qm::Rect paintAreaSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end,
                          const qm::SegmentWalk& walk)
{
    const CMaskBuffer& tip = tipOf(brush);
    // For a tip 9 wide the margin is 4 + 2 = 6, enough for the 4 pixels a dab reaches to the left
    // and the 5 to its exclusive right edge.
    return qm::PaintPainterSegment(
        painter, start, end, qm::Point{tip.m_width / 2 + kSegmentMargin, tip.m_height / 2 + kSegmentMargin}, walk);
}

} // namespace

qm::Rect BlurSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                     std::vector<qm::Point>& pending, const qm::BlurInputs& inputs)
{
    // The walk can capture by reference because PaintPainterSegment calls it before returning. The
    // points s and e it receives are already in buffer coordinates, unlike start and end.
    return paintAreaSegment(painter, brush, start, end,
                            [&](CPixelBuffer& px, const uint8_t* mask, qm::Point s, qm::Point e) {
                                return BlurStroke(px, mask, brush, s, e, first, pending, inputs);
                            });
}

qm::Rect LightSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                      std::vector<qm::Point>& pending, const int* toneTable, int bright)
{
    return paintAreaSegment(painter, brush, start, end,
                            [&](CPixelBuffer& px, const uint8_t* mask, qm::Point s, qm::Point e) {
                                return LightStroke(px, mask, brush, s, e, first, pending, toneTable, bright);
                            });
}

qm::Rect CloneSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                      std::vector<qm::Point>& pending, const CPixelBuffer& texture)
{
    return paintAreaSegment(painter, brush, start, end,
                            [&](CPixelBuffer& px, const uint8_t* mask, qm::Point s, qm::Point e) {
                                return CloneStroke(px, mask, brush, s, e, first, pending, texture);
                            });
}

qm::Rect SaturationSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                           std::vector<qm::Point>& pending, float g, int increase)
{
    return paintAreaSegment(painter, brush, start, end,
                            [&](CPixelBuffer& px, const uint8_t* mask, qm::Point s, qm::Point e) {
                                return SaturationStroke(px, mask, brush, s, e, first, pending, g, increase);
                            });
}

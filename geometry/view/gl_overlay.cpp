/*
 * Draws 2-D feedback through the GL object from CurrentGl() and holds the process-wide render
 * flags. The draw calls set the blend function and, apart from GlXorPolyline, a colour before
 * sending vertices, either between begin and end or, for marching ants, as one array. Curves
 * become short straight pieces first: arcs by recursive halving, circles by a step derived from
 * the radius, Béziers through FlattenBezier. Blend function and colour stay as last set, so a call
 * that does not set one inherits it.
 */
#include "geometry/view/gl_overlay.h"

#include "geometry/angles.h"
#include "geometry/bezier_flatten.h"
#include "platform/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// GetRenderFlags hands out this object's address, so writes through that pointer and through the
// two setters reach the same state.
qm::RenderFlags g_renderFlags;

namespace {

constexpr float kArcMinChord = 0.1f;
constexpr float kArcMaxSagitta = 0.2f;
constexpr uint16_t kAntsPattern = 0x0F0F;
constexpr uint16_t kSolidStipple = 0xFFFF;
constexpr float kMinCircleStep = qm::kPi / 65536.0f;
constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
constexpr int kBlack = static_cast<int>(0xFF000000u);

// Alpha sits in the top byte but GL takes it last: 0x80FF0000 goes out as red 255, green 0, blue
// 0, alpha 128.
void sendColor(qm::GlApi& gl, int color)
{
    const auto c = static_cast<uint32_t>(color);
    gl.color4ub(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                static_cast<uint8_t>(c >> 24));
}

// With xorFlag the result is source * (1 - destination). Drawing white twice over the same pixels
// therefore restores them, since 1 - (1 - d) = d, while black just paints black.
void setBlend(qm::GlApi& gl, int xorFlag)
{
    if (xorFlag)
        gl.blendFunc(qm::kGlOneMinusDstColor, qm::kGlZero);
    else
        gl.blendFunc(qm::kGlSrcAlpha, qm::kGlOneMinusSrcAlpha);
}

void vertex(qm::GlApi& gl, int x, int y)
{
    gl.vertex2f(static_cast<float>(x), static_cast<float>(y));
}

// Halves the arc until a piece lies within kArcMaxSagitta of its chord, the chord is no longer
// than kArcMinChord, or the depth limit is reached. Pieces are appended in order from start to
// end, each as its own pair of points. Coincident ends give one zero-length pair and never reach
// the division by len.
void flattenArc(const CPointF& start, const CPointF& end, float radius, const CPointF& centre, CPointFArray& out,
                int depth)
{
    const CPointF d = end - start;
    const float len = d.Length();
    if (len > kArcMinChord && depth < qm::kMaxSubdivisionDepth) {
        // k1 and k2 are the two points of the circle on the perpendicular to the chord through the
        // centre. For ends on the circle the test picks k1, so the order of the ends decides which
        // way round the arc runs. From (0, 10) to (10, 0) around the origin with radius 10, k1 is
        // (7.07, 7.07), the short quarter; swapping the ends gives (-7.07, -7.07), the long way.
        const float ox = d.y * radius / len;
        const float oy = d.x * radius / len;
        const CPointF k1(centre.x - ox, centre.y + oy);
        const CPointF k2(centre.x + ox, centre.y - oy);
        const CPointF mid = d.y * (start.x - k1.x) - d.x * (start.y - k1.y) > 0.0f ? k1 : k2;
        const CPointF chordMid((start.x + end.x) / 2.0f, (start.y + end.y) / 2.0f);
        // The distance between arc middle and chord middle is the largest gap between the two; in
        // the quarter above it is about 2.93, so that piece is split.
        if ((mid - chordMid).Length() > kArcMaxSagitta) {
            flattenArc(start, mid, radius, centre, out, depth + 1);
            flattenArc(mid, end, radius, centre, out, depth + 1);
            return;
        }
    }
    out.Add(start);
    out.Add(end);
}

// The strip of an outline as one vertex array; closed starts at the last
// point so that the strip also runs the closing segment.
std::vector<CPointF> antsStrip(const CPointFArray& points, bool closed)
{
    std::vector<CPointF> strip;
    strip.reserve(static_cast<size_t>(points.GetSize()) + 1);
    // Points A, B, C become C, A, B, C. Needs at least one point, which drawAnts checks
    // beforehand.
    if (closed)
        strip.push_back(points[points.GetSize() - 1]);
    strip.insert(strip.end(), points.begin(), points.end());
    return strip;
}

void drawStrip(qm::GlApi& gl, const std::vector<CPointF>& strip)
{
    // Catches an added member or padding, either of which would shift the x, y pairs read from the
    // array.
    static_assert(sizeof(CPointF) == 2 * sizeof(float), "points are handed to GL as x, y pairs");
    gl.drawArrays2f(qm::kGlLineStrip, reinterpret_cast<const float*>(strip.data()), static_cast<int>(strip.size()));
}

void drawAnts(const CPointFArray& points, int dash, unsigned phase, bool closed)
{
    if (points.IsEmpty())
        return;
    qm::GlApi& gl = qm::CurrentGl();
    sendColor(gl, kWhite);
    const uint16_t pattern = MarchingAntsPattern(phase);
    const std::vector<CPointF> strip = antsStrip(points, closed);
    if (!dash) {
        gl.blendFunc(qm::kGlOneMinusDstColor, qm::kGlZero);
        drawStrip(gl, strip);
        return;
    }
    // Two passes over the same strip: white where the pattern has set bits, then black where its
    // complement has them. Together they cover the whole line, and replacing instead of blending
    // keeps the dashes visible on any background.
    gl.enable(qm::kGlLineStipple);
    gl.lineStipple(1, pattern);
    gl.blendFunc(qm::kGlOne, qm::kGlZero);
    drawStrip(gl, strip);
    gl.lineStipple(1, static_cast<uint16_t>(~pattern));
    sendColor(gl, kBlack);
    drawStrip(gl, strip);
    // Stipple is GL state that outlasts this call; without the reset later lines could come out
    // dashed.
    gl.lineStipple(1, kSolidStipple);
    gl.disable(qm::kGlLineStipple);
}

} // namespace

qm::RenderFlags* GetRenderFlags()
{
    return &g_renderFlags;
}

void SetClearBackgroundFlag(int on)
{
    g_renderFlags.m_clearBackground = on;
}

void SetOffscreenRenderFlag(int on)
{
    g_renderFlags.m_offscreen = on;
}

void GlFillRect(const qm::Rect& r, int color, int xorFlag)
{
    qm::GlApi& gl = qm::CurrentGl();
    setBlend(gl, xorFlag);
    sendColor(gl, color);
    gl.begin(qm::kGlQuads);
    // For left 10, right 20, top 5, bottom 9 the quad spans x 10 to 21 and y 4 to 9, that is 11 by
    // 5 pixels.
    vertex(gl, r.left, r.top - 1);
    vertex(gl, r.right + 1, r.top - 1);
    vertex(gl, r.right + 1, r.bottom);
    vertex(gl, r.left, r.bottom);
    gl.end();
}

void GlFrameRect(const qm::Rect& r, int color, int xorFlag)
{
    qm::GlApi& gl = qm::CurrentGl();
    setBlend(gl, xorFlag);
    sendColor(gl, color);
    gl.begin(qm::kGlLineStrip);
    vertex(gl, r.left, r.top);
    vertex(gl, r.right, r.top);
    vertex(gl, r.right, r.bottom);
    vertex(gl, r.left, r.bottom);
    vertex(gl, r.left, r.top);
    gl.end();
}

void FlattenArc(const CPointF& start, const CPointF& end, float radius, const CPointF& centre, CPointFArray& out)
{
    flattenArc(start, end, radius, centre, out, 0);
}

void GlDrawArc(float radius, const CPointF& centre, const CPointF& start, const CPointF& end, int color, int xorFlag)
{
    CPointFArray segments;
    FlattenArc(start, end, radius, centre, segments);
    qm::GlApi& gl = qm::CurrentGl();
    setBlend(gl, xorFlag);
    sendColor(gl, color);
    // Separate lines, not a strip, because FlattenArc delivers both ends of each piece.
    gl.begin(qm::kGlLines);
    for (const CPointF& p : segments)
        gl.vertex2f(p.x, p.y);
    gl.end();
}

// Bits shifted out on the right re-enter on the left, and the cast drops whatever lies above bit
// 15. Phase 4 gives 0x00F0 | 0xF000 = 0xF0F0; phase 8 is back at 0x0F0F, so the visible cycle is 8
// phases long.
uint16_t MarchingAntsPattern(unsigned phase)
{
    const unsigned k = phase % 16;
    const unsigned p = kAntsPattern;
    return static_cast<uint16_t>((p >> k) | (p << (16 - k)));
}

void GlDrawMarchingAntsLoop(const CPointFArray& points, int dash, unsigned phase)
{
    drawAnts(points, dash, phase, true);
}

void GlDrawMarchingAnts(const CPointFArray& points, int dash, unsigned phase)
{
    drawAnts(points, dash, phase, false);
}

// Sends no colour, so the last one sent decides the effect: only with white is this a true
// inversion.
void GlXorPolyline(std::span<const qm::Point> points)
{
    if (points.empty())
        return;
    qm::GlApi& gl = qm::CurrentGl();
    gl.blendFunc(qm::kGlOneMinusDstColor, qm::kGlZero);
    gl.begin(qm::kGlLineStrip);
    for (const qm::Point& p : points)
        vertex(gl, p.x, p.y);
    gl.end();
}

void GlDrawCircle(const CPointF& centre, int r, int color, int xorFlag)
{
    if (r <= 0)
        return;
    const float radius = static_cast<float>(r);
    // Past a radius of 2^24 the acos argument rounds to 1 and the step to 0;
    // the floor on the step only matters for radii far beyond any window.
    const float theta = std::max(std::acos(1.0f - 0.5f / radius), kMinCircleStep);
    // theta is half the angle of a chord whose middle lies half a pixel inside the circle, so a
    // full turn needs pi / theta chords, rounded up. Radius 10 gives acos(0.95) = 0.318 and 9.89,
    // hence n = 10. The floor on theta caps n at 65537.
    const int n = 1 + static_cast<int>(qm::kPi / theta);
    qm::GlApi& gl = qm::CurrentGl();
    setBlend(gl, xorFlag);
    sendColor(gl, color);
    gl.begin(qm::kGlLineStrip);
    // i runs up to and including n, so the last vertex falls on the first again and closes the
    // strip.
    for (int i = 0; i <= n; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(n) * qm::kTwoPi;
        gl.vertex2f(radius * std::cos(a) + centre.x, radius * std::sin(a) + centre.y);
    }
    gl.end();
}

void GlDrawBezierPolyline(const qm::Point* points, int count, int color, int xorFlag)
{
    if (!points || count <= 0)
        return;
    qm::GlApi& gl = qm::CurrentGl();
    if (xorFlag)
        gl.enable(qm::kGlBlend);
    setBlend(gl, xorFlag);
    sendColor(gl, color);
    gl.begin(qm::kGlLineStrip);
    vertex(gl, points[0].x, points[0].y);
    CPointFArray flat;
    // Neighbouring segments share an end point, hence the step of 3. A count of 7 draws two
    // segments; a count of 6 draws one and ignores the last two points.
    for (int i = 0; i + 3 < count; i += 3) {
        CPointF q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = CPointF(static_cast<float>(points[i + k].x), static_cast<float>(points[i + k].y));
        // One array serves all segments; emptying it keeps an earlier segment's points from being
        // sent again.
        flat.RemoveAll();
        FlattenBezier(q, flat);
        for (const CPointF& p : flat)
            gl.vertex2f(p.x, p.y);
        gl.vertex2f(q[3].x, q[3].y);
    }
    gl.end();
}

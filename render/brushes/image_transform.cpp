#include "render/brushes/image_transform.h"

#include "geometry/matrix3.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/error_report.h"
#include "platform/image_limits.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Corners closer than this to a whole pixel are taken as lying on it: the
// float sine and cosine of right angles are not exact, and without the snap
// a quarter turn would grow the bounds by a stray column of noise.
constexpr float kCornerSnap = 1.0f / 1024.0f;

float snapToWhole(float v)
{
    const float r = std::round(v);
    return std::fabs(v - r) < kCornerSnap ? r : v;
}

// Left and top truncate; right and bottom round up when they have a fraction.
int lowBound(float v)
{
    return static_cast<int>(v);
}

int highBound(float v)
{
    const int t = static_cast<int>(v);
    return static_cast<float>(t) == v ? t : t + 1;
}

struct Edge
{
    float x;
    float slope;
    int last;
};

// Walks the rows of the plan's quad and calls put(dstIndex, srcIndex) for
// each destination pixel covered, the source pixel being the one under the
// destination pixel's centre, clamped into the source.
template <typename Put> void scanQuad(int sw, int sh, const qm::TransformPlan& plan, Put put)
{
    const int dw = plan.width();
    const int dh = plan.height();
    if (!plan.valid || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;

    std::vector<std::vector<Edge>> buckets(static_cast<size_t>(dh));
    for (int i = 0; i < 4; ++i) {
        const int k = (i + 1) % 4;
        const float x0 = plan.cornerX[i];
        const float y0 = plan.cornerY[i];
        const float x1 = plan.cornerX[k];
        const float y1 = plan.cornerY[k];
        const int r0 = static_cast<int>(y0);
        const int r1 = static_cast<int>(y1);
        if (r0 == r1)
            continue;
        const float slope =
            static_cast<float>(static_cast<int>(x0) - static_cast<int>(x1)) / static_cast<float>(r0 - r1);
        const bool firstIsUpper = r0 < r1;
        const int row = firstIsUpper ? r0 : r1;
        if (row < 0 || row >= dh)
            continue;
        buckets[static_cast<size_t>(row)].push_back(Edge{firstIsUpper ? x0 : x1, slope, firstIsUpper ? r1 : r0});
    }

    const float halfW = static_cast<float>(sw) * 0.5f;
    const float halfH = static_cast<float>(sh) * 0.5f;
    std::vector<Edge> active;
    for (int y = 0; y < dh; ++y) {
        const std::vector<Edge>& bucket = buckets[static_cast<size_t>(y)];
        active.insert(active.end(), bucket.begin(), bucket.end());
        std::sort(active.begin(), active.end(),
                  [](const Edge& a, const Edge& b) { return a.x < b.x || (a.x == b.x && a.slope < b.slope); });

        const float cy = static_cast<float>(y) + 0.5f + static_cast<float>(plan.top);
        const size_t rowBase = static_cast<size_t>(y) * static_cast<size_t>(dw);
        for (size_t p = 0; p + 1 < active.size(); p += 2) {
            int start = static_cast<int>(active[p].x);
            int end = start + static_cast<int>(active[p + 1].x - active[p].x);
            // The quad lies inside the one-pixel frame; the clamp only keeps
            // rounding at the edges from writing outside the row.
            const int first = std::max(start, 0);
            end = std::min(end, dw);
            // The source position one column before the first pixel; each
            // pixel steps first, then samples.
            const float cx = static_cast<float>(first - 1) + 0.5f + static_cast<float>(plan.left);
            float sx = cx * plan.inv00 + cy * plan.inv10 + halfW;
            float sy = cx * plan.inv01 + cy * plan.inv11 + halfH;
            for (int c = first; c < end; ++c) {
                sx += plan.inv00;
                sy += plan.inv01;
                const int col = std::clamp(static_cast<int>(sx), 0, sw - 1);
                const int row = std::clamp(static_cast<int>(sy), 0, sh - 1);
                put(rowBase + static_cast<size_t>(c), static_cast<size_t>(row) * static_cast<size_t>(sw) + col);
            }
        }

        std::erase_if(active, [y](const Edge& e) { return e.last <= y + 1; });
        for (Edge& e : active)
            e.x += e.slope;
    }
}

uint32_t scaleAlpha(uint32_t p, float factor)
{
    const float a = factor * static_cast<float>(p >> 24);
    const uint32_t alpha = !(a > 0.0f) ? 0u : a >= 255.0f ? 255u : static_cast<uint32_t>(a);
    return (p & 0x00ffffffu) | (alpha << 24);
}

// The plan's destination cannot be allocated: too large for an image.
bool planTooLarge(const qm::TransformPlan& plan)
{
    return !qm::imageSizeAllowed(plan.width(), plan.height());
}

} // namespace

namespace qm {

TransformPlan planTransform(int w, int h, float angle, float scale)
{
    TransformPlan plan;
    if (!std::isfinite(angle) || !std::isfinite(scale) || w < 0 || h < 0)
        return plan;

    CMatrix3 m;
    m.SetScale(CPointF(scale, scale));
    CMatrix3 turn;
    turn.SetRotation(angle);
    m.Multiply(turn);

    const float hw = static_cast<float>(w) * 0.5f;
    const float hh = static_cast<float>(h) * 0.5f;
    const CPointF corners[4] = {CPointF(-hw, -hh), CPointF(hw, -hh), CPointF(hw, hh), CPointF(-hw, hh)};
    float xs[4];
    float ys[4];
    for (int i = 0; i < 4; ++i) {
        const CPointF p = m.Apply(corners[i]);
        xs[i] = snapToWhole(p.x);
        ys[i] = snapToWhole(p.y);
        // Beyond the largest image side the bounds cannot be held in an int
        // (and could not be allocated anyway).
        if (!(std::fabs(xs[i]) < static_cast<float>(kMaxImageSide)) ||
            !(std::fabs(ys[i]) < static_cast<float>(kMaxImageSide))) {
            plan.left = plan.top = 0;
            plan.right = plan.bottom = static_cast<int>(kMaxImageSide) * 2 + 1;
            return plan;
        }
    }
    const auto [minX, maxX] = std::minmax_element(xs, xs + 4);
    const auto [minY, maxY] = std::minmax_element(ys, ys + 4);
    plan.left = lowBound(*minX) - 1;
    plan.top = lowBound(*minY) - 1;
    plan.right = highBound(*maxX) + 1;
    plan.bottom = highBound(*maxY) + 1;
    for (int i = 0; i < 4; ++i) {
        plan.cornerX[i] = xs[i] - static_cast<float>(plan.left);
        plan.cornerY[i] = ys[i] - static_cast<float>(plan.top);
    }

    const float det = m.m0 * m.m4 - m.m1 * m.m3;
    if (det == 0.0f || !std::isfinite(det))
        return plan;
    plan.inv00 = m.m4 / det;
    plan.inv01 = -m.m1 / det;
    plan.inv10 = -m.m3 / det;
    plan.inv11 = m.m0 / det;
    plan.valid = std::isfinite(plan.inv00) && std::isfinite(plan.inv01) && std::isfinite(plan.inv10) &&
                 std::isfinite(plan.inv11);
    return plan;
}

void transformPixels(const uint32_t* src, int sw, int sh, uint32_t* dst, const TransformPlan& plan, float alphaFactor)
{
    if (!src || !dst)
        return;
    if (alphaFactor == 1.0f)
        scanQuad(sw, sh, plan, [&](size_t d, size_t s) { dst[d] = src[s]; });
    else
        scanQuad(sw, sh, plan, [&](size_t d, size_t s) { dst[d] = scaleAlpha(src[s], alphaFactor); });
}

void transformBytes(const uint8_t* src, int sw, int sh, uint8_t* dst, const TransformPlan& plan)
{
    if (!src || !dst)
        return;
    scanQuad(sw, sh, plan, [&](size_t d, size_t s) { dst[d] = src[s]; });
}

} // namespace qm

void TransformImage(const CPixelBuffer& src, CPixelBuffer& dst, float angle, float alphaFactor, float scale)
{
    const qm::TransformPlan plan = qm::planTransform(src.Width(), src.Height(), angle, scale);
    if (planTooLarge(plan)) {
        qm::ReportError(qm::kTransformErrorMessage);
        return;
    }
    try {
        CPixelBuffer out(qm::Rect{plan.left, plan.top, plan.right, plan.bottom});
        out.Fill(0);
        qm::transformPixels(src.Data(), src.Width(), src.Height(), out.Data(), plan, alphaFactor);
        dst = std::move(out);
    } catch (const std::bad_alloc&) {
        qm::ReportError(qm::kTransformErrorMessage);
    }
}

void TransformMask(const CMaskBuffer& src, CMaskBuffer& dst, float angle, float scale)
{
    const qm::TransformPlan plan = qm::planTransform(src.m_width, src.m_height, angle, scale);
    if (planTooLarge(plan)) {
        qm::ReportError(qm::kTransformErrorMessage);
        return;
    }
    try {
        CMaskBuffer out(plan.width(), plan.height());
        out.m_x = plan.left;
        out.m_y = plan.top;
        qm::transformBytes(src.Data(), src.m_width, src.m_height, out.Data(), plan);
        dst = std::move(out);
    } catch (const std::bad_alloc&) {
        qm::ReportError(qm::kTransformErrorMessage);
    }
}

#include "geometry/trapezoid_warp.h"

#include <cstdint>

void CTrapezoidWarp::Init(float amountX, float amountY, const qm::Rect& reference)
{
    m_amountX = amountX;
    m_amountY = amountY;
    m_rect = reference;
}

CPointF CTrapezoidWarp::Map(const CPointF& p) const
{
    // A flat reference has no "top" or "side" to taper toward; dividing by its
    // zero extent would scatter the points to infinity.
    const int64_t w = int64_t{m_rect.right} - m_rect.left;
    const int64_t h = int64_t{m_rect.bottom} - m_rect.top;
    if (w == 0 || h == 0)
        return p;

    const float left = static_cast<float>(m_rect.left);
    const float top = static_cast<float>(m_rect.top);
    const float sumX = static_cast<float>(int64_t{m_rect.left} + m_rect.right);
    const float sumY = static_cast<float>(int64_t{m_rect.top} + m_rect.bottom);

    // x first; y then uses the new x but the original y.
    const float x = p.x + ((p.y - top) * 2 / static_cast<float>(h) - 1) * (sumX - 2 * p.x) * m_amountX;
    const float y = p.y + ((x - left) * 2 / static_cast<float>(w) - 1) * (sumY - 2 * p.y) * m_amountY;
    return CPointF(x, y);
}

#include "render/decorations/styled_shape.h"

#include "geometry/matrix3.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "geometry/shapes/feathered_path.h"
#include "platform/archive.h"
#include "render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// The offset of a Drop or Offset shadow in whole pixels.
qm::Point shadowOffset(const CShadowDecoration& s)
{
    const float a = s.ShiftAngle();
    return qm::Point{static_cast<int32_t>(std::cos(a) * s.m_distance),
                     static_cast<int32_t>(std::sin(a) * s.m_distance)};
}

} // namespace

namespace qm {

Rect castShadowBounds(const Rect& r, const CVector3& castPoint, int offsetX, int offsetY, int growth)
{
    const float w = static_cast<float>(r.width());
    const float h = static_cast<float>(r.height());
    const float lx = castPoint.x;
    const float ly = std::max(castPoint.y, kMinCastPointY);
    const float lz = castPoint.z;
    const float b = 1.0f / (1.0f + ly);
    const float x0 = -(b * w * lx) / (1.0f - b);
    const float x1 = (w - b * w * lx) / (1.0f - b);
    const float hp = h + h * b * lz * 0.1f / (1.0f - b);

    Rect shadow;
    shadow.left = r.left + static_cast<int32_t>(x0) + offsetX;
    shadow.right = r.left + static_cast<int32_t>(x1) + offsetX;
    const int32_t base = r.top + r.height();
    if (hp < 0.0f) {
        shadow.top = base + static_cast<int32_t>(hp);
        shadow.bottom = base;
    } else {
        shadow.top = base;
        shadow.bottom = base + static_cast<int32_t>(hp);
    }
    shadow = offsetRect(shadow, 0, offsetY);
    shadow = inflateRect(shadow, growth + 2, growth + 2);
    shadow = unionRect(shadow, inflateRect(offsetRect(r, offsetX, offsetY), growth, growth));
    return shadow;
}

} // namespace qm

void CShapeMask::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_softness);
        ar.writeInt32(m_flag);
        ar.writeString(m_name);
        m_path.Serialize(ar);
        return;
    }
    const int32_t softness = ar.readInt32();
    const int32_t flag = ar.readInt32();
    std::string name = ar.readString();
    CPathFrame path;
    path.Serialize(ar);
    m_softness = softness;
    m_flag = flag;
    m_name = std::move(name);
    m_path = path;
}

CStyledShape::CStyledShape()
    : m_decorations(std::make_unique<CDecorationSet>()), m_auxOutline(std::make_unique<CCompoundShape>())
{}

CStyledShape::~CStyledShape() = default;

void CStyledShape::SetMask(const CShapeMask& mask)
{
    m_mask = mask;
}

void CStyledShape::SetMaskPath(const CPathFrame& path)
{
    m_mask.m_path = path;
}

std::unique_ptr<CCompoundShape> CStyledShape::BuildWarpedOutline() const
{
    if (!m_outline)
        return nullptr;
    auto warped = std::make_unique<CCompoundShape>();
    warped->CopyFrom(*m_outline);
    warped->ApplyTrapezoidWarp(CPointF(m_trapezoidWarp.x * kWarpPercent, m_trapezoidWarp.y * kWarpPercent));
    CMatrix3 shear;
    shear.SetSkew(CPointF(m_skew.x * kWarpPercent, m_skew.y * kWarpPercent));
    warped->Transform(shear);
    return warped;
}

qm::Rect CStyledShape::WalkBounds(const qm::Rect& outline, const CDecoration* until, bool* met) const
{
    qm::Rect r = outline;
    int edgeExtent = 0;
    int dx = 0, dy = 0;
    std::vector<CDecoration*> order;
    m_decorations->GetDecorations(order);
    for (const CDecoration* d : order) {
        if (d == until) {
            if (met)
                *met = true;
            return r;
        }
        const int g = qm::softnessGrowth(d->m_softness);
        if (auto* edge = dynamic_cast<const CEdgeDecoration*>(d)) {
            edgeExtent += static_cast<int>(edge->m_width) + 2;
            const int grow = edgeExtent + g;
            r = qm::unionRect(r, qm::offsetRect(qm::inflateRect(outline, grow, grow), dx, dy));
        } else if (auto* shadow = dynamic_cast<const CShadowDecoration*>(d)) {
            const qm::Point off = shadowOffset(*shadow);
            if (shadow->m_shadowType == kShadowCast) {
                r = qm::unionRect(r, qm::castShadowBounds(r, shadow->m_castPoint, off.x, off.y, g));
            } else {
                r = qm::unionRect(r, qm::inflateRect(qm::offsetRect(r, off.x, off.y), g, g));
                dx += off.x;
                dy += off.y;
            }
        } else if (auto* frame = dynamic_cast<const CFrameDecoration*>(d)) {
            r = qm::inflateRect(r, g, g);
            r.left -= frame->m_marginLeft;
            r.top -= frame->m_marginTop;
            r.right += frame->m_marginRight;
            r.bottom += frame->m_marginBottom;
        } else if (auto* brush = dynamic_cast<const CBrushDecoration*>(d)) {
            r = qm::inflateRect(r, g, g);
            if (brush->m_brushMode != kBrushModeInner) {
                const int reach = static_cast<int>(brush->m_brush.m_size * 0.5f + 2.0f);
                r = qm::inflateRect(r, reach, reach);
            }
        } else if (auto* pipe = dynamic_cast<const CPipeDecoration*>(d)) {
            const int half = static_cast<int>(pipe->m_width * 0.5f);
            r = qm::inflateRect(qm::inflateRect(r, half, half), g, g);
        } else {
            r = qm::inflateRect(r, g, g);
        }
    }
    return r;
}

void CStyledShape::GetBounds(qm::Rect& r) const
{
    r = qm::Rect{};
    std::unique_ptr<CCompoundShape> warped = BuildWarpedOutline();
    if (!warped)
        return;
    warped->BuildOutlinePolygon();
    const qm::Rect outline = warped->GetBounds();
    if (m_renderMode == kRenderBrush) {
        const qm::Rect tip = m_brush.GetTipRect();
        r = qm::inflateRect(outline, tip.width() / 2 + 1, tip.height() / 2 + 1);
        return;
    }
    r = WalkBounds(outline, nullptr, nullptr);
}

void CStyledShape::GetBoundsBefore(qm::Rect& r, const CDecoration* decoration) const
{
    r = qm::Rect{};
    std::unique_ptr<CCompoundShape> warped = BuildWarpedOutline();
    if (!warped || !decoration)
        return;
    warped->BuildOutlinePolygon();
    bool met = false;
    const qm::Rect before = WalkBounds(warped->GetBounds(), decoration, &met);
    if (met)
        r = before;
}

void CStyledShape::strokeOutline()
{
    CGLRenderer* renderer = GetCurrentRenderer();
    if (!renderer || !m_outline || !m_rendered)
        return;
    CPaintBrush brush(m_brush);
    renderer->StrokePath(*m_outline, brush, m_material, *m_rendered);
}

int CStyledShape::Render()
{
    if (!m_outline)
        return 0;
    if (m_renderMode == kRenderFill) {
        RenderDecorations();
        if (!m_rendered)
            return 0;
        qm::Rect bounds;
        GetBounds(bounds);
        std::unique_ptr<CMaskBuffer> mask = RasterizeFeatheredPath(m_mask.m_path, bounds, m_mask.m_softness);
        if (mask && mask->Data())
            m_rendered->ApplyMask(*mask, 0, 0);
        return 1;
    }
    if (m_renderMode == kRenderBrush) {
        qm::Rect b;
        GetBounds(b);
        // The outline moves to the origin for the stroke and back after it;
        // its rectangle moves along so the trapezoid warp keeps its frame.
        const qm::Rect rect = m_outline->GetRect();
        CMatrix3 move;
        move.SetTranslation(CPointF(static_cast<float>(-b.left), static_cast<float>(-b.top)));
        m_outline->Transform(move);
        m_outline->SetRect(qm::offsetRect(rect, -b.left, -b.top));
        qm::Rect atOrigin;
        GetBounds(atOrigin);
        m_rendered = std::make_unique<CPixelBuffer>(atOrigin);
        m_rendered->Fill(0);
        strokeOutline();
        move.SetTranslation(CPointF(static_cast<float>(b.left), static_cast<float>(b.top)));
        m_outline->Transform(move);
        m_outline->SetRect(rect);
        return 1;
    }
    return 0;
}

#include "render/decorations/styled_shape.h"

#include "geometry/matrix3.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "geometry/shapes/feathered_path.h"
#include "platform/archive.h"
#include "platform/heap_policy.h"
#include "platform/image_limits.h"
#include "platform/large_blocks.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Renders of this many pixels and more hand their free pages back (about
// 50 MB of the walk's buffers, far more than faulting them in again costs
// beside such a render).
constexpr size_t kReleaseHeapFromPixels = size_t(4) << 20;

uint64_t nextRenderKey()
{
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

std::unique_ptr<CCompoundShape> cloneOrNull(const std::unique_ptr<CCompoundShape>& shape)
{
    return shape ? shape->Clone() : nullptr;
}

// Every stored part of the shape as its records, in field order: what two
// shapes must share to be equal. Storing leaves the records as they are.
std::vector<uint8_t> stateBytes(const CStyledShape& shape)
{
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        auto& s = const_cast<CStyledShape&>(shape);
        ar.writeInt32(s.m_outline ? 1 : 0);
        if (s.m_outline)
            s.m_outline->Serialize(ar);
        ar.writeInt32(s.m_renderMode);
        s.m_material.Serialize(ar);
        s.m_brush.Serialize(ar);
        s.m_decorations->Serialize(ar);
        s.m_mask.Serialize(ar);
        ar.writeFloat(s.m_trapezoidWarp.x);
        ar.writeFloat(s.m_trapezoidWarp.y);
        ar.writeFloat(s.m_skew.x);
        ar.writeFloat(s.m_skew.y);
        s.m_auxOutline->Serialize(ar);
        ar.flush();
    }
    return stream.takeBytes();
}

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
    : m_decorations(std::make_unique<CDecorationSet>()), m_auxOutline(std::make_unique<CCompoundShape>()),
      m_renderKey(nextRenderKey())
{}

CStyledShape::~CStyledShape() = default;

CStyledShape::CStyledShape(const CStyledShape& other)
    : m_outline(cloneOrNull(other.m_outline)), m_renderMode(other.m_renderMode), m_material(other.m_material),
      m_brush(other.m_brush), m_decorations(std::make_unique<CDecorationSet>(*other.m_decorations)),
      m_mask(other.m_mask), m_trapezoidWarp(other.m_trapezoidWarp), m_skew(other.m_skew),
      m_auxOutline(other.m_auxOutline->Clone()), m_renderKey(nextRenderKey())
{}

CStyledShape& CStyledShape::operator=(const CStyledShape& other)
{
    if (this == &other)
        return *this;
    CStyledShape copy(other);
    m_outline = std::move(copy.m_outline);
    m_renderMode = copy.m_renderMode;
    m_material = copy.m_material;
    m_brush = copy.m_brush;
    m_decorations = std::move(copy.m_decorations);
    m_mask = copy.m_mask;
    m_trapezoidWarp = copy.m_trapezoidWarp;
    m_skew = copy.m_skew;
    m_auxOutline = std::move(copy.m_auxOutline);
    // The key stays: this shape's cache entries are now out of date, which
    // the view finds out as it does after any edit.
    return *this;
}

bool operator==(const CStyledShape& a, const CStyledShape& b)
{
    return stateBytes(a) == stateBytes(b);
}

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
    return m_outline ? warp(*m_outline) : nullptr;
}

std::unique_ptr<CCompoundShape> CStyledShape::warp(const CCompoundShape& outline) const
{
    auto warped = std::make_unique<CCompoundShape>();
    warped->CopyFrom(outline);
    // The taper's frame is the outline as it is now. The rectangle a shape
    // keeps is only as fresh as its last bounds query: a new outline still
    // holds (0, 0, 1, 1), and a frame smaller than the outline multiplies the
    // taper by their ratio, throwing the points thousands of pixels away.
    warped->GetBounds();
    warped->ApplyTrapezoidWarp(CPointF(m_trapezoidWarp.x * kWarpPercent, m_trapezoidWarp.y * kWarpPercent));
    CMatrix3 shear;
    shear.SetSkew(CPointF(m_skew.x * kWarpPercent, m_skew.y * kWarpPercent));
    warped->Transform(shear);
    return warped;
}

qm::Rect CStyledShape::WalkBounds(const qm::Rect& outline, const CDecoration* until, bool* met,
                                  std::vector<qm::DecorationReach>* reach) const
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
        const qm::Rect before = r;
        qm::visitDecoration(*d, [&](const auto& k) {
            using Kind = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<Kind, CEdgeDecoration>) {
                edgeExtent += static_cast<int>(k.m_width) + 2;
                const int grow = edgeExtent + g;
                r = qm::unionRect(r, qm::offsetRect(qm::inflateRect(outline, grow, grow), dx, dy));
            } else if constexpr (std::is_same_v<Kind, CShadowDecoration>) {
                const qm::Point off = shadowOffset(k);
                if (k.m_shadowType == kShadowCast) {
                    r = qm::unionRect(r, qm::castShadowBounds(r, k.m_castPoint, off.x, off.y, g));
                } else {
                    r = qm::unionRect(r, qm::inflateRect(qm::offsetRect(r, off.x, off.y), g, g));
                    dx += off.x;
                    dy += off.y;
                }
            } else if constexpr (std::is_same_v<Kind, CFrameDecoration>) {
                r = qm::inflateRect(r, g, g);
                r.left -= k.m_marginLeft;
                r.top -= k.m_marginTop;
                r.right += k.m_marginRight;
                r.bottom += k.m_marginBottom;
            } else if constexpr (std::is_same_v<Kind, CBrushDecoration>) {
                r = qm::inflateRect(r, g, g);
                if (k.m_brushMode != kBrushModeInner) {
                    const int reach = static_cast<int>(k.m_brush.m_size * 0.5f + 2.0f);
                    r = qm::inflateRect(r, reach, reach);
                }
            } else if constexpr (std::is_same_v<Kind, CPipeDecoration>) {
                const int half = static_cast<int>(k.m_width * 0.5f);
                r = qm::inflateRect(qm::inflateRect(r, half, half), g, g);
            } else {
                r = qm::inflateRect(r, g, g);
            }
        });
        if (reach)
            reach->push_back(qm::DecorationReach{d, before, r});
    }
    return r;
}

void CStyledShape::GetBounds(qm::Rect& r) const
{
    r = qm::Rect{};
    if (!m_outline)
        return;
    if (m_renderMode == kRenderBrush) {
        r = brushBounds(*m_outline);
        return;
    }
    std::unique_ptr<CCompoundShape> warped = warp(*m_outline);
    warped->BuildOutlinePolygon();
    r = WalkBounds(warped->GetBounds(), nullptr, nullptr);
}

uint64_t CStyledShape::RenderBytes(uint64_t budget) const
{
    if (!m_outline)
        return 0;
    if (m_renderMode == kRenderBrush) {
        const qm::Rect bounds = brushBounds(*m_outline);
        return qm::renderSizeAllowed(bounds) ? qm::BrushRenderBytes(bounds) : UINT64_MAX;
    }
    std::unique_ptr<CCompoundShape> warped = warp(*m_outline);
    warped->BuildOutlinePolygon();
    std::vector<qm::DecorationReach> reach;
    const qm::Rect bounds = WalkBounds(warped->GetBounds(), nullptr, nullptr, &reach);
    return qm::renderSizeAllowed(bounds) ? qm::PlanFillRender(bounds, reach, !m_mask.IsEmpty(), budget).bytes
                                         : UINT64_MAX;
}

bool CStyledShape::RenderFitsBudget(uint64_t budget) const
{
    const uint64_t bytes = RenderBytes(budget);
    return bytes != UINT64_MAX && bytes <= budget;
}

qm::Rect CStyledShape::brushBounds(const CCompoundShape& outline) const
{
    std::unique_ptr<CCompoundShape> warped = warp(outline);
    warped->BuildOutlinePolygon();
    const qm::Rect tip = m_brush.GetTipRect();
    return qm::inflateRect(warped->GetBounds(), tip.width() / 2 + 1, tip.height() / 2 + 1);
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

int CStyledShape::Render(const qm::RenderContext& ctx, std::unique_ptr<CPixelBuffer>& rendered)
{
    if (!m_outline)
        return 0;
    // The buffers this render frees serve the next one's.
    const qm::LargeBlockReuse reuse;
    // The modes that draw replace the last render's pixels either way: they
    // go before the new render allocates, so that the two are never held
    // together.
    if (m_renderMode == kRenderFill || m_renderMode == kRenderBrush)
        rendered.reset();
    if (m_renderMode == kRenderFill) {
        qm::Rect bounds;
        std::unique_ptr<CPixelBuffer> pixels = RenderDecorations(ctx, &bounds);
        if (!pixels)
            return 0;
        // A large render's buffers are free now: their pages go back rather
        // than stay with the heap (a small one keeps them for the next).
        if (pixels->PixelCount() >= kReleaseHeapFromPixels)
            qm::releaseFreeHeap();
        std::unique_ptr<CMaskBuffer> mask = RasterizeFeatheredPath(m_mask.m_path, bounds, m_mask.m_softness);
        if (mask && mask->Data())
            pixels->ApplyMask(*mask, 0, 0);
        rendered = std::move(pixels);
        return 1;
    }
    if (m_renderMode == kRenderBrush) {
        rendered = renderBrushStroke(ctx);
        return rendered ? 1 : 0;
    }
    return 0;
}

std::unique_ptr<CPixelBuffer> CStyledShape::renderBrushStroke(const qm::RenderContext& ctx)
{
    const qm::Rect b = brushBounds(*m_outline);
    if (!qm::renderSizeAllowed(b) || qm::BrushRenderBytes(b) > ctx.budget)
        return nullptr;
    qm::RenderDevice& device = ctx.requireDevice("brush mode");
    // The stroke is drawn from a copy of the outline moved to the origin,
    // its rectangle moved along so the trapezoid warp keeps its frame; the
    // shape's own outline is left as it is.
    std::unique_ptr<CCompoundShape> moved = m_outline->Clone();
    CMatrix3 move;
    move.SetTranslation(CPointF(static_cast<float>(-b.left), static_cast<float>(-b.top)));
    moved->Transform(move);
    moved->SetRect(qm::offsetRect(m_outline->GetRect(), -b.left, -b.top));
    auto pixels = std::make_unique<CPixelBuffer>(brushBounds(*moved));
    pixels->Fill(0);
    CPaintBrush brush(m_brush);
    device.strokePath(*moved, brush, *pixels);
    return pixels;
}

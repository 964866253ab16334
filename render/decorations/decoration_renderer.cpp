// Fill mode of a styled shape: every decoration gets a mask derived from the
// warped outline (body, bands, shadows, frames, brush strokes, tubes), its own
// fill and surface effect, and is stacked under what the decorations in
// front of it already drew.
#include "render/decorations/styled_shape.h"

#include "geometry/raster/blur.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/segment_cell_grid.h"
#include "geometry/shapes/compound_shape.h"
#include "render/decorations/decoration_passes.h"
#include "render/decorations/decoration_raster.h"
#include "render/material/decoration_texture.h"
#include "render/material/material_fill.h"
#include "render/shading/mask_effects.h"

#include <algorithm>
#include <cmath>

namespace {

// A zeroed mask covering the rectangle.
CMaskBuffer maskOf(const qm::Rect& r)
{
    return CMaskBuffer(r.left, r.top, r.right, r.bottom);
}

// Gradient types that follow the shape (distance or stroke driven).
bool followsShape(const CMaterial& material)
{
    if (material.m_kind != kMaterialGradient)
        return false;
    const CGradientPart* g = material.GradientPart();
    return g && g->m_gradient.m_type >= 3 && g->m_gradient.m_type <= 6;
}

// The alpha byte of every pixel into the mask (same size).
void alphaToMask(const uint32_t* pixels, uint8_t* mask, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        mask[i] = static_cast<uint8_t>(pixels[i] >> 24);
}

// The rounded or square path of r with corner radius c as a closed shape.
void addRectPath(CCompoundShape& shape, const qm::Rect& r, int c)
{
    CPathFrame path;
    if (c > 0)
        path.BuildShape(qm::kShapeRoundRect, &r, static_cast<float>(c));
    else
        path.BuildShape(qm::kShapeRectangle, &r, 0.0f);
    shape.AddPath(path, 1);
}

// Bounds-sized masks of one render: every decoration needs a few, and
// handing the memory of finished ones to the next keeps a render from
// asking the system for fresh pages again and again.
class MaskPool
{
public:
    explicit MaskPool(const qm::Rect& bounds) : m_bounds(bounds) {}
    // A zeroed mask of the bounds.
    std::unique_ptr<CMaskBuffer> take()
    {
        if (m_spare.empty())
            return std::make_unique<CMaskBuffer>(maskOf(m_bounds));
        std::unique_ptr<CMaskBuffer> m = std::move(m_spare.back());
        m_spare.pop_back();
        m->Fill(0);
        return m;
    }
    void give(std::unique_ptr<CMaskBuffer> m)
    {
        if (m)
            m_spare.push_back(std::move(m));
    }

private:
    qm::Rect m_bounds;
    std::vector<std::unique_ptr<CMaskBuffer>> m_spare;
};

// A mask from the pool that goes back to it at the end of the scope.
class PooledMask
{
public:
    explicit PooledMask(MaskPool& pool) : m_pool(pool), m_mask(pool.take()) {}
    ~PooledMask() { m_pool.give(std::move(m_mask)); }
    PooledMask(const PooledMask&) = delete;
    PooledMask& operator=(const PooledMask&) = delete;
    CMaskBuffer& operator*() { return *m_mask; }
    CMaskBuffer* get() { return m_mask.get(); }

private:
    MaskPool& m_pool;
    std::unique_ptr<CMaskBuffer> m_mask;
};

qm::Rect shrink(const qm::Rect& r, int by)
{
    return qm::inflateRect(r, -by, -by);
}

} // namespace

int CStyledShape::RenderFrame(CMaskBuffer& mask, CMaskBuffer* clip, int position)
{
    std::vector<CDecoration*> order;
    m_decorations->GetDecorations(order);
    auto* frame = position >= 0 && position < static_cast<int>(order.size())
                      ? dynamic_cast<CFrameDecoration*>(order[static_cast<size_t>(position)])
                      : nullptr;
    if (!frame || frame->m_width <= 0) {
        mask.Fill(0);
        if (clip)
            clip->Fill(0);
        return 0;
    }

    qm::Rect bounds;
    GetBounds(bounds);
    qm::Rect r{0, 0, bounds.width(), bounds.height()};
    // Frames in front of this one sit inside it: step in by their margins.
    for (int i = 0; i < position; ++i) {
        if (auto* f = dynamic_cast<CFrameDecoration*>(order[static_cast<size_t>(i)])) {
            r.left += f->m_marginLeft;
            r.right -= f->m_marginRight;
            r.top += f->m_marginTop;
            r.bottom -= f->m_marginBottom;
            r = shrink(r, qm::softnessGrowth(f->m_softness));
        }
    }
    r = shrink(shrink(r, qm::softnessGrowth(frame->m_softness)), 2);

    const int edgeFlag = m_decorations->GetEdgeFlag();
    const int width = frame->m_width;
    // Rasterised with the origin at the buffers' top-left.
    const int32_t mx = mask.m_x, my = mask.m_y;
    mask.m_x = 0;
    mask.m_y = 0;
    mask.Fill(0);
    CMaskBuffer hole(0, 0, mask.m_width, mask.m_height);
    auto limitCorner = [](const qm::Rect& rr, int c) {
        return std::min(c, std::min(rr.width() / 2, rr.height() / 2) - 1);
    };
    bool cut = false;
    if (frame->m_cornerRadius != 0 && r.width() >= 2 * width && r.height() >= 2 * width) {
        r = shrink(r, width);
        const int c = limitCorner(r, frame->m_cornerRadius - width);
        CCompoundShape shape;
        addRectPath(shape, r, c);
        shape.RenderMask(mask, edgeFlag, static_cast<float>(width), 0.0f, 0.0f);
        if (clip)
            clip->CopyDataFrom(mask);
        shape.RenderMask(hole, edgeFlag, 0.0f, 0.0f, 0.0f);
        cut = true;
    } else {
        const int c = limitCorner(r, frame->m_cornerRadius);
        CCompoundShape outer;
        addRectPath(outer, r, c);
        outer.RenderMask(mask, edgeFlag, 0.0f, 0.0f, 0.0f);
        if (clip)
            clip->CopyDataFrom(mask);
        r = shrink(r, width);
        if (!r.isEmpty()) {
            CCompoundShape inner;
            addRectPath(inner, r, limitCorner(r, frame->m_cornerRadius));
            inner.RenderMask(hole, edgeFlag, 0.0f, 0.0f, 0.0f);
            cut = true;
        }
    }
    if (cut)
        mask.Subtract(hole);
    mask.m_x = mx;
    mask.m_y = my;
    return 1;
}

void CStyledShape::RenderDecorations()
{
    qm::Rect bounds;
    GetBounds(bounds);
    std::unique_ptr<CCompoundShape> warped = BuildWarpedOutline();
    if (!warped) {
        m_rendered.reset();
        return;
    }
    std::vector<CDecoration*> order;
    m_decorations->GetDecorations(order);

    auto rendered = std::make_unique<CPixelBuffer>(bounds);
    const int w = rendered->Width();
    const int h = rendered->Height();
    if (bounds.isEmpty()) {
        m_rendered = std::move(rendered);
        return;
    }
    const size_t count = rendered->PixelCount();
    CPixelBuffer accumulated(bounds);
    accumulated.Fill(0);
    FillWithMaterial(m_decorations->GetMaterial(), *rendered, 0, nullptr, nullptr);

    const CTextureRef& materialRef = m_decorations->GetMaterialTexture();
    std::unique_ptr<CMaskBuffer> materialTex =
        LoadDecorationTexture(materialRef.m_path, materialRef.m_contrast, kTextureKindMaterial, 1.0f, 0);

    int edgeFlag = m_decorations->GetEdgeFlag();
    CMaskBuffer baseMask = maskOf(bounds);
    warped->RenderMask(baseMask, edgeFlag, 0.0f, 0.0f, 0.0f);
    CMaskBuffer frameClip = maskOf(bounds);
    MaskPool pool(bounds);
    // Every decoration's fill covers the whole buffer, so one serves all.
    CPixelBuffer pixels(bounds);
    CPointF offset(0.0f, 0.0f);
    float inset = 0.0f;
    // Chained masks: null stands for the base mask.
    std::unique_ptr<CMaskBuffer> outerOwned, innerOwned, frontOwned;
    auto outerMask = [&]() -> const CMaskBuffer& { return outerOwned ? *outerOwned : baseMask; };
    auto frontMask = [&]() -> const CMaskBuffer& { return frontOwned ? *frontOwned : baseMask; };
    bool clipByFrame = false;
    auto plainOrSoft = [&](CMaskBuffer& mask, int softness) {
        if (offset.x == 0.0f && offset.y == 0.0f && softness == 0)
            mask.CopyDataFrom(baseMask);
        else
            warped->RenderMask(mask, edgeFlag, static_cast<float>(softness), offset.x, offset.y);
    };

    for (size_t p = 0; p < order.size(); ++p) {
        CDecoration& d = *order[p];
        const int effectKind = d.EffectKind();
        const int softness = d.m_softness;
        std::unique_ptr<CMaskBuffer> mask = pool.take();
        auto* brush = dynamic_cast<CBrushDecoration*>(&d);
        auto* pipe = dynamic_cast<CPipeDecoration*>(&d);
        auto* frame = dynamic_cast<CFrameDecoration*>(&d);

        bool deferredFill = false;
        if (!brush) {
            const bool lit = effectKind == kEffectDrill || effectKind == kEffectEmboss;
            deferredFill = followsShape(d.m_material) && !lit;
            if (!deferredFill)
                FillWithMaterial(d.m_material, pixels, 0, nullptr, nullptr);
            // Shadows keep their flat colour; bodies, bands, frames and tubes
            // take the material texture.
            if (materialTex && d.m_kind != kDecorationShadow)
                ModulateByTexture(pixels, *materialTex);
        }

        if (auto* edge = dynamic_cast<CEdgeDecoration*>(&d)) {
            const float step = static_cast<float>(softness) + edge->m_width;
            const float reach = static_cast<float>(softness / 2) + edge->m_width;
            std::unique_ptr<CMaskBuffer> outer = pool.take();
            warped->RenderMask(*outer, edgeFlag, reach + inset, offset.x, offset.y);
            std::unique_ptr<CMaskBuffer> inner = pool.take();
            if (inset - reach >= 0.0f) {
                warped->RenderMask(*inner, edgeFlag, inset - reach, offset.x, offset.y);
            } else {
                inner->CopyDataFrom(baseMask);
                PooledMask stroke(pool);
                warped->RenderStrokeMask(*stroke, &edgeFlag, reach - inset, offset.x, offset.y);
                (*stroke).Intersect(*inner);
                inner->Subtract(*stroke);
            }
            switch (edge->m_edgeType) {
            case kEdgeInner:
                mask->CopyDataFrom(outerMask());
                mask->Subtract(*inner);
                break;
            case kEdgeOuter:
                mask->CopyDataFrom(*outer);
                mask->Subtract(outerMask());
                break;
            case kEdgeBorder:
                mask->CopyDataFrom(*outer);
                mask->Subtract(*inner);
                break;
            default:
                mask->CopyDataFrom(*outer);
                break;
            }
            pool.give(std::move(outerOwned));
            pool.give(std::move(innerOwned));
            outerOwned = std::move(outer);
            innerOwned = std::move(inner);
            inset += step;
        } else if (auto* shadow = dynamic_cast<CShadowDecoration*>(&d)) {
            const float a = shadow->ShiftAngle();
            const CPointF shift(std::cos(a) * shadow->m_distance, std::sin(a) * shadow->m_distance);
            const int sx = static_cast<int>(shift.x), sy = static_cast<int>(shift.y);
            if (shadow->m_shadowType == kShadowDrop) {
                qm::smearShadowMask(frontMask(), *mask, shadow->m_distance, a);
            } else if (shadow->m_shadowType == kShadowOffset) {
                ShiftMaskBytes(mask->Data(), frontMask().Data(), w, h, sx, sy);
            } else {
                qm::Rect area;
                GetBoundsBefore(area, shadow);
                area = qm::offsetRect(area, -bounds.left, -bounds.top);
                PooledMask tempMask(pool);
                CMaskBuffer& temp = *tempMask;
                CVector3 cast = shadow->m_castPoint;
                cast.y = std::max(cast.y, qm::kMinCastPointY);
                qm::projectShadowMask(frontMask(), temp, area, cast);
                mask->Fill(0);
                ShiftMaskBytes(mask->Data(), temp.Data(), w, h, sx, sy);
            }
            if (shadow->m_shadowType != kShadowCast) {
                offset.x += shift.x;
                offset.y += shift.y;
            }
        } else if (frame) {
            RenderFrame(*mask, frame->m_clipToFrame ? &frameClip : nullptr, static_cast<int>(p));
        } else if (brush) {
            if (brush->m_brushMode == kBrushModeAll) {
                mask->Fill(255);
            } else {
                plainOrSoft(*mask, softness);
                if (brush->m_brushMode == kBrushModeOuter)
                    mask->Invert();
            }
            PooledMask coverageMask(pool);
            CMaskBuffer& coverage = *coverageMask;
            coverage.Fill(255);
            pixels.Fill(0);
            qm::stampBrushShape(
                *warped, brush->m_brush, pixels, coverage.Data(),
                CPointF(offset.x - static_cast<float>(bounds.left), offset.y - static_cast<float>(bounds.top)));
            if (materialTex)
                ModulateByTexture(pixels, *materialTex);
        } else if (pipe) {
            warped->RenderStrokeMask(*mask, &edgeFlag, pipe->m_width * 0.5f, offset.x, offset.y);
        } else {
            plainOrSoft(*mask, softness);
        }

        if (softness > 0) {
            if (d.m_enabled && (effectKind == kEffectConcaveConvex || effectKind == kEffectBevel6)) {
                BoxBlurMaskInPlace(mask->Data(), w, h, softness, softness);
                SmoothMask3x3(mask->Data(), w, h);
            }
            GaussianBlurMask(mask->Data(), w, h, softness);
            if (frame)
                GaussianBlurMask(frameClip.Data(), w, h, softness);
        }

        if (deferredFill) {
            if (pipe) {
                PooledMask stroke(pool);
                warped->RenderSoftStrokeMask(*stroke, &edgeFlag, 100, pipe->m_width * 0.5f, offset.x, offset.y);
                FillWithMaterial(d.m_material, pixels, 0, mask.get(), stroke.get());
            } else {
                FillWithMaterial(d.m_material, pixels, 0, mask.get(), nullptr);
            }
        }

        if (d.m_enabled) {
            switch (effectKind) {
            case kEffectConcaveConvex:
            case kEffectBevel6: {
                auto* bevel = dynamic_cast<const CBevelParams*>(d.m_effect.get());
                std::unique_ptr<uint8_t[]> relief =
                    bevel ? MakeReliefMap(*bevel, mask->Data(), qm::Rect{0, 0, w, h}) : nullptr;
                // A relief of height 0 has no map: the decoration is drawn flat.
                if (!relief)
                    CompositeUnder(*mask, pixels, accumulated);
                else if (bevel->m_bright)
                    ShadeReliefBright(pixels, *mask, relief.get(), bevel->m_color, accumulated);
                else
                    ShadeRelief(pixels, *mask, relief.get(), bevel->m_color, accumulated);
                break;
            }
            case kEffect3DStyle:
            case kEffectDrill:
            case kEffectEmboss: {
                auto* setup = dynamic_cast<const CLightSetup*>(d.m_effect.get());
                if (!setup) {
                    CompositeUnder(*mask, pixels, accumulated);
                } else if (pipe) {
                    PooledMask stroke(pool);
                    warped->RenderSoftStrokeMask(*stroke, &edgeFlag, static_cast<int>(setup->m_depth),
                                                 pipe->m_width * 0.5f, offset.x, offset.y);
                    ApplyPipeLightEffect(*setup, pixels, *mask, *stroke, accumulated);
                } else {
                    ApplyLightEffect(*setup, pixels, *mask, accumulated);
                }
                break;
            }
            case kEffectGradientProfile: {
                auto* profile = dynamic_cast<const CEffectParams5*>(d.m_effect.get());
                if (profile)
                    ApplyProfileEffect(*profile, pixels, *mask, accumulated);
                else
                    CompositeUnder(*mask, pixels, accumulated);
                break;
            }
            case kEffectTubeLight: {
                auto* tube = dynamic_cast<const CEffectParams7*>(d.m_effect.get());
                auto* edge = dynamic_cast<const CEdgeDecoration*>(&d);
                const bool round =
                    d.m_kind == kDecorationFace || (edge && edge->m_edgeType == kEdgeBorder && inset == edge->m_width);
                if (tube && round) {
                    SegmentCellGrid cells;
                    cells.Reset(bounds);
                    warped->RenderCoverageCells(cells, static_cast<int>(tube->m_reach) + 2, offset.x, offset.y);
                    ShadeRoundLight(*tube, *warped->GetOutlinePolygon(), cells, *mask, pixels, accumulated);
                    FreeCoverageCells(cells);
                } else {
                    CompositeUnder(*mask, pixels, accumulated);
                }
                break;
            }
            default:
                CompositeUnder(*mask, pixels, accumulated);
                break;
            }
            if (frame && frame->m_clipToFrame)
                clipByFrame = true;
        }

        // A shadow behind a brush stroke follows the stroke, not the outline.
        if (brush)
            alphaToMask(pixels.Data(), mask->Data(), count);
        pool.give(std::move(frontOwned));
        frontOwned = std::move(mask);
    }

    rendered->CompositeFrom(accumulated);
    if (clipByFrame)
        rendered->ApplyMask(frameClip, 0, 0);
    const CTextureRef& maskRef = m_decorations->GetMaskTexture();
    if (std::unique_ptr<CMaskBuffer> maskTex =
            LoadDecorationTexture(maskRef.m_path, maskRef.m_contrast, kTextureKindMaterial, 1.0f, 0))
        ApplyMaskTexture(*rendered, *maskTex, nullptr, 0);
    m_rendered = std::move(rendered);
}

// Fill mode of a styled shape: every decoration gets a mask derived from the
// warped outline (body, bands, shadows, frames, brush strokes, tubes), its own
// fill and surface effect, and is stacked under what the decorations in
// front of it already drew. The textures are read before the walk; each
// decoration then goes through a mask stage for its kind and an apply stage
// for its effect.
#include "render/decorations/styled_shape.h"

#include "geometry/raster/blur.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/segment_cell_grid.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "platform/image_limits.h"
#include "platform/parallel_rows.h"
#include "render/decorations/decoration_raster.h"
#include "render/decorations/kept_stack.h"
#include "render/decorations/render_budget.h"
#include "render/decorations/render_memo.h"
#include "render/material/decoration_texture.h"
#include "render/material/material_fill.h"
#include "render/shading/mask_effects.h"
#include "render/stamping/brush_stamping.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <utility>

namespace {

// A zeroed mask covering the rectangle.
CMaskBuffer maskOf(const qm::Rect& r)
{
    return CMaskBuffer(r.left, r.top, r.right, r.bottom);
}

// A gradient that follows the shape needs the decoration's mask first.
bool followsShape(const CMaterial& material)
{
    if (material.m_kind != kMaterialGradient)
        return false;
    const CGradientPart* g = material.GradientPart();
    return g && qm::followsOutline(g->m_gradient.m_type);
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
        std::unique_ptr<CMaskBuffer> m = takeSpare();
        m->Fill(0);
        return m;
    }
    // A mask of the bounds whose every byte the caller writes: a spare one
    // keeps what it held.
    std::unique_ptr<CMaskBuffer> takeUnwritten()
    {
        return m_spare.empty() ? std::make_unique<CMaskBuffer>(maskOf(m_bounds)) : takeSpare();
    }
    void give(std::unique_ptr<CMaskBuffer> m)
    {
        if (m)
            m_spare.push_back(std::move(m));
    }

private:
    std::unique_ptr<CMaskBuffer> takeSpare()
    {
        std::unique_ptr<CMaskBuffer> m = std::move(m_spare.back());
        m_spare.pop_back();
        return m;
    }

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

// The grey textures of a set, read once before the decorations are walked.
struct SetTextures
{
    // Modulates the fill of every decoration but shadows.
    std::unique_ptr<CMaskBuffer> material;
    // Cuts the alpha of the finished pixels.
    std::unique_ptr<CMaskBuffer> mask;
};

SetTextures readSetTextures(const CDecorationSet& set)
{
    SetTextures t;
    const CTextureRef& material = set.GetMaterialTexture();
    t.material = LoadDecorationTexture(material.m_path, material.m_contrast, kTextureKindMaterial, 1.0f, 0);
    const CTextureRef& mask = set.GetMaskTexture();
    t.mask = LoadMaskTexture(mask.m_path, mask.m_contrast);
    return t;
}

// Whether the decoration's fill writes every pixel of the buffer the
// decorations share (a brush clears it first); a fill that follows the
// shape writes under the mask only, an image that cannot be read nothing.
bool fillsEveryPixel(const CDecoration& d)
{
    if (d.m_kind == kDecorationBrush || d.m_material.m_kind == kMaterialColor)
        return true;
    if (d.m_material.m_kind != kMaterialGradient)
        return false;
    const int effect = d.EffectKind();
    return !followsShape(d.m_material) || effect == kEffectDrill || effect == kEffectEmboss;
}

// What the decoration's mask and the state it leaves behind depend on: its
// kind and softness, whether a relief smooths the mask first, and the kind's
// own shape settings (a brush: all of it).
std::vector<uint8_t> shapeKey(const CDecoration& d)
{
    return qm::storedBytes([&](qm::Archive& ar) {
        ar.writeInt32(d.m_kind);
        ar.writeInt32(d.m_softness);
        const int effect = d.EffectKind();
        ar.writeInt32(d.m_enabled && (effect == kEffectConcaveConvex || effect == kEffectBevel6) ? 1 : 0);
        qm::visitDecoration(d, [&](const auto& k) {
            using Kind = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<Kind, CEdgeDecoration>) {
                ar.writeInt32(k.m_edgeType);
                ar.writeFloat(k.m_width);
            } else if constexpr (std::is_same_v<Kind, CShadowDecoration>) {
                ar.writeInt32(k.m_shadowType);
                for (const float v : {k.m_distance, k.m_angle, k.m_castPoint.x, k.m_castPoint.y, k.m_castPoint.z})
                    ar.writeFloat(v);
            } else if constexpr (std::is_same_v<Kind, CFrameDecoration>) {
                for (const int32_t v : {k.m_marginLeft, k.m_marginTop, k.m_marginRight, k.m_marginBottom, k.m_width,
                                        k.m_cornerRadius, k.m_clipToFrame})
                    ar.writeInt32(v);
            } else if constexpr (std::is_same_v<Kind, CBrushDecoration>) {
                // Storing reads the decoration only.
                const_cast<CDecoration&>(d).Serialize(ar);
            } else if constexpr (std::is_same_v<Kind, CPipeDecoration>) {
                ar.writeFloat(k.m_width);
            }
        });
    });
}

qm::StepKeys stepKeys(const CDecoration& d)
{
    qm::StepKeys keys;
    // Storing reads the decoration only.
    keys.record = qm::storedBytes([&](qm::Archive& ar) { const_cast<CDecoration&>(d).Serialize(ar); });
    keys.shapeKey = shapeKey(d);
    keys.startsAfresh = fillsEveryPixel(d);
    return keys;
}

// What every step of the walk depends on besides the decorations: the
// bounds, the outline and its warps, the edge flag and the material
// texture as read.
std::vector<uint8_t> frameKey(const CStyledShape& shape, const qm::Rect& bounds, const SetTextures& textures)
{
    return qm::storedBytes([&](qm::Archive& ar) {
        for (const int32_t v : {bounds.left, bounds.top, bounds.right, bounds.bottom})
            ar.writeInt32(v);
        ar.writeInt32(shape.m_decorations->GetEdgeFlag());
        for (const float v : {shape.m_trapezoidWarp.x, shape.m_trapezoidWarp.y, shape.m_skew.x, shape.m_skew.y})
            ar.writeFloat(v);
        // Storing reads the outline only.
        const_cast<CCompoundShape&>(*shape.m_outline).Serialize(ar);
        const CMaskBuffer* texture = textures.material.get();
        ar.writeInt32(texture ? texture->m_width : 0);
        ar.writeInt32(texture ? texture->m_height : 0);
        if (texture && texture->Data())
            ar.writeBytes(texture->Data(), texture->ByteCount());
    });
}

// One decoration on its way through the stages.
struct Layer
{
    explicit Layer(CDecoration& decoration)
        : d(decoration), effectKind(decoration.EffectKind()), softness(decoration.m_softness),
          brush(qm::decorationAs<CBrushDecoration>(decoration)), pipe(qm::decorationAs<CPipeDecoration>(decoration)),
          frame(qm::decorationAs<CFrameDecoration>(decoration))
    {}

    CDecoration& d;
    const int effectKind;
    const int softness;
    CBrushDecoration* const brush;
    CPipeDecoration* const pipe;
    CFrameDecoration* const frame;
    std::unique_ptr<CMaskBuffer> mask;
    // Shape-following gradients are filled once the mask is known.
    bool deferredFill = false;
};

// One fill-mode render: the running state of the walk over the decorations,
// front-most first.
class FillModeRender
{
public:
    // clearPixels: the first decoration's fill may leave pixels unwritten,
    // which must then read as 0 rather than whatever the memory held. The
    // frames' clip is made only for a set with a frame. A render that goes
    // on from a step of the last one (resumes) has its stacked pixels
    // written whole by restore.
    FillModeRender(const CStyledShape& shape, const qm::RenderContext& ctx, const qm::Rect& bounds,
                   CCompoundShape& warped, SetTextures textures, bool clearPixels, bool hasFrame, bool resumes)
        : m_shape(shape), m_ctx(ctx), m_bounds(bounds), m_warped(warped), m_textures(std::move(textures)),
          m_w(bounds.width()), m_h(bounds.height()), m_edgeFlag(shape.m_decorations->GetEdgeFlag()),
          m_accumulated(bounds), m_baseMask(maskOf(bounds)), m_frameClip(hasFrame ? maskOf(bounds) : CMaskBuffer()),
          m_pool(bounds), m_pixels(bounds)
    {
        if (!resumes)
            m_accumulated.Fill(0);
        if (clearPixels)
            m_pixels.Fill(0);
        m_warped.RenderMask(m_baseMask, m_edgeFlag, 0.0f, 0.0f, 0.0f);
    }

    // Draws the decoration at position; with kept, its mask (and what its
    // mask stage leaves for the decorations behind) is the one of the last
    // render's step at that position. With castNext, the Cast shadow drawn
    // next, whose mask is made afresh, is cast from this decoration's mask
    // while this one goes under the stack.
    void draw(CDecoration& d, int position, const qm::KeptStep* kept, const CShadowDecoration* castNext)
    {
        Layer layer(d);
        layer.mask = m_pool.take();
        fillStage(layer);
        if (kept) {
            takeKeptMask(layer, *kept);
        } else {
            qm::visitDecoration(d, [&](auto& kind) { maskStage(kind, layer, position); });
            softenStage(layer);
        }
        if (layer.deferredFill)
            deferredFillStage(layer);
        if (d.m_enabled) {
            if (castNext && !layer.brush && m_castAhead.shadow != castNext)
                castBeside(*castNext, *layer.mask, [&] { applyStage(layer); });
            else
                applyStage(layer);
            if (layer.frame && layer.frame->m_clipToFrame)
                m_clipByFrame = true;
        }
        // A shadow behind a brush stroke follows the stroke, not the outline.
        if (layer.brush)
            alphaToMask(m_pixels.Data(), layer.mask->Data(), m_pixels.PixelCount());
        m_pool.give(std::move(m_frontOwned));
        m_frontOwned = std::move(layer.mask);
    }

    // Snapshots follow: keep track of where the stacked pixels lie.
    void keepSteps() { m_keepSteps = true; }

    // The walk as it stood after a step of the last render.
    void restore(const qm::KeptStep& after)
    {
        after.accumulated->RestoreInto(m_accumulated);
        m_stackedBox = after.accumulated->box;
        m_frontOwned = keptOrBase(after.mask.get());
        m_pool.give(std::move(m_outerOwned));
        m_outerOwned = keptOrBase(after.outer.get());
        restoreFrameClip(after.frameClip.get());
        m_offset = after.offset;
        m_inset = after.inset;
        m_clipByFrame = after.clipByFrame;
    }

    // What a snapshot of the walk after the decoration just drawn would copy
    // (buffers not shared with the step it reused or the step before), told
    // before anything is copied.
    qm::StepCopies copiesOf(const CDecoration& d, const qm::KeptStep* kept, const qm::KeptStep* previous) const
    {
        qm::StepCopies c;
        if (!kept) {
            c.mask = qm::coverageBox(*m_frontOwned);
            if (d.m_kind == kDecorationEdge)
                c.outer = qm::coverageBox(outerMask());
            if (d.m_kind == kDecorationFrame)
                c.frameClip = qm::coverageBox(m_frameClip);
        }
        c.pixels = !d.m_enabled && previous && previous->accumulated
                       ? std::nullopt
                       : std::optional(qm::intersectRect(m_stackedBox, qm::Rect{0, 0, m_w, m_h}));
        return c;
    }

    // The walk after the decoration just drawn, for the next render: keys
    // as given, the buffers of copies made here, the others shared with the
    // step it reused (kept) and the step before (previous); the stacked
    // pixels only when keepPixels.
    qm::KeptStep snapshot(const CDecoration& d, qm::StepKeys keys, const qm::KeptStep* kept,
                          const qm::KeptStep* previous, const qm::StepCopies& copies, bool keepPixels) const
    {
        qm::KeptStep step;
        step.record = std::move(keys.record);
        step.shapeKey = std::move(keys.shapeKey);
        step.startsAfresh = keys.startsAfresh;
        step.mask = kept ? kept->mask : qm::KeptMask::Of(*m_frontOwned, *copies.mask);
        if (d.m_kind == kDecorationEdge)
            step.outer = kept ? kept->outer : qm::KeptMask::Of(outerMask(), *copies.outer);
        else if (previous)
            step.outer = previous->outer;
        if (d.m_kind == kDecorationFrame)
            step.frameClip = kept ? kept->frameClip : qm::KeptMask::Of(m_frameClip, *copies.frameClip);
        else if (previous)
            step.frameClip = previous->frameClip;
        step.offset = m_offset;
        step.inset = m_inset;
        step.clipByFrame = m_clipByFrame;
        if (keepPixels)
            step.accumulated =
                copies.pixels ? qm::KeptPixels::Of(m_accumulated, *copies.pixels) : previous->accumulated;
        return step;
    }

    // The stack over the set's own fill, clipped by a frame and cut by the
    // mask texture. The decorations' pixel buffer becomes the result: the
    // walk is done with it, and no buffer more is needed.
    std::unique_ptr<CPixelBuffer> finish(CMaterial& background)
    {
        auto rendered = std::make_unique<CPixelBuffer>(std::move(m_pixels));
        // An image that cannot be read fills nothing.
        if (background.m_kind == kMaterialImage)
            rendered->Fill(0);
        FillWithMaterial(background, *rendered, 0, nullptr, nullptr);
        rendered->CompositeFrom(m_accumulated);
        if (m_clipByFrame)
            rendered->ApplyMask(m_frameClip, 0, 0);
        if (m_textures.mask)
            ApplyMaskTexture(*rendered, *m_textures.mask, nullptr, 0);
        return rendered;
    }

    // Casts shadow from front (the mask in front of it when its turn comes)
    // on this thread, whose GL context the device draws in, while work (the
    // decorations' drawing before the shadow, none of which draws on the
    // device) runs on a row worker: on a large object the two take about
    // as long, and the cast is mostly one thread's work. A cast the memo
    // holds is taken from it, and the work runs here. The cast waits in
    // m_castAhead for the shadow's own draw.
    void castBeside(const CShadowDecoration& shadow, const CMaskBuffer& front, const std::function<void()>& work)
    {
        const CastSetup setup = castFrom(shadow);
        // Taken before the work may take from the pool too; the cast (or
        // the memo's copy of it) writes every byte.
        m_castAhead = {&shadow, m_pool.takeUnwritten()};
        CMaskBuffer& out = *m_castAhead.mask;
        // A cast drawn before needs no worker: the work keeps every core.
        if (castFromMemo(setup, out, front)) {
            work();
            return;
        }
        runBeside([&] { castShadow(setup, out, front); }, work);
    }

    // Makes the height field of a lit face whose mask is the base mask on a
    // row worker while work (the decorations in front of it) runs here, and
    // hands it to the memo the face's own draw looks in, which then finds
    // it (the memo compares the mask's bytes: a face that comes out other
    // than the base mask makes its own). Its costliest step thus goes beside
    // the others. Heights the memo holds already are left to be found there.
    // drawFace then draws the face. Heights the renders' memo has no room
    // for (it gets what the render leaves of the budget) are held for the
    // face's draw alone, which the budget counts them for.
    void heightsBeside(const CDecoration& face, const std::function<void()>& work,
                       const std::function<void()>& drawFace)
    {
        const CLightSetup* setup =
            face.m_enabled && isLitEffect(face.EffectKind()) && !qm::decorationAs<CPipeDecoration>(face)
                ? qm::effectRecord<CLightSetup>(face)
                : nullptr;
        if (!setup || (m_ctx.memo && LightHeightsKept(*setup, m_baseMask, m_ctx.memo->heights))) {
            work();
            drawFace();
            return;
        }
        qm::HeightFieldMemo made{1, std::numeric_limits<size_t>::max()};
        runBeside(
            [&] {
                // Heights that could not be made are made by the face's draw.
                try {
                    MakeLightHeights(*setup, m_baseMask, made);
                } catch (...) {
                    made.clear();
                }
            },
            work);
        if (m_ctx.memo)
            m_ctx.memo->heights.takeFrom(made);
        m_heightsMade.takeFrom(made);
        drawFace();
        m_heightsMade.clear();
    }

    const CMaskBuffer& baseMask() const { return m_baseMask; }
    // No Drop or Offset shadow has shifted the masks so far.
    bool unshifted() const { return m_offset.x == 0.0f && m_offset.y == 0.0f; }

private:
    // Runs here on this thread while work runs on a row worker (the render's
    // thread takes the first task of a split), and raises work's error here
    // once both are done: a worker's task must not throw.
    static void runBeside(const std::function<void()>& here, const std::function<void()>& work)
    {
        std::exception_ptr workFailed;
        qm::runOnRowWorkers(2, [&](int task) {
            if (task == 0) {
                here();
                return;
            }
            try {
                work();
            } catch (...) {
                workFailed = std::current_exception();
            }
        });
        if (workFailed)
            std::rethrow_exception(workFailed);
    }

    // Chained masks: null stands for the base mask.
    const CMaskBuffer& outerMask() const { return m_outerOwned ? *m_outerOwned : m_baseMask; }
    const CMaskBuffer& frontMask() const { return m_frontOwned ? *m_frontOwned : m_baseMask; }

    void plainOrSoft(CMaskBuffer& mask, int softness)
    {
        if (m_offset.x == 0.0f && m_offset.y == 0.0f && softness == 0)
            mask.CopyDataFrom(m_baseMask);
        else
            m_warped.RenderMask(mask, m_edgeFlag, static_cast<float>(softness), m_offset.x, m_offset.y);
    }

    // Every kind but Brush fills its pixels with its fill style now, unless
    // the fill follows the shape and waits for the mask.
    void fillStage(Layer& layer)
    {
        if (layer.brush)
            return;
        const bool litOutside = layer.effectKind == kEffectDrill || layer.effectKind == kEffectEmboss;
        layer.deferredFill = followsShape(layer.d.m_material) && !litOutside;
        if (!layer.deferredFill)
            FillWithMaterial(layer.d.m_material, m_pixels, 0, nullptr, nullptr);
        // Shadows keep their flat colour; bodies, bands, frames and tubes
        // take the material texture.
        if (m_textures.material && layer.d.m_kind != kDecorationShadow)
            ModulateByTexture(m_pixels, *m_textures.material);
    }

    // A pooled mask holding a kept one, or null (the base mask) for none.
    std::unique_ptr<CMaskBuffer> keptOrBase(const qm::KeptMask* kept)
    {
        if (!kept)
            return nullptr;
        std::unique_ptr<CMaskBuffer> mask = m_pool.take();
        kept->RestoreInto(*mask);
        return mask;
    }

    void restoreFrameClip(const qm::KeptMask* kept)
    {
        if (kept)
            kept->RestoreInto(m_frameClip);
        else
            m_frameClip.Fill(0);
    }

    // What the mask and soften stages would make from the same inputs: the
    // mask, and for edges, shadows and frames what they leave behind.
    void takeKeptMask(Layer& layer, const qm::KeptStep& kept)
    {
        kept.mask->RestoreInto(*layer.mask);
        if (layer.d.m_kind == kDecorationEdge) {
            m_pool.give(std::move(m_outerOwned));
            m_outerOwned = keptOrBase(kept.outer.get());
        }
        if (layer.frame)
            restoreFrameClip(kept.frameClip.get());
        m_offset = kept.offset;
        m_inset = kept.inset;
    }

    // ---- mask stage, one per decoration kind ----

    void maskStage(CFaceDecoration&, Layer& layer, int) { plainOrSoft(*layer.mask, layer.softness); }

    void maskStage(CEdgeDecoration& edge, Layer& layer, int)
    {
        CMaskBuffer& mask = *layer.mask;
        const float step = static_cast<float>(layer.softness) + edge.m_width;
        const float reach = static_cast<float>(layer.softness / 2) + edge.m_width;
        std::unique_ptr<CMaskBuffer> outer = m_pool.take();
        m_warped.RenderMask(*outer, m_edgeFlag, reach + m_inset, m_offset.x, m_offset.y);
        switch (edge.m_edgeType) {
        case kEdgeInner: {
            PooledMask inner(m_pool);
            renderInner(*inner, reach);
            mask.CopyDataFrom(outerMask());
            mask.Subtract(*inner);
            break;
        }
        case kEdgeOuter:
            mask.CopyDataFrom(*outer);
            mask.Subtract(outerMask());
            break;
        case kEdgeBorder: {
            PooledMask inner(m_pool);
            renderInner(*inner, reach);
            mask.CopyDataFrom(*outer);
            mask.Subtract(*inner);
            break;
        }
        default:
            mask.CopyDataFrom(*outer);
            break;
        }
        m_pool.give(std::move(m_outerOwned));
        m_outerOwned = std::move(outer);
        m_inset += step;
    }

    // The shape shrunk by reach less the inset so far (only inner and border
    // edges take it away: on a large text it costs as much as the rest of
    // the edge together).
    void renderInner(CMaskBuffer& inner, float reach)
    {
        if (m_inset - reach >= 0.0f) {
            m_warped.RenderMask(inner, m_edgeFlag, m_inset - reach, m_offset.x, m_offset.y);
            return;
        }
        inner.CopyDataFrom(m_baseMask);
        PooledMask stroke(m_pool);
        m_warped.RenderStrokeMask(*stroke, &m_edgeFlag, reach - m_inset, m_offset.x, m_offset.y);
        (*stroke).Intersect(inner);
        inner.Subtract(*stroke);
    }

    void maskStage(CShadowDecoration& shadow, Layer& layer, int)
    {
        CMaskBuffer& mask = *layer.mask;
        const float a = shadow.ShiftAngle();
        const CPointF shift(std::cos(a) * shadow.m_distance, std::sin(a) * shadow.m_distance);
        const int sx = static_cast<int>(shift.x), sy = static_cast<int>(shift.y);
        if (shadow.m_shadowType == kShadowDrop) {
            m_ctx.requireDevice("drop shadow").smearMask(frontMask(), mask, shadow.m_distance, a);
        } else if (shadow.m_shadowType == kShadowOffset) {
            ShiftMaskBytes(mask.Data(), frontMask().Data(), m_w, m_h, sx, sy);
        } else {
            // Cast while the decoration in front was drawn, or now.
            std::unique_ptr<CMaskBuffer> cast = m_castAhead.shadow == &shadow ? std::move(m_castAhead.mask) : nullptr;
            m_castAhead = {};
            if (!cast) {
                cast = m_pool.takeUnwritten();
                castShadow(castFrom(shadow), *cast, frontMask());
            }
            // Unshifted, the cast is the mask.
            if (sx == 0 && sy == 0) {
                std::swap(layer.mask, cast);
            } else {
                mask.Fill(0);
                ShiftMaskBytes(mask.Data(), cast->Data(), m_w, m_h, sx, sy);
            }
            m_pool.give(std::move(cast));
        }
        if (shadow.m_shadowType != kShadowCast) {
            m_offset.x += shift.x;
            m_offset.y += shift.y;
        }
    }

    // What a Cast shadow's projection takes besides the front mask.
    struct CastSetup
    {
        qm::RenderDevice& device;
        qm::Rect area; // the bounds of the decorations in front, in the buffers
        CVector3 point;
    };

    CastSetup castFrom(const CShadowDecoration& shadow) const
    {
        qm::RenderDevice& device = m_ctx.requireDevice("cast shadow");
        qm::Rect area;
        m_shape.GetBoundsBefore(area, &shadow);
        CVector3 point = shadow.m_castPoint;
        point.y = std::max(point.y, qm::kMinCastPointY);
        return CastSetup{device, qm::offsetRect(area, -m_bounds.left, -m_bounds.top), point};
    }

    // The front mask cast onto the ground into every byte of out (the
    // bounds' size), from the memo when the same device cast the same mask
    // through the same point before.
    void castShadow(const CastSetup& setup, CMaskBuffer& out, const CMaskBuffer& front)
    {
        if (castFromMemo(setup, out, front))
            return;
        setup.device.projectMask(front, out, setup.area, setup.point);
        if (m_ctx.memo) {
            // Only the covered part is kept: the shadow of a large object
            // fills a fraction of its bounds.
            auto made = qm::KeptMask::Of(out);
            m_ctx.memo->castShadows.keep(front.Data(), m_w, m_h, castSettings(setup), made, made->bytes.size());
        }
    }

    // The cast of front into out from the memo: true when the same device
    // cast the same mask through the same point before.
    bool castFromMemo(const CastSetup& setup, CMaskBuffer& out, const CMaskBuffer& front) const
    {
        if (!m_ctx.memo)
            return false;
        const auto kept = m_ctx.memo->castShadows.find(front.Data(), m_w, m_h, castSettings(setup));
        if (kept)
            kept->RestoreInto(out);
        return kept != nullptr;
    }

    static qm::MaskMemo<qm::KeptMask>::Settings castSettings(const CastSetup& setup)
    {
        const qm::Rect& area = setup.area;
        const CVector3& cast = setup.point;
        const auto address = reinterpret_cast<uintptr_t>(&setup.device);
        return {area.left,
                area.top,
                area.right,
                area.bottom,
                std::bit_cast<int32_t>(cast.x),
                std::bit_cast<int32_t>(cast.y),
                std::bit_cast<int32_t>(cast.z),
                static_cast<int32_t>(address & 0xffffffffu),
                static_cast<int32_t>(static_cast<uint64_t>(address) >> 32)};
    }

    void maskStage(CFrameDecoration& frame, Layer& layer, int position)
    {
        m_shape.RenderFrame(*layer.mask, frame.m_clipToFrame ? &m_frameClip : nullptr, position);
    }

    void maskStage(CBrushDecoration& brush, Layer& layer, int)
    {
        CMaskBuffer& mask = *layer.mask;
        if (brush.m_brushMode == kBrushModeAll) {
            mask.Fill(255);
        } else {
            plainOrSoft(mask, layer.softness);
            if (brush.m_brushMode == kBrushModeOuter)
                mask.Invert();
        }
        PooledMask coverage(m_pool);
        (*coverage).Fill(255);
        m_pixels.Fill(0);
        StampBrushAlongOutline(
            m_warped, brush.m_brush, m_pixels, (*coverage).Data(),
            CPointF(m_offset.x - static_cast<float>(m_bounds.left), m_offset.y - static_cast<float>(m_bounds.top)));
        if (m_textures.material)
            ModulateByTexture(m_pixels, *m_textures.material);
    }

    void maskStage(CPipeDecoration& pipe, Layer& layer, int)
    {
        m_warped.RenderStrokeMask(*layer.mask, &m_edgeFlag, pipe.m_width * 0.5f, m_offset.x, m_offset.y);
    }

    // Softness blurs the mask (relief effects smooth it first) and a
    // frame's clip along with it.
    void softenStage(Layer& layer)
    {
        const int softness = layer.softness;
        if (softness <= 0)
            return;
        uint8_t* mask = layer.mask->Data();
        if (layer.d.m_enabled && (layer.effectKind == kEffectConcaveConvex || layer.effectKind == kEffectBevel6)) {
            BoxBlurMaskInPlace(mask, m_w, m_h, softness, softness);
            SmoothMask3x3(mask, m_w, m_h);
        }
        GaussianBlurMask(mask, m_w, m_h, softness);
        if (layer.frame)
            GaussianBlurMask(m_frameClip.Data(), m_w, m_h, softness);
    }

    void deferredFillStage(Layer& layer)
    {
        if (layer.pipe) {
            PooledMask stroke(m_pool);
            m_warped.RenderSoftStrokeMask(*stroke, &m_edgeFlag, 100, layer.pipe->m_width * 0.5f, m_offset.x,
                                          m_offset.y);
            FillWithMaterial(layer.d.m_material, m_pixels, 0, layer.mask.get(), stroke.get());
        } else {
            FillWithMaterial(layer.d.m_material, m_pixels, 0, layer.mask.get(), nullptr);
        }
    }

    // ---- apply stage, one per effect kind ----

    void applyStage(Layer& layer)
    {
        if (m_keepSteps)
            m_stackedBox = qm::unionRect(m_stackedBox, stackedBox(layer));
        switch (layer.effectKind) {
        case kEffectConcaveConvex:
        case kEffectBevel6:
            applyRelief(layer);
            break;
        case kEffect3DStyle:
        case kEffectDrill:
        case kEffectEmboss:
            applyLight(layer);
            break;
        case kEffectGradientProfile:
            applyProfile(layer);
            break;
        case kEffectTubeLight:
            applyTubeLight(layer);
            break;
        default:
            stackFlat(layer);
            break;
        }
    }

    // Where the lit decorations' height fields are looked for and kept:
    // those made beside this render's walk that the renders' memo could not
    // take, else the renders' memo.
    qm::HeightFieldMemo* heightsMemo()
    {
        if (m_heightsMade.size() > 0)
            return &m_heightsMade;
        return m_ctx.memo ? &m_ctx.memo->heights : nullptr;
    }

    // Where the decoration's drawing can change the stacked pixels: under
    // its mask, or anywhere for the lights that shade outside it.
    qm::Rect stackedBox(const Layer& layer) const
    {
        const CLightSetup* setup = isLitEffect(layer.effectKind) ? qm::effectRecord<CLightSetup>(layer.d) : nullptr;
        if (setup && setup->m_kind != kEffect3DStyle)
            return qm::Rect{0, 0, m_w, m_h};
        return qm::coverageBox(layer.mask->Data(), m_w, m_h, static_cast<size_t>(m_w));
    }

    // Without an effect (or with a record that does not fit it) the
    // decoration goes under the stack as it is.
    void stackFlat(Layer& layer) { CompositeUnder(*layer.mask, m_pixels, m_accumulated); }

    void applyRelief(Layer& layer)
    {
        const CBevelParams* bevel = qm::effectRecord<CBevelParams>(layer.d);
        std::shared_ptr<const uint8_t[]> relief = bevel ? reliefMap(*bevel, *layer.mask) : nullptr;
        // A relief of height 0 has no map: the decoration is drawn flat.
        if (!relief)
            stackFlat(layer);
        else if (bevel->m_bright)
            ShadeReliefBright(m_pixels, *layer.mask, relief.get(), bevel->m_color, m_accumulated);
        else
            ShadeRelief(m_pixels, *layer.mask, relief.get(), bevel->m_color, m_accumulated);
    }

    // The bevel's relief of the mask, from the memo when the part of the
    // mask it depends on (its window) and the settings are the ones of an
    // earlier render, wherever that part lay in the bounds then.
    std::shared_ptr<const uint8_t[]> reliefMap(const CBevelParams& bevel, const CMaskBuffer& mask)
    {
        const qm::Rect rect{0, 0, m_w, m_h};
        qm::ReliefWindow window;
        // A relief of no height or below 0 is made whole (it is a fill).
        if (!m_ctx.memo || bevel.m_kind == 0 || bevel.m_height <= 0 || !qm::ReliefWindowFits(m_w, m_h) ||
            !qm::MakeReliefWindow(mask.Data(), m_w, m_h, window))
            return MakeReliefMap(bevel, mask.Data(), rect);
        const qm::MaskMemo<uint8_t[]>::Settings settings{bevel.m_kind, bevel.m_height, bevel.m_direction,
                                                         bevel.m_softness, bevel.m_bright};
        const int ww = window.width();
        const int wh = window.height();
        std::shared_ptr<const uint8_t[]> part = m_ctx.memo->reliefs.find(window.bytes.get(), ww, wh, settings);
        if (!part) {
            part = MakeReliefMap(bevel, window.bytes.get(), qm::Rect{0, 0, ww, wh});
            m_ctx.memo->reliefs.keep(window.bytes.get(), ww, wh, settings, part,
                                     static_cast<size_t>(ww) * static_cast<size_t>(wh));
        }
        return qm::ReliefFromWindow(part.get(), window.rect, m_w, m_h);
    }

    void applyLight(Layer& layer)
    {
        const CLightSetup* setup = qm::effectRecord<CLightSetup>(layer.d);
        if (!setup) {
            stackFlat(layer);
        } else if (layer.pipe) {
            PooledMask stroke(m_pool);
            m_warped.RenderSoftStrokeMask(*stroke, &m_edgeFlag, static_cast<int>(setup->m_depth),
                                          layer.pipe->m_width * 0.5f, m_offset.x, m_offset.y);
            ApplyPipeLightEffect(*setup, m_pixels, *layer.mask, *stroke, m_accumulated);
        } else {
            ApplyLightEffect(*setup, m_pixels, *layer.mask, m_accumulated, heightsMemo());
        }
    }

    void applyProfile(Layer& layer)
    {
        if (const CEffectParams5* profile = qm::effectRecord<CEffectParams5>(layer.d))
            ApplyProfileEffect(*profile, m_pixels, *layer.mask, m_accumulated);
        else
            stackFlat(layer);
    }

    // The round tube light shades bodies and the first border band only.
    void applyTubeLight(Layer& layer)
    {
        const CEffectParams7* tube = qm::effectRecord<CEffectParams7>(layer.d);
        const CEdgeDecoration* edge = qm::decorationAs<CEdgeDecoration>(std::as_const(layer.d));
        const bool round =
            layer.d.m_kind == kDecorationFace || (edge && edge->m_edgeType == kEdgeBorder && m_inset == edge->m_width);
        if (!tube || !round) {
            stackFlat(layer);
            return;
        }
        SegmentCellGrid cells;
        cells.Reset(m_bounds);
        m_warped.RenderCoverageCells(cells, static_cast<int>(tube->m_reach) + 2, m_offset.x, m_offset.y);
        ShadeRoundLight(*tube, *m_warped.GetOutlinePolygon(), cells, *layer.mask, m_pixels, m_accumulated);
        FreeCoverageCells(cells);
    }

    const CStyledShape& m_shape;
    const qm::RenderContext& m_ctx;
    const qm::Rect m_bounds;
    CCompoundShape& m_warped;
    const SetTextures m_textures;
    const int m_w;
    const int m_h;
    int m_edgeFlag;
    CPixelBuffer m_accumulated;
    CMaskBuffer m_baseMask;
    CMaskBuffer m_frameClip;
    MaskPool m_pool;
    // Every decoration's fill covers the whole buffer, so one serves all.
    CPixelBuffer m_pixels;
    // The running shift of Drop and Offset shadows, and the depth the edge
    // bands have reached.
    CPointF m_offset{0.0f, 0.0f};
    float m_inset = 0.0f;
    std::unique_ptr<CMaskBuffer> m_outerOwned, m_frontOwned;
    // A Cast shadow's projection made while the decorations in front were
    // drawn, for that shadow's own draw.
    struct CastAhead
    {
        const CShadowDecoration* shadow = nullptr;
        std::unique_ptr<CMaskBuffer> mask;
    };
    CastAhead m_castAhead;
    // Height fields made beside the walk that the renders' memo (if any)
    // could not take, until the face they were made for is drawn.
    qm::HeightFieldMemo m_heightsMade{1, std::numeric_limits<size_t>::max()};
    bool m_clipByFrame = false;
    // Every stacked pixel that is not 0 lies inside (kept up while
    // m_keepSteps).
    qm::Rect m_stackedBox;
    bool m_keepSteps = false;
};

// The first Cast shadow of a walk from start whose mask is made afresh and
// whose front mask is the base mask as it stands: the decoration in front
// of it is a face without softness, and no shadow from the start on shifts
// the masks (or draws on the device) before it. Its cast can run beside the
// decorations in front. order.size() for none.
size_t castOnBaseMask(const std::vector<const CDecoration*>& order, size_t start, const qm::KeptStack* last,
                      const std::vector<qm::StepKeys>& keys)
{
    const size_t s = qm::CastBehindPlainFace(order, start);
    if (s == order.size())
        return s;
    bool kept = last != nullptr;
    for (size_t p = start; p <= s; ++p)
        kept = kept && qm::MaskIsKept(*last, keys, p) && order[p]->m_kind != kDecorationBrush;
    return kept ? order.size() : s;
}

} // namespace

int CStyledShape::RenderFrame(CMaskBuffer& mask, CMaskBuffer* clip, int position) const
{
    std::vector<CDecoration*> order;
    m_decorations->GetDecorations(order);
    const CFrameDecoration* frame =
        position >= 0 && position < static_cast<int>(order.size())
            ? qm::decorationAs<CFrameDecoration>(std::as_const(*order[static_cast<size_t>(position)]))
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
        if (const auto* f = qm::decorationAs<CFrameDecoration>(std::as_const(*order[static_cast<size_t>(i)]))) {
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

std::unique_ptr<CPixelBuffer> CStyledShape::RenderDecorations(const qm::RenderContext& ctx, qm::Rect* boundsOut)
{
    std::unique_ptr<CCompoundShape> warped = BuildWarpedOutline();
    if (!warped)
        return nullptr;
    // The bounds from the same warped outline (GetBounds would warp it
    // again); its polygon then serves the first mask as well.
    qm::Rect bounds;
    std::vector<qm::DecorationReach> walk;
    if (m_renderMode == kRenderBrush) {
        GetBounds(bounds);
    } else {
        warped->BuildOutlinePolygon();
        bounds = WalkBounds(warped->GetBounds(), nullptr, nullptr, &walk);
    }
    // Past the budget nothing of the bounds' size is allocated.
    if (!qm::renderSizeAllowed(bounds) || qm::FillRenderBytes(bounds, walk, !m_mask.IsEmpty()) > ctx.budget)
        return nullptr;
    if (boundsOut)
        *boundsOut = bounds;
    if (bounds.isEmpty())
        return std::make_unique<CPixelBuffer>(bounds);
    SetTextures textures = readSetTextures(*m_decorations);
    // The textures are read whole (the frame's key holds a copy of one).
    uint64_t textureBytes = 0;
    for (const CMaskBuffer* t : {textures.material.get(), textures.mask.get()})
        textureBytes += t ? 2 * t->ByteCount() : 0;
    // Decorations are drawn beside others only as far as what that holds
    // more fits the budget too; the largest renders draw one at a time.
    const qm::FillRenderPlan plan = qm::PlanFillRender(bounds, walk, !m_mask.IsEmpty(), ctx.budget, textureBytes);
    if (plan.bytes > ctx.budget)
        return nullptr;
    const qm::Overlap overlap = m_renderMode == kRenderBrush ? qm::Overlap::None : plan.overlap;
    // What the renders keep for the next ones gets what this one leaves.
    if (ctx.memo)
        ctx.memo->FitWithin(static_cast<size_t>(ctx.budget - plan.bytes));
    // Large masks are filled in bands on the cores (the same bytes).
    warped->SetMaskThreads(qm::rowThreadCount(static_cast<long>(bounds.width()) * bounds.height()));

    std::vector<CDecoration*> order;
    m_decorations->GetDecorations(order);
    std::vector<qm::StepKeys> keys;
    keys.reserve(order.size());
    for (const CDecoration* d : order)
        keys.push_back(stepKeys(*d));
    // The walk of the last render of this shape in this frame.
    qm::KeptStacks* stacks = ctx.memo ? &ctx.memo->stacks : nullptr;
    std::shared_ptr<qm::KeptStack> next;
    std::shared_ptr<const qm::KeptStack> last;
    if (stacks) {
        next = std::make_shared<qm::KeptStack>();
        next->frame = frameKey(*this, bounds, textures);
        last = stacks->Find(RenderKey(), next->frame);
    }

    const bool hasFrame =
        std::any_of(order.begin(), order.end(), [](const CDecoration* d) { return d->m_kind == kDecorationFrame; });
    const size_t start = qm::ResumePosition(last.get(), keys);
    FillModeRender render(*this, ctx, bounds, *warped, std::move(textures), !keys.empty() && !keys[0].startsAfresh,
                          hasFrame, start > 0);
    if (start > 0) {
        render.restore(last->steps[start - 1]);
        next->steps.assign(last->steps.begin(), last->steps.begin() + static_cast<ptrdiff_t>(start));
    }
    if (next)
        render.keepSteps();
    // Masks come from the last render while every decoration from the start
    // on has the shape it had there.
    bool masksKept = last != nullptr;
    // The bytes this walk's snapshots copied so far; the snapshots stop when
    // the next would not fit the stacks' share (older stacks go first).
    size_t copied = 0;
    bool snapshots = next != nullptr;
    qm::KeptStacks::Use use{start, 0};
    const auto step = [&](size_t p) {
        CDecoration& d = *order[p];
        masksKept = masksKept && qm::MaskIsKept(*last, keys, p) && d.m_kind != kDecorationBrush;
        const qm::KeptStep* kept = masksKept ? &last->steps[p] : nullptr;
        use.masksKept += kept ? 1 : 0;
        // A Cast shadow next whose mask is made afresh is cast during this
        // draw.
        const CShadowDecoration* castNext = nullptr;
        if (overlap == qm::Overlap::All && p + 1 < order.size()) {
            const bool nextKept = masksKept && d.m_kind != kDecorationBrush && qm::MaskIsKept(*last, keys, p + 1);
            castNext = nextKept ? nullptr : qm::asCastShadow(*order[p + 1]);
        }
        render.draw(d, static_cast<int>(p), kept, castNext);
        if (snapshots) {
            const qm::KeptStep* previous = next->steps.empty() ? nullptr : &next->steps.back();
            const qm::StepCopies copies = render.copiesOf(d, kept, previous);
            const bool keepPixels = stacks->MakeRoomForPixels(copied + copies.Bytes(), last.get());
            if (keepPixels || stacks->MakeRoom(copied + copies.MaskBytes(), last.get())) {
                next->steps.push_back(render.snapshot(d, std::move(keys[p]), kept, previous, copies, keepPixels));
                copied += keepPixels ? copies.Bytes() : copies.MaskBytes();
            } else {
                snapshots = false;
            }
        }
        // A brush stroke's dabs may fall differently in every render: the
        // masks behind it are made again.
        masksKept = masksKept && d.m_kind != kDecorationBrush;
    };
    size_t p = start;
    // A Cast shadow behind a plain face is cast from the base mask while
    // the decorations in front of it are drawn (early). The face in front
    // of it, or else the first lit face, whose mask is the base mask too,
    // has its height field made beside the decorations in front of the face
    // (those the budget counts it beside).
    size_t early = order.size();
    size_t litFace = order.size();
    if (overlap != qm::Overlap::None && render.unshifted()) {
        const std::vector<const CDecoration*> walk(order.begin(), order.end());
        early = castOnBaseMask(walk, start, last.get(), keys);
        if (early < order.size())
            litFace = early - 1;
        else if (const size_t f = qm::FaceWithHeightsBeside(walk); f > start)
            litFace = f;
    }
    const auto face = [&] {
        render.heightsBeside(
            *order[litFace],
            [&] {
                for (; p < litFace; ++p)
                    step(p);
            },
            [&] { step(p++); });
    };
    if (early < order.size() && overlap == qm::Overlap::All)
        render.castBeside(*qm::asCastShadow(*order[early]), render.baseMask(), face);
    else if (litFace < order.size())
        face();
    for (; p < order.size(); ++p)
        step(p);
    std::unique_ptr<CPixelBuffer> rendered = render.finish(m_decorations->GetMaterial());
    if (stacks) {
        stacks->Keep(RenderKey(), std::move(next));
        stacks->NoteUse(use);
    }
    return rendered;
}

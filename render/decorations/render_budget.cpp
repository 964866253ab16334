#include "render/decorations/render_budget.h"

#include "render/decorations/decoration.h"
#include "render/shading/effect_params.h"
#include "render/shading/mask_effects.h"
#include "render/shading/vary_color.h"

#include <algorithm>

namespace {

uint64_t areaOf(const qm::Rect& r)
{
    return r.isEmpty() ? 0 : static_cast<uint64_t>(r.width()) * static_cast<uint64_t>(r.height());
}

// Bytes per pixel of the bounds that the walk holds from start to end: the
// stacked pixels (4), the pixels each decoration fills and the result is
// made in (4) and the base mask.
constexpr uint64_t kWalkBytes = 9;
// The masks of the bounds' size a walk carries at least: the front
// decoration's, the last edge's outer one and the one being made. They come
// from a pool that keeps every mask a stage took, so the walk holds as many
// from then on as the most any stage had at once.
constexpr uint64_t kCarriedMasks = 3;
// A frame's clip, kept while the set has a frame.
constexpr uint64_t kFrameClipBytes = 1;
// After the walk, while the view shows the result: the result, the copy
// the upload makes of it and the texture.
constexpr uint64_t kShownBytes = 12;
// The cut-out mask and its blur.
constexpr uint64_t kCutOutBytes = 2;
// Whatever does not grow with the bounds: the device passes' tiles, the
// outline's polygon, rows of the raster passes.
constexpr uint64_t kFixedBytes = uint64_t(16) << 20;

// What a decoration's stages hold beside the walk: masks from the walk's
// pool (kept to the end), and for the stages' length bytes per pixel over
// the bounds (bounds), over the part it reaches (reach) and over the walk's
// bounds before it (before).
struct StageBytes
{
    uint64_t pooledMasks = 0;
    uint64_t bounds = 0;
    uint64_t reach = 0;
    uint64_t before = 0;
};

StageBytes kindBytes(const CDecoration& d)
{
    StageBytes s;
    qm::visitDecoration(d, [&](const auto& k) {
        using Kind = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<Kind, CEdgeDecoration>) {
            // The new outer outline, the inner one and a stroke.
            s.pooledMasks = 3;
        } else if constexpr (std::is_same_v<Kind, CShadowDecoration>) {
            if (k.m_shadowType == kShadowDrop) {
                // The device's smear: the mask as texels, the driver's copy
                // of them and the texture (4 each) while it uploads, the
                // covered columns.
                s.bounds = 13;
            } else if (k.m_shadowType == kShadowCast) {
                // The device's projection into a mask of the pool: the part
                // before the shadow as texels, the driver's copies (one or
                // two, as its threads go) and the texture (4 each) while it
                // uploads; the projected mask, the memo's copy of it and the
                // read-back's rows over the bounds.
                s.pooledMasks = 1;
                s.bounds = 3;
                s.before = 16;
            }
        } else if constexpr (std::is_same_v<Kind, CFrameDecoration>) {
            // The frame's hole.
            s.bounds = 1;
        } else if constexpr (std::is_same_v<Kind, CBrushDecoration>) {
            // The stroke's coverage, and the device's stroke.
            s.pooledMasks = 1;
            s.bounds = 1;
        } else if constexpr (std::is_same_v<Kind, CPipeDecoration>) {
            // The tube's stroke mask.
            s.pooledMasks = 1;
        }
    });
    return s;
}

StageBytes effectBytes(const CDecoration& d)
{
    StageBytes s;
    switch (d.EffectKind()) {
    case kEffect3DStyle:
    case kEffectDrill:
    case kEffectEmboss:
        // A lit face's height field and the distance passes it is made
        // from (floats) over what it covers; a tube's over the bounds.
        if (d.GetKind() == kDecorationPipe)
            s.bounds = 10;
        else
            s.reach = 28;
        break;
    case kEffectConcaveConvex:
    case kEffectBevel6:
        // The relief map and its smoothing.
        s.bounds = 3;
        break;
    case kEffectGradientProfile:
        s.bounds = 10;
        break;
    case kEffectTubeLight:
        // The outline's cells and the distances to them.
        s.bounds = 18;
        break;
    default:
        break;
    }
    // A gradient that follows the shape measures the distance to the edge
    // over the bounds.
    if (d.m_material.m_kind == kMaterialGradient) {
        if (const CGradientPart* g = d.m_material.GradientPart(); g && qm::followsOutline(g->m_gradient.m_type))
            s.bounds += 11;
    }
    return s;
}

// What a decoration's stages hold over a walk of pixels bytes.
uint64_t stageBytes(const qm::DecorationReach& r, uint64_t pixels)
{
    const StageBytes kind = kindBytes(*r.decoration);
    const StageBytes effect = effectBytes(*r.decoration);
    const uint64_t reach = areaOf(qm::inflateRect(r.after, kLightPad, kLightPad));
    return (kind.bounds + effect.bounds) * pixels + (kind.reach + effect.reach) * reach +
           (kind.before + effect.before) * areaOf(r.before);
}

// What each decoration's stages hold while others run beside them, as the
// decoration renderer overlaps them (qm::Overlap).
std::vector<uint64_t> besideBytes(const std::vector<qm::DecorationReach>& walk, uint64_t pixels, qm::Overlap overlap)
{
    std::vector<uint64_t> beside(walk.size(), 0);
    if (overlap == qm::Overlap::None)
        return beside;
    const bool casts = overlap == qm::Overlap::All;
    // The cast's stages, and the pooled mask it is cast into, held while the
    // others draw with their own.
    const auto castBytes = [&](size_t s) {
        return casts ? stageBytes(walk[s], pixels) + kindBytes(*walk[s].decoration).pooledMasks * pixels : 0;
    };
    for (size_t s = 1; s < walk.size(); ++s)
        if (walk[s - 1].decoration && walk[s].decoration && qm::asCastShadow(*walk[s].decoration))
            beside[s - 1] += castBytes(s);
    std::vector<const CDecoration*> order;
    for (const qm::DecorationReach& r : walk)
        order.push_back(r.decoration);
    const size_t s = qm::CastBehindPlainFace(order);
    // The face's heights, made beside the decorations in front of it; with
    // a cast behind it, the cast too.
    const size_t f = qm::FaceWithHeightsBeside(order);
    if (f == walk.size())
        return beside;
    const uint64_t heights = effectBytes(*walk[f].decoration).reach > 0 ? stageBytes(walk[f], pixels) : 0;
    const uint64_t cast = s < walk.size() ? castBytes(s) : 0;
    for (size_t i = 0; i < f; ++i)
        beside[i] += cast + heights;
    return beside;
}

} // namespace

namespace qm {

size_t CastBehindPlainFace(const std::vector<const CDecoration*>& order, size_t start)
{
    for (size_t s = start; s < order.size(); ++s) {
        if (!order[s] || order[s]->GetKind() != kDecorationShadow)
            continue;
        const CDecoration* front = s > start ? order[s - 1] : nullptr;
        const bool plainFace = front && front->GetKind() == kDecorationFace && front->m_softness == 0;
        return asCastShadow(*order[s]) && plainFace ? s : order.size();
    }
    return order.size();
}

size_t FaceWithHeightsBeside(const std::vector<const CDecoration*>& order)
{
    if (const size_t s = CastBehindPlainFace(order); s < order.size())
        return s - 1;
    for (size_t f = 0; f < order.size(); ++f) {
        const CDecoration* d = order[f];
        if (!d)
            continue;
        const int kind = d->GetKind();
        if (kind == kDecorationShadow || kind == kDecorationFrame || kind == kDecorationBrush)
            return order.size();
        if (kind == kDecorationFace)
            return f > 0 && d->m_softness == 0 && isLitEffect(d->EffectKind()) ? f : order.size();
    }
    return order.size();
}

uint64_t FillRenderBytes(const Rect& bounds, const std::vector<DecorationReach>& walk, bool cutOutMask, Overlap overlap)
{
    const uint64_t pixels = areaOf(bounds);
    uint64_t walkBytes = kWalkBytes;
    uint64_t pooledMasks = kCarriedMasks;
    uint64_t stage = 0;
    const std::vector<uint64_t> beside = besideBytes(walk, pixels, overlap);
    for (size_t i = 0; i < walk.size(); ++i) {
        const DecorationReach& r = walk[i];
        if (!r.decoration)
            continue;
        if (r.decoration->GetKind() == kDecorationFrame)
            walkBytes = kWalkBytes + kFrameClipBytes;
        pooledMasks = std::max(pooledMasks, kCarriedMasks + kindBytes(*r.decoration).pooledMasks);
        stage = std::max(stage, stageBytes(r, pixels) + beside[i]);
    }
    const uint64_t shown = (kShownBytes + (cutOutMask ? kCutOutBytes : 0)) * pixels;
    return kFixedBytes + std::max((walkBytes + pooledMasks) * pixels + stage, shown);
}

FillRenderPlan PlanFillRender(const Rect& bounds, const std::vector<DecorationReach>& walk, bool cutOutMask,
                              uint64_t budget, uint64_t extraBytes)
{
    for (const Overlap overlap : {Overlap::All, Overlap::Heights}) {
        const uint64_t bytes = FillRenderBytes(bounds, walk, cutOutMask, overlap) + extraBytes;
        if (bytes <= budget)
            return {overlap, bytes};
    }
    return {Overlap::None, FillRenderBytes(bounds, walk, cutOutMask) + extraBytes};
}

uint64_t BrushRenderBytes(const Rect& bounds)
{
    // The stroke's pixels, the device's stroke over them, then the result
    // shown.
    return kFixedBytes + kShownBytes * areaOf(bounds);
}

} // namespace qm

/*
 * Makes the six kinds of decoration by number and handles how they are copied, stored, loaded and
 * tweened. Storing writes the shared base record through StoreBase along with the kind's own
 * fields. Loading gathers everything into locals, the base through LoadBase, and commits it with
 * TakeBase and plain assignments only after the last read. Both branches of a Serialize must
 * therefore keep the same field order. An Interpolate override blends its own settings if both
 * ends are of its kind, then leaves the common fields to InterpolateBase.
 */
#include "render/decorations/decoration.h"

#include "geometry/angles.h"
#include "platform/archive.h"

namespace {

// Integer settings blend by truncating each share on its own, as stored
// styles have always tweened.
int32_t blendTruncated(int32_t a, int32_t b, float t)
{
    // Because each share loses its fraction, two equal ends can dip in between: 5 and 5 at t = 0.5
    // give 2 + 2 = 4. At t = 0 and t = 1 the ends come back exactly for values a float can hold.
    return static_cast<int32_t>(static_cast<float>(b) * t) + static_cast<int32_t>(static_cast<float>(a) * (1.0f - t));
}

// t is not clamped, so a value outside 0 .. 1 extrapolates.
float blend(float a, float b, float t)
{
    return b * t + a * (1.0f - t);
}

// a and b as the kind T when both are of the same kind, else null.
template <class T> std::pair<const T*, const T*> sameKind(const CDecoration& a, const CDecoration& b)
{
    // Both pointers are set or both are null, so callers test just the first one.
    const T* ta = dynamic_cast<const T*>(&a);
    const T* tb = dynamic_cast<const T*>(&b);
    if (!ta || !tb || a.m_kind != b.m_kind)
        return {nullptr, nullptr};
    return {ta, tb};
}

} // namespace

// Starts with an effect record of kind kEffectNone, so a new decoration has no null m_effect.
CDecoration::CDecoration(int kind) : m_kind(kind), m_effect(std::make_unique<CEffectParams>(kEffectNone))
{
    m_material.m_kind = kMaterialColor;
    m_material.m_color = kDecorationDefaultColor;
}

// The effect record is owned through a unique_ptr, so it has to be cloned. A source without a
// record gives a copy with an empty one. The defaulted copy constructors of the kinds come through
// here, and that is what makes their Clone a deep copy.
CDecoration::CDecoration(const CDecoration& other)
    : m_kind(other.m_kind), m_material(other.m_material),
      m_effect(other.m_effect ? other.m_effect->Clone() : std::make_unique<CEffectParams>(kEffectNone)),
      m_softness(other.m_softness), m_enabled(other.m_enabled)
{}

// Writes kind, softness, enabled, effect kind, effect record and material, in the order LoadBase
// reads them. A field added here needs its counterpart there at the same place.
void CDecoration::StoreBase(qm::Archive& ar)
{
    ar.writeInt32(m_kind);
    ar.writeInt32(m_softness);
    ar.writeInt32(m_enabled);
    // The effect kind and record are written unconditionally, so a missing record is created
    // first; storing can thus change the object.
    if (!m_effect)
        m_effect = std::make_unique<CEffectParams>(kEffectNone);
    ar.writeInt32(m_effect->m_kind);
    m_effect->Serialize(ar);
    m_material.Serialize(ar);
}

// Const on purpose of the load order: everything goes into the returned BaseFields, and the
// decoration changes only when the caller passes them to TakeBase.
CDecoration::BaseFields CDecoration::LoadBase(qm::Archive& ar) const
{
    BaseFields f;
    // The class already says which kind this is; the stored copy of the kind
    // is not allowed to turn one kind into another.
    (void)ar.readInt32();
    f.softness = ar.readInt32();
    f.enabled = ar.readInt32();
    const int32_t effectKind = ar.readInt32();
    // The effect kind selects the record that is read next, so it is checked before
    // readEffectParams sees it.
    if (effectKind < 0 || effectKind >= kEffectKindCount)
        throw qm::ArchiveError("unknown effect kind in a decoration");
    f.effect = qm::readEffectParams(ar, effectKind);
    // Starts from the present material, so that anything its Serialize does not set keeps its
    // current value.
    f.material = m_material;
    f.material.Serialize(ar);
    return f;
}

// Call this only after the last read of the whole record has succeeded. It takes over the effect
// record and leaves m_kind alone.
void CDecoration::TakeBase(BaseFields&& f)
{
    m_softness = f.softness;
    m_enabled = f.enabled;
    m_effect = std::move(f.effect);
    m_material = f.material;
}

void CDecoration::Serialize(qm::Archive& ar)
{
    if (ar.isStoring())
        StoreBase(ar);
    else
        TakeBase(LoadBase(ar));
}

// Blends material, effect and softness. m_enabled is not touched, so the target keeps its own
// on/off state.
void CDecoration::InterpolateBase(const CDecoration& a, const CDecoration& b, float t)
{
    // Blended into a local first, so a.m_material and b.m_material are still whole while being
    // read even if this decoration is a or b.
    CMaterial material;
    InterpolateMaterial(a.m_material, b.m_material, material, t);
    m_material = material;
    // The record blends itself; a record of another effect class than a's
    // and b's keeps its values, as its own Interpolate decides.
    if (m_effect && a.m_effect && b.m_effect)
        m_effect->Interpolate(*a.m_effect, *b.m_effect, t);
    m_softness = blendTruncated(a.m_softness, b.m_softness, t);
}

void CDecoration::Interpolate(const CDecoration& a, const CDecoration& b, float t)
{
    InterpolateBase(a, b, t);
}

std::unique_ptr<CDecoration> CFaceDecoration::Clone() const
{
    return std::make_unique<CFaceDecoration>(*this);
}

std::unique_ptr<CDecoration> CEdgeDecoration::Clone() const
{
    return std::make_unique<CEdgeDecoration>(*this);
}

void CEdgeDecoration::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        StoreBase(ar);
        ar.writeInt32(m_edgeType);
        ar.writeFloat(m_width);
        return;
    }
    // The base and both own fields are read before the first assignment; a throw from any of these
    // reads skips them all.
    BaseFields base = LoadBase(ar);
    const int32_t edgeType = ar.readInt32();
    const float width = ar.readFloat();
    TakeBase(std::move(base));
    m_edgeType = edgeType;
    m_width = width;
}

// Only the width blends; the edge type stays as this decoration has it.
void CEdgeDecoration::Interpolate(const CDecoration& a, const CDecoration& b, float t)
{
    if (auto [ea, eb] = sameKind<CEdgeDecoration>(a, b); ea)
        m_width = blend(ea->m_width, eb->m_width, t);
    InterpolateBase(a, b, t);
}

CShadowDecoration::CShadowDecoration() : CDecoration(kDecorationShadow)
{
    // The base class starts softness at 0; a shadow starts soft instead.
    m_softness = kShadowDefaultSoftness;
    m_material.m_color = kDecorationDefaultColor;
}

std::unique_ptr<CDecoration> CShadowDecoration::Clone() const
{
    return std::make_unique<CShadowDecoration>(*this);
}

float CShadowDecoration::ShiftAngle() const
{
    // The default of 315 degrees becomes 2 pi minus 5.498, about 0.785 radians or 45 degrees:
    // right and down where y grows downwards.
    return qm::kTwoPi - m_angle * qm::kDegToRad;
}

void CShadowDecoration::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        StoreBase(ar);
        ar.writeInt32(m_shadowType);
        ar.writeFloat(m_distance);
        ar.writeFloat(m_angle);
        ar.writeFloat(m_castPoint.x);
        ar.writeFloat(m_castPoint.y);
        ar.writeFloat(m_castPoint.z);
        return;
    }
    BaseFields base = LoadBase(ar);
    const int32_t shadowType = ar.readInt32();
    const float distance = ar.readFloat();
    const float angle = ar.readFloat();
    const float x = ar.readFloat();
    const float y = ar.readFloat();
    const float z = ar.readFloat();
    TakeBase(std::move(base));
    m_shadowType = shadowType;
    m_distance = distance;
    m_angle = angle;
    m_castPoint = CVector3(x, y, z);
}

// The shadow type stays as it is. The angle blends as a plain number without wrapping, so 350 to
// 10 passes through 180 at t = 0.5.
void CShadowDecoration::Interpolate(const CDecoration& a, const CDecoration& b, float t)
{
    if (auto [sa, sb] = sameKind<CShadowDecoration>(a, b); sa) {
        m_distance = blend(sa->m_distance, sb->m_distance, t);
        m_angle = blend(sa->m_angle, sb->m_angle, t);
        m_castPoint =
            CVector3(blend(sa->m_castPoint.x, sb->m_castPoint.x, t), blend(sa->m_castPoint.y, sb->m_castPoint.y, t),
                     blend(sa->m_castPoint.z, sb->m_castPoint.z, t));
    }
    InterpolateBase(a, b, t);
}

CFrameDecoration::CFrameDecoration() : CDecoration(kDecorationFrame)
{
    m_material.m_color = kFrameDefaultColor;
}

std::unique_ptr<CDecoration> CFrameDecoration::Clone() const
{
    return std::make_unique<CFrameDecoration>(*this);
}

void CFrameDecoration::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        StoreBase(ar);
        ar.writeInt32(m_width);
        ar.writeInt32(m_cornerRadius);
        ar.writeInt32(m_clipToFrame);
        ar.writeInt32(m_marginLeft);
        ar.writeInt32(m_marginTop);
        ar.writeInt32(m_marginRight);
        ar.writeInt32(m_marginBottom);
        return;
    }
    // Seven own fields follow the base; they wait in locals so that a record ending among the
    // margins leaves the frame whole.
    BaseFields base = LoadBase(ar);
    const int32_t width = ar.readInt32();
    const int32_t cornerRadius = ar.readInt32();
    const int32_t clip = ar.readInt32();
    int32_t margins[4];
    for (int32_t& m : margins)
        m = ar.readInt32();
    TakeBase(std::move(base));
    m_width = width;
    m_cornerRadius = cornerRadius;
    m_clipToFrame = clip;
    m_marginLeft = margins[0];
    m_marginTop = margins[1];
    m_marginRight = margins[2];
    m_marginBottom = margins[3];
}

// Width and corner radius blend with truncation, being integers; margins and the clip flag keep
// this decoration's values.
void CFrameDecoration::Interpolate(const CDecoration& a, const CDecoration& b, float t)
{
    if (auto [fa, fb] = sameKind<CFrameDecoration>(a, b); fa) {
        m_width = blendTruncated(fa->m_width, fb->m_width, t);
        m_cornerRadius = blendTruncated(fa->m_cornerRadius, fb->m_cornerRadius, t);
    }
    InterpolateBase(a, b, t);
}

std::unique_ptr<CDecoration> CBrushDecoration::Clone() const
{
    return std::make_unique<CBrushDecoration>(*this);
}

void CBrushDecoration::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        // The mode goes ahead of the base record here, unlike in the other kinds, and the load
        // below follows the same order.
        ar.writeInt32(m_brushMode);
        StoreBase(ar);
        m_brush.Serialize(ar);
        return;
    }
    const int32_t mode = ar.readInt32();
    BaseFields base = LoadBase(ar);
    // The brush loads into a copy, since reading straight into m_brush could leave it half changed
    // when the read throws.
    CPaintBrush brush(m_brush);
    brush.Serialize(ar);
    TakeBase(std::move(base));
    m_brushMode = mode;
    m_brush = brush;
}

// The brush blends itself; the brush mode is not tweened.
void CBrushDecoration::Interpolate(const CDecoration& a, const CDecoration& b, float t)
{
    if (auto [ba, bb] = sameKind<CBrushDecoration>(a, b); ba)
        m_brush.Interpolate(ba->m_brush, bb->m_brush, t);
    InterpolateBase(a, b, t);
}

std::unique_ptr<CDecoration> CPipeDecoration::Clone() const
{
    return std::make_unique<CPipeDecoration>(*this);
}

void CPipeDecoration::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        StoreBase(ar);
        ar.writeFloat(m_width);
        return;
    }
    BaseFields base = LoadBase(ar);
    const float width = ar.readFloat();
    TakeBase(std::move(base));
    m_width = width;
}

void CPipeDecoration::Interpolate(const CDecoration& a, const CDecoration& b, float t)
{
    if (auto [pa, pb] = sameKind<CPipeDecoration>(a, b); pa)
        m_width = blend(pa->m_width, pb->m_width, t);
    InterpolateBase(a, b, t);
}

namespace qm {

std::unique_ptr<CDecoration> createDecoration(int kind)
{
    switch (kind) {
    case kDecorationFace:
        return std::make_unique<CFaceDecoration>();
    case kDecorationEdge:
        return std::make_unique<CEdgeDecoration>();
    case kDecorationShadow:
        return std::make_unique<CShadowDecoration>();
    case kDecorationFrame:
        return std::make_unique<CFrameDecoration>();
    case kDecorationBrush:
        return std::make_unique<CBrushDecoration>();
    case kDecorationPipe:
        return std::make_unique<CPipeDecoration>();
    // Null rather than a throw, so the caller decides how to treat an unknown kind; readDecoration
    // turns it into an ArchiveError.
    default:
        return nullptr;
    }
}

std::unique_ptr<CDecoration> readDecoration(qm::Archive& ar, int kind)
{
    std::unique_ptr<CDecoration> d = createDecoration(kind);
    if (!d)
        throw ArchiveError("unknown decoration kind");
    // The archive must be loading, as a storing one would have the new decoration's defaults
    // written to it. The kind passed in decides the class; the copy of the kind inside the record
    // is read and dropped by LoadBase.
    d->Serialize(ar);
    return d;
}

} // namespace qm

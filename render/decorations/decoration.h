#pragma once
// One decoration of an object's look: a band, body, shadow, frame, brush
// stroke or tube drawn along or about the outline, with its own fill style,
// surface effect and softness. The six kinds add their own settings.

#include "geometry/point_f.h"
#include "render/brushes/paint_brush.h"
#include "render/material/material.h"
#include "render/shading/effect_params.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace qm {
class Archive;
} // namespace qm

// Decoration kinds, as stored.
constexpr int kDecorationFace = 0;
constexpr int kDecorationEdge = 1;
constexpr int kDecorationShadow = 2;
constexpr int kDecorationFrame = 3;
constexpr int kDecorationBrush = 4;
constexpr int kDecorationPipe = 5;
constexpr int kDecorationKindCount = 6;
// Effect kinds a decoration record may carry: 0 .. kEffectKindCount - 1.
constexpr int kEffectKindCount = 8;

constexpr uint32_t kDecorationDefaultColor = 0xff000000;
constexpr uint32_t kFrameDefaultColor = 0xff9f6f00;

// Edge types ("Inner", "Outer", "Border", "Fill").
constexpr int kEdgeInner = 0;
constexpr int kEdgeOuter = 1;
constexpr int kEdgeBorder = 2;
constexpr int kEdgeFill = 3;
constexpr float kEdgeDefaultWidth = 3.0f;

// Shadow types ("Drop", "Offset", "Cast").
constexpr int kShadowDrop = 0;
constexpr int kShadowOffset = 1;
constexpr int kShadowCast = 2;
constexpr int kShadowDefaultSoftness = 6;
constexpr float kShadowDefaultDistance = 2.0f;
constexpr float kShadowDefaultAngle = 315.0f;

constexpr int kFrameDefaultMargin = 8;
constexpr int kFrameDefaultWidth = 8;
constexpr int kFrameDefaultCornerRadius = 8;

// Brush modes ("Inner", "Outer", "All").
constexpr int kBrushModeInner = 0;
constexpr int kBrushModeOuter = 1;
constexpr int kBrushModeAll = 2;

constexpr float kPipeDefaultWidth = 8.0f;

class CDecoration
{
public:
    virtual ~CDecoration() = default;

    // A new decoration of the same kind with every field copied and its own
    // copy of the effect record.
    virtual std::unique_ptr<CDecoration> Clone() const = 0;
    // The kind's record. A load that fails throws qm::ArchiveError and leaves
    // the decoration as it was.
    virtual void Serialize(qm::Archive& ar);
    // Tween of a and b at t into this decoration; the kind's own settings
    // blend only when a and b are both of this kind.
    virtual void Interpolate(const CDecoration& a, const CDecoration& b, float t);

    int GetKind() const { return m_kind; }
    // The effect kind (0 when the record is missing).
    int EffectKind() const { return m_effect ? m_effect->m_kind : kEffectNone; }

    // Fixed by the class: the renderer maps kinds to classes by it.
    const int32_t m_kind;
    CMaterial m_material;
    std::unique_ptr<CEffectParams> m_effect;
    int32_t m_softness = 0;
    int32_t m_enabled = 1;

protected:
    explicit CDecoration(int kind);
    CDecoration(const CDecoration& other);
    CDecoration& operator=(const CDecoration&) = delete;

    // Fields of the base record, read all at once so that a short record
    // changes nothing.
    struct BaseFields
    {
        int32_t softness = 0;
        int32_t enabled = 1;
        std::unique_ptr<CEffectParams> effect;
        CMaterial material;
    };
    void StoreBase(qm::Archive& ar);
    BaseFields LoadBase(qm::Archive& ar) const;
    void TakeBase(BaseFields&& fields);
    void InterpolateBase(const CDecoration& a, const CDecoration& b, float t);
};

class CFaceDecoration : public CDecoration
{
public:
    CFaceDecoration() : CDecoration(kDecorationFace) {}
    CFaceDecoration(const CFaceDecoration&) = default;

    std::unique_ptr<CDecoration> Clone() const override;
};

class CEdgeDecoration : public CDecoration
{
public:
    CEdgeDecoration() : CDecoration(kDecorationEdge) {}
    CEdgeDecoration(const CEdgeDecoration&) = default;

    std::unique_ptr<CDecoration> Clone() const override;
    // base; int32 edgeType; float width.
    void Serialize(qm::Archive& ar) override;
    void Interpolate(const CDecoration& a, const CDecoration& b, float t) override;

    int32_t m_edgeType = kEdgeOuter;
    float m_width = kEdgeDefaultWidth;
};

class CShadowDecoration : public CDecoration
{
public:
    CShadowDecoration();
    CShadowDecoration(const CShadowDecoration&) = default;

    std::unique_ptr<CDecoration> Clone() const override;
    // base; int32 shadowType; float distance; float angle; cast point x, y, z.
    void Serialize(qm::Archive& ar) override;
    void Interpolate(const CDecoration& a, const CDecoration& b, float t) override;

    // The shift of Drop and Offset shadows in radians (the angle turns
    // counter-clockwise on screen, so the y axis is mirrored).
    float ShiftAngle() const;

    int32_t m_shadowType = kShadowDrop;
    float m_distance = kShadowDefaultDistance;
    float m_angle = kShadowDefaultAngle; // degrees
    CVector3 m_castPoint{0.5f, 0.5f, 10.0f};
};

class CFrameDecoration : public CDecoration
{
public:
    CFrameDecoration();
    CFrameDecoration(const CFrameDecoration&) = default;

    std::unique_ptr<CDecoration> Clone() const override;
    // base; int32 width; int32 cornerRadius; int32 clipToFrame; then the
    // margins left, top, right, bottom.
    void Serialize(qm::Archive& ar) override;
    void Interpolate(const CDecoration& a, const CDecoration& b, float t) override;

    int32_t m_marginLeft = kFrameDefaultMargin;
    int32_t m_marginTop = kFrameDefaultMargin;
    int32_t m_marginRight = kFrameDefaultMargin;
    int32_t m_marginBottom = kFrameDefaultMargin;
    int32_t m_width = kFrameDefaultWidth;
    int32_t m_cornerRadius = kFrameDefaultCornerRadius;
    int32_t m_clipToFrame = 1;
};

class CBrushDecoration : public CDecoration
{
public:
    CBrushDecoration() : CDecoration(kDecorationBrush) {}
    CBrushDecoration(const CBrushDecoration&) = default;

    std::unique_ptr<CDecoration> Clone() const override;
    // int32 brushMode first, then the base, then the brush record.
    void Serialize(qm::Archive& ar) override;
    void Interpolate(const CDecoration& a, const CDecoration& b, float t) override;

    int32_t m_brushMode = kBrushModeAll;
    CPaintBrush m_brush;
};

class CPipeDecoration : public CDecoration
{
public:
    CPipeDecoration() : CDecoration(kDecorationPipe) {}
    CPipeDecoration(const CPipeDecoration&) = default;

    std::unique_ptr<CDecoration> Clone() const override;
    // base; float width.
    void Serialize(qm::Archive& ar) override;
    void Interpolate(const CDecoration& a, const CDecoration& b, float t) override;

    float m_width = kPipeDefaultWidth;
};

namespace qm {

// A default decoration of the kind, or null for a kind outside 0 .. 5.
std::unique_ptr<CDecoration> createDecoration(int kind);
// createDecoration, then the kind's own record. An unknown kind throws
// qm::ArchiveError before anything is read.
std::unique_ptr<CDecoration> readDecoration(qm::Archive& ar, int kind);
// Calls f with the decoration as its own class (const kept). The kind is
// fixed by the class at construction, so this is the one place that maps
// kinds to classes.
template <class D, class F> decltype(auto) visitDecoration(D& d, F&& f)
{
    static_assert(std::is_same_v<std::remove_const_t<D>, CDecoration>);
    constexpr bool isConst = std::is_const_v<D>;
    auto as = [&d]<class K>() -> std::conditional_t<isConst, const K&, K&> {
        return static_cast<std::conditional_t<isConst, const K&, K&>>(d);
    };
    switch (d.GetKind()) {
    case kDecorationEdge:
        return f(as.template operator()<CEdgeDecoration>());
    case kDecorationShadow:
        return f(as.template operator()<CShadowDecoration>());
    case kDecorationFrame:
        return f(as.template operator()<CFrameDecoration>());
    case kDecorationBrush:
        return f(as.template operator()<CBrushDecoration>());
    case kDecorationPipe:
        return f(as.template operator()<CPipeDecoration>());
    default:
        return f(as.template operator()<CFaceDecoration>());
    }
}

// The decoration as class K, or null when it is of another kind.
template <class K, class D> auto decorationAs(D& d)
{
    using Result = std::conditional_t<std::is_const_v<D>, const K*, K*>;
    return visitDecoration(d, [](auto& k) -> Result {
        if constexpr (std::is_same_v<std::decay_t<decltype(k)>, K>)
            return &k;
        else
            return nullptr;
    });
}

// The decoration as a Cast shadow, or null.
inline const CShadowDecoration* asCastShadow(const CDecoration& d)
{
    const auto* shadow = decorationAs<CShadowDecoration>(d);
    return shadow && shadow->m_shadowType == kShadowCast ? shadow : nullptr;
}

// The decoration's effect record as the class its effect kind calls for, or
// null when the record is of another class (a record read with a kind that
// its class does not carry).
template <class P> const P* effectRecord(const CDecoration& d)
{
    return dynamic_cast<const P*>(d.m_effect.get());
}

// The softness growth of bounds and frames: softness x 3 / 2.
inline int softnessGrowth(int softness)
{
    return softness * 3 / 2;
}

} // namespace qm

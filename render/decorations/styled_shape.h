#pragma once
// The base of every canvas object: the outline and the look drawn around it
// (decorations in fill mode, or one brush stroke in brush mode), the soft
// cut-out mask and the two warps. A pure model: it copies, compares and
// serialises without GL. What a render produces (the pixels, the texture
// they go into) lives on the view side, keyed by RenderKey(); the render
// itself draws its shadows and brush stroke through the context's device.

#include "geometry/interaction/path_frame.h"
#include "geometry/point_f.h"
#include "platform/image_limits.h"
#include "platform/int_geometry.h"
#include "render/brushes/paint_brush.h"
#include "render/decorations/decoration_set.h"
#include "render/decorations/render_budget.h"
#include "render/decorations/render_context.h"
#include "render/material/material.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {
class Archive;
} // namespace qm

class CCompoundShape;
class CMaskBuffer;
class CPixelBuffer;

// Render modes.
constexpr int kRenderFill = 0;
constexpr int kRenderBrush = 1;
constexpr int kDefaultMaskSoftness = 20;
// Warp factors are stored in percent.
constexpr float kWarpPercent = 0.01f;

namespace qm {
// Cast points with y at or below 0 would divide by zero in the projection:
// their y is taken as at least this, as the perspective drawing does.
constexpr float kMinCastPointY = 0.01f;
} // namespace qm

// The soft cut-out mask of a shape: a closed path, feathered by softness.
class CShapeMask
{
public:
    CShapeMask() = default;
    CShapeMask(const CShapeMask&) = default;
    CShapeMask& operator=(const CShapeMask&) = default;

    // int32 softness; int32 flag; string name; the path's record. A failed
    // load throws qm::ArchiveError and leaves the record as it was.
    void Serialize(qm::Archive& ar);
    // No nodes: the shape has no mask.
    bool IsEmpty() const { return m_path.GetNodeCount() == 0; }

    int32_t m_softness = kDefaultMaskSoftness; // feather radius in pixels
    int32_t m_flag = 0;                        // kept for the mask tool
    std::string m_name;
    CPathFrame m_path;
};

class CStyledShape
{
public:
    CStyledShape();
    virtual ~CStyledShape();
    // Deep copies of the outline, material, brush, decorations, mask, warps
    // and second outline. A copy renders on its own: it gets a render key of
    // its own.
    CStyledShape(const CStyledShape& other);
    CStyledShape& operator=(const CStyledShape& other);
    // Equal when every stored part has the same record (outline, render
    // mode, fill style, brush, decorations, mask, warps, second outline).
    friend bool operator==(const CStyledShape& a, const CStyledShape& b);

    virtual void SetMask(const CShapeMask& mask);
    virtual void SetMaskPath(const CPathFrame& path);
    // Renders by the render mode into rendered, which it replaces (its
    // pixels go first, before the render allocates); nonzero when something
    // was rendered. Without an outline rendered is left alone; a shape past
    // the pixel limit or the context's budget (RenderFitsBudget) empties
    // it. Drop and cast shadows and brush mode draw through the context's
    // device.
    virtual int Render(const qm::RenderContext& ctx, std::unique_ptr<CPixelBuffer>& rendered);

    // The integer rectangle of everything the shape draws.
    void GetBounds(qm::Rect& r) const;
    // The most bytes a render of the shape within budget holds at once,
    // told from its bounds (render/decorations/render_budget.h): with as
    // much drawn beside the rest as fits the budget (qm::Overlap), else
    // drawn one decoration at a time (all that RenderBytes(0) counts). The
    // set's texture files come on top. UINT64_MAX past the pixel limit.
    uint64_t RenderBytes(uint64_t budget = qm::kRenderMemoryBudget) const;
    // Whether a render of the shape stays within the program's pixel limit
    // and the render budget (platform/image_limits.h). A shape past them
    // renders nothing, and the edits that could take it there (the warp
    // fields) refuse the value.
    bool RenderFitsBudget(uint64_t budget = qm::kRenderMemoryBudget) const;
    // The fill-mode bounds reached just before the decoration is added; the
    // empty rectangle when it is not in the set.
    void GetBoundsBefore(qm::Rect& r, const CDecoration* decoration) const;

    // Fill mode: every decoration around the warped outline into a new
    // buffer of the bounds; null without outline (render/decorations/
    // decoration_renderer.cpp).
    // The buffer's rectangle (GetBounds) goes to bounds when given.
    std::unique_ptr<CPixelBuffer> RenderDecorations(const qm::RenderContext& ctx, qm::Rect* bounds = nullptr);
    // The band of the Frame decoration at position of the render order into
    // mask (placed by the caller on the bounds), and its whole outer area into
    // clip when given. 0 (both cleared) when the frame's width is 0 or less.
    int RenderFrame(CMaskBuffer& mask, CMaskBuffer* clip, int position) const;

    void SetBrush(const CPaintBrush& brush) { m_brush = brush; }
    void SetMaterial(const CMaterial& material) { m_material = material; }
    CShapeMask& GetMaskRecord() { return m_mask; }
    CPathFrame& GetMaskPath() { return m_mask.m_path; }

    // The outline copied, trapezoid-warped and skewed; null without outline.
    std::unique_ptr<CCompoundShape> BuildWarpedOutline() const;

    // The key of this shape's entries in the view-side caches (rendered
    // pixels, texture): unique in the process, never reused.
    uint64_t RenderKey() const { return m_renderKey; }

    std::unique_ptr<CCompoundShape> m_outline;
    int32_t m_renderMode = kRenderFill;
    CMaterial m_material;
    CPaintBrush m_brush;
    std::unique_ptr<CDecorationSet> m_decorations;
    CShapeMask m_mask;
    CPointF m_trapezoidWarp{0.0f, 0.0f}; // percent
    CPointF m_skew{0.0f, 0.0f};          // percent
    std::unique_ptr<CCompoundShape> m_auxOutline;

private:
    // Brush mode: the outline stroked into a buffer of the bounds moved to
    // the origin.
    std::unique_ptr<CPixelBuffer> renderBrushStroke(const qm::RenderContext& ctx);
    std::unique_ptr<CCompoundShape> warp(const CCompoundShape& outline) const;
    // The brush-mode bounds of an outline.
    qm::Rect brushBounds(const CCompoundShape& outline) const;
    // The fill-mode walk over the decorations from the outline's bounds;
    // stops before `until` when given (and reports whether it was met).
    // With reach, each decoration walked and the bounds before and after it.
    qm::Rect WalkBounds(const qm::Rect& outlineBounds, const CDecoration* until, bool* met,
                        std::vector<qm::DecorationReach>* reach = nullptr) const;

    uint64_t m_renderKey;
};

namespace qm {

// Bounds of a cast shadow of the rectangle: the projection of r through the
// cast point (its y clamped to kMinCastPointY), moved by the shadow's
// offset, grown by growth + 2, and united with r moved by the offset and
// grown by growth.
Rect castShadowBounds(const Rect& r, const CVector3& castPoint, int offsetX, int offsetY, int growth);

} // namespace qm

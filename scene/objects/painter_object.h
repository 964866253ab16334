#pragma once
// The paint object (kind "Painter"): a block of 32-bit pixels that the paint
// tools, the filters and the selection operations change in place. Its
// pixels are its content: it renders no outline, and its outline is only the
// rectangle of the pixels, 2 pixels inside. The pixel rectangle lies in
// object space, normally centred on the origin, and the transform places it
// on the canvas.
//
// It joins the scene's selection area (reached through its host) to its own
// pixels: the selection as a mask over its pixel rectangle, copy, clear,
// trim, and a floating piece of lifted pixels composed over an underlay
// (painter_selection.cpp). Paint operations record undo through two pixel
// captures registered in the object while they run (pixel_capture.h).
//
// Its record stores the pixels compressed inside project files (the archive
// says so) and raw, with the floating piece and the scene's selection area,
// everywhere else.

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/int_geometry.h"
#include "render/stamping/brush_stamping.h"
#include "scene/objects/compound_object.h"

#include <cstdint>
#include <memory>
#include <string>

class CMatrix3;
class CPaintBrush;

namespace qm {
class PixelCapture;
struct MattingOptions;
struct MattingReport;

// The button id a loaded floating piece asks the tool manager for.
constexpr int kFloatingPieceToolId = 335;
// The outline lies this far inside the pixel rectangle.
constexpr int kPainterOutlineInset = 2;
// Within this many degrees of no rotation (and at scale 1 exactly) a paint
// object works in canvas space.
constexpr float kUntransformedRotation = 0.0001f;

} // namespace qm

class CPainterObject : public CCompoundObject
{
public:
    // Kind "Painter", no decorations (edge flag 0), no pixels, no masks, no
    // floating piece, compressed 1.
    CPainterObject();
    // Pixels, name and floating piece copied; masks rebuilt on demand; no
    // captures.
    CPainterObject(const CPainterObject& other);
    // Tells registered captures that the object is gone.
    ~CPainterObject() override;

    std::unique_ptr<CGraphObject> Clone() const override;

    // --- pixels --------------------------------------------------------------
    // Takes a width x height block (its rectangle (0, 0, w, h) or any): the
    // rectangle is shifted so that its centre (w/2, h/2) lies on the origin
    // and the position becomes that centre.
    void CreateFromPixels(CPixelBuffer pixels);
    // Replaces the pixels; their centre ((l+r)/2, (t+b)/2) becomes the
    // position and the rectangle is shifted by minus the centre.
    void AttachPixelBuffer(std::unique_ptr<CPixelBuffer> pixels);
    // Becomes a copy of the source's record and its last rendered pixels
    // (rendered in views first when it has none).
    void InitFromObject(CGraphObject& source, qm::ObjectViews& views);
    qm::Rect GetPixelRect() const { return m_pixels.m_rect; }
    CPixelBuffer& GetPixels() { return m_pixels; }
    const CPixelBuffer& GetPixels() const { return m_pixels; }
    // Resizes the pixel area to rect: the overlap of the old pixels stays,
    // the rest is transparent; an underlay follows and the piece is composed
    // again.
    void SetPaintArea(const qm::Rect& rect);

    std::string GetName() const { return m_name; }
    // Trims blanks at both ends; the object list shows the name, or
    // "Painter" when it is empty.
    void SetName(const std::string& name);

    // One segment of a brush drag from start to end, canvas-window client
    // points, stamped into the pixels under the selection mask with undo
    // through the registered captures. angle is read as the direction at
    // the end of the previous segment and left as this one's; pressure
    // gives the pressure at both ends; history is the drag's newest points.
    // protectTransparent leaves transparent pixels alone. Raises the
    // picture's modified flag when a dab reached an open pixel. Returns the
    // changed rectangle in 0-based buffer coordinates: the union of the
    // dabs laid; empty when the segment laid none (nothing is saved for
    // undo or uploaded then).
    qm::Rect PaintBrushSegment(CPaintBrush& brush, int firstSegment, CPointF start, CPointF end, int protectTransparent,
                               std::vector<qm::Point>& pending, float& angle, qm::PressurePair pressure,
                               const CPointFArray& history);
    // The same with start and end already in 0-based buffer coordinates.
    qm::Rect PaintBrushSegmentLocal(CPaintBrush& brush, int firstSegment, qm::Point start, qm::Point end,
                                    int protectTransparent, std::vector<qm::Point>& pending, float& angle,
                                    qm::PressurePair pressure, const CPointFArray& history);
    // A segment in buffer coordinates at full pressure without a drag
    // history. Returns the direction at the segment's end (hand it back as
    // previousAngle).
    float PaintBrushSegment(CPaintBrush& brush, qm::Point start, qm::Point end, int firstSegment,
                            std::vector<qm::Point>& pending, float previousAngle);
    // Where a canvas-window client point lies in 0-based buffer
    // coordinates (truncated toward zero).
    qm::Point ClientToBuffer(CPointF client) const;

    // --- overrides ------------------------------------------------------------
    // Rebuilds the region mask from the shape mask's path; no outline,
    // fill or decoration is rendered.
    int RenderInViews(qm::ObjectViews& views) override;
    const CPixelBuffer* GetRenderedPixels(const qm::ObjectViews& views) const override;
    // Uploads the changed part, through the region mask when there is one:
    // the canvas shows what an export, a print and the saved file show,
    // whichever tool is current, while a stroke is painted too.
    int UpdateTexture(qm::ObjectViews& views) override;
    // Drops the floating piece and the region mask, then the curve's refresh.
    int Refresh() override;
    void Serialize(qm::Archive& ar) override;

    // --- selection operations (painter_selection.cpp) -------------------------
    // Whether scale is (1, 1) exactly and rotation within 0.0001 degrees.
    bool IsUntransformed() const;
    // The whole-pixel shift from object to canvas space of an untransformed
    // object (the position truncated toward zero).
    qm::Point CanvasShift() const;
    // The scene's selection as a mask over the pixel rectangle, made again
    // whenever the area's mask, the transform or the pixel rectangle
    // changed since the last one: every pixel operation reads the area as
    // it is now, whichever object was selected when it changed.
    CMaskBuffer* GetSelectionMask();
    // 1 with a selection, -1 when everything counts as selected.
    int UpdateSelectionMask();
    void FreeSelectionMask() { m_selectionMask.reset(); }
    // Working space: canvas space when untransformed, else object space.
    // Rect{} without a selection.
    qm::Rect GetSelectionBounds();
    int GetSelectedPixels(CPixelBuffer& out);
    int PutSelectedPixels(const CPixelBuffer& buffer);
    void ClearSelectedArea();
    void CopySelectionFrom(CPainterObject& source);
    void Trim();
    void SelectAll();
    int LiftFloatingPiece(CPainterObject* source);
    void ComposeFloatingPiece();
    void FreeFloatingPiece();
    // Moves the piece by whole pixels and composes it again. A piece lifted
    // from this object itself first gets an underlay: the pixels with the
    // lifted part cleared, so that moving it leaves the hole behind.
    void MoveFloatingPiece(int dx, int dy);
    // The piece drawn through the map (object space to object space) into
    // a new piece over the mapped bounds, then composed again.
    void TransformFloatingPiece(const CMatrix3& map);
    // Composes the piece a last time and lets it go: its pixels stay.
    void PutDownFloatingPiece();
    // The extract object tool's matting: both outlines (canvas points)
    // through the inverse of the placement into the pixels' 0-based
    // coordinates, then SolveMatting over the pixels (a floating piece is
    // put down first); the object counts as changed.
    qm::MattingReport RunMatting(const CPointFArray& foreground, const CPointFArray& background,
                                 const qm::MattingOptions& options);
    bool HasFloatingPiece() const { return m_floatingPixels != nullptr; }
    const CPixelBuffer* GetFloatingPixels() const { return m_floatingPixels.get(); }
    const CMaskBuffer* GetFloatingMask() const { return m_floatingMask.get(); }
    const CPixelBuffer* GetUnderlay() const { return m_underlay.get(); }
    CPointF m_floatingOffset{0.0f, 0.0f};

    // --- captures ---------------------------------------------------------------
    void RegisterCapture(qm::PixelCapture* capture, int isBefore);
    void UnregisterCapture(qm::PixelCapture* capture);
    qm::PixelCapture* GetBeforeCapture() const { return m_beforeCapture; }
    qm::PixelCapture* GetAfterCapture() const { return m_afterCapture; }

    const CMaskBuffer* GetRegionMask() const { return m_regionMask.get(); }
    int32_t m_compressed = 1;

private:
    // What the copy of the selection mask was made from.
    struct SelectionMaskKey
    {
        const void* area = nullptr;
        uint64_t serial = 0;
        qm::Rect rect;
        CPointF position, offset, scale;
        float rotation = 0.0f;
        bool operator==(const SelectionMaskKey&) const = default;
    };
    SelectionMaskKey selectionMaskKey();
    void rebuildOutline();
    // Where the planned dabs can reach in the pixels (0-based), at most.
    qm::Rect dabsReach(CPaintBrush& brush, const std::vector<qm::PlannedDab>& dabs) const;
    void finishPixelChange();
    // The pixels as they are drawn (through the region mask) into the
    // texture: only part (0-based pixels) when given and the texture holds
    // the rest.
    int uploadShownPixels(qm::ObjectViews& views, const qm::Rect* part);
    // The object's matrix (object to canvas) and its inverse.
    void objectMatrix(CMatrix3& m) const;
    bool inverseObjectMatrix(CMatrix3& m) const;
    // The scene's selection mask carried into object space over rect.
    std::unique_ptr<CMaskBuffer> selectionInObjectSpace(const qm::Rect& rect);
    // The scene's selection mask; null without one or when it is empty.
    CMaskBuffer* sceneSelectionMask();
    // The working-space top-left of the pixel rectangle.
    qm::Point workingOrigin() const;
    void ensureSelfUnderlay();
    void announceChange(const qm::Rect& dirty);
    void serializeProjectPixels(qm::Archive& ar);
    void serializeRawRecord(qm::Archive& ar);

    CPixelBuffer m_pixels;
    std::string m_name;
    std::unique_ptr<CMaskBuffer> m_selectionMask;
    SelectionMaskKey m_selectionMaskKey;
    std::unique_ptr<CMaskBuffer> m_regionMask;
    std::unique_ptr<CPixelBuffer> m_floatingPixels;
    std::unique_ptr<CMaskBuffer> m_floatingMask;
    std::unique_ptr<CPixelBuffer> m_underlay;
    qm::PixelCapture* m_beforeCapture = nullptr;
    qm::PixelCapture* m_afterCapture = nullptr;
};

// The paint object's selection operations and its floating piece. An
// untransformed paint object works in canvas space (its pixel rectangle moved
// by the whole-pixel part of its position); any other in its own object
// space, the selection carried there through the inverse object matrix by
// the affine resampler.

#include "geometry/matrix3.h"
#include "geometry/raster/matting_solver.h"
#include "geometry/shapes/compound_shape.h"
#include "scene/objects/object_host.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/painter_pixels.h"
#include "scene/objects/pixel_capture.h"
#include "scene/selection/selection_area.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Outline points are kept within this many pixels of the origin, where
// floats still hold every whole pixel.
constexpr float kMattingCoordinateLimit = 16777216.0f;

// Turns a rectangle into the 0-based buffer coordinates the captures and the dirty rectangle use.
// The origin has to be in the same space as r: with origin.x 110, a left edge of 130 becomes
// column 20.
qm::Rect zeroBased(const qm::Rect& r, qm::Point origin)
{
    return qm::offsetRect(r, -origin.x, -origin.y);
}

} // namespace

// Scale is compared exactly, while rotation has a small tolerance. Position and offset play no
// part, so an object that has only been moved still counts as untransformed and takes the
// whole-pixel paths below.
bool CPainterObject::IsUntransformed() const
{
    return m_transform.m_scale.x == 1.0f && m_transform.m_scale.y == 1.0f &&
           std::fabs(m_transform.m_rotation) <= qm::kUntransformedRotation;
}

// The casts cut towards zero: a position of 10.7 gives 10, and -10.7 gives -10. Every step between
// canvas and object space has to use this same shift, or pixels and mask would part by one pixel.
qm::Point CPainterObject::CanvasShift() const
{
    return qm::Point{static_cast<int32_t>(m_transform.m_position.x), static_cast<int32_t>(m_transform.m_position.y)};
}

// Where the buffer's column 0, row 0 lies in the space GetSelectionBounds answers in: canvas space
// for an untransformed object, its own space otherwise. That makes it the right origin for
// zeroBased on those bounds.
qm::Point CPainterObject::workingOrigin() const
{
    const qm::Point shift = IsUntransformed() ? CanvasShift() : qm::Point{0, 0};
    return qm::Point{m_pixels.m_rect.left + shift.x, m_pixels.m_rect.top + shift.y};
}

void CPainterObject::objectMatrix(CMatrix3& m) const
{
    m.SetIdentity();
    m_transform.GetMatrix(m);
}

// False when the matrix has no inverse, for instance at scale 0; m is then not to be used, so each
// caller tests the result first.
bool CPainterObject::inverseObjectMatrix(CMatrix3& m) const
{
    objectMatrix(m);
    return m.Invert() != 0;
}

// Null stands for no selection: no host, no area, no polygons, or a mask without data. The callers
// decide what that means; UpdateSelectionMask takes it as everything selected, GetSelectionBounds
// as an empty rectangle.
CMaskBuffer* CPainterObject::sceneSelectionMask()
{
    CSelectionArea* area = GetHost() ? GetHost()->GetSelectionArea() : nullptr;
    // The mask is made on demand: an area whose polygons were just set has
    // none yet, so ask for it rather than for IsEmpty.
    if (!area || area->GetPolygons().empty())
        return nullptr;
    CMaskBuffer* mask = area->GetMask();
    return mask && mask->Data() ? mask : nullptr;
}

// The result has the size and placement of rect and is never null. Without a selection, or with a
// matrix that cannot be inverted, it is returned just as constructed, so callers that want
// everything selected fill a mask with 255 themselves.
std::unique_ptr<CMaskBuffer> CPainterObject::selectionInObjectSpace(const qm::Rect& rect)
{
    auto out = std::make_unique<CMaskBuffer>(rect.left, rect.top, rect.right, rect.bottom);
    CMaskBuffer* selection = sceneSelectionMask();
    CMatrix3 toObject;
    if (selection && inverseObjectMatrix(toObject))
        qm::ResampleMaskAffine(*selection, toObject, *out);
    return out;
}

CPainterObject::SelectionMaskKey CPainterObject::selectionMaskKey()
{
    // The key holds what the cached mask is computed from: the area and its mask serial, the pixel
    // rectangle and the whole placement. A new input to UpdateSelectionMask has to be added here
    // too, or GetSelectionMask would hand out a stale mask. Without a selection, area and serial
    // keep their defaults.
    SelectionMaskKey key;
    // Asking for the scene's mask first makes it when it is due, so the
    // serial read after it is the one of the mask in force.
    if (sceneSelectionMask()) {
        const CSelectionArea* area = GetHost()->GetSelectionArea();
        key.area = area;
        key.serial = area->GetMaskSerial();
    }
    key.rect = m_pixels.m_rect;
    key.position = m_transform.m_position;
    key.offset = m_transform.m_offset;
    key.scale = m_transform.m_scale;
    key.rotation = m_transform.m_rotation;
    return key;
}

// Rebuilds the cached mask only when there is none or its key no longer matches. The object keeps
// ownership, and the pointer lasts only until the next rebuild or reset of m_selectionMask.
CMaskBuffer* CPainterObject::GetSelectionMask()
{
    if (!m_selectionMask || !(selectionMaskKey() == m_selectionMaskKey))
        UpdateSelectionMask();
    return m_selectionMask.get();
}

// Rebuilds without looking at the old key. The mask has the rectangle of the object's pixels in
// object space; the result is -1 when nothing is selected and the mask is all 255, else 1.
int CPainterObject::UpdateSelectionMask()
{
    m_selectionMaskKey = selectionMaskKey();
    const qm::Rect& r = m_pixels.m_rect;
    m_selectionMask = std::make_unique<CMaskBuffer>(r.left, r.top, r.right, r.bottom);
    CMaskBuffer* selection = sceneSelectionMask();
    if (!selection) {
        m_selectionMask->Fill(255);
        return -1;
    }
    if (!IsUntransformed()) {
        m_selectionMask = selectionInObjectSpace(r);
        return 1;
    }
    const qm::Point shift = CanvasShift();
    // The scene's mask lies in canvas space, so the shift is taken off: with a shift of 100, a
    // selection starting at canvas column 120 lands on object column 20.
    CopyMaskOverlap(*selection, *m_selectionMask, qm::Point{-shift.x, -shift.y});
    return 1;
}

// The answer is in canvas space for an untransformed object and in object space for any other. An
// empty rectangle can mean no selection, a selection that misses the object, or a matrix without
// inverse; callers that must tell these apart ask sceneSelectionMask first. Example: pixels 0 to
// 50 with shift 100 cover canvas 100 to 150, and a mask from 120 to 200 leaves 120 to 150.
qm::Rect CPainterObject::GetSelectionBounds()
{
    CMaskBuffer* selection = sceneSelectionMask();
    if (!selection)
        return qm::Rect{};
    if (!IsUntransformed()) {
        CMatrix3 toObject;
        if (!inverseObjectMatrix(toObject))
            return qm::Rect{};
        // The mapped rectangle is boxed outward, so for a turned object the bounds can hold pixels
        // that are not selected; the mask bytes decide about those.
        return qm::intersectRect(qm::MapRectBounds(MaskRect(*selection), toObject), m_pixels.m_rect);
    }
    const qm::Point shift = CanvasShift();
    return qm::intersectRect(qm::offsetRect(m_pixels.m_rect, shift.x, shift.y), MaskRect(*selection));
}

// Copies a plain rectangle: the mask bytes are not applied, so soft or irregular edges are left to
// whoever puts the pixels back or composes them. Without a selection out is the whole buffer with
// its object-space rectangle, not moved to the canvas. Returns 0 when there is nothing to give.
int CPainterObject::GetSelectedPixels(CPixelBuffer& out)
{
    if (!sceneSelectionMask()) {
        out = m_pixels;
        return m_pixels.PixelCount() ? 1 : 0;
    }
    // A selection that misses the object selects nothing of it (not all of it).
    const qm::Rect bounds = GetSelectionBounds();
    if (bounds.isEmpty())
        return 0;
    const qm::Point shift = IsUntransformed() ? CanvasShift() : qm::Point{0, 0};
    // The bounds are in canvas space but m_pixels is read in its own, so the shift comes off for
    // the copy and goes back onto the rectangle of the result. For a transformed object the shift
    // is zero and both steps change nothing.
    out.CopyRegion(m_pixels, qm::offsetRect(bounds, -shift.x, -shift.y));
    out.m_rect = qm::offsetRect(out.m_rect, shift.x, shift.y);
    return out.PixelCount() ? 1 : 0;
}

// The rectangle is in 0-based buffer coordinates, as zeroBased gives it, not in canvas or object
// space.
void CPainterObject::announceChange(const qm::Rect& dirty)
{
    SetTextureDirtyRect(dirty);
    markTextureDirty();
    setHostModified();
    if (GetHost())
        GetHost()->AnnounceObjectsChanged();
}

// Returns 1 when a floating piece took the pixels and 0 on every other path, including those that
// write into the object, so 0 is no sign of failure.
int CPainterObject::PutSelectedPixels(const CPixelBuffer& buffer)
{
    if (m_floatingPixels) {
        // The composed pixels change as a whole: the captures record all of
        // them. A piece still lying where it was lifted gets its underlay
        // first, or composing would leave the old pixels showing.
        const qm::Rect all{0, 0, m_pixels.Width(), m_pixels.Height()};
        if (m_beforeCapture)
            m_beforeCapture->RecordRect(all);
        ensureSelfUnderlay();
        // Only the pixels are exchanged; the floating mask stays, so the new content shows through
        // the same shape when the piece is composed.
        m_floatingPixels->CopyFrom(buffer);
        ComposeFloatingPiece();
        if (m_afterCapture)
            m_afterCapture->RecordRect(all);
        Invalidate(1);
        if (GetHost())
            GetHost()->AnnounceObjectsChanged();
        return 1;
    }
    const bool selected = sceneSelectionMask() != nullptr;
    const qm::Rect whole{0, 0, m_pixels.Width(), m_pixels.Height()};
    qm::Rect record = whole;
    if (m_beforeCapture) {
        // Puts the earlier preview back first, so that each new one starts from the original
        // pixels instead of adding to the last. The record then joins the restored area with the
        // present selection, since both differ from what was shown before.
        const qm::Rect restored = m_beforeCapture->RestorePixels();
        if (selected)
            record = qm::unionRect(restored, zeroBased(GetSelectionBounds(), workingOrigin()));
        m_beforeCapture->RecordRect(record);
    } else if (selected) {
        record = zeroBased(GetSelectionBounds(), workingOrigin());
    }
    if (buffer.m_rect.isEmpty())
        return 0;
    if (!selected) {
        if (buffer.Width() == m_pixels.Width() && buffer.Height() == m_pixels.Height()) {
            // Into the block the object has: each preview of a filter lands
            // here, and a fresh block would cost its pages every time.
            if (m_pixels.Data() && buffer.Data()) {
                std::memcpy(m_pixels.Data(), buffer.Data(), m_pixels.PixelCount() * sizeof(uint32_t));
            } else {
                // The assignment also brings the buffer's rectangle, which may lie elsewhere, so
                // the object's own is put back. The memcpy above never touches it.
                const qm::Rect keep = m_pixels.m_rect;
                m_pixels = buffer;
                m_pixels.m_rect = keep;
            }
        } else {
            m_pixels.CopyFrom(buffer);
        }
    } else if (!IsUntransformed()) {
        // For a transformed object the buffer's rectangle is already in object space, so it meets
        // m_rect without any shift, and a selection mask is resampled for the common part only.
        const qm::Rect area = qm::intersectRect(buffer.m_rect, m_pixels.m_rect);
        if (area.isEmpty())
            return 0;
        std::unique_ptr<CMaskBuffer> coverage = selectionInObjectSpace(area);
        BlendPixelsThroughMask(m_pixels, buffer, *coverage, qm::Point{0, 0});
        record = zeroBased(area, qm::Point{m_pixels.m_rect.left, m_pixels.m_rect.top});
    } else {
        // Here the buffer is in canvas space, as GetSelectedPixels delivers it, while pixels and
        // mask are in object space. With shift 100, a buffer starting at canvas column 120 is
        // blended in from object column 20; a mask byte of 255 takes the new pixel whole, 0 keeps
        // the old one.
        const qm::Point shift = CanvasShift();
        BlendPixelsThroughMask(m_pixels, buffer, *GetSelectionMask(), qm::Point{-shift.x, -shift.y});
    }
    if (m_afterCapture)
        m_afterCapture->RecordRect(record);
    announceChange(qm::intersectRect(record, whole));
    return 0;
}

void CPainterObject::ClearSelectedArea()
{
    // One undo step where the picture keeps a history.
    qm::UndoStep step = qm::OpenPixelStep(*this, qm::PixelStepMode::Replace);
    // Read only after the step is open: its captures register themselves in these slots when they
    // are made. The step has to outlive the last record, as its captures belong to it.
    qm::PixelCapture* before = m_beforeCapture;
    qm::PixelCapture* after = m_afterCapture;
    const qm::Rect whole{0, 0, m_pixels.Width(), m_pixels.Height()};
    qm::Rect record = whole;
    CMaskBuffer* selection = sceneSelectionMask();
    if (!IsUntransformed() || !selection) {
        // Without a selection the mask comes back filled with 255, so its inverse keeps nothing
        // and the whole buffer is affected. That is why this branch records all of the pixels
        // instead of a part.
        UpdateSelectionMask();
        CMaskBuffer inverse(*m_selectionMask);
        inverse.Invert();
        before->RecordRect(record);
        m_pixels.ApplyMask(inverse, 0, 0);
    } else {
        const qm::Point shift = CanvasShift();
        const qm::Rect canvas =
            qm::intersectRect(qm::offsetRect(m_pixels.m_rect, shift.x, shift.y), MaskRect(*selection));
        // Only the overlap is saved. With pixels 0 to 50, shift 100 and a mask from 120 to 200,
        // the canvas overlap 120 to 150 becomes columns 20 to 50. The before-record must precede
        // the clearing and the after-record follow it, or undo and redo would hold the same
        // pixels.
        record = zeroBased(canvas, workingOrigin());
        before->RecordRect(record);
        ClearPixelsUnderMask(m_pixels, *GetSelectionMask());
    }
    after->RecordRect(record);
    announceChange(record);
}

// Makes this object a copy of the source holding only its selected pixels. The clone brings
// everything across first; cached mask, outline and floating piece are then dropped, because they
// belong to the uncut pixels.
void CPainterObject::CopySelectionFrom(CPainterObject& source)
{
    CloneFrom(source);
    m_selectionMask.reset();
    m_outline.reset();
    FreeFloatingPiece();
    CMaskBuffer* selection = source.sceneSelectionMask();
    const CPixelBuffer& src = source.m_pixels;
    if (!selection) {
        m_pixels = src;
    } else if (!source.IsUntransformed()) {
        qm::Rect area = source.GetSelectionBounds();
        // An empty area would give nothing to crop, so a single pixel at the top-left corner
        // stands in for it.
        if (area.isEmpty())
            area = qm::Rect{src.m_rect.left, src.m_rect.top, src.m_rect.left + 1, src.m_rect.top + 1};
        std::unique_ptr<CMaskBuffer> coverage = source.selectionInObjectSpace(area);
        std::unique_ptr<CPixelBuffer> cut = CropPixelsByMask(src, *coverage);
        m_pixels = cut ? std::move(*cut) : CPixelBuffer();
    } else {
        const qm::Point shift = source.CanvasShift();
        // A copy is moved into object space, so the scene's own mask keeps its place.
        CMaskBuffer inObject(*selection);
        inObject.m_x -= shift.x;
        inObject.m_y -= shift.y;
        std::unique_ptr<CPixelBuffer> cut = CropPixelsByMask(src, inObject);
        m_pixels = cut ? std::move(*cut) : CPixelBuffer();
        // In canvas space, centred on the origin, placed at its centre.
        const qm::Rect canvas = qm::offsetRect(m_pixels.m_rect, shift.x, shift.y);
        // Centre and position are whole numbers, so the pixels stay where they were on the canvas.
        // For columns 120 to 151 cx is 135, the rectangle becomes -15 to 16, and position 135 puts
        // its left edge back at 120. The halving may drop half a pixel, which the rectangle then
        // makes up for.
        const int cx = (canvas.left + canvas.right) / 2;
        const int cy = (canvas.top + canvas.bottom) / 2;
        m_pixels.m_rect = qm::offsetRect(canvas, -cx, -cy);
        m_transform.m_position = CPointF(static_cast<float>(cx), static_cast<float>(cy));
    }
    finishPixelChange();
}

// Cuts the object down to its selection by lifting the selected part as a floating piece and
// making that the new pixel buffer. Without a selection the bounds are empty and nothing happens,
// not even an undo step.
void CPainterObject::Trim()
{
    const qm::Rect bounds = GetSelectionBounds();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    qm::UndoStep step = GetHost() ? GetHost()->OpenObjectState(*this) : qm::UndoStep();
    FreeFloatingPiece();
    if (LiftFloatingPiece(nullptr) && m_floatingPixels) {
        m_pixels = *m_floatingPixels;
        // The lifted piece is a full rectangle, so its mask is worked into the alpha here. It has
        // to happen before FreeFloatingPiece drops the mask.
        qm::MultiplyAlphaByMask(m_pixels, *m_floatingMask);
        rebuildOutline();
        FreeFloatingPiece();
        m_selectionMask.reset();
        // An update rectangle left over from the old buffer would not fit the new size.
        m_textureUpdateRect = qm::Rect{};
        Invalidate(1);
    }
    step.End();
    if (GetHost())
        GetHost()->AnnounceObjectsChanged();
}

void CPainterObject::SelectAll()
{
    CSelectionArea* area = GetHost() ? GetHost()->GetSelectionArea() : nullptr;
    if (!area)
        return;
    qm::UndoStep step = GetHost()->OpenSelectionArea();
    CMatrix3 screen;
    m_transform.GetScreenMatrix(screen);
    const qm::Rect& r = m_pixels.m_rect;
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rt = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
    CPointFArray corners;
    // The corners go round the edge in order, so the polygon does not cross itself; a turned
    // object gets a turned outline rather than its bounding box.
    for (const CPointF& c : {CPointF(l, t), CPointF(l, b), CPointF(rt, b), CPointF(rt, t)})
        corners.Add(screen.Apply(c));
    // The old mask belongs to the old polygon and is dropped before the new one is set; Rebuild
    // follows once the outline is in place.
    area->FreeMask();
    area->SetPolygon(corners);
    area->Rebuild(0);
    m_selectionMask.reset();
    step.End();
    GetHost()->AnnounceObjectsChanged();
}

// On success pixels and mask share one rectangle in this object's own space. A null source lifts
// this object's selection and leaves m_pixels untouched, with the underlay put off until
// ensureSelfUnderlay; another source also stores an underlay. On 0 no piece is left, and the
// former one is gone as well.
int CPainterObject::LiftFloatingPiece(CPainterObject* source)
{
    FreeFloatingPiece();
    m_floatingOffset = CPointF(0.0f, 0.0f);
    auto piece = std::make_unique<CPixelBuffer>();
    if (!source) {
        if (GetSelectionBounds().isEmpty() || !GetSelectedPixels(*piece))
            return 0;
        if (IsUntransformed()) {
            const qm::Point shift = CanvasShift();
            piece->m_rect = qm::offsetRect(piece->m_rect, -shift.x, -shift.y);
        }
    } else {
        if (source->GetSelectionBounds().isEmpty() || !source->GetSelectedPixels(*piece))
            return 0;
        const CObjectTransform& a = source->m_transform;
        const CObjectTransform& b = m_transform;
        if (source->IsUntransformed()) {
            const qm::Point shift = source->CanvasShift();
            piece->m_rect = qm::offsetRect(piece->m_rect, -shift.x, -shift.y);
        }
        if (a.m_scale == b.m_scale && a.m_rotation == b.m_rotation && a.m_offset == b.m_offset) {
            const int dx = static_cast<int>(a.m_position.x - b.m_position.x);
            const int dy = static_cast<int>(a.m_position.y - b.m_position.y);
            piece->m_rect = qm::offsetRect(piece->m_rect, dx, dy);
        } else {
            CMatrix3 map, toThis;
            source->objectMatrix(map);
            if (!inverseObjectMatrix(toThis))
                return 0;
            // With row vectors the source's matrix applies first and the inverse of this object's
            // after it, so a point goes from source space over the canvas into this object's
            // space. The new buffer takes the outward bounds, so that turned corners are not cut
            // off.
            map.Multiply(toThis);
            auto drawn = std::make_unique<CPixelBuffer>(qm::MapRectBounds(piece->m_rect, map));
            qm::ResampleAffine(*piece, map, *drawn);
            piece = std::move(drawn);
        }
        // A piece from another object lies on top of this picture and leaves no hole, so the
        // underlay is a plain copy of the present pixels.
        m_underlay = std::make_unique<CPixelBuffer>(m_pixels);
    }
    if (piece->m_rect.isEmpty()) {
        m_underlay.reset();
        return 0;
    }
    const qm::Rect& fr = piece->m_rect;
    if (IsUntransformed()) {
        m_floatingMask = std::make_unique<CMaskBuffer>(fr.left, fr.top, fr.right, fr.bottom);
        if (CMaskBuffer* selection = sceneSelectionMask()) {
            const qm::Point shift = CanvasShift();
            CopyMaskOverlap(*selection, *m_floatingMask, qm::Point{-shift.x, -shift.y});
        } else {
            m_floatingMask->Fill(255);
        }
    } else if (sceneSelectionMask()) {
        m_floatingMask = selectionInObjectSpace(fr);
    } else {
        m_floatingMask = std::make_unique<CMaskBuffer>(fr.left, fr.top, fr.right, fr.bottom);
        m_floatingMask->Fill(255);
    }
    // Set last, after everything that can fail: the other methods take a non-null m_floatingPixels
    // as proof that the mask is there too.
    m_floatingPixels = std::move(piece);
    return 1;
}

void CPainterObject::ComposeFloatingPiece()
{
    if (!m_floatingPixels || !m_floatingMask || !m_underlay)
        return;
    // Starting from the underlay each time keeps a moved piece from leaving a trail of its earlier
    // places. A piece lifted from this object and not yet changed has no underlay, so nothing is
    // composed and the pixels stay as they are.
    m_pixels.CopyFrom(*m_underlay);
    qm::ComposeFloatingPixels(m_pixels, *m_floatingPixels, *m_floatingMask);
    m_textureUpdateRect = qm::Rect{};
    markTextureDirty();
}

void CPainterObject::FreeFloatingPiece()
{
    m_floatingPixels.reset();
    m_floatingMask.reset();
    m_underlay.reset();
}

// Builds the picture with a hole where the piece was lifted. It must run before the piece or its
// mask moves, because the hole is cut under the mask's present place. A piece from another object
// already has its underlay and is left alone.
void CPainterObject::ensureSelfUnderlay()
{
    if (m_underlay || !m_floatingPixels)
        return;
    m_underlay = std::make_unique<CPixelBuffer>(m_pixels);
    ClearPixelsUnderMask(*m_underlay, *m_floatingMask);
}

void CPainterObject::MoveFloatingPiece(int dx, int dy)
{
    if (!m_floatingPixels)
        return;
    ensureSelfUnderlay();
    m_floatingPixels->m_rect = qm::offsetRect(m_floatingPixels->m_rect, dx, dy);
    // Mask and pixels move together, since composing expects both on the same rectangle. The
    // offset adds up from the lift: moves of (5, 0) and (-2, 3) leave it at (3, 3).
    m_floatingMask->m_x += dx;
    m_floatingMask->m_y += dy;
    m_floatingOffset =
        CPointF(m_floatingOffset.x + static_cast<float>(dx), m_floatingOffset.y + static_cast<float>(dy));
    ComposeFloatingPiece();
    Invalidate(1);
}

// The map works in this object's space. Each call resamples the piece as it is now, so several
// small maps soften it more than a single combined one.
void CPainterObject::TransformFloatingPiece(const CMatrix3& map)
{
    if (!m_floatingPixels)
        return;
    ensureSelfUnderlay();
    const qm::Rect to = qm::MapRectBounds(m_floatingPixels->m_rect, map);
    if (to.isEmpty())
        return;
    auto pixels = std::make_unique<CPixelBuffer>(to);
    qm::ResampleAffine(*m_floatingPixels, map, *pixels);
    auto mask = std::make_unique<CMaskBuffer>(to.left, to.top, to.right, to.bottom);
    qm::ResampleMaskAffine(*m_floatingMask, map, *mask);
    // Both old buffers are read until here, so they are replaced only when the new pixels and mask
    // are complete.
    m_floatingPixels = std::move(pixels);
    m_floatingMask = std::move(mask);
    ComposeFloatingPiece();
    Invalidate(1);
}

// Composes once more and then drops piece and underlay, which leaves the result in m_pixels. A
// piece that was never moved or altered has no underlay, so putting it down changes no pixel.
void CPainterObject::PutDownFloatingPiece()
{
    ComposeFloatingPiece();
    FreeFloatingPiece();
    Invalidate(1);
}

// Any floating piece is put down first, so the solver works on one finished picture. The outlines
// are carried through the inverse object matrix into the buffer's own coordinates.
qm::MattingReport CPainterObject::RunMatting(const CPointFArray& foreground, const CPointFArray& background,
                                             const qm::MattingOptions& options)
{
    if (HasFloatingPiece())
        PutDownFloatingPiece();
    CMatrix3 toPixels;
    // A placement that cannot be inverted (scale 0) shows no pixels to cut.
    if (!inverseObjectMatrix(toPixels))
        return qm::MattingReport{};
    const qm::Rect rect = m_pixels.m_rect;
    auto map = [&](const CPointFArray& points) {
        qm::IntPolygon out;
        out.reserve(static_cast<size_t>(points.GetSize()));
        for (int i = 0; i < points.GetSize(); ++i) {
            const CPointF p = toPixels.Apply(points[i]);
            const float x = std::clamp(p.x - float(rect.left), -kMattingCoordinateLimit, kMattingCoordinateLimit);
            const float y = std::clamp(p.y - float(rect.top), -kMattingCoordinateLimit, kMattingCoordinateLimit);
            // The corner was taken off and the value clamped before the cast, so it fits an int.
            // With rect.left at -20, a point at 37.8 gives 57.8 and is stored as column 57.
            out.push_back({qm::truncToInt(x), qm::truncToInt(y)});
        }
        return out;
    };
    const qm::MattingReport report = SolveMatting(map(foreground), map(background), m_pixels, options);
    markChanged();
    markTextureDirty();
    m_textureUpdateRect = qm::Rect{};
    return report;
}

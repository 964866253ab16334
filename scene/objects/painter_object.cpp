/*
 * Holds an editable picture as a scene object: its pixels, their outline, an optional floating
 * piece and their record in archives. The buffer's m_rect lies in the object's own coordinates and
 * the transform places it, while brush code counts pixels from the buffer's corner. Creating or
 * resizing the picture ends in finishPixelChange, which refreshes what depends on the pixels; a
 * stroke only widens a changed rectangle and has the registered captures record it. UpdateTexture
 * later sends the changes to the views, through the region mask RenderInViews left, and clears the
 * dirty state. Loading reads a record into locals before it replaces the pixels.
 */
#include "scene/objects/painter_object.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/matrix3.h"
#include "geometry/shapes/compound_shape.h"
#include "geometry/shapes/feathered_path.h"
#include "geometry/view/gl_overlay.h"
#include "platform/archive.h"
#include "platform/image_limits.h"
#include "render/brushes/paint_brush.h"
#include "render/decorations/decoration_set.h"
#include "render/stamping/brush_stamping.h"
#include "scene/objects/object_host.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/object_views.h"
#include "scene/objects/painter_codec.h"
#include "scene/objects/pixel_capture.h"
#include "scene/objects/tree_item.h"
#include "scene/selection/selection_area.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A pressure curve maps the pressure to at most 255 percent of the size.
constexpr float kMaxCurveScale = 2.55f;

// A stored pixel rectangle's size, checked in 64 bits against the program's
// picture limits before anything is allocated. Empty rectangles are allowed
// (a paint object without pixels).
// Deflate packs at most 1032 bytes into one (a run of 258 bytes in two bits).
constexpr uint64_t kMaxDeflateRatio = 1032;

uint64_t checkedPixelBytes(const qm::Rect& r)
{
    // Widened before the subtraction: a damaged record with right 2147483647 and left -2147483648
    // gives 4294967295 here, where 32-bit arithmetic would overflow.
    const int64_t w = static_cast<int64_t>(r.right) - r.left;
    const int64_t h = static_cast<int64_t>(r.bottom) - r.top;
    if (w < 0 || h < 0)
        throw qm::ArchiveError("paint object: the stored pixel rectangle is inverted");
    // Either side being zero is enough, so a rectangle 0 wide and 50 high also counts as a picture
    // without pixels.
    if (w == 0 || h == 0)
        return 0;
    if (!qm::imageSizeAllowed(w, h))
        throw qm::ArchiveError("paint object: the stored picture of " + std::to_string(w) + " x " + std::to_string(h) +
                               " pixels is larger than the program can hold");
    // Four bytes a pixel: 100 x 50 gives 20000. readPixels uses this as the exact inflated size,
    // so it must agree with what writeRawPixels and the project record write.
    return static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4;
}

// The order left, top, right, bottom is part of the file format and must stay the same as in
// writeRect.
qm::Rect readRect(qm::Archive& ar)
{
    qm::Rect r;
    r.left = ar.readInt32();
    r.top = ar.readInt32();
    r.right = ar.readInt32();
    r.bottom = ar.readInt32();
    return r;
}

void writeRect(qm::Archive& ar, const qm::Rect& r)
{
    ar.writeInt32(r.left);
    ar.writeInt32(r.top);
    ar.writeInt32(r.right);
    ar.writeInt32(r.bottom);
}

// The pixels of a record after its compressed flag: a counted zlib stream
// or raw bytes.
CPixelBuffer readPixels(qm::Archive& ar, const qm::Rect& rect, int32_t compressed)
{
    const uint64_t bytes = checkedPixelBytes(rect);
    if (compressed) {
        const int32_t n = ar.readInt32();
        // Checked while still signed: cast to 64 bits without sign, -1 would become an enormous
        // length.
        if (n < 0)
            throw qm::ArchiveError("paint object: the compressed pixel length is negative");
        ar.requireAvailable(static_cast<uint64_t>(n));
        // A small stream cannot inflate to a huge picture: refused before
        // the picture is allocated.
        if (!qm::imageDataCanHold(static_cast<uint64_t>(n), bytes, kMaxDeflateRatio))
            throw qm::ArchiveError("paint object: the stored pixels are too few for the picture's size");
        CPixelBuffer pixels = bytes ? CPixelBuffer(rect) : CPixelBuffer();
        // Set even for an empty picture, so that a stored rectangle without area keeps its place.
        pixels.m_rect = rect;
        // Read straight over, never cleared first: the stream fills it.
        const auto stream = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(n));
        // Read even when the rectangle is empty and nothing gets inflated, because the archive
        // must stand at the name that follows the stream.
        ar.readBytes(stream.get(), static_cast<size_t>(n));
        std::string error;
        if (bytes && !qm::inflatePainterPixels(stream.get(), static_cast<size_t>(n),
                                               reinterpret_cast<uint8_t*>(pixels.Data()), bytes, error))
            throw qm::ArchiveError(error);
        return pixels;
    }
    // The file must hold every byte before the picture is allocated: a
    // short record claiming a huge picture is refused at no cost.
    ar.requireAvailable(bytes);
    CPixelBuffer pixels = bytes ? CPixelBuffer(rect) : CPixelBuffer();
    pixels.m_rect = rect;
    if (bytes)
        ar.readBytes(pixels.Data(), bytes);
    return pixels;
}

void writeRawPixels(qm::Archive& ar, const CPixelBuffer& pixels)
{
    if (pixels.PixelCount())
        ar.writeBytes(pixels.Data(), pixels.PixelCount() * 4);
}

// Moves two ends inward and copies what lies between, so inner blanks stay. In a string of nothing
// but blanks b reaches e, the second loop has nothing to do and the result is empty.
std::string trimBlanks(const std::string& s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

} // namespace

CPainterObject::CPainterObject()
{
    m_kind = qm::kKindPainter;
    while (m_decorations->GetCount() > 0)
        m_decorations->RemoveAt(0);
    m_decorations->SetEdgeFlag(0);
    m_textureMipmap = 0;
}

// The floating pixels and their mask exist together: the mask is dereferenced whenever there are
// pixels, while the underlay may be absent. The copy gets its own buffers, so that editing one
// object's piece leaves the other's alone. Registered captures are not taken over here; they
// follow the original.
CPainterObject::CPainterObject(const CPainterObject& other)
    : CCompoundObject(other), m_compressed(other.m_compressed), m_pixels(other.m_pixels), m_name(other.m_name)
{
    m_floatingOffset = other.m_floatingOffset;
    if (other.m_floatingPixels) {
        m_floatingPixels = std::make_unique<CPixelBuffer>(*other.m_floatingPixels);
        m_floatingMask = std::make_unique<CMaskBuffer>(*other.m_floatingMask);
        if (other.m_underlay)
            m_underlay = std::make_unique<CPixelBuffer>(*other.m_underlay);
    }
}

// The captures are not owned, only pointed to. One that is still registered is told that its
// painter is going away, so that it does not go on using a dead object.
CPainterObject::~CPainterObject()
{
    if (m_beforeCapture)
        m_beforeCapture->ForgetPainter();
    if (m_afterCapture)
        m_afterCapture->ForgetPainter();
}

std::unique_ptr<CGraphObject> CPainterObject::Clone() const
{
    return std::make_unique<CPainterObject>(*this);
}

// --- pixels ------------------------------------------------------------------------------------

void CPainterObject::rebuildOutline()
{
    // The negative amounts move each side inward, so the outline runs inside the pixel rectangle
    // instead of on its edge.
    qm::Rect r = qm::inflateRect(m_pixels.m_rect, -qm::kPainterOutlineInset, -qm::kPainterOutlineInset);
    CPathFrame path;
    path.BuildShape(qm::kShapeRectangle, &r, 0.0f);
    path.SetClosed(1);
    if (!m_outline)
        m_outline = std::make_unique<CCompoundShape>();
    m_outline->Clear();
    m_outline->AddPath(path, 1);
}

// The common end of the methods that replace or resize m_pixels; call it after the new buffer and
// its rectangle are in place, because the outline is built from them. GetTreeItem comes before
// SetName, which labels only an item it finds. The selection mask is dropped because stamping
// reads it by bare pointer beside m_pixels, so one made for another size must not survive.
void CPainterObject::finishPixelChange()
{
    rebuildOutline();
    GetTreeItem();
    SetName(m_name);
    m_textureMipmap = 0;
    m_selectionMask.reset();
    markChanged();
    markTextureDirty();
    // An empty rectangle makes UpdateTexture send the whole picture instead of a part.
    m_textureUpdateRect = qm::Rect{};
}

void CPainterObject::CreateFromPixels(CPixelBuffer pixels)
{
    const int w = pixels.Width();
    const int h = pixels.Height();
    // Centres the rectangle on the object's origin without losing an odd pixel: 5 x 4 gives left
    // -2, top -2, right 3, bottom 2, still 5 wide. The position (2, 2) set below makes up for the
    // shift.
    pixels.m_rect = qm::Rect{-(w / 2), -(h / 2), w - w / 2, h - h / 2};
    m_pixels = std::move(pixels);
    m_transform.m_position = CPointF(static_cast<float>(w / 2), static_cast<float>(h / 2));
    finishPixelChange();
}

// Takes the buffer at the place its rectangle names and splits that into a centred rectangle and a
// position. With left 10, right 21 the centre is 31 / 2 = 15, the rectangle becomes -5 to 6 and
// the position 15, so the sum is again 10 to 21. The pointer must not be null.
void CPainterObject::AttachPixelBuffer(std::unique_ptr<CPixelBuffer> pixels)
{
    const qm::Rect r = pixels->m_rect;
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    m_pixels = std::move(*pixels);
    m_pixels.m_rect = qm::offsetRect(r, -cx, -cy);
    m_transform.m_position = CPointF(static_cast<float>(cx), static_cast<float>(cy));
    finishPixelChange();
}

void CPainterObject::InitFromObject(CGraphObject& source, qm::ObjectViews& views)
{
    FreeFloatingPiece();
    m_regionMask.reset();
    CloneFrom(source);
    // Emptied after CloneFrom, as the kind is set after it, so that whatever it brought over in
    // either does not stay.
    while (m_decorations->GetCount() > 0)
        m_decorations->RemoveAt(0);
    m_decorations->SetEdgeFlag(0);
    m_kind = qm::kKindPainter;
    if (!source.GetRenderedPixels(views))
        views.render(source);
    // Asked again because the render above may have produced the pixels. If there are still none,
    // the object becomes an empty picture.
    const CPixelBuffer* rendered = source.GetRenderedPixels(views);
    m_pixels = rendered ? *rendered : CPixelBuffer();
    finishPixelChange();
}

void CPainterObject::SetPaintArea(const qm::Rect& rect)
{
    // A new buffer over the new rectangle starts zeroed and then takes the old pixels, so that
    // area the old picture did not cover has defined content. The transform stays as it is.
    const auto resized = [&rect](const CPixelBuffer& old) {
        CPixelBuffer b(rect);
        b.Fill(0);
        b.CopyFrom(old);
        return b;
    };
    m_pixels = resized(m_pixels);
    // The underlay must keep the picture's size, so it is resized the same way, and the floating
    // piece is then composed again before the outline and texture state are refreshed.
    if (m_underlay) {
        *m_underlay = resized(*m_underlay);
        ComposeFloatingPiece();
    }
    finishPixelChange();
}

void CPainterObject::SetName(const std::string& name)
{
    // An empty name is stored as empty; only the tree label falls back to the kind, so the
    // fallback text never gets into the record.
    m_name = trimBlanks(name);
    if (CTCItem* item = GetTreeItemIfAny())
        item->m_label = m_name.empty() ? std::string(qm::kKindPainter) : m_name;
}

qm::Point CPainterObject::ClientToBuffer(CPointF client) const
{
    // Back through the transform into object coordinates, then counted from the buffer's corner:
    // with m_rect.left at -50, a local x of -20.5 becomes 29.5 before it is cut to a whole pixel.
    // The result is not clipped and may lie outside the buffer.
    const CPointF local = m_transform.MapPointFExact(client, 1);
    return qm::Point{qm::truncToInt(local.x - static_cast<float>(m_pixels.m_rect.left)),
                     qm::truncToInt(local.y - static_cast<float>(m_pixels.m_rect.top))};
}

qm::Rect CPainterObject::dabsReach(CPaintBrush& brush, const std::vector<qm::PlannedDab>& dabs) const
{
    const CPixelBuffer* stamp = brush.GetStampImage();
    // Half the stamp or half the tip's diagonal (a turned dab), at the
    // largest size the pressure curve can give, and 2 more.
    const float grow = brush.m_pressureActive ? std::max(1.0f, kMaxCurveScale) : 1.0f;
    // 0.7072 is just over half the square root of 2, half the diagonal of a square of side 1. A
    // size of 20 with pressure gives 20 * 2.55 * 0.7072 = 36.07, rounded up to 37, and with the
    // margin 39 pixels to each side; without pressure it is 17.
    const int turned = static_cast<int>(std::ceil(brush.m_size * grow * 0.7072f));
    const int halfW = std::max(stamp ? stamp->Width() / 2 : 0, turned) + 2;
    const int halfH = std::max(stamp ? stamp->Height() / 2 : 0, turned) + 2;
    qm::Rect reach;
    for (const qm::PlannedDab& dab : dabs)
        if (dab.paint)
            reach = qm::unionRect(
                reach, qm::Rect{dab.at.x - halfW, dab.at.y - halfH, dab.at.x + halfW + 1, dab.at.y + halfH + 1});
    // Dabs near the border reach past the picture; only the part inside the buffer can be
    // recorded.
    return qm::intersectRect(reach, qm::Rect{0, 0, m_pixels.Width(), m_pixels.Height()});
}

qm::Rect CPainterObject::PaintBrushSegment(CPaintBrush& brush, int firstSegment, CPointF start, CPointF end,
                                           int protectTransparent, std::vector<qm::Point>& pending, float& angle,
                                           qm::PressurePair pressure, const CPointFArray& history)
{
    return PaintBrushSegmentLocal(brush, firstSegment, ClientToBuffer(start), ClientToBuffer(end), protectTransparent,
                                  pending, angle, pressure, history);
}

// Plans the dabs of one segment, then lays them, in buffer coordinates. pending and angle carry
// the stroke's state from one segment to the next, so a caller must hand the same ones back for
// the whole stroke. Returns the changed rectangle, empty when no dab was laid.
qm::Rect CPainterObject::PaintBrushSegmentLocal(CPaintBrush& brush, int firstSegment, qm::Point start, qm::Point end,
                                                int protectTransparent, std::vector<qm::Point>& pending, float& angle,
                                                qm::PressurePair pressure, const CPointFArray& history)
{
    if (m_pixels.PixelCount() == 0)
        return qm::Rect{};
    std::vector<qm::PlannedDab> dabs;
    angle = qm::planStrokeDabs(brush, start, end, firstSegment, pending, angle, pressure, history, dabs);
    // Each dab's own rectangle is saved just before it is laid, so that a
    // step between two dabs saves and uploads nothing and a dab saves only
    // what it covers (as composed: turned, or sized by the pressure).
    qm::Rect changed;
    // A replacing capture (line mode) keeps one snapshot, so the whole
    // segment goes in at once: every dab as far as it can reach, turned or
    // sized by the pressure.
    const bool wholeSegment = m_beforeCapture && m_beforeCapture->IsReplace();
    if (wholeSegment)
        m_beforeCapture->RecordRect(dabsReach(brush, dabs));
    // Called by the stamping before each dab, while the old pixels are still there; the capture
    // would otherwise save the paint itself. It also gathers the rectangle that is uploaded and
    // returned.
    const qm::DabWatcher beforeDab = [this, wholeSegment, &changed](const qm::Rect& dab) {
        if (m_beforeCapture && !wholeSegment)
            m_beforeCapture->RecordRect(dab);
        changed = qm::unionRect(changed, dab);
    };
    CMaskBuffer* mask = GetSelectionMask();
    const bool painted = qm::stampPlannedDabs(m_pixels, mask ? mask->Data() : nullptr, brush, dabs, protectTransparent,
                                              firstSegment, &beforeDab);
    if (changed.isEmpty())
        return changed;
    // Joined with what earlier segments left, since several may be painted before UpdateTexture
    // next runs.
    SetTextureDirtyRect(qm::unionRect(m_textureUpdateRect, changed));
    // Recorded after the stamping, so that this capture sees the finished pixels, as the other one
    // saw the old ones.
    if (m_afterCapture)
        m_afterCapture->RecordRect(changed);
    markTextureDirty();
    // Closing the program must ask before it drops the stroke.
    if (painted)
        setHostModified();
    return changed;
}

// For strokes without pressure, drag history or protected transparency. The returned angle is the
// previousAngle of the next segment.
float CPainterObject::PaintBrushSegment(CPaintBrush& brush, qm::Point start, qm::Point end, int firstSegment,
                                        std::vector<qm::Point>& pending, float previousAngle)
{
    const CPointFArray noDrag;
    float angle = previousAngle;
    PaintBrushSegmentLocal(brush, firstSegment, start, end, 0, pending, angle, qm::PressurePair{}, noDrag);
    return angle;
}

// --- overrides -----------------------------------------------------------------------------------

int CPainterObject::RenderInViews(qm::ObjectViews&)
{
    // The pixels need no rendering; only the feathered mask is rasterized here, for
    // uploadShownPixels. It is dropped first, so that removing the mask path shows the whole
    // picture again.
    m_regionMask.reset();
    if (!m_mask.IsEmpty()) {
        qm::Rect bounds;
        GetBounds(bounds);
        m_regionMask = RasterizeFeatheredPath(m_mask.m_path, bounds, m_mask.m_softness);
    }
    return 1;
}

// Points at the object's own buffer, not a copy: it shows later strokes. The region mask is not
// applied to it, and an empty picture gives null.
const CPixelBuffer* CPainterObject::GetRenderedPixels(const qm::ObjectViews&) const
{
    return m_pixels.PixelCount() ? &m_pixels : nullptr;
}

int CPainterObject::UpdateTexture(qm::ObjectViews& views)
{
    m_textureMipmap = GetRenderFlags()->m_offscreen ? 1 : 0;
    if (!m_changed && !m_textureDirty)
        return 0;
    int result = 0;
    if (m_pixels.PixelCount())
        result = uploadShownPixels(views, m_textureUpdateRect.isEmpty() ? nullptr : &m_textureUpdateRect);
    m_changed = 0;
    m_textureDirty = 0;
    m_textureUpdateRect = qm::Rect{};
    return result;
}

int CPainterObject::uploadShownPixels(qm::ObjectViews& views, const qm::Rect* part)
{
    if (!m_regionMask)
        return views.upload(*this, m_pixels, part, m_textureMipmap);
    // The mask's corner counted from the buffer's corner: a mask at x -10 over pixels starting at
    // -50 gives 40.
    const int maskX = m_regionMask->m_x - m_pixels.m_rect.left;
    const int maskY = m_regionMask->m_y - m_pixels.m_rect.top;
    // A stroke sends only what it changed, through the mask like the rest.
    if (part) {
        // The changed part is in buffer coordinates, whereas MaskedPart is given object
        // coordinates: 5 becomes -45 when the picture starts at -50.
        const qm::Rect changed = qm::offsetRect(*part, m_pixels.m_rect.left, m_pixels.m_rect.top);
        if (const int sent =
                views.uploadPart(*this, m_pixels.MaskedPart(*m_regionMask, maskX, maskY, changed), m_textureMipmap))
            return sent;
    }
    // Reached for a full update and also when the partial upload returned 0. The mask goes onto a
    // copy, because m_pixels must keep the hidden pixels for painting and saving.
    CPixelBuffer masked(m_pixels);
    masked.ApplyMask(*m_regionMask, maskX, maskY);
    return views.upload(*this, masked, nullptr, m_textureMipmap);
}

int CPainterObject::Refresh()
{
    FreeFloatingPiece();
    m_regionMask.reset();
    const int result = CCurverObject::Refresh();
    SetName(m_name);
    return result;
}

// --- the record ------------------------------------------------------------------------------------

void CPainterObject::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        CGraphObject::Serialize(ar);
        if (ar.isProjectFile())
            serializeProjectPixels(ar);
        else
            serializeRawRecord(ar);
        return;
    }
    // Everything is read before anything changes: a damaged record leaves
    // the object as it was, its shared part included.
    CGraphObject before(*this);
    // The copy above holds only the CGraphObject part. That is enough, because both record readers
    // fill locals first and touch the painter's members only after their last read.
    try {
        loadSharedRecordQuietly(ar);
        if (ar.isProjectFile())
            serializeProjectPixels(ar);
        else
            serializeRawRecord(ar);
    } catch (...) {
        restoreAfterFailedRead(before);
        throw;
    }
    setHostModified();
}

// The project record is the rectangle, the flag 1, the stream's length, the stream and the name.
// Floating pieces and selections are not in it. Loading goes by the stored flag, so a record with
// flag 0 and raw pixels is read too.
void CPainterObject::serializeProjectPixels(qm::Archive& ar)
{
    if (ar.isStoring()) {
        writeRect(ar, m_pixels.m_rect);
        ar.writeInt32(1);
        const std::vector<uint8_t> stream =
            qm::deflatePainterPixels(reinterpret_cast<const uint8_t*>(m_pixels.Data()), m_pixels.PixelCount() * 4);
        ar.writeInt32(static_cast<int32_t>(stream.size()));
        ar.writeBytes(stream.data(), stream.size());
        ar.writeString(m_name);
        return;
    }
    const qm::Rect rect = readRect(ar);
    const int32_t compressed = ar.readInt32();
    CPixelBuffer pixels = readPixels(ar, rect, compressed);
    std::string name = ar.readString();
    m_pixels = std::move(pixels);
    m_compressed = compressed;
    m_name = std::move(name);
    m_selectionMask.reset();
    markChanged();
    markTextureDirty();
}

// The record outside project files: rectangle, flag 0, raw pixels, name, floating flag with its
// three buffers, then the selection polygons. No lengths let a reader skip a part, so both
// branches must keep the same order.
void CPainterObject::serializeRawRecord(qm::Archive& ar)
{
    CSelectionArea* area = GetHost() ? GetHost()->GetSelectionArea() : nullptr;
    if (ar.isStoring()) {
        writeRect(ar, m_pixels.m_rect);
        ar.writeInt32(0);
        writeRawPixels(ar, m_pixels);
        ar.writeString(m_name);
        ar.writeInt32(m_floatingPixels ? 1 : 0);
        if (m_floatingPixels) {
            m_floatingMask->Serialize(ar);
            m_floatingPixels->Serialize(ar);
            // An empty buffer stands in for a missing underlay, since the reader expects three
            // buffers whenever the floating flag is set.
            CPixelBuffer none;
            (m_underlay ? *m_underlay : none).Serialize(ar);
        }
        // Without a selection area an empty polygon list is still written, because loading always
        // reads one.
        if (area)
            area->Store(ar);
        else
            qm::writeAreaPolygons(ar, {});
        return;
    }
    const qm::Rect rect = readRect(ar);
    const int32_t compressed = ar.readInt32();
    CPixelBuffer pixels = readPixels(ar, rect, compressed);
    std::string name = ar.readString();
    const int32_t floating = ar.readInt32();
    auto mask = std::make_unique<CMaskBuffer>();
    auto piece = std::make_unique<CPixelBuffer>();
    auto underlay = std::make_unique<CPixelBuffer>();
    if (floating) {
        mask->Serialize(ar);
        piece->Serialize(ar);
        underlay->Serialize(ar);
        // The mask is used pixel for pixel with its piece, so differing sizes are refused here,
        // while the object is still unchanged.
        if (mask->m_width != piece->Width() || mask->m_height != piece->Height())
            throw qm::ArchiveError("paint object: the floating piece and its mask differ in size");
    }
    // The last read that can fail; the members are replaced only below it.
    qm::PolygonArray selection = qm::readAreaPolygons(ar);

    m_pixels = std::move(pixels);
    m_compressed = compressed;
    m_name = std::move(name);
    m_selectionMask.reset();
    if (floating) {
        FreeFloatingPiece();
        m_floatingMask = std::move(mask);
        m_floatingPixels = std::move(piece);
        // An empty buffer is how the writer marks a missing underlay, so it is not installed as
        // one.
        if (underlay->PixelCount())
            m_underlay = std::move(underlay);
        m_floatingOffset = CPointF(0.0f, 0.0f);
        if (GetHost())
            GetHost()->RequestTool(qm::kFloatingPieceToolId);
    }
    // With no area to take them the polygons are dropped; they had to be read all the same to move
    // the archive past them.
    if (area)
        area->SetLoadedPolygons(std::move(selection));
    markChanged();
    markTextureDirty();
}

// --- captures ------------------------------------------------------------------------------------

void CPainterObject::RegisterCapture(qm::PixelCapture* capture, int isBefore)
{
    (isBefore ? m_beforeCapture : m_afterCapture) = capture;
}

// Clears only a slot that still holds this capture, so one that was replaced by a newer capture
// can unregister late without removing its successor.
void CPainterObject::UnregisterCapture(qm::PixelCapture* capture)
{
    if (m_beforeCapture == capture)
        m_beforeCapture = nullptr;
    if (m_afterCapture == capture)
        m_afterCapture = nullptr;
}

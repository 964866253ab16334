/*
 * Carries the state of a canvas object from an edit to the screen, and stores, copies and
 * hit-tests it. An edit raises flags and tells the host; RenderIfChanged then refreshes the pixels
 * in the views, UpdateTexture uploads them and clears the flags, and Draw places the texture with
 * the object's matrix. Rendering must come before UpdateTexture, since a cleared m_changed makes
 * RenderIfChanged do nothing. Copying between objects and undoing a failed load both go through
 * the shared record that Serialize writes and reads. The host may be null throughout, while the
 * edit frame has to exist wherever GetEditFrame is used.
 */
#include "scene/objects/graph_object.h"

#include "geometry/geometry2d.h"
#include "geometry/matrix3.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "geometry/shapes/compound_shape.h"
#include "geometry/view/textured_mesh.h"
#include "platform/archive.h"
#include "render/decorations/decoration_set.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_host.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/object_views.h"
#include "scene/objects/tree_item.h"

namespace {

// Right and bottom are excluded, so an empty rectangle contains no point.
bool containsPoint(const qm::Rect& r, qm::Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A handle at x = 10 with half size 3 answers for x from 7 to 12, because the right and bottom
// edges do not count.
bool inHandle(qm::Point handle, int half, qm::Point p)
{
    return containsPoint(qm::Rect{handle.x - half, handle.y - half, handle.x + half, handle.y + half}, p);
}

CPointF middle(const CPointF& a, const CPointF& b)
{
    return (a + b).Scaled(0.5f);
}

// The one-quad mesh over the rendered pixels, measured through t.
qm::Rect pixelBoundsThrough(const qm::Rect& pixels, const CObjectTransform& t)
{
    CTexturedMesh quad;
    const float l = static_cast<float>(pixels.left);
    const float tp = static_cast<float>(pixels.top);
    const float r = static_cast<float>(pixels.right);
    const float b = static_cast<float>(pixels.bottom);
    quad.m_vertices = {{l, tp, 0.0f, 0.0f, 0}, {l, b, 0.0f, 1.0f, 0}, {r, b, 1.0f, 1.0f, 0}, {r, tp, 1.0f, 0.0f, 0}};
    // Two triangles that share the diagonal from left-top to right-bottom.
    quad.m_indices = {0, 1, 2, 2, 3, 0};
    return quad.GetBounds(t);
}

} // namespace

namespace qm {

void ObjectDrawMatrix(const CObjectTransform& t, const DrawParams& params, float out[16])
{
    CMatrix3 m;
    t.GetMatrix(m);
    float zoom = params.view ? params.view->GetZoom() : 1.0f;
    const CPointF centre = params.view ? params.view->GetZoomCenter() : CPointF(0.0f, 0.0f);
    const CPointF pan = params.view ? params.view->GetPanOffset() : CPointF(0.0f, 0.0f);
    // The centre keeps the zoom of the view; off screen the picture is
    // scaled on top to its output size.
    const CPointF c = centre.Scaled(1.0f - zoom);
    if (params.offscreen)
        zoom *= params.outputScale;
    // The steps apply in the order they are multiplied: object, shift, zoom, then centre and pan.
    // The shift comes before the zoom and so grows with it: 10 units at zoom 2 move the picture by
    // 20. With zoom 2 and centre 100, c is -100, and a point at 100 goes to 200 - 100 = 100, so
    // the centre stays put.
    CMatrix3 step;
    step.SetTranslation(params.shift);
    m.Multiply(step);
    step.SetScale(CPointF(zoom, zoom));
    m.Multiply(step);
    step.SetTranslation(c + pan);
    m.Multiply(step);
    // Row vectors (x, y, 1) * m become GL's column-major 4 x 4.
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0f;
    // The 2 x 2 part goes into the first two columns and the translation into the fourth; z passes
    // through unchanged.
    out[0] = m.m0;
    out[1] = m.m1;
    out[4] = m.m3;
    out[5] = m.m4;
    out[10] = 1.0f;
    out[12] = m.m6;
    out[13] = m.m7;
    out[15] = 1.0f;
}

void FrameHandlePoints(const CGraphObject& object, Point out[10])
{
    CPointF c[5];
    object.GetEditFrame().GetFrameCorners(c);
    for (int i = 0; i < 5; ++i)
        out[i] = PointFToPoint(c[i]);
    // The middles are taken from the float corners and truncated afterwards. Corners at 0.6 and
    // 1.6 give 1.1 and so 1, where the truncated corners 0 and 1 would give 0.
    out[5] = PointFToPoint(middle(c[0], c[1]));
    out[6] = PointFToPoint(middle(c[1], c[2]));
    out[7] = PointFToPoint(middle(c[2], c[3]));
    out[8] = PointFToPoint(middle(c[3], c[0]));
    CMatrix3 view;
    GetSceneForm()->GetViewMatrix(view);
    // The centre is in canvas coordinates and needs the view matrix; the corners above are used as
    // they come, already in window coordinates.
    out[9] = PointFToPoint(view.Apply(object.m_transform.m_position + object.m_transform.m_offset));
}

std::vector<uint8_t> ObjectRecordBytes(const CGraphObject& object)
{
    MemoryStream stream;
    {
        Archive ar(stream, Archive::Mode::Store);
        // Storing reads the object only.
        const_cast<CGraphObject&>(object).Serialize(ar);
        ar.flush();
    }
    return stream.takeBytes();
}

// Differing kinds settle it without serialising. The shared record includes the selected and
// visible state, so two objects that differ in nothing but selection are not the same.
bool SameRecord(const CGraphObject& a, const CGraphObject& b)
{
    return a.m_kind == b.m_kind && ObjectRecordBytes(a) == ObjectRecordBytes(b);
}

} // namespace qm

CGraphObject::CGraphObject() : m_kind(qm::kKindGraph), m_editFrame(std::make_unique<CObjectEditFrame>(*this))
{
    *m_decorations = CurrentDecoration();
}

// IsVisible is asked because other's tree row, not its m_visible, holds the current flag. The
// members left out of the list keep their defaults, which is what makes the copy changed,
// texture-dirty and free of host, views and row. The edit frame is bound to its owner and cannot
// be shared.
CGraphObject::CGraphObject(const CGraphObject& other)
    : CStyledShape(other), m_treeItemStyle(other.m_treeItemStyle), m_kind(other.m_kind), m_selected(other.m_selected),
      m_visible(other.IsVisible()), m_transform(other.m_transform), m_opacity(other.m_opacity),
      m_editing(other.m_editing), m_textureMipmap(other.m_textureMipmap),
      m_editFrame(std::make_unique<CObjectEditFrame>(*this))
{}

CGraphObject::~CGraphObject()
{
    // The views drop their entries while the parts still exist. The derived part is already gone
    // here, so virtual calls reach the versions of this class.
    if (m_views)
        m_views->forget(*this);
    FreeParts();
}

std::unique_ptr<CGraphObject> CGraphObject::Clone() const
{
    return std::make_unique<CGraphObject>(*this);
}

// After this GetEditFrame has nothing to return a reference to; PrepareEditFrame,
// SyncKindEditFrame and SetFrame check for that and skip their work.
void CGraphObject::FreeParts()
{
    m_outline.reset();
    m_editFrame.reset();
    m_treeItem.reset();
}

int CGraphObject::IsVisible() const
{
    // m_visible may lag behind a flag written straight into the row, until SetVisible or
    // ReleaseTreeItem brings it up to date.
    return m_treeItem ? m_treeItem->m_visible : m_visible;
}

void CGraphObject::SetVisible(int flag)
{
    m_visible = flag;
    if (m_treeItem)
        m_treeItem->m_visible = flag;
    NoteChanged();
}

void CGraphObject::NoteChanged()
{
    if (m_host)
        m_host->ObjectChanged(*this);
}

void CGraphObject::SetTextureDirty(int flag)
{
    m_textureDirty = flag;
    // Lowering the flag gives the canvas nothing to do, so the host is not told.
    if (flag)
        NoteChanged();
}

void CGraphObject::markChanged()
{
    m_changed = 1;
    // Without this RenderIfChanged would take the last render for the present one and skip the new
    // change.
    m_renderCurrent = 0;
    NoteChanged();
}

void CGraphObject::markTextureDirty()
{
    // Asks for an upload alone: m_changed stays as it is, so no new render follows from this.
    m_textureDirty = 1;
    NoteChanged();
}

std::unique_ptr<CTCItem> CGraphObject::ReleaseTreeItem()
{
    // The row held the valid flag; saving it lets IsVisible and the next row carry on with it.
    if (m_treeItem)
        m_visible = m_treeItem->m_visible;
    return std::move(m_treeItem);
}

CTCItem* CGraphObject::GetTreeItem()
{
    if (!m_treeItem) {
        m_treeItem = std::make_unique<CTCItem>();
        m_treeItem->m_owner = this;
        m_treeItem->m_type = m_treeItemStyle;
        m_treeItem->m_label = m_kind;
        m_treeItem->m_visible = m_visible;
    }
    return m_treeItem.get();
}

int CGraphObject::RenderInViews(qm::ObjectViews& views)
{
    return views.renderShape(*this);
}

const CPixelBuffer* CGraphObject::GetRenderedPixels(const qm::ObjectViews& views) const
{
    return views.pixels(*this);
}

void CGraphObject::setHostModified()
{
    if (m_host)
        m_host->SetModified(1);
}

// The state is set before the host is told, so whatever the host reads back is already new. The
// host hears of it even when the flag did not change.
void CGraphObject::SetSelected(int flag)
{
    m_selected = flag;
    if (m_host) {
        m_host->SelectionChanged();
        m_host->ObjectChanged(*this);
    }
    if (flag)
        PrepareEditFrame();
}

void CGraphObject::PrepareEditFrame()
{
    if (!m_editFrame)
        return;
    if (m_kind == qm::kKindCurver)
        m_editFrame->SyncCurverPath(1);
    m_editFrame->SyncOutlinePath(0);
    SyncKindEditFrame(0, true);
}

void CGraphObject::SyncKindEditFrame(int reset, bool firstSelected)
{
    if (!m_editFrame)
        return;
    if (m_kind == qm::kKindText)
        m_editFrame->SyncTextPath(reset);
    else if (m_kind == qm::kKindFigureText && firstSelected)
        m_editFrame->ApplyFigureContours();
}

// Goes further than markChanged: it raises the texture flag too and marks the picture modified.
// With changed = 0 the present pixels are uploaded again without a render.
void CGraphObject::Invalidate(int changed)
{
    m_changed = changed;
    m_renderCurrent = 0;
    m_textureDirty = 1;
    NoteChanged();
    setHostModified();
}

int CGraphObject::RenderIfChanged(qm::ObjectViews& views)
{
    // Once per change: a measure taken before the next frame (the status
    // bar's size, a hit test) leaves that frame only the upload.
    if (!m_changed || m_renderCurrent)
        return 0;
    const int result = views.render(*this);
    // m_changed stays set, because UpdateTexture still needs it to see that an upload is due.
    m_renderCurrent = 1;
    return result;
}

int CGraphObject::UpdateTexture(qm::ObjectViews& views)
{
    if (!m_changed && !m_textureDirty)
        return 0;
    int result = 0;
    if (const CPixelBuffer* pixels = GetRenderedPixels(views)) {
        // An empty rectangle becomes null, which stands for the whole buffer.
        const qm::Rect* part = m_textureUpdateRect.isEmpty() ? nullptr : &m_textureUpdateRect;
        result = views.upload(*this, *pixels, part, m_textureMipmap);
    }
    // Cleared even when there were no pixels to upload. The part is reset as well, so it limits
    // one upload only.
    m_changed = 0;
    m_textureDirty = 0;
    m_textureUpdateRect = qm::Rect{};
    return result;
}

// Leaves the flags alone, so a pending UpdateTexture still uploads afterwards.
int CGraphObject::UploadTextureNow(qm::ObjectViews& views)
{
    const CPixelBuffer* pixels = GetRenderedPixels(views);
    return pixels ? views.upload(*this, *pixels, nullptr, m_textureMipmap) : 0;
}

void CGraphObject::Draw(qm::ObjectViews& views, const qm::DrawParams& params)
{
    float m[16];
    qm::ObjectDrawMatrix(m_transform, params, m);
    // The opacity is cut to an integer: 0.5 gives 127, 1.0 gives 255. It is not clamped here.
    views.draw(*this, m, static_cast<int>(m_opacity * 255.0f), params.offscreen == 0);
}

int CGraphObject::SetFrame(int, int refresh)
{
    if (refresh && m_editFrame)
        m_editFrame->SyncOutlinePath(0);
    return refresh;
}

void CGraphObject::SetDecorationSet(const CDecorationSet& set)
{
    // The copy is complete before the old set is freed, so the object's own set may be passed in.
    m_decorations = std::make_unique<CDecorationSet>(set);
    SetFrame(m_host ? m_host->GetCurrentFrame() : 0, 1);
    Invalidate(1);
    setHostModified();
}

void CGraphObject::CloneFrom(const CGraphObject& other)
{
    // The shared record only: the two objects may be of different kinds,
    // whose own data the other cannot read.
    const std::string kind = m_kind;
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        // The qualified call bypasses the override of the kind, which would add data of its own.
        // What the shared record lacks, such as m_editing and m_textureMipmap, stays as it was in
        // this object.
        const_cast<CGraphObject&>(other).CGraphObject::Serialize(ar);
        ar.flush();
    }
    stream.rewind();
    {
        qm::Archive ar(stream, qm::Archive::Mode::Load);
        CGraphObject::Serialize(ar);
    }
    // The load has overwritten the kind name with other's.
    m_kind = kind;
}

void CGraphObject::loadSharedRecordQuietly(qm::Archive& ar)
{
    qm::ObjectHost* host = m_host;
    m_host = nullptr;
    try {
        CGraphObject::Serialize(ar);
    } catch (...) {
        // A failed read has changed nothing in the shared part, so the host link is all there is
        // to put back.
        m_host = host;
        throw;
    }
    m_host = host;
}

void CGraphObject::restoreAfterFailedRead(const CGraphObject& before)
{
    // Without the host while the shared part is put back: reloading it
    // would mark the picture modified, yet nothing has changed.
    qm::ObjectHost* host = m_host;
    m_host = nullptr;
    CloneFrom(before);
    m_host = host;
    // CloneFrom keeps the kind it finds, and that may already be the one from the failed record.
    m_kind = before.m_kind;
}

// The fields have no tags or names, so loading must read them in exactly the order in which
// storing writes them.
void CGraphObject::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeString(m_kind);
        ar.writeInt32(m_selected);
        ar.writeFloat(m_opacity);
        m_mask.Serialize(ar);
        ar.writeInt32(IsVisible());
        ar.writeInt32(m_renderMode);
        ar.writeFloat(m_trapezoidWarp.x);
        ar.writeFloat(m_trapezoidWarp.y);
        ar.writeFloat(m_skew.x);
        ar.writeFloat(m_skew.y);
        m_transform.Serialize(ar);
        if (m_outline) {
            m_outline->Serialize(ar);
        } else {
            // A missing outline is stored as an empty shape, so the layout stays the same; after
            // loading m_outline is therefore not null.
            CCompoundShape empty;
            empty.Serialize(ar);
        }
        m_decorations->Serialize(ar);
        return;
    }
    // Read whole before anything changes: a record that ends early leaves
    // the object as it was.
    std::string kind = ar.readString();
    const int32_t selected = ar.readInt32();
    const float opacity = ar.readFloat();
    CShapeMask mask;
    mask.Serialize(ar);
    const int32_t visible = ar.readInt32();
    const int32_t renderMode = ar.readInt32();
    CPointF warp;
    warp.x = ar.readFloat();
    warp.y = ar.readFloat();
    CPointF skew;
    skew.x = ar.readFloat();
    skew.y = ar.readFloat();
    CObjectTransform transform;
    transform.Serialize(ar);
    auto outline = std::make_unique<CCompoundShape>();
    outline->Serialize(ar);
    auto decorations = std::make_unique<CDecorationSet>();
    decorations->Serialize(ar);

    // All reads are done, so the members can be replaced together from here on.
    m_kind = std::move(kind);
    m_selected = selected;
    m_opacity = opacity;
    m_mask = mask;
    // An object already in the tree keeps its row; the row shows the loaded
    // visibility.
    SetVisible(visible);
    m_renderMode = renderMode;
    m_trapezoidWarp = warp;
    m_skew = skew;
    m_transform = transform;
    m_outline = std::move(outline);
    m_decorations = std::move(decorations);
    // The old frame goes with the state it belonged to; a pointer or reference to it taken before
    // the load is no longer valid.
    m_editFrame = std::make_unique<CObjectEditFrame>(*this);
    Invalidate(1);
    m_textureDirty = 1;
    // m_selected was assigned directly, without SetSelected, so the host has to hear of it here.
    // PrepareEditFrame does not run for a loaded selection.
    if (m_host)
        m_host->SelectionChanged();
}

// Without pixels the result is an empty rectangle. t need not be the object's own transform, so a
// placement can be measured without applying it.
qm::Rect CGraphObject::GetBoundingRect(qm::Rect& out, const CObjectTransform& t, qm::ObjectViews& views)
{
    // The pixels of the object as it is now, not as the last frame drew it.
    RenderIfChanged(views);
    const CPixelBuffer* pixels = GetRenderedPixels(views);
    out = pixels ? pixelBoundsThrough(pixels->m_rect, t) : qm::Rect{};
    return out;
}

int CGraphObject::HitTest(qm::Point pt, qm::ObjectViews& views)
{
    CPointF c[5];
    GetEditFrame().GetFrameCorners(c);
    const float x = static_cast<float>(pt.x);
    const float y = static_cast<float>(pt.y);
    // The two triangles split the frame along the diagonal 0-2, which also works for a rotated or
    // skewed frame. They are tried first because the bounds below may need a render.
    const CPointF first[3] = {c[0], c[2], c[3]};
    const CPointF second[3] = {c[0], c[1], c[2]};
    if (PointInTriangle(first, x, y) || PointInTriangle(second, x, y))
        return 1;
    qm::Rect bounds;
    GetBoundingRect(bounds, m_transform, views);
    return containsPoint(GetSceneForm()->CanvasRectToScreen(bounds), pt) ? 1 : 0;
}

void CGraphObject::HitTestFrame(qm::Point pt, qm::HitRecord& hit, qm::ObjectViews& views)
{
    // The frame tracker answers in window coordinates; testing a mapped copy
    // leaves the tracker as it was.
    CPathFrame onWindow(GetEditFrame().m_frameTracker);
    CMatrix3 view;
    GetSceneForm()->GetViewMatrix(view);
    onWindow.Transform(view);
    qm::PathHit pathHit;
    const int trackerCode = onWindow.HitTest(pt, pathHit);
    // A node or control point wins over a handle at the same place; other tracker codes fall
    // through to the handles.
    if (trackerCode == qm::kHitPathNode || trackerCode == qm::kHitPathControl) {
        hit.code = trackerCode;
        hit.handle = -1;
        return;
    }
    qm::Point handles[qm::kHandleCount];
    qm::FrameHandlePoints(*this, handles);
    hit.handle = -1;
    // Where handles overlap, the lowest index wins, so a corner comes before an edge middle and
    // the rotation centre is last.
    for (int i = 0; i < qm::kHandleCount; ++i) {
        const int half = i == qm::kRotationCentreHandle ? qm::kCentreHandleHalfSize : qm::kHandleHalfSize;
        if (inHandle(handles[i], half, pt)) {
            hit.code = qm::kHitHandle;
            hit.handle = i;
            return;
        }
    }
    // HitTest already asks the bounding rectangle on the window.
    hit.code = HitTest(pt, views) ? qm::kHitInside : qm::kHitMiss;
}

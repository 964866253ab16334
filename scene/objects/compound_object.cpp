/*
 * Makes a group that owns other canvas objects and shows as one, and lines up sets of objects.
 * SetChildren lays the group out at once, while Refresh marks the layout pending for the next
 * RenderInViews, because measuring members needs the views. The outline is kept around the origin
 * and the members stay in canvas coordinates; m_centre links the two. Rendering brings the members
 * up to date, then composes them into one buffer that becomes the group's pixels. After loading,
 * Refresh must run to place the members' rows and queue the layout.
 */
#include "scene/objects/compound_object.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/path_node.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "scene/objects/object_host.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/object_views.h"
#include "scene/objects/tree_item.h"

namespace {

// The smallest stored member: a one-byte kind name.
constexpr uint64_t kMinMemberBytes = 5;

// A closed path along the rectangle's corners, clockwise from the top left.
CPathFrame rectanglePath(const qm::Rect& r)
{
    const float l = static_cast<float>(r.left);
    const float t = static_cast<float>(r.top);
    const float rt = static_cast<float>(r.right);
    const float b = static_cast<float>(r.bottom);
    const CPointF corners[4] = {{l, t}, {rt, t}, {rt, b}, {l, b}};
    CPathNodeArray nodes;
    nodes.SetSize(4);
    for (int i = 0; i < 4; ++i) {
        nodes[i].m_anchor = corners[i];
        // Control points lying on their anchor make the edges straight lines.
        nodes[i].m_inControl = corners[i];
        nodes[i].m_outControl = corners[i];
        nodes[i].m_smooth = 0;
        nodes[i].m_selected = 0;
    }
    CPathFrame path;
    path.SetNodes(nodes);
    // The closed flag supplies the fourth edge, from the bottom left back to the top left.
    path.SetClosed(1);
    return path;
}

// Raises the host's "a group renders its members" flag for its life.
class CompoundRenderingScope
{
public:
    explicit CompoundRenderingScope(qm::ObjectHost* host) : m_host(host)
    {
        if (m_host)
            m_host->SetCompoundRendering(1);
    }
    // Runs on an exception too, so a member that throws while rendering cannot leave the flag
    // raised.
    ~CompoundRenderingScope()
    {
        if (m_host)
            m_host->SetCompoundRendering(0);
    }
    // A copy would lower the flag a second time, possibly while the first scope is still in use.
    CompoundRenderingScope(const CompoundRenderingScope&) = delete;
    CompoundRenderingScope& operator=(const CompoundRenderingScope&) = delete;

private:
    qm::ObjectHost* m_host;
};

} // namespace

// The factory is held as a plain pointer and shared with clones, so it must outlive them all.
CCompoundObject::CCompoundObject(const qm::ObjectFactory* factory) : m_factory(factory)
{
    m_kind = qm::kKindCompound;
}

CCompoundObject::CCompoundObject(const CCompoundObject& other)
    : CCurverObject(other), m_centre(other.m_centre), m_factory(other.m_factory), m_layoutPending(other.m_layoutPending)
{
    for (const auto& child : other.m_children)
        m_children.push_back(child->Clone());
}

CCompoundObject::~CCompoundObject() = default;

std::unique_ptr<CGraphObject> CCompoundObject::Clone() const
{
    return std::make_unique<CCompoundObject>(*this);
}

// Former members are destroyed by the assignment; a caller that wants to keep them calls
// DetachChildren first.
void CCompoundObject::SetChildren(std::vector<std::unique_ptr<CGraphObject>> children, qm::ObjectViews& views)
{
    m_children = std::move(children);
    layout(views, true);
    GetTreeItem();
    adoptRows();
}

void CCompoundObject::adoptRows()
{
    CTCItem* row = GetTreeItem();
    for (const auto& child : m_children)
        row->AppendChild(child->GetTreeItem());
}

// For members united to (10, 20, 110, 80), the inset of 2 gives (12, 22, 108, 78). If the shape
// reports those same bounds, the centre is (60, 50) and the outline moves to (-48, -28, 48, 28).
void CCompoundObject::layout(qm::ObjectViews& views, bool place)
{
    qm::Rect united;
    for (const auto& child : m_children) {
        qm::Rect bounds;
        child->GetBoundingRect(bounds, child->m_transform, views);
        united = qm::unionRect(united, bounds);
    }
    const qm::Rect r = qm::inflateRect(united, -qm::kGroupOutlineInset, -qm::kGroupOutlineInset);
    m_outline = std::make_unique<CCompoundShape>();
    const CPathFrame path = rectanglePath(r);
    m_outline->AddPath(path, path.IsClosed());
    const qm::Rect b = m_outline->GetBounds();
    m_centre = qm::Point{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    m_outline->Offset(static_cast<float>(-m_centre.x), static_cast<float>(-m_centre.y));
    // Skipped for a pending layout, where m_position may already differ from the centre because
    // the group was moved.
    if (place)
        m_transform.m_position = CPointF(static_cast<float>(m_centre.x), static_cast<float>(m_centre.y));
    m_layoutPending = false;
}

void CCompoundObject::GetChildren(std::vector<CGraphObject*>& out) const
{
    out.clear();
    for (const auto& child : m_children)
        out.push_back(child.get());
}

std::vector<std::unique_ptr<CGraphObject>> CCompoundObject::DetachChildren()
{
    // Rows are unhooked before the members leave, and just those that really hang under this
    // group's row.
    if (CTCItem* row = GetTreeItemIfAny()) {
        for (const auto& child : m_children)
            if (CTCItem* item = child->GetTreeItemIfAny(); item && item->GetParent() == row)
                row->RemoveChild(item, 0);
    }
    std::vector<std::unique_ptr<CGraphObject>> out = std::move(m_children);
    m_children.clear();
    return out;
}

int CCompoundObject::Refresh()
{
    if (!m_outline)
        return 0;
    GetTreeItem();
    adoptRows();
    // There are no views here to measure the members with, so the layout waits for RenderInViews.
    m_layoutPending = true;
    markChanged();
    return 1;
}

int CCompoundObject::RenderInViews(qm::ObjectViews& views)
{
    // Must come before the outline and m_centre are read below, or the pixels would be cut to the
    // old rectangle.
    if (m_layoutPending)
        layout(views, false);
    CompoundRenderingScope rendering(GetHost());
    for (const auto& child : m_children)
        child->RenderIfChanged(views);
    const qm::Rect own = m_outline ? m_outline->GetBounds() : qm::Rect{};
    // An empty rectangle has nothing to compose, so the stored pixels are replaced by none.
    if (own.isEmpty()) {
        views.storePixels(*this, nullptr);
        return 0;
    }
    // The members are drawn into the group's rectangle on the canvas, moved
    // so that its top left is the image's origin.
    const qm::Rect onCanvas = qm::offsetRect(own, m_centre.x, m_centre.y);
    qm::DrawParams params;
    params.offscreen = 1;
    params.shift = CPointF(static_cast<float>(-onCanvas.left), static_cast<float>(-onCanvas.top));
    qm::OffscreenPasses passes;
    // The passes capture locals by reference, so they must not be kept beyond this call.
    passes.prepare = [&] {
        for (const auto& child : m_children) {
            child->SetTextureDirty(1);
            child->UpdateTexture(views);
        }
    };
    // Members are drawn whether their rows show them or not.
    passes.draw = [&] {
        for (const auto& child : m_children)
            child->Draw(views, params);
    };
    // The members are not drawn on their own while grouped.
    passes.finish = [&] {
        for (const auto& child : m_children)
            views.dropTexture(*child);
    };
    auto pixels = std::make_unique<CPixelBuffer>(own);
    const int result = views.composeOffscreen(passes, *pixels);
    views.storePixels(*this, std::move(pixels));
    return result;
}

void CCompoundObject::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(static_cast<int32_t>(m_children.size()));
        for (const auto& child : m_children) {
            // The kind name goes ahead of the record because the reader needs it to create the
            // right class.
            ar.writeString(child->m_kind);
            child->Serialize(ar);
        }
        CGraphObject::Serialize(ar);
        return;
    }
    const int32_t count = ar.readInt32();
    // Stops a damaged count before the loop: 10 members need at least 50 bytes. The 64-bit product
    // cannot overflow for an int32 count.
    if (count < 0 || static_cast<uint64_t>(count) * kMinMemberBytes > ar.remaining())
        throw qm::ArchiveError("group record: member count runs past the data");
    // Members are gathered in a local list, so an exception while reading them leaves the present
    // ones in place.
    std::vector<std::unique_ptr<CGraphObject>> children;
    for (int32_t i = 0; i < count; ++i) {
        const std::string kind = ar.readString();
        std::unique_ptr<CGraphObject> child = (m_factory && *m_factory) ? (*m_factory)(kind) : CreateObjectByKind(kind);
        if (!child)
            throw qm::ArchiveError("group record: unknown member kind \"" + kind + "\"");
        child->Serialize(ar);
        child->Refresh();
        children.push_back(std::move(child));
    }
    CGraphObject::Serialize(ar);
    // Takes the old members' rows off the tree; the returned list is dropped at once, which
    // deletes those members.
    DetachChildren();
    m_children = std::move(children);
}

void AlignObjects(const std::vector<CGraphObject*>& objects, int mode, qm::ObjectViews& views, int canvasWidth,
                  int canvasHeight)
{
    // All bounds are measured before the first move, so that every object is aligned to the same
    // rectangle.
    std::vector<qm::Rect> bounds(objects.size());
    qm::Rect r;
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->GetBoundingRect(bounds[i], objects[i]->m_transform, views);
        r = qm::unionRect(r, bounds[i]);
    }
    // A single object would equal its own union and never move, so the canvas takes its place.
    if (objects.size() == 1)
        r = qm::Rect{0, 0, canvasWidth, canvasHeight};
    for (size_t i = 0; i < objects.size(); ++i) {
        const qm::Rect& b = bounds[i];
        CPointF& p = objects[i]->m_transform.m_position;
        switch (mode) {
        case qm::kAlignLeft:
            p.x -= static_cast<float>(b.left - r.left);
            break;
        case qm::kAlignRight:
            // The difference is subtracted: an object ending at 80 in a union ending at 120 gets x
            // - (-40) and moves 40 to the right.
            p.x -= static_cast<float>(b.right - r.right);
            break;
        case qm::kAlignTop:
            p.y -= static_cast<float>(b.top - r.top);
            break;
        case qm::kAlignBottom:
            p.y -= static_cast<float>(b.bottom - r.bottom);
            break;
        case qm::kAlignCentre:
            // Both middles are halved as integers: an object from 100 to 200 on a canvas 800 wide
            // has 150 - 400 = -250 and moves 250 to the right.
            p.y -= static_cast<float>((b.top + b.bottom) / 2 - (r.top + r.bottom) / 2);
            p.x -= static_cast<float>((b.left + b.right) / 2 - (r.left + r.right) / 2);
            break;
        default:
            break;
        }
    }
}

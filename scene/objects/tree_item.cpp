/*
 * Keeps the rows of the object tree in doubly linked child lists and works out where each row
 * lies, what a point hits and how the row is drawn. InsertChild and unlink keep the head, tail and
 * count in step, and the other list operations except MoveChildDown go through them.
 * LayoutChildren assigns the coordinates from which cells, label and hit areas are computed, so it
 * has to run after the tree changes and before drawing or hit testing.
 */
#include "scene/objects/tree_item.h"

#include "geometry/raster/pixel_buffer.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"

#include <algorithm>
#include <memory>

namespace qm {

int TreeThumbnailWidth(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // 16 x width / height, halved (truncated) and doubled again.
    const int64_t proportional = int64_t{kTreeThumbnailHeight} * width / height;
    // 31 x 16 pixels give 31, then 30; 10 x 100 give 1, then 0, which Draw takes as no thumbnail.
    const int64_t even = proportional / 2 * 2;
    return static_cast<int>(std::min<int64_t>(even, kTreeThumbnailMaxWidth));
}

} // namespace qm

CTCItem::CTCItem() : m_kind(qm::kTreeItemKind), m_color(qm::kTreeItemColor), m_buttonCount(1)
{
    // The button points into this very item, so a member-wise copy would toggle the source's flag;
    // copying is deleted in the class.
    m_buttons[0].value = &m_visible;
    m_buttons[0].kind = qm::kTreeItemButtonEye;
}

CTCItem::CTCItem(const std::string& label, int data, int type)
    : m_label(label), m_kind(qm::kTreeItemKind), m_type(type), m_expanded(1), m_data(data), m_color(qm::kTreeItemColor)
{
    if (type != qm::kTreeItemRootType) {
        m_buttonCount = 1;
        m_buttons[0].value = &m_visible;
        m_buttons[0].kind = qm::kTreeItemButtonEye;
    }
}

CTCItem::~CTCItem()
{
    // DeleteTree relies on this unlink: its loop ends because each deleted child takes itself off
    // the parent's list.
    if (m_parent)
        m_parent->unlink(this);
    RemoveAllChildren();
}

void CTCItem::ClearHighlight()
{
    for (CTCItem* c = m_firstChild; c; c = c->m_next) {
        c->m_highlight = 0;
        c->ClearHighlight();
    }
}

CTCItem* CTCItem::FindHighlighted()
{
    for (CTCItem* c = m_firstChild; c; c = c->m_next) {
        // A highlighted child of a collapsed item is passed over together with its own subtree.
        if (c->m_highlight) {
            if (m_expanded)
                return c;
            continue;
        }
        if (CTCItem* found = c->FindHighlighted())
            return found;
    }
    return nullptr;
}

CTCItem* CTCItem::lastChild() const
{
    return m_lastChild;
}

CTCItem* CTCItem::InsertChild(CTCItem* item, int index)
{
    // The item must not be an ancestor of this one either: that would close a loop which the
    // recursive walks never leave.
    if (!item || item == this)
        return nullptr;
    // Unlinking comes first, so index counts the list without the item: moving A in A, B, C to
    // index 1 gives B, A, C.
    if (item->m_parent)
        item->m_parent->unlink(item);
    item->m_parent = this;
    item->m_previous = nullptr;
    item->m_next = nullptr;
    // Looked up before the count grows. With two children and index 2 the result is null and the
    // item is appended; with the count already at 3 the lookup would return the last child and the
    // item would land before it.
    CTCItem* before = index < 0 ? nullptr : GetChildAt(index);
    ++m_childCount;
    if (!m_firstChild) {
        m_firstChild = item;
        m_lastChild = item;
        return nullptr;
    }
    if (!before) {
        CTCItem* last = m_lastChild;
        last->m_next = item;
        item->m_previous = last;
        m_lastChild = item;
        return nullptr;
    }
    item->m_next = before;
    item->m_previous = before->m_previous;
    if (before->m_previous)
        before->m_previous->m_next = item;
    else
        m_firstChild = item;
    before->m_previous = item;
    return before;
}

// The child must be in this item's list, since the count drops without a check. Its own children
// stay attached to it, and the cleared parent keeps a later destructor from unlinking it again.
void CTCItem::unlink(CTCItem* child)
{
    if (child->m_previous)
        child->m_previous->m_next = child->m_next;
    else if (m_firstChild == child)
        m_firstChild = child->m_next;
    if (child->m_next)
        child->m_next->m_previous = child->m_previous;
    else if (m_lastChild == child)
        m_lastChild = child->m_previous;
    --m_childCount;
    child->m_previous = nullptr;
    child->m_next = nullptr;
    child->m_parent = nullptr;
}

int CTCItem::RemoveChildAt(int index, int deleteItem)
{
    return RemoveChild(GetChildAt(index), deleteItem);
}

int CTCItem::RemoveChild(CTCItem* item, int deleteItem)
{
    // The parent test protects the lists and the count from an item that belongs elsewhere; null
    // covers a failed lookup in RemoveChildAt.
    if (!item || item->m_parent != this)
        return 0;
    unlink(item);
    if (deleteItem)
        DeleteTree(item);
    return 1;
}

void CTCItem::DeleteTree(CTCItem* item)
{
    if (!item)
        return;
    while (CTCItem* child = item->m_firstChild)
        DeleteTree(child);
    // A row its object owns leaves the object before it goes; any other
    // item (the root, a free-standing one) was made with new by its caller.
    std::unique_ptr<CTCItem> owned;
    // Asking the object which row it holds tells owned rows from others. Either way the item is
    // destroyed when owned leaves scope, so callers must not use the pointer afterwards.
    if (item->m_owner && item->m_owner->GetTreeItemIfAny() == item)
        owned = item->m_owner->ReleaseTreeItem();
    else
        owned.reset(item);
}

void CTCItem::RemoveAllChildren()
{
    while (m_firstChild)
        unlink(m_firstChild);
}

void CTCItem::MoveChildDown(CTCItem* item)
{
    if (!item || item->m_parent != this || !item->m_next)
        return;
    CTCItem* next = item->m_next;
    CTCItem* prev = item->m_previous;
    // prev, item, next, after  ->  prev, next, item, after
    item->m_next = next->m_next;
    // next->m_next still names the row after the pair here; it is overwritten only below. If there
    // is none, item becomes the new tail.
    if (next->m_next)
        next->m_next->m_previous = item;
    else
        m_lastChild = item;
    next->m_previous = prev;
    next->m_next = item;
    item->m_previous = next;
    if (prev)
        prev->m_next = next;
    else
        m_firstChild = next;
}

void CTCItem::MoveChildToFirst(CTCItem* item)
{
    if (!item || item->m_parent != this || m_firstChild == item)
        return;
    unlink(item);
    InsertChild(item, 0);
}

void CTCItem::MoveChildToLast(CTCItem* item)
{
    if (!item || item->m_parent != this)
        return;
    // This clears the item's parent, so InsertChild does not unlink it a second time and the count
    // stays right.
    unlink(item);
    InsertChild(item, -1);
}

void CTCItem::LayoutChildren(int& y)
{
    // y is one running cursor shared by the whole recursion and ends at the last row placed. A
    // root with children A and B, where A is expanded with one child, yields root, A, A's child,
    // B, each one row height lower. The starting item's own m_x must be set beforehand, as its
    // children derive theirs from it; rows under a collapsed item keep their old coordinates.
    m_y = y;
    if (!m_firstChild || !m_expanded)
        return;
    for (CTCItem* c = m_firstChild; c; c = c->m_next) {
        // The root's children line up under the root (their eye buttons
        // then sit inside the window); deeper rows are indented.
        c->m_x = m_parent ? m_x + qm::kTreeChildIndent : m_x;
        y += qm::kTreeRowHeight;
        c->LayoutChildren(y);
    }
}

CTCItem* CTCItem::GetChildAt(int index) const
{
    if (index < 0 || index >= m_childCount)
        return nullptr;
    // From the nearer end: the rows at the end (the topmost objects, the
    // ones appended and taken most) are reached at once.
    if (index >= m_childCount / 2) {
        // With 10 children, index 7 takes two steps back from 9, while index 3 takes three steps
        // forward from the head.
        CTCItem* c = m_lastChild;
        for (int i = m_childCount - 1; i > index; --i)
            c = c->m_previous;
        return c;
    }
    CTCItem* c = m_firstChild;
    for (int i = 0; i < index; ++i)
        c = c->m_next;
    return c;
}

int CTCItem::GetChildCount() const
{
    return m_childCount;
}

int CTCItem::GetIndexInParent() const
{
    if (!m_parent)
        return -1;
    int i = 0;
    for (CTCItem* c = m_parent->m_firstChild; c; c = c->m_next, ++i)
        if (c == this)
            return i;
    return -1;
}

// --- the row on screen -------------------------------------------------------------

qm::Point CTCItem::GetLabelAnchor() const
{
    if (m_type == qm::kTreeItemLabelRightType)
        return {m_x + qm::kTreeButtonSize / 2, m_y};
    // This is the right edge of the last button's cell: with x = 100 and one 16-wide button, the
    // cell spans 92 to 108 and the label starts at 108.
    return {m_x + m_buttonCount * qm::kTreeButtonSize - qm::kTreeButtonSize / 2, m_y};
}

qm::Rect CTCItem::GetButtonCell(int index) const
{
    const int half = qm::kTreeButtonSize / 2;
    const int cx = m_x + qm::kTreeButtonSize * index;
    return {cx - half, m_y - half, cx + half, m_y + half};
}

qm::Rect CTCItem::GetLabelRect(const qm::TreeTextMetrics& metrics) const
{
    const qm::Point a = GetLabelAnchor();
    const int half = qm::kTreeRowHeight / 2;
    return {a.x, a.y - half, a.x + metrics.textWidth(m_label), a.y + half};
}

qm::Rect CTCItem::GetBounds(const qm::TreeTextMetrics& metrics) const
{
    const qm::Point a = GetLabelAnchor();
    const int half = qm::kTreeRowHeight / 2;
    qm::Rect bounds{a.x - half, a.y - half, a.x + half + metrics.textWidth(m_label), a.y + half};
    for (int i = 0; i < m_buttonCount; ++i)
        bounds = qm::unionRect(bounds, GetButtonCell(i));
    return bounds;
}

namespace {

bool containsPoint(const qm::Rect& r, qm::Point pt)
{
    // Right and bottom edges are excluded, so a point on the border of two touching cells belongs
    // to one of them.
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

qm::Rect buttonFace(const qm::Rect& cell)
{
    return qm::inflateRect(cell, -qm::kTreeButtonMargin, -qm::kTreeButtonMargin);
}

} // namespace

qm::TreeItemHit CTCItem::HitTest(qm::Point pt, const qm::TreeTextMetrics& metrics) const
{
    // Cells are computed from the current position, not taken from the ones Draw stored, so a row
    // can be hit before it was ever drawn.
    for (int i = 0; i < m_buttonCount; ++i)
        if (containsPoint(buttonFace(GetButtonCell(i)), pt))
            return {m_buttons[i].kind, i};
    if (containsPoint(GetLabelRect(metrics), pt))
        return {qm::kTreeHitLabel, -1};
    return {qm::kTreeHitNothing, -1};
}

void CTCItem::Draw(qm::TreeItemCanvas& canvas)
{
    // Refreshed at each draw, so for an object's row the owner's selection overrides whatever
    // highlight was set or cleared before.
    if (m_type == qm::kTreeItemObjectType && m_owner)
        m_highlight = m_owner->m_selected;
    const qm::Point a = GetLabelAnchor();
    const int half = qm::kTreeRowHeight / 2;
    canvas.drawText(a.x, a.y - half, m_label, m_highlight ? qm::kTreeLabelSelectedColor : qm::kTreeLabelColor);
    if (m_owner) {
        if (const CPixelBuffer* pixels = canvas.objectPixels(*m_owner)) {
            const int w = qm::TreeThumbnailWidth(pixels->Width(), pixels->Height());
            if (w > 0) {
                const int left = a.x + canvas.textWidth(m_label);
                canvas.drawThumbnail(*m_owner, *pixels,
                                     {left, a.y - half, left + w, a.y - half + qm::kTreeThumbnailHeight});
            }
        }
    }
    for (int i = 0; i < m_buttonCount; ++i) {
        m_buttons[i].cell = GetButtonCell(i);
        // The painted face is the same shrunken rectangle HitTest checks. A button without a bound
        // value shows as off.
        canvas.fillButton(buttonFace(m_buttons[i].cell), m_buttons[i].value && *m_buttons[i].value != 0);
    }
}

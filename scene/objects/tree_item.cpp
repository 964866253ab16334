#include "scene/objects/tree_item.h"

#include "scene/objects/object_ids.h"

CTCItem::CTCItem() : m_kind(qm::kTreeItemKind), m_color(qm::kTreeItemColor), m_buttonCount(1)
{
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
    CTCItem* c = m_firstChild;
    while (c && c->m_next)
        c = c->m_next;
    return c;
}

CTCItem* CTCItem::InsertChild(CTCItem* item, int index)
{
    if (!item || item == this)
        return nullptr;
    if (item->m_parent)
        item->m_parent->unlink(item);
    item->m_parent = this;
    item->m_previous = nullptr;
    item->m_next = nullptr;
    if (!m_firstChild) {
        m_firstChild = item;
        return nullptr;
    }
    CTCItem* before = index < 0 ? nullptr : GetChildAt(index);
    if (!before) {
        CTCItem* last = lastChild();
        last->m_next = item;
        item->m_previous = last;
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

void CTCItem::unlink(CTCItem* child)
{
    if (child->m_previous)
        child->m_previous->m_next = child->m_next;
    else if (m_firstChild == child)
        m_firstChild = child->m_next;
    if (child->m_next)
        child->m_next->m_previous = child->m_previous;
    child->m_previous = nullptr;
    child->m_next = nullptr;
    child->m_parent = nullptr;
}

int CTCItem::RemoveChildAt(int index)
{
    CTCItem* child = GetChildAt(index);
    if (!child)
        return 0;
    unlink(child);
    return 1;
}

int CTCItem::RemoveChild(CTCItem* item)
{
    if (!item || item->m_parent != this)
        return 0;
    unlink(item);
    return 1;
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
    if (next->m_next)
        next->m_next->m_previous = item;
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
    unlink(item);
    InsertChild(item, -1);
}

void CTCItem::LayoutChildren(int& y)
{
    m_y = y;
    if (!m_firstChild || !m_expanded)
        return;
    for (CTCItem* c = m_firstChild; c; c = c->m_next) {
        // The root's children keep their x; deeper rows are indented.
        if (m_parent)
            c->m_x = m_x + qm::kTreeChildIndent;
        y += qm::kTreeRowHeight;
        c->LayoutChildren(y);
    }
}

CTCItem* CTCItem::GetChildAt(int index) const
{
    if (index < 0)
        return nullptr;
    CTCItem* c = m_firstChild;
    for (int i = 0; c && i < index; ++i)
        c = c->m_next;
    return c;
}

int CTCItem::GetChildCount() const
{
    int n = 0;
    for (CTCItem* c = m_firstChild; c; c = c->m_next)
        ++n;
    return n;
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

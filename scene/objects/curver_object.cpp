/*
 * Holds a free curve as the first sub-path of its outline and, when the path is open, gives it a
 * brush stroke to be seen by. The closed flag lives in that sub-path, so IsClosed and SetClosed
 * need a path to have been added first.
 */
#include "scene/objects/curver_object.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/shapes/compound_shape.h"
#include "render/brushes/paint_brush.h"
#include "render/decorations/decoration_set.h"
#include "scene/objects/object_ids.h"

CCurverObject::CCurverObject()
{
    m_outline = std::make_unique<CCompoundShape>();
    m_kind = qm::kKindCurver;
}

CCurverObject::CCurverObject(const CPathFrame& path, int width, const CPaintBrush& toolBrush) : CCurverObject()
{
    m_outline->AddPath(path, path.IsClosed());
    // Asks the outline, so AddPath must have run. A closed path ignores width and toolBrush.
    if (IsClosed())
        return;
    m_strokeWidth = width;
    while (m_decorations->GetCount() > 0)
        m_decorations->RemoveAt(0);
    auto stroke = std::make_unique<CBrushDecoration>();
    stroke->m_brush = toolBrush;
    stroke->m_brush.m_size = static_cast<float>(width);
    m_decorations->Add(std::move(stroke));
}

std::unique_ptr<CGraphObject> CCurverObject::Clone() const
{
    return std::make_unique<CCurverObject>(*this);
}

int CCurverObject::Refresh()
{
    if (!m_outline)
        return 0;
    GetTreeItem();
    markChanged();
    return 1;
}

// Expects an outline still in canvas coordinates: the position is set, not added to, so a second
// call would reset it to about (0, 0). Bounds from 10 to 21 give 15.
void CCurverObject::CenterOrigin()
{
    if (!m_outline)
        return;
    const qm::Rect b = m_outline->GetBounds();
    const int cx = (b.left + b.right) / 2;
    const int cy = (b.top + b.bottom) / 2;
    m_outline->Offset(static_cast<float>(-cx), static_cast<float>(-cy));
    m_transform.m_position = CPointF(static_cast<float>(cx), static_cast<float>(cy));
    m_transform.m_offset = CPointF(0.0f, 0.0f);
}

int CCurverObject::IsClosed() const
{
    if (!m_outline || m_outline->GetSubPaths().IsEmpty())
        return 0;
    return m_outline->GetSubPaths()[0]->m_closed;
}

void CCurverObject::SetClosed(int closed)
{
    if (m_outline && !m_outline->GetSubPaths().IsEmpty())
        m_outline->GetSubPaths()[0]->m_closed = closed;
}

void CCurverObject::SetPath(const CPathFrame& path)
{
    if (!m_outline)
        m_outline = std::make_unique<CCompoundShape>();
    m_outline->Clear();
    // Closes the path whatever its own flag says; a caller with an open path calls SetClosed(0)
    // afterwards.
    m_outline->AddPath(path, 1);
}

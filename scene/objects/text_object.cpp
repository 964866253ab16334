#include "scene/objects/text_object.h"

#include "geometry/contour_list.h"
#include "geometry/interaction/path_frame.h"
#include "platform/archive.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/figure_text_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/tree_item.h"
#include "scene/text/text_outline.h"

CTextObject::CTextObject()
{
    m_kind = qm::kKindText;
}

std::unique_ptr<CGraphObject> CTextObject::Clone() const
{
    return std::make_unique<CTextObject>(*this);
}

void CTextObject::SetTextStyle(const CTextStyle& style)
{
    // A copy first: the caller may pass this object's own style.
    m_style = style;
    m_outline = qm::BuildTextOutline(m_style);
    updateLabel();
}

void CTextObject::SetPosition(qm::Point at)
{
    m_transform.m_position = CPointF(static_cast<float>(at.x), static_cast<float>(at.y));
}

void CTextObject::SetArrangePath(const CPathFrame& path)
{
    CPathNodeArray nodes;
    path.GetNodes(nodes);
    m_style.m_arrangePath.Copy(nodes);
    SetTextStyle(m_style);
}

int CTextObject::GetArrangePath(CPathNodeArray& nodes, int& arrangeMode) const
{
    nodes.Copy(m_style.m_arrangePath);
    arrangeMode = m_style.m_arrangeMode;
    return 1;
}

int CTextObject::UsesArrangePath() const
{
    return m_style.m_arrangeMode != qm::kArrangeStraight ? 1 : 0;
}

void CTextObject::updateLabel()
{
    if (CTCItem* item = GetTreeItemIfAny())
        item->m_label = qm::TextObjectLabel(m_style.m_text);
}

int CTextObject::Refresh()
{
    GetTreeItem();
    updateLabel();
    return 1;
}

void CTextObject::DrawAtOrigin(qm::ObjectViews& views, const qm::DrawParams& params)
{
    qm::DrawParams atOrigin = params;
    atOrigin.shift = CPointF(0.0f, 0.0f);
    Draw(views, atOrigin);
}

std::unique_ptr<CFigureTextObject> CTextObject::ToFigureText()
{
    auto figure = std::make_unique<CFigureTextObject>();
    figure->CloneFrom(*this);
    figure->m_transform = m_transform;
    // Laid out again: a text read from a file holds only the outline its
    // record carried, not the glyphs the contours come from.
    SetTextStyle(m_style);
    CContourList contours;
    if (const auto* shape = dynamic_cast<const CArtTextShape*>(m_outline.get()))
        shape->GetContours(contours);
    figure->SetContours(contours);
    figure->Refresh();
    return figure;
}

void CTextObject::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        WriteTextStyle(ar, m_style);
        CGraphObject::Serialize(ar);
        return;
    }
    // The style is read into a copy, so that a record whose shared part
    // fails leaves the object as it was.
    CTextStyle style = m_style;
    ReadTextStyle(ar, style);
    CGraphObject::Serialize(ar);
    m_style = std::move(style);
    updateLabel();
    GetEditFrame().SyncTextPath(0);
}

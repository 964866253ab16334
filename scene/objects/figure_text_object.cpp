#include "scene/objects/figure_text_object.h"

#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_ids.h"
#include "scene/text/figure_contours.h"

CFigureTextObject::CFigureTextObject()
{
    m_outline = std::make_unique<CCompoundShape>();
    m_kind = qm::kKindFigureText;
}

CFigureTextObject::CFigureTextObject(const CFigureTextObject& other) : CGraphObject(other), m_contours(other.m_contours)
{
    GetEditFrame().SyncFigureContours();
}

std::unique_ptr<CGraphObject> CFigureTextObject::Clone() const
{
    return std::make_unique<CFigureTextObject>(*this);
}

void CFigureTextObject::SetContours(const CContourList& list)
{
    // A copy first: the list may be the edit frame's own, which the sync
    // below replaces.
    CContourList copy = list;
    m_outline = qm::BuildFigureOutline(copy);
    m_kind = qm::kKindFigureText;
    m_contours = std::move(copy);
    markChanged();
    GetEditFrame().SyncFigureContours();
}

int CFigureTextObject::Refresh()
{
    if (!m_outline)
        return 0;
    GetTreeItem();
    markChanged();
    return 1;
}

void CFigureTextObject::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        CGraphObject::Serialize(ar);
        qm::SerializeFigureContours(ar, m_contours);
        return;
    }
    // The shared record comes first and takes effect as it is read; when
    // the contours after it fail, the object is put back from its own
    // record. Objects are loaded fresh from the factory, so the copy is small.
    const CGraphObject before(*this);
    CContourList contours;
    try {
        loadSharedRecordQuietly(ar);
        qm::SerializeFigureContours(ar, contours);
    } catch (const qm::ArchiveError&) {
        restoreAfterFailedRead(before);
        SetContours(CContourList(m_contours));
        throw;
    }
    SetContours(contours);
    setHostModified();
}

#pragma once
// Text turned into editable outlines (kind "Figure Text"): the glyph
// contours of a text object as lists of points that the figure-edit tool
// moves, selects and deletes; the outline is always rebuilt from them.

#include "geometry/contour_list.h"
#include "scene/objects/graph_object.h"

#include <memory>

class CFigureTextObject : public CGraphObject
{
public:
    // Kind "Figure Text", no contours, an empty outline.
    CFigureTextObject();
    // The copy's edit frame holds its contours too.
    CFigureTextObject(const CFigureTextObject& other);

    std::unique_ptr<CGraphObject> Clone() const override;

    void GetContours(CContourList& out) const { out = m_contours; }
    const CContourList& Contours() const { return m_contours; }
    // The contours become a copy of list: the outline is rebuilt from them
    // (one sub-path per contour), changed is set and the edit frame gets a
    // copy.
    void SetContours(const CContourList& list);

    // 0 without an outline; else the object-list row exists, changed is set, 1.
    int Refresh() override;

    // The shared record, then the contour count and each contour. Loading
    // rebuilds the outline as SetContours does; a record that cannot be read
    // throws qm::ArchiveError and leaves the object as it was.
    void Serialize(qm::Archive& ar) override;

private:
    CContourList m_contours;
};

#pragma once
// A line or block of text (kind "Text"): everything that defines it is one
// text style (text, font, spacing, orientation, alignment, arrangement), and
// setting a style lays the glyph outlines out again into the object's
// outline. Otherwise an ordinary canvas object: styled, decorated, placed
// and rendered like the others. It can be turned into figure text, whose
// contours are edited point by point.

#include "scene/objects/graph_object.h"
#include "scene/text/text_style.h"

#include <memory>

class CFigureTextObject;

class CTextObject : public CGraphObject
{
public:
    // Kind "Text", the default style and no outline until a style is set.
    CTextObject();
    CTextObject(const CTextObject&) = default;

    std::unique_ptr<CGraphObject> Clone() const override;

    // The style is copied in and the outline laid out again from it: an
    // arrangement whose path is missing or short gets one from the straight
    // text's bounds, straight text is centred on the origin. The object-list
    // row follows the text.
    void SetTextStyle(const CTextStyle& style);
    void GetTextStyle(CTextStyle& out) const { out = m_style; }
    const CTextStyle& TextStyle() const { return m_style; }

    // The position becomes the point.
    void SetPosition(qm::Point at);

    // The path's nodes (relative to its origin) become the arrangement path;
    // the text is laid out along it.
    void SetArrangePath(const CPathFrame& path) override;
    int GetArrangePath(CPathNodeArray& nodes, int& arrangeMode) const override;
    int UsesArrangePath() const override;

    // The object-list row exists and reads "Text ( " + text + " )"; 1.
    int Refresh() override;
    // Drawn where its own transform puts it, with no shift on top (the
    // style thumbnails draw text this way).
    virtual void DrawAtOrigin(qm::ObjectViews& views, const qm::DrawParams& params);

    // A figure text with this object's shared record and transform and the
    // contours of every glyph as the style lays them out now (the object is
    // laid out again first); refreshed.
    std::unique_ptr<CFigureTextObject> ToFigureText();

    // The style record, then the shared record (which carries the laid-out
    // outline). After a load the edit frame's text path follows the style.
    // A record that cannot be read throws qm::ArchiveError and leaves the
    // object as it was.
    void Serialize(qm::Archive& ar) override;

private:
    void updateLabel();

    CTextStyle m_style;
};

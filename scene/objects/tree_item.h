#pragma once
// One row of the object tree: the scene's root row ("Objects Count [%d]")
// and one item per canvas object, linked in drawing order under the root
// (and under a group's item for its members). This is the model the object
// list window draws and clicks; the eye button of an object's row is bound
// to the item's visible flag, which is the object's visibility.
//
// Links never own: an object's item belongs to its object and the root to
// the scene, so unlinking and deleting are separate steps. A destroyed item
// leaves its parent's list and orphans whatever children it still has.

#include "platform/int_geometry.h"

#include <cstdint>
#include <string>

class CGraphObject;
class CPixelBuffer;

namespace qm {

// How wide a row's label is in the font the rows are drawn with.
class TreeTextMetrics
{
public:
    virtual ~TreeTextMetrics() = default;
    virtual int textWidth(const std::string& text) const = 0;
};

// What a row draws on (the object list's window implements it over a
// memory bitmap). Colours are colour references, 0x00BBGGRR.
class TreeItemCanvas : public TreeTextMetrics
{
public:
    // The label's top-left corner at (x, y).
    virtual void drawText(int x, int y, const std::string& text, uint32_t colorRef) = 0;
    // The owner's last rendered pixels, or null.
    virtual const CPixelBuffer* objectPixels(const CGraphObject& owner) = 0;
    // The owner's pixels resampled into cell, over the colour found under
    // the cell's corner.
    virtual void drawThumbnail(const CGraphObject& owner, const CPixelBuffer& pixels, const Rect& cell) = 0;
    // A button's cell with the "on" or "off" pattern.
    virtual void fillButton(const Rect& cell, bool on) = 0;
};

// What lies under a point of a row: a button's kind and index, or
// kTreeHitLabel / kTreeHitNothing with index -1.
struct TreeItemHit
{
    int kind;
    int button;
};

// The thumbnail width of pixels width x height: a row high and as wide as
// the proportion gives, in even pixels, at most kTreeThumbnailMaxWidth.
// 0 (no thumbnail) when either side is not positive or the result is 0.
int TreeThumbnailWidth(int width, int height);

// A button of a row: the int it shows and toggles, its kind and the cell
// where it was last drawn.
struct TreeItemButton
{
    int32_t* value = nullptr;
    int32_t kind = 0;
    Rect cell;
};

} // namespace qm

class CTCItem
{
public:
    // An object's row: no label yet, visible, one eye button bound to the
    // visible flag.
    CTCItem();
    // A named row (the root, type 6): expanded, no buttons for type 6.
    CTCItem(const std::string& label, int data, int type);
    virtual ~CTCItem();
    CTCItem(const CTCItem&) = delete;
    CTCItem& operator=(const CTCItem&) = delete;

    // Highlight 0 on every descendant.
    virtual void ClearHighlight();
    // The first highlighted descendant under expanded parents, or null.
    virtual CTCItem* FindHighlighted();

    // Makes this item the parent of item. Index -1 or past the end appends;
    // otherwise item goes before the child at index, which is returned (null
    // in every other case).
    CTCItem* InsertChild(CTCItem* item, int index);
    void AppendChild(CTCItem* item) { InsertChild(item, -1); }
    // Unlinks the child (neighbours joined); with deleteItem it is deleted
    // with its subtree (DeleteTree). 1 when it was found.
    int RemoveChildAt(int index, int deleteItem);
    int RemoveChild(CTCItem* item, int deleteItem);
    int DetachChildAt(int index) { return RemoveChildAt(index, 0); }
    // Swaps the child with its next sibling (nothing for the last).
    void MoveChildDown(CTCItem* item);
    void MoveChildToFirst(CTCItem* item);
    void MoveChildToLast(CTCItem* item);
    // Unlinks every child.
    void RemoveAllChildren();
    // Deletes the item's descendants depth first, then the item. A row an
    // object owns is taken from the object first (the object makes a new
    // one when asked again), so nothing is deleted twice.
    static void DeleteTree(CTCItem* item);

    // Rows from y on: this item's y := y; each child of an expanded item one
    // row further down; below the root's children rows are indented (the
    // root's own children take the root's x).
    void LayoutChildren(int& y);

    // --- the row on screen (x, y is the row's anchor, y its middle) -----------
    // Where the label starts.
    qm::Point GetLabelAnchor() const;
    // The 16 x 16 cell of button i, centred on (x + 16 i, y).
    qm::Rect GetButtonCell(int index) const;
    qm::Rect GetLabelRect(const qm::TreeTextMetrics& metrics) const;
    // The cells and the label's place (its anchor inflated by 8 and
    // stretched by the text).
    qm::Rect GetBounds(const qm::TreeTextMetrics& metrics) const;
    // The first button whose cell (less 2 on each side) holds the point,
    // else the label or nothing.
    qm::TreeItemHit HitTest(qm::Point pt, const qm::TreeTextMetrics& metrics) const;
    // The label (red while the object is selected), the thumbnail of the
    // owner's pixels after it and the buttons.
    void Draw(qm::TreeItemCanvas& canvas);

    CTCItem* GetChildAt(int index) const;
    int GetChildCount() const;
    // The position among the parent's children, -1 without a parent.
    int GetIndexInParent() const;
    CTCItem* GetParent() const { return m_parent; }
    CTCItem* GetFirstChild() const { return m_firstChild; }
    CTCItem* GetNext() const { return m_next; }
    CTCItem* GetPrevious() const { return m_previous; }

    std::string m_label;
    std::string m_kind;
    int32_t m_type = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_visible = 1;
    int32_t m_highlight = 0;
    int32_t m_expanded = 0;
    int32_t m_data = 0;
    CGraphObject* m_owner = nullptr;
    uint32_t m_color;
    int32_t m_buttonCount = 0;
    qm::TreeItemButton m_buttons[8];

private:
    void unlink(CTCItem* child);
    CTCItem* lastChild() const;

    CTCItem* m_previous = nullptr;
    CTCItem* m_next = nullptr;
    CTCItem* m_firstChild = nullptr;
    // The tail and the length of the child list, kept so that appending,
    // taking the last row and counting cost the same at 10,000 rows as at
    // ten (a picture is opened by appending every object's row).
    CTCItem* m_lastChild = nullptr;
    int m_childCount = 0;
    CTCItem* m_parent = nullptr;
};

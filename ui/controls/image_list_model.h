#pragma once
// What the thumbnail grid ("ImageListCtrl") decides without its window:
// where each thumbnail lies in its columns, the selection and how inserts
// and removals move it, hit tests, and the vertical scroll range and
// position (in pixels) of the thumbnail area. The grid holds pictures only;
// its owner keeps the entries they stand for in the same order.

#include "platform/int_geometry.h"

namespace qm {

class ImageListModel
{
public:
    static constexpr int kDefaultColumns = 3;
    static constexpr int kDefaultCell = 23;

    int Columns() const { return m_columns; }
    // At least one column.
    void SetColumns(int columns);
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    // A new cell size empties the list (its pictures are made anew at that
    // size); the selection is not changed.
    void SetCellSize(int width, int height);

    int Count() const { return m_count; }
    int Selection() const { return m_selection; }
    // Limited to the list: -1 when it is empty, 0 for a negative index, the
    // last index for one beyond the end.
    void SetSelection(int index);
    // The selection as a click leaves it: a hit thumbnail becomes the
    // selection, a miss keeps it.
    void Click(int hit);

    // A thumbnail at index (-1 or beyond the end: appended, and the view
    // scrolls to the end); later ones move up by one. A list without a
    // selection selects thumbnail 0. Returns where it went.
    int Insert(int index);
    // False for an index outside the list. When the last thumbnail was
    // selected the selection moves back by one (-1 once the list is empty);
    // any other selection keeps its index.
    bool Remove(int index);
    // Selection -1, no thumbnails.
    void RemoveAll();

    // Thumbnail i in thumbnail-area coordinates, moved up by the scroll
    // position.
    Rect CellRect(int index) const;
    // The first thumbnail whose rectangle holds the point, or -1.
    int HitTest(Point p) const;

    // The thumbnail area's height (the page of the scroll bar).
    void SetAreaHeight(int height);
    int AreaHeight() const { return m_areaHeight; }
    // Bottom of the last thumbnail (0 when empty).
    int ScrollMaximum() const;
    int ScrollPage() const { return m_areaHeight; }
    // The bar is enabled only while the page is smaller than the maximum.
    bool ScrollEnabled() const { return ScrollPage() < ScrollMaximum(); }
    int ScrollPos() const { return m_scrollPos; }
    // After a change of the list or the area: a position beyond the
    // maximum becomes the maximum, a negative one 0.
    void UpdateScrollRange();

    enum class ScrollAction
    {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        Top,
        Bottom,
        Thumb,
    };
    // Lines move one pixel, pages the page; the result is limited to
    // [0, maximum - page]. Thumb goes to thumbPos.
    void Scroll(ScrollAction action, int thumbPos = 0);
    // One cell height per wheel message, up for a positive delta, limited
    // the same way.
    void Wheel(int delta);
    // Scrolls the least that shows thumbnail i's row whole (nothing for an
    // index outside the list).
    void ShowItem(int index);

private:
    void scrollTo(int pos);

    int m_columns = kDefaultColumns;
    int m_cellWidth = kDefaultCell;
    int m_cellHeight = kDefaultCell;
    int m_count = 0;
    int m_selection = -1;
    int m_areaHeight = 0;
    int m_scrollPos = 0;
};

} // namespace qm

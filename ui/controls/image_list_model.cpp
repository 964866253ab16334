/*
 * Works out the layout, selection and scrolling of a thumbnail grid by arithmetic alone.
 * Thumbnails fill each row from left to right, so row and column follow from an index by division
 * with the column count. Changes to the columns, cell size, count or area height end in
 * UpdateScrollRange, which only brings the position back into 0 to ScrollMaximum. Scroll steps go
 * through scrollTo, whose upper limit also takes off the page.
 */
#include "ui/controls/image_list_model.h"

#include <algorithm>

namespace qm {

void ImageListModel::SetColumns(int columns)
{
    // At least 1, because CellRect, HitTest and ScrollMaximum divide by it.
    m_columns = std::max(1, columns);
    UpdateScrollRange();
}

void ImageListModel::SetCellSize(int width, int height)
{
    m_cellWidth = std::max(1, width);
    m_cellHeight = std::max(1, height);
    m_count = 0;
    UpdateScrollRange();
}

void ImageListModel::SetSelection(int index)
{
    if (m_count == 0)
        m_selection = -1;
    else
        m_selection = std::clamp(index, 0, m_count - 1);
}

void ImageListModel::Click(int hit)
{
    if (hit >= 0 && hit < m_count)
        m_selection = hit;
}

int ImageListModel::Insert(int index)
{
    // Compared with the count before it grows, so an index equal to the count appends too.
    const bool append = index < 0 || index >= m_count;
    const int at = append ? m_count : index;
    ++m_count;
    if (m_selection == -1)
        m_selection = 0;
    UpdateScrollRange();
    if (append)
        scrollTo(ScrollMaximum());
    return at;
}

bool ImageListModel::Remove(int index)
{
    if (index < 0 || index >= m_count)
        return false;
    // Read before the count drops. If the only thumbnail is selected, the selection goes from 0 to
    // -1.
    const bool lastSelected = m_selection == m_count - 1;
    --m_count;
    if (lastSelected)
        m_selection = m_count - 1;
    UpdateScrollRange();
    return true;
}

void ImageListModel::RemoveAll()
{
    m_selection = -1;
    m_count = 0;
    UpdateScrollRange();
}

Rect ImageListModel::CellRect(int index) const
{
    const int left = (index % m_columns) * m_cellWidth;
    const int top = (index / m_columns) * m_cellHeight - m_scrollPos;
    return Rect{left, top, left + m_cellWidth, top + m_cellHeight};
}

int ImageListModel::HitTest(Point p) const
{
    // The rectangles tile the area without overlap: the one under the point
    // is found by division, not by a walk over every thumbnail.
    const int y = p.y + m_scrollPos;
    // A point right of the last column must stop here, or the division would carry it into the
    // next row.
    if (p.x < 0 || y < 0 || p.x >= m_columns * m_cellWidth)
        return -1;
    // With 3 columns of 23 by 23 cells and no scrolling, point (30, 50) is row 2, column 1: index
    // 7.
    const int index = (y / m_cellHeight) * m_columns + p.x / m_cellWidth;
    return index < m_count ? index : -1;
}

void ImageListModel::SetAreaHeight(int height)
{
    m_areaHeight = std::max(0, height);
    UpdateScrollRange();
}

int ImageListModel::ScrollMaximum() const
{
    if (m_count == 0)
        return 0;
    // Rounded up so that a part-filled row counts whole: 7 thumbnails in 3 columns give 9 / 3 = 3
    // rows.
    const int rows = (m_count + m_columns - 1) / m_columns;
    return rows * m_cellHeight;
}

void ImageListModel::UpdateScrollRange()
{
    m_scrollPos = std::clamp(m_scrollPos, 0, ScrollMaximum());
}

void ImageListModel::scrollTo(int pos)
{
    // With a maximum of 69 and a page of 46 the limit is 23, which is where Bottom's 69 ends. The
    // inner max keeps the limit at 0 when the page is the larger.
    m_scrollPos = std::clamp(pos, 0, std::max(0, ScrollMaximum() - ScrollPage()));
}

void ImageListModel::Scroll(ScrollAction action, int thumbPos)
{
    switch (action) {
    case ScrollAction::LineUp:
        scrollTo(m_scrollPos - 1);
        break;
    case ScrollAction::LineDown:
        scrollTo(m_scrollPos + 1);
        break;
    case ScrollAction::PageUp:
        scrollTo(m_scrollPos - ScrollPage());
        break;
    case ScrollAction::PageDown:
        scrollTo(m_scrollPos + ScrollPage());
        break;
    case ScrollAction::Top:
        scrollTo(0);
        break;
    case ScrollAction::Bottom:
        scrollTo(ScrollMaximum());
        break;
    case ScrollAction::Thumb:
        scrollTo(thumbPos);
        break;
    }
}

void ImageListModel::Wheel(int delta)
{
    if (delta == 0)
        return;
    scrollTo(m_scrollPos + (delta > 0 ? -m_cellHeight : m_cellHeight));
}

void ImageListModel::ShowItem(int index)
{
    if (index < 0 || index >= m_count)
        return;
    const int top = (index / m_columns) * m_cellHeight;
    // A row above the view is aligned to its top, one below it to its bottom; a row already whole
    // in view moves nothing.
    if (top < m_scrollPos)
        scrollTo(top);
    else if (top + m_cellHeight > m_scrollPos + ScrollPage())
        scrollTo(top + m_cellHeight - ScrollPage());
}

} // namespace qm

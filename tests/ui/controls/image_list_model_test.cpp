// The thumbnail grid's rules without a window: geometry and scrolling,
// the selection through inserts and removals, hit tests when scrolled.
#include "ui/controls/image_list_model.h"

#include <gtest/gtest.h>

using qm::ImageListModel;
using Action = ImageListModel::ScrollAction;

namespace {

ImageListModel grid(int count, int columns = 3, int cell = 23, int area = 89)
{
    ImageListModel m;
    m.SetColumns(columns);
    m.SetCellSize(cell, cell);
    m.SetAreaHeight(area);
    for (int i = 0; i < count; ++i)
        m.Insert(-1);
    return m;
}

} // namespace

TEST(ImageListModel, ScrollRangeFollowsTheRowsAndTheArea)
{
    struct Case
    {
        int count, columns, cell, area;
        int maximum;
        bool enabled;
    };
    const Case cases[] = {
        {7, 3, 23, 89, 69, false},                            // three rows fit the area: the bar is off
        {7, 3, 23, 50, 69, true},  {6, 3, 23, 46, 46, false}, // a page as tall as the maximum is off too
        {0, 3, 23, 10, 0, false},  {1, 1, 30, 29, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const ImageListModel m = grid(c.count, c.columns, c.cell, c.area);
        EXPECT_EQ(m.ScrollMaximum(), c.maximum);
        EXPECT_EQ(m.ScrollPage(), c.area);
        EXPECT_EQ(m.ScrollEnabled(), c.enabled);
    }
}

TEST(ImageListModel, AppendingScrollsToTheEndAndScrollingStaysInRange)
{
    ImageListModel m = grid(12, 3, 23, 50); // 4 rows, maximum 92
    EXPECT_EQ(m.ScrollPos(), 92 - 50);
    m.Scroll(Action::Top);
    EXPECT_EQ(m.ScrollPos(), 0);
    m.Insert(-1); // 5 rows: 115
    EXPECT_EQ(m.ScrollPos(), 115 - 50);
    // Inserting at an index does not scroll.
    m.Scroll(Action::Top);
    m.Insert(0);
    EXPECT_EQ(m.ScrollPos(), 0);

    struct Step
    {
        Action action;
        int thumb;
        int expected;
    };
    const Step steps[] = {
        {Action::LineUp, 0, 0},    {Action::LineDown, 0, 1}, {Action::PageDown, 0, 51},
        {Action::PageDown, 0, 65}, {Action::PageUp, 0, 15},  {Action::Bottom, 0, 65},
        {Action::Thumb, 30, 30},   {Action::Thumb, 999, 65}, {Action::Thumb, -5, 0},
    };
    for (const Step& s : steps) {
        m.Scroll(s.action, s.thumb);
        EXPECT_EQ(m.ScrollPos(), s.expected) << int(s.action);
    }
    // The wheel moves one cell height per message.
    m.Wheel(-120);
    EXPECT_EQ(m.ScrollPos(), 23);
    m.Wheel(120);
    m.Wheel(120);
    EXPECT_EQ(m.ScrollPos(), 0);
}

TEST(ImageListModel, HitTestFollowsTheScrollPosition)
{
    ImageListModel m = grid(8, 3, 20, 30);
    m.Scroll(Action::Top);
    struct Case
    {
        int scroll;
        qm::Point p;
        int hit;
    };
    const Case cases[] = {
        {0, {5, 5}, 0},   {0, {45, 25}, 5},  {0, {65, 5}, -1},   // right of the columns
        {20, {5, 5}, 3},  {20, {25, 25}, 7}, {20, {45, 25}, -1}, // past the last thumbnail
        {0, {-1, 5}, -1},
    };
    for (const Case& c : cases) {
        m.Scroll(Action::Thumb, c.scroll);
        EXPECT_EQ(m.HitTest(c.p), c.hit) << c.scroll << " " << c.p.x << "," << c.p.y;
    }
    m.Scroll(Action::Thumb, 20);
    EXPECT_EQ(m.CellRect(4), (qm::Rect{20, 0, 40, 20}));
}

TEST(ImageListModel, SelectionThroughInsertsRemovalsAndLimits)
{
    ImageListModel m = grid(0);
    EXPECT_EQ(m.Selection(), -1);
    m.SetSelection(3);
    EXPECT_EQ(m.Selection(), -1); // empty
    m.Insert(-1);
    EXPECT_EQ(m.Selection(), 0); // the first thumbnail selects itself
    m.Insert(-1);
    m.Insert(-1);
    struct Limit
    {
        int asked, got;
    };
    for (const Limit l : {Limit{-4, 0}, Limit{1, 1}, Limit{9, 2}}) {
        m.SetSelection(l.asked);
        EXPECT_EQ(m.Selection(), l.got);
    }
    // A click between thumbnails keeps the selection.
    m.Click(-1);
    EXPECT_EQ(m.Selection(), 2);

    // Removing the selected last one selects the new last one.
    EXPECT_TRUE(m.Remove(2));
    EXPECT_EQ(m.Selection(), 1);
    // Removing another keeps the index.
    m.SetSelection(0);
    EXPECT_TRUE(m.Remove(1));
    EXPECT_EQ(m.Selection(), 0);
    EXPECT_FALSE(m.Remove(5));
    EXPECT_FALSE(m.Remove(-1));
    // Removing the only one leaves none.
    EXPECT_TRUE(m.Remove(0));
    EXPECT_EQ(m.Selection(), -1);
    EXPECT_EQ(m.Count(), 0);

    m.Insert(-1);
    m.Insert(-1);
    m.SetCellSize(40, 30); // the pictures go; the selection is not touched
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.Selection(), 0);
    m.RemoveAll();
    EXPECT_EQ(m.Selection(), -1);
}

TEST(ImageListModel, ShowItemScrollsTheLeastThatShowsTheRow)
{
    // 10 thumbnails in 2 columns of 20: 5 rows, maximum 100, page 50.
    ImageListModel m = grid(10, 2, 20, 50);
    struct Case
    {
        int from, item, expected;
    };
    const Case cases[] = {
        {0, 1, 0},   // row 0 already shown
        {0, 5, 10},  // row 2 ends at 60: its bottom meets the page's
        {0, 9, 50},  // the last row: as far as the range goes
        {50, 2, 20}, // row 1 above the view: its top at the view's
        {30, 4, 30}, // row 2 (40..60) inside 30..80: no move
        {30, -1, 30}, {30, 10, 30}, // outside the list: nothing
    };
    for (const Case& c : cases) {
        m.Scroll(Action::Thumb, c.from);
        m.ShowItem(c.item);
        EXPECT_EQ(m.ScrollPos(), c.expected) << c.from << " " << c.item;
    }
}

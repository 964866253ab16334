/*
 * Checks the button grid's layout arithmetic and check-state logic without a window: plain items
 * go in; rectangles, check lists and click results come out. Setting the items comes first, since
 * it fixes the rows, columns and radio group that the other calls rely on. The items are bound to
 * local ints, so a click is judged both by the value written through the pointer and by the check
 * changes returned. Refreshing runs the other way, from the ints to the checks.
 */
#include "ui/controls/button_grid_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CButtonGridItem item(int id, int type, int* bound)
{
    CButtonGridItem it;
    it.m_image = "pen";
    it.m_id = id;
    it.m_type = type;
    it.m_bound = bound;
    return it;
}

} // namespace

TEST(ButtonGridModel, Geometry)
{
    // The client side is cells times cell size plus 2: 3 * 34 + 2 = 104 and 2 * 34 + 2 = 70.
    // Button 4 is in column 1 of row 1, so it starts at 1 + 34 = 35 and, being 33 wide, ends at
    // 68.
    std::vector<CButtonGridItem> items(6, item(1, qm::kGridItemPush, nullptr));
    qm::ButtonGridModel grid;
    grid.setItems(items.data(), 6, 34, 3);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.clientWidth(), 104);
    EXPECT_EQ(grid.clientHeight(), 70);
    EXPECT_EQ(grid.buttonRect(0), (qm::Rect{1, 1, 34, 34}));
    EXPECT_EQ(grid.buttonRect(4), (qm::Rect{35, 35, 68, 68}));
    // Columns limited to the count; a remainder adds a row.
    grid.setItems(items.data(), 4, 20, 6);
    EXPECT_EQ(grid.columns(), 4);
    EXPECT_EQ(grid.clientWidth(), 82);
    EXPECT_EQ(grid.clientHeight(), 22);
    grid.setItems(items.data(), 5, 34, 3);
    EXPECT_EQ(grid.rows(), 2);
    // At most ten items.
    std::vector<CButtonGridItem> many(12, item(1, qm::kGridItemPush, nullptr));
    grid.setItems(many.data(), 12, 34, 6);
    EXPECT_EQ(grid.count(), 10);
}

TEST(ButtonGridModel, RadioAndToggleBinding)
{
    // A push, a toggle, then four radios with a radio base of 1 (values 1..4).
    int mode = 1;
    int closed = 1;
    std::vector<CButtonGridItem> items = {
        item(10, qm::kGridItemPush, nullptr), item(11, qm::kGridItemToggle, &closed),
        item(12, qm::kGridItemRadio, &mode),  item(13, qm::kGridItemRadio, &mode),
        item(14, qm::kGridItemRadio, &mode),  item(15, qm::kGridItemRadio, &mode),
    };
    qm::ButtonGridModel grid;
    grid.setItems(items.data(), 6, 34, 3);
    grid.setRadioBase(1);
    EXPECT_EQ(grid.firstRadio(), 2);
    EXPECT_EQ(grid.layoutChecks(), (std::vector<bool>{false, true, true, false, false, false}));
    EXPECT_EQ(grid.item(3).m_radioIndex, 1);
    EXPECT_FALSE(grid.edgeWhenChecked(0));
    EXPECT_TRUE(grid.edgeWhenChecked(1));

    struct Step
    {
        int id;
        int mode;
        int closed;
        // Pairs of button index (not id) and new check state.
        std::vector<std::pair<int, bool>> checks;
    };
    const Step steps[] = {
        {13, 2, 1, {{2, false}}},                 // the second radio: value 2, the first unchecked
        {13, 2, 1, {{3, true}}},                  // the checked radio stays checked
        {15, 4, 1, {{3, false}}}, {11, 4, 0, {}}, // the toggle flips its value
        {11, 4, 1, {}},           {10, 4, 1, {}}, // a push button binds nothing
    };
    // A radio writes the base plus its place in the group: id 13 has radio index 1, so mode
    // becomes 1 + 1 = 2. At the click on 15 that old value 2 leads back to button 2 + 2 - 1 = 3,
    // the one to uncheck. The steps share both ints, so their order matters.
    for (const Step& s : steps) {
        const auto click = grid.click(s.id);
        EXPECT_EQ(click.command, s.id);
        EXPECT_EQ(mode, s.mode) << s.id;
        EXPECT_EQ(closed, s.closed) << s.id;
        EXPECT_EQ(click.checks, s.checks) << s.id;
    }
    EXPECT_EQ(grid.click(99).command, 0);
}

TEST(ButtonGridModel, RefreshFromTheBoundValues)
{
    int mode = 0;
    int flag = 0;
    std::vector<CButtonGridItem> items = {
        item(1, qm::kGridItemRadio, &mode),  item(2, qm::kGridItemRadio, &mode),  item(3, qm::kGridItemRadio, &mode),
        item(4, qm::kGridItemToggle, &flag), item(5, qm::kGridItemPush, nullptr),
    };
    qm::ButtonGridModel grid;
    grid.setItems(items.data(), 5, 34, 3);
    grid.layoutChecks();
    mode = 2;
    flag = 1;
    auto checks = grid.refreshChecks();
    // An empty optional does not equal false, so this also demands that the radio has a state.
    EXPECT_EQ(checks[0], false);
    EXPECT_EQ(checks[2], true);
    EXPECT_EQ(checks[3], true);
    // The push button has no bound value to follow, so it gets no state rather than false.
    EXPECT_FALSE(checks[4].has_value());
    mode = -1;
    checks = grid.refreshChecks();
    EXPECT_EQ(checks[0], false);
    EXPECT_EQ(checks[1], false);
    EXPECT_EQ(checks[2], false);
}

TEST(ButtonGridModel, ARadioClickWithoutACurrentChoiceTouchesNothingElse)
{
    int mode = -1;
    std::vector<CButtonGridItem> items = {item(1, qm::kGridItemRadio, &mode), item(2, qm::kGridItemRadio, &mode)};
    qm::ButtonGridModel grid;
    grid.setItems(items.data(), 2, 34, 2);
    grid.layoutChecks();
    auto click = grid.click(2);
    EXPECT_EQ(click.command, 2);
    EXPECT_TRUE(click.checks.empty());
    EXPECT_EQ(mode, -1);
    // With two radios and no base set, the valid values are 0 and 1.
    mode = 7; // designates no item
    click = grid.click(1);
    EXPECT_TRUE(click.checks.empty());
    EXPECT_EQ(mode, 7);
}

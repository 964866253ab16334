// The registry: ids follow the registration order, the menu layout by level,
// and what a command of the bound range without an entry does.
#include "filters/framework/filter_registry.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> names(const std::vector<FilterMenuItem>& items)
{
    std::vector<std::string> out;
    for (const FilterMenuItem& item : items)
        out.push_back(item.name);
    return out;
}

} // namespace

TEST(FilterRegistry, IdsFollowRegistrationAndLevelsPlaceItems)
{
    CFilterRegistry registry;
    int ran = -1;
    EXPECT_EQ(registry.Register(0, "A", [&] { return ran = 0; }), 0);
    EXPECT_EQ(registry.Register(1, "B", [&] { return ran = 1; }), 1);
    // An unknown level keeps its index and id but stays out of the menu.
    EXPECT_EQ(registry.Register(7, "Hidden", [&] { return ran = 2; }), 2);
    EXPECT_EQ(registry.Register(
                  1, "Pesudo Color", [&] { return ran = 3; }, false),
              3);

    const FilterMenuLayout layout = registry.BuildMenu();
    EXPECT_EQ(names(layout.top), (std::vector<std::string>{"A"}));
    EXPECT_EQ(names(layout.color), (std::vector<std::string>{"B", "Pesudo Color"}));
    EXPECT_EQ(layout.color[1].commandId, GetFilterCommandBase() + 3);

    EXPECT_EQ(registry.RunCommand(30001), 1);
    EXPECT_EQ(registry.RunCommand(30002), 2);
    EXPECT_TRUE(registry.IsAvailable(30002));
    // Not available: the callback does not run.
    ran = -1;
    EXPECT_EQ(registry.RunCommand(30003), 0);
    EXPECT_EQ(ran, -1);
    // Ids of the bound range past the entries run nothing.
    EXPECT_EQ(registry.RunCommand(30004), 0);
    EXPECT_EQ(registry.RunCommand(30030), 0);
    EXPECT_EQ(registry.RunCommand(29999), 0);
    EXPECT_FALSE(registry.IsAvailable(30030));
}

TEST(FilterRegistry, EmptyColorLevelStillGivesAnEmptySubmenu)
{
    CFilterRegistry registry;
    registry.Register(0, "Mirror", [] { return 1; });
    const FilterMenuLayout layout = registry.BuildMenu();
    EXPECT_TRUE(layout.color.empty());
    ASSERT_EQ(layout.top.size(), 1u);
    EXPECT_EQ(layout.top[0].commandId, 30000);
    EXPECT_EQ(&GetFilterRegistry(), &GetFilterRegistry());
}

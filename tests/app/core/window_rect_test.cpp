#include "app/core/window_rect.h"

#include <gtest/gtest.h>

using qm::Rect;

TEST(WindowRectBlob, SixteenBytesOfLittleEndianCorners)
{
    const Rect rect{-1920, 40, 100, 0x01020304};
    const auto blob = qm::EncodeWindowRect(rect);
    const std::vector<uint8_t> expected = {0x80, 0xF8, 0xFF, 0xFF, 40, 0, 0, 0, 100, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.end()), expected);

    Rect back;
    ASSERT_TRUE(qm::DecodeWindowRect(expected, back));
    EXPECT_EQ(back, rect);

    // A blob of another length, or an empty rectangle, is no rectangle.
    const Rect untouched{1, 2, 3, 4};
    struct Case
    {
        std::vector<uint8_t> blob;
    };
    const Case bad[] = {
        {{}},
        {std::vector<uint8_t>(15, 1)},
        {std::vector<uint8_t>(17, 1)},
        {std::vector<uint8_t>(16, 0)},
        {{10, 0, 0, 0, 10, 0, 0, 0, 5, 0, 0, 0, 20, 0, 0, 0}},
    };
    for (const Case& c : bad) {
        Rect out = untouched;
        EXPECT_FALSE(qm::DecodeWindowRect(c.blob, out)) << c.blob.size();
        EXPECT_EQ(out, untouched);
    }
}

TEST(WindowRectClamp, BringsTheWindowWhollyOntoADisplay)
{
    const Rect left{0, 0, 1920, 1080};
    const Rect right{1920, 0, 3200, 1024};
    const std::vector<Rect> both = {left, right};
    struct Case
    {
        Rect stored;
        std::vector<Rect> displays;
        Rect expected;
    };
    const Case cases[] = {
        // Already visible: unchanged.
        {{100, 100, 900, 700}, both, {100, 100, 900, 700}},
        {{2000, 50, 2800, 650}, both, {2000, 50, 2800, 650}},
        // A display that has gone: onto the nearest remaining one.
        {{2000, 50, 2800, 650}, {left}, {1120, 50, 1920, 650}},
        // Far off every display: onto the nearest, same size.
        {{-5000, -5000, -4200, -4400}, both, {0, 0, 800, 600}},
        // Partly off the bottom right of the second display.
        {{3000, 900, 3600, 1300}, both, {2600, 624, 3200, 1024}},
        // Straddling two displays: onto the one it overlaps most.
        {{1800, 100, 2600, 700}, both, {1920, 100, 2720, 700}},
        // Larger than the display: shrunk to it.
        {{-10, -10, 4000, 3000}, {left}, {0, 0, 1920, 1080}},
        // No displays known: unchanged.
        {{-5000, 0, -4000, 500}, {}, {-5000, 0, -4000, 500}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::ClampRectToDisplays(c.stored, c.displays), c.expected)
            << c.stored.left << "," << c.stored.top << " " << c.stored.right << "," << c.stored.bottom;
}

// Maximising, minimising and full screen leave the normal rectangle as it
// was before; a restore and later moves in the normal state update it.
TEST(NormalRectTracker, KeepsTheLastNormalRectangle)
{
    qm::NormalRectTracker tracker;
    EXPECT_FALSE(tracker.isKnown());
    tracker.reset(Rect{10, 10, 810, 610});
    EXPECT_TRUE(tracker.isKnown());

    struct Step
    {
        Rect rect;
        qm::WindowState state;
        Rect normal;
    };
    const Step steps[] = {
        {{20, 30, 820, 630}, qm::WindowState::Normal, {20, 30, 820, 630}},
        {{0, 0, 1920, 1080}, qm::WindowState::Maximized, {20, 30, 820, 630}},
        {{20, 30, 820, 630}, qm::WindowState::Normal, {20, 30, 820, 630}},
        {{-32000, -32000, -31840, -31970}, qm::WindowState::Minimized, {20, 30, 820, 630}},
        {{0, 0, 1920, 1080}, qm::WindowState::FullScreen, {20, 30, 820, 630}},
        {{0, 0, 0, 0}, qm::WindowState::Normal, {20, 30, 820, 630}},
        {{50, 60, 650, 560}, qm::WindowState::Normal, {50, 60, 650, 560}},
    };
    for (const Step& s : steps) {
        tracker.note(s.rect, s.state);
        EXPECT_EQ(tracker.normalRect(), s.normal);
    }
}

TEST(WindowRectPlaceOverOwner, OpensWhollyOnTheScreen)
{
    const Rect large{0, 0, 1280, 1024};
    const Rect small{0, 0, 800, 600};
    // The main window at its first start on each screen.
    const Rect ownerLarge{2, 40, 1026, 808};
    const Rect ownerSmall{0, 30, 800, 600};
    struct Case
    {
        const char* what;
        Rect window;
        bool hasPlace;
        Rect owner;
        Rect screen;
        Rect expected;
    };
    const Case cases[] = {
        {"new, centred over the owner", {0, 0, 700, 505}, false, ownerLarge, large, {164, 171, 864, 676}},
        {"new, on a small screen", {0, 0, 700, 505}, false, ownerSmall, small, {50, 62, 750, 567}},
        {"new, larger than the screen", {0, 0, 900, 700}, false, ownerSmall, small, {0, 0, 800, 600}},
        {"new, over an owner moved down",
         {0, 0, 700, 505},
         false,
         {500, 700, 1200, 1400},
         large,
         {500, 519, 1200, 1024}},
        {"where it was last", {300, 200, 1000, 705}, true, ownerLarge, large, {300, 200, 1000, 705}},
        {"last below the screen", {582, 584, 1282, 1089}, true, ownerLarge, large, {580, 519, 1280, 1024}},
        {"last on a larger screen", {582, 584, 1282, 1089}, true, ownerSmall, small, {100, 95, 800, 600}},
    };
    for (const Case& c : cases) {
        const Rect placed = qm::PlaceOverOwner(c.window, c.hasPlace, c.owner, {c.screen});
        EXPECT_EQ(placed, c.expected) << c.what;
        EXPECT_EQ(qm::intersectRect(placed, c.screen), placed) << c.what;
    }
}

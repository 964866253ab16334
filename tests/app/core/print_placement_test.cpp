#include "app/core/print_placement.h"

#include "tests/support/scripted_drag_window.h"

#include <gtest/gtest.h>

namespace {

using qm::Point;
using qm::PrintPlacement;
using qm::Rect;

TEST(PrintPlacement, DestinationIsTheOutputSizeScaledAtTheOrigin)
{
    struct Case
    {
        PrintPlacement placement;
        int width;
        int height;
        Rect expected;
    };
    const Case cases[] = {
        // 100 % at the page's corner: a 256 x 256 canvas takes 256 x 256 printer pixels.
        {{0, 0, 100.0f}, 256, 256, {0, 0, 256, 256}},
        {{40, -10, 100.0f}, 256, 128, {40, -10, 296, 118}},
        {{0, 0, 50.0f}, 255, 101, {0, 0, 127, 50}}, // truncated, never rounded
        {{5, 7, 250.0f}, 100, 40, {5, 7, 255, 107}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::printDestination(c.placement, c.width, c.height), c.expected)
            << c.placement.percentage << "% of " << c.width << " x " << c.height;
}

TEST(PrintPlacement, PreviewDragMovesTheOriginInPrinterPixels)
{
    // 100 preview pixels to the right on a page shown 500 wide: a fifth of
    // the page's printer width.
    PrintPlacement placement;
    qm::dragPrintOrigin(placement, Point{50, 60}, Point{150, 60}, 500, 700, 4960, 7015);
    EXPECT_EQ(placement.originX, 4960 / 5);
    EXPECT_EQ(placement.originY, 0);

    // Each product is divided on its own: 7 * 10 / 3 - 4 * 10 / 3 = 23 - 13.
    PrintPlacement truncated{1, 1, 100.0f};
    qm::dragPrintOrigin(truncated, Point{4, 4}, Point{7, 1}, 3, 3, 10, 10);
    EXPECT_EQ(truncated.originX, 1 + 10);
    EXPECT_EQ(truncated.originY, 1 + (10 / 3 - 40 / 3));

    // A page shown with no size moves nothing.
    PrintPlacement still;
    qm::dragPrintOrigin(still, Point{0, 0}, Point{100, 100}, 0, 0, 1000, 1000);
    EXPECT_EQ(still.originX, 0);
    EXPECT_EQ(still.originY, 0);
}

TEST(PrintPlacement, DragRunsUntilTheButtonGoesUpAndRedrawsEachMove)
{
    qm::test::ScriptedDragWindow window;
    window.move(Point{110, 100}).move(Point{110, 150}).leftUp(Point{110, 150}).move(Point{400, 400});
    PrintPlacement placement;
    int redraws = 0;
    const qm::PreviewPage page{Rect{0, 0, 500, 500}, 5000, 5000};
    qm::DragPictureOnPage(window, placement, Point{100, 100}, page, [&] { ++redraws; });
    EXPECT_EQ(placement.originX, 100);
    EXPECT_EQ(placement.originY, 500);
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(window.pending(), 1u) << "the move after the button went up belongs to no drag";

    // The right button ends it too.
    qm::test::ScriptedDragWindow right;
    right.rightDown(Point{0, 0}).move(Point{300, 300});
    PrintPlacement kept;
    qm::DragPictureOnPage(right, kept, Point{0, 0}, page, {});
    EXPECT_EQ(kept.originX, 0);
}

TEST(PrintPlacement, PrintUnitsAreTheSameLengthOnPaperAtEveryResolution)
{
    // An A4 page (8.27 inches wide) in the device pixels of each resolution
    // is the same page in print units; a unit is two pixels at 1200 and half
    // a pixel at 300.
    struct Case
    {
        int ppi;
        int pagePixels;
        double pixelsPerUnit;
    };
    const Case cases[] = {
        {600, 4960, 1.0}, {300, 2480, 0.5}, {1200, 9921, 2.0},
        {72, 595, 0.12},  {0, 4960, 1.0}, // a device that tells no resolution is taken at 600
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppi);
        EXPECT_NEAR(qm::printUnitsOfDevicePixels(c.pagePixels, c.ppi), 4960, 5);
        EXPECT_DOUBLE_EQ(qm::devicePixelsPerPrintUnit(c.ppi), c.pixelsPerUnit);
    }
    // Large pages at high resolutions stay exact.
    EXPECT_EQ(qm::printUnitsOfDevicePixels(2000000000, 1200), 1000000000);
}

TEST(PrintPlacement, PercentageHeldToTheSizeFieldsRange)
{
    EXPECT_EQ(qm::clampPrintPercentage(0.0f), qm::kMinPrintPercentage);
    EXPECT_EQ(qm::clampPrintPercentage(75.0f), 75.0f);
    EXPECT_EQ(qm::clampPrintPercentage(1e6f), qm::kMaxPrintPercentage);
}

} // namespace

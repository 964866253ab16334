/*
 * Checks the slider arithmetic as plain functions, with no window. A track comes from the control
 * and thumb widths, and pixels and values are converted both ways against it. The popup functions
 * are checked the same way, on positions 0 to 1000 and on where the popup is placed. Ranges and
 * tracks of zero or negative length must still give a defined answer.
 */
#include "ui/controls/slider_math.h"

#include <gtest/gtest.h>

TEST(SliderMath, IntegerValueAndThumbTable)
{
    // A 0..255 slider 140 pixels wide with a 12-pixel thumb: track 6..134.
    const qm::SliderTrack track = qm::SliderTrackFor(140, 12);
    ASSERT_EQ(track.start, 6);
    ASSERT_EQ(track.end, 134);
    struct Case
    {
        int x;
        int value;
    };
    // The span is 128 pixels for 255 steps and fractions are dropped: x = 70 gives 64 * 255 / 128
    // = 127.5, so 127.
    const Case fromThumb[] = {{6, 0}, {134, 255}, {70, 127}, {7, 1}, {8, 3}, {133, 253}};
    for (const Case& c : fromThumb)
        EXPECT_EQ(qm::SliderValueFromThumb(c.x, track, 0, 255), c.value) << c.x;
    // The way back drops fractions too, so a round trip can lose a pixel: 127 * 128 / 255 = 63.75
    // gives 6 + 63 = 69, not the 70 that produced 127.
    const Case toThumb[] = {{6, 0}, {134, 255}, {69, 127}, {6, 1}, {70, 128}};
    for (const Case& c : toThumb)
        EXPECT_EQ(qm::SliderThumbFromValue(c.value, track, 0, 255), c.x) << c.value;
    // Negative ranges truncate toward zero.
    EXPECT_EQ(qm::SliderValueFromThumb(7, track, -100, 100), -99);
}

TEST(SliderMath, FloatValueAndThumb)
{
    const qm::SliderTrackF track{6.0f, 106.0f};
    EXPECT_FLOAT_EQ(qm::SliderValueFromThumb(56.0f, track, 0.0f, 100.0f), 50.0f);
    // 25 is 125 of 200 steps above -100, so 62.5 of the track's 100 pixels, plus the start 6; the
    // float form keeps the half pixel.
    EXPECT_FLOAT_EQ(qm::SliderThumbFromValue(25.0f, track, -100.0f, 100.0f), 68.5f);
}

TEST(SliderMath, EmptyRangeAndEmptyTrackGiveTheMinimum)
{
    const qm::SliderTrack track{6, 134};
    for (int x : {-50, 6, 70, 134, 500})
        EXPECT_EQ(qm::SliderValueFromThumb(x, track, 5, 5), 5);
    EXPECT_EQ(qm::SliderThumbFromValue(5, track, 5, 5), 6);
    // A control no wider than its thumb.
    const qm::SliderTrack none = qm::SliderTrackFor(12, 12);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(qm::SliderValueFromThumb(40, none, 0, 255), 0);
    EXPECT_EQ(qm::ClampToTrack(40, none), none.start);
    // A control narrower than its thumb puts the track's end before its start; the results are
    // still the minimum and the start.
    const qm::SliderTrack reversed = qm::SliderTrackFor(8, 12);
    EXPECT_EQ(qm::SliderValueFromThumb(3, reversed, 10, 20), 10);
    EXPECT_EQ(qm::SliderThumbFromValue(15, reversed, 10, 20), reversed.start);
    const qm::SliderTrackF noneF{6.0f, 6.0f};
    EXPECT_EQ(qm::SliderValueFromThumb(9.0f, noneF, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(qm::SliderThumbFromValue(0.5f, noneF, 1.0f, 1.0f), 6.0f);
}

TEST(SliderMath, PopupPositionAndValue)
{
    EXPECT_EQ(qm::PopupSliderPosition(0.25, 0, 1), 250);
    EXPECT_EQ(qm::PopupSliderPosition(-1000, -1000, 1000), 0);
    EXPECT_EQ(qm::PopupSliderPosition(1000, -1000, 1000), 1000);
    EXPECT_EQ(qm::PopupSliderPosition(0.3333, 0, 1), 333);
    EXPECT_DOUBLE_EQ(qm::PopupSliderValue(500, -1000, 1000), 0);
    EXPECT_DOUBLE_EQ(qm::PopupSliderValue(1000, 0, 1), 1);
    // An empty range: every position is the minimum, the slider starts at 0.
    EXPECT_EQ(qm::PopupSliderPosition(5, 5, 5), 0);
    for (int p : {0, 1, 500, 1000})
        EXPECT_EQ(qm::PopupSliderValue(p, 5, 5), 5);
}

TEST(SliderMath, PopupPlacement)
{
    struct Case
    {
        int cursorX;
        double value;
        double minimum;
        double maximum;
        int width;
        int screenWidth;
        int left;
    };
    // The left edge is the cursor less the value's share of the width: 400 - 126 / 2 = 337 at the
    // middle. The screen limit gives 1280 - 126 = 1154.
    const Case cases[] = {
        {400, 0, 0, 100, 126, 1280, 400},                                  // the minimum lies under the cursor
        {400, 100, 0, 100, 126, 1280, 274},                                // the maximum too
        {400, 50, 0, 100, 126, 1280, 337},  {5, 0, 0, 100, 126, 1280, 10}, // not closer than 10 to the left edge
        {1250, 0, 0, 100, 126, 1280, 1154},                                // inside the screen width
        {400, 5, 5, 5, 126, 1280, 400},                                    // empty range: as the minimum
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::PopupSliderLeft(c.cursorX, c.value, c.minimum, c.maximum, c.width, c.screenWidth), c.left)
            << c.cursorX << " " << c.value;
    EXPECT_EQ(qm::PopupSliderTop(500, 18, 1024), 500);
    EXPECT_EQ(qm::PopupSliderTop(1000, 18, 1024), 976);
}

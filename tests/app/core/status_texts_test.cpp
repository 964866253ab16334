/*
 * Checks that a zoom factor is shown as a whole percentage inside the fixed "Canvas Zoom" text.
 */
#include "app/core/status_texts.h"

#include <gtest/gtest.h>

TEST(ZoomText, RoundsThePercentToTheNearestWholeNumber)
{
    struct Case
    {
        float zoom;
        const char* text;
    };
    // 0.0625 is 6.25 % and shows 6, 0.015 is 1.5 % and goes up to 2, and 0.004 falls to 0.
    const Case cases[] = {
        {1.0f, "Canvas Zoom ( 100% )"},  {0.25f, "Canvas Zoom ( 25% )"},     {0.333f, "Canvas Zoom ( 33% )"},
        {2.0f, "Canvas Zoom ( 200% )"},  {0.667f, "Canvas Zoom ( 67% )"},    {0.0833f, "Canvas Zoom ( 8% )"},
        {0.0625f, "Canvas Zoom ( 6% )"}, {0.015f, "Canvas Zoom ( 2% )"},     {0.01f, "Canvas Zoom ( 1% )"},
        {0.004f, "Canvas Zoom ( 0% )"},  {100.0f, "Canvas Zoom ( 10000% )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::FormatZoomText(c.zoom), c.text) << c.zoom;
}

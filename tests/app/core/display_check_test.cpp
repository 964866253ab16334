#include "app/core/display_check.h"

#include <gtest/gtest.h>

// The warning and the test agree on 1024 x 768 at true colour (depth 24 on
// X11); the program never changes the display and keeps the size it found.
TEST(DisplayCheck, WarnsBelowTheMinimumAndKeepsTheDisplaysSize)
{
    struct Case
    {
        qm::DisplayMode mode;
        bool warn;
    };
    const Case cases[] = {
        {{24, 1280, 1024}, false},
        {{32, 1920, 1080}, false},
        {{24, 1024, 768}, false},
        {{30, 3840, 2160}, false},
        {{16, 1280, 1024}, true},
        {{8, 1920, 1080}, true},
        {{24, 1023, 768}, true},
        {{24, 1024, 767}, true},
        {{24, 800, 600}, true},
        {{32, 800, 600}, true},
        {{24, 1024, 600}, true},
        // Sizes compare unsigned: an unknown size passes.
        {{24, -1, -1}, false},
    };
    for (const Case& c : cases) {
        const qm::DisplayCheck check = qm::CheckDisplayMode(c.mode);
        EXPECT_EQ(check.warn, c.warn) << c.mode.depth << " bits, " << c.mode.width << " x " << c.mode.height;
        EXPECT_EQ(check.screenWidth, c.mode.width);
        EXPECT_EQ(check.screenHeight, c.mode.height);
    }
}

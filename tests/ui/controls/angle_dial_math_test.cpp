#include "ui/controls/angle_dial_math.h"

#include <gtest/gtest.h>

TEST(AngleDialMath, AngleFromPoint)
{
    // A 21 x 21 dial: centre (10, 10).
    const qm::Rect dial{0, 0, 21, 21};
    struct Case
    {
        qm::Point p;
        double degrees;
    };
    const Case cases[] = {
        {{20, 10}, 0.0},  {{10, 0}, 90.0},   {{0, 10}, 180.0}, {{10, 20}, 270.0}, {{20, 0}, 45.0},      {{0, 0}, 135.0},
        {{0, 20}, 225.0}, {{20, 20}, 315.0}, {{11, 10}, 0.0},  {{10, 9}, 90.0},   {{15, 10 - 5}, 45.0},
    };
    for (const Case& c : cases) {
        auto a = qm::DialAngleFromPoint(dial, c.p);
        ASSERT_TRUE(a.has_value()) << c.p.x << "," << c.p.y;
        // Radians become degrees through the program's factor 57.29578226691561
        // (a float's 180 / pi): 90 comes out as 90.0000043.
        EXPECT_NEAR(*a, c.degrees, 1e-4) << c.p.x << "," << c.p.y;
    }
    // Just below the right-hand horizontal: just under 360.
    auto below = qm::DialAngleFromPoint(dial, qm::Point{200, 11});
    ASSERT_TRUE(below.has_value());
    EXPECT_LT(*below, 360.0);
    EXPECT_GT(*below, 359.0);
    // The centre leaves the angle as it was.
    EXPECT_FALSE(qm::DialAngleFromPoint(dial, qm::Point{10, 10}).has_value());
}

TEST(AngleDialMath, WedgeEndAndTheThinWedgeOfSmallAngles)
{
    const qm::Point c{10, 10};
    EXPECT_EQ(qm::DialWedgeEnd(c, 5, 90), (qm::Point{10, 5}));
    EXPECT_EQ(qm::DialWedgeEnd(c, 5, 180), (qm::Point{5, 10}));
    EXPECT_EQ(qm::DialWedgeEnd(c, 5, 45), (qm::Point{14, 6}));
    // 0 and tiny angles land on the start radial's column: one pixel up.
    EXPECT_EQ(qm::DialWedgeEnd(c, 5, 0), (qm::Point{15, 9}));
    EXPECT_EQ(qm::DialWedgeEnd(c, 5, 3), (qm::Point{15, 9}));
    // Near 360 the end stays on the start: a full disc.
    EXPECT_EQ(qm::DialWedgeEnd(c, 5, 359.9), (qm::Point{15, 10}));
}

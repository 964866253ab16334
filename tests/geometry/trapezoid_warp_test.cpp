/*
 * Checks CTrapezoidWarp: Init takes the two amounts and a reference rectangle, then Map moves
 * single points. Cases compare against worked results, and a flat or missing reference must leave
 * points unchanged.
 */
#include "geometry/trapezoid_warp.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TrapezoidWarp, TapersAroundTheCentreLines)
{
    struct Case
    {
        const char* name;
        float ax, ay;
        qm::Rect rect;
        CPointF in;
        CPointF out;
    };
    // The x shift is amount x times the width, scaled by the point's distance from both centre
    // lines. In the case using the new x, -10 is 60 from the centre instead of 50, so the y shift
    // of 20 grows to 20 * 60 / 50 = 24.
    const Case cases[] = {
        // With amount x alone, the top edge widens and the bottom edge narrows.
        {"top left pulled out", 0.1f, 0.0f, {0, 0, 100, 100}, {0, 0}, {-10, 0}},
        {"top right pulled out", 0.1f, 0.0f, {0, 0, 100, 100}, {100, 0}, {110, 0}},
        {"bottom left pulled in", 0.1f, 0.0f, {0, 0, 100, 100}, {0, 100}, {10, 100}},
        {"middle row unchanged", 0.1f, 0.0f, {0, 0, 100, 100}, {0, 50}, {0, 50}},
        {"amount y alone", 0.0f, 0.2f, {0, 0, 100, 100}, {0, 0}, {0, -20}},
        // y is computed from the new x (-10), not the old one (which gives -20).
        {"y uses the new x", 0.1f, 0.2f, {0, 0, 100, 100}, {0, 0}, {-10, -24}},
        {"centre is fixed", 0.3f, -0.4f, {0, 0, 100, 100}, {50, 50}, {50, 50}},
        {"offset rectangle", 0.5f, 0.0f, {10, 20, 110, 220}, {10, 20}, {-40, 20}},
    };
    for (const auto& c : cases) {
        CTrapezoidWarp warp;
        warp.Init(c.ax, c.ay, c.rect);
        const CPointF p = warp.Map(c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-4f) << c.name;
        EXPECT_NEAR(p.y, c.out.y, 1e-4f) << c.name;
    }
}

TEST(TrapezoidWarp, FlatReferenceLeavesPointsAlone)
{
    // No width, no height, and neither: one flat side is enough to switch off both axes.
    const qm::Rect flats[] = {{5, 5, 5, 50}, {5, 5, 50, 5}, {0, 0, 0, 0}};
    for (const auto& r : flats) {
        CTrapezoidWarp warp;
        warp.Init(0.25f, 0.5f, r);
        const CPointF p = warp.Map(CPointF(17.5f, -3.0f));
        EXPECT_EQ(p, CPointF(17.5f, -3.0f)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // Never initialised: no amounts, no reference.
    const CTrapezoidWarp fresh;
    EXPECT_EQ(fresh.Map(CPointF(1.0f, 2.0f)), CPointF(1.0f, 2.0f));
}

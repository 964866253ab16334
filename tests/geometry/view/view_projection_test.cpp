/*
 * Checks that freeing the shared view projection makes the next GetViewProjection return one with
 * default values.
 */
#include "geometry/view/view_projection.h"

#include <gtest/gtest.h>

TEST(ViewProjection, FreeThenGetStartsAfresh)
{
    CViewProjection* vp = GetViewProjection();
    // None of these values equals a default checked below, so a leftover would show.
    vp->SetProjection(10.0f, 2.0f, 3.0f, 4.0f);
    vp->SetCanvasSize(5.0f, 6.0f);
    FreeViewProjection();
    FreeViewProjection(); // a second free is harmless

    vp = GetViewProjection();
    EXPECT_EQ(vp->GetFieldOfView(), 45.0f);
    EXPECT_EQ(vp->GetNear(), 1.0f);
    EXPECT_EQ(vp->GetFar(), 10000.0f);
    EXPECT_EQ(vp->GetAspect(), 1.0f);
    EXPECT_EQ(vp->GetCanvasSize()[0], 0.0f);
    EXPECT_EQ(vp->GetCanvasSize()[1], 0.0f);
    FreeViewProjection();
}

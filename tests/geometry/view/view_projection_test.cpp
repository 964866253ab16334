#include "geometry/view/view_projection.h"

#include <gtest/gtest.h>

TEST(ViewProjection, SettersAreReadBack)
{
    CViewProjection* vp = GetViewProjection();
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(GetViewProjection(), vp);

    vp->SetCanvasSize(800.0f, 600.5f);
    vp->SetProjection(60.0f, 0.5f, 500.0f, 4.0f / 3.0f);
    vp->SetTarget(qm::Rect{0, 0, 1024, 768}, 768);

    // Readers take the canvas size by address: width then height.
    const float* size = GetViewProjection()->GetCanvasSize();
    EXPECT_EQ(size[0], 800.0f);
    EXPECT_EQ(size[1], 600.5f);
    EXPECT_EQ(vp->GetFieldOfView(), 60.0f);
    EXPECT_EQ(vp->GetNear(), 0.5f);
    EXPECT_EQ(vp->GetFar(), 500.0f);
    EXPECT_EQ(vp->GetAspect(), 4.0f / 3.0f);
    EXPECT_EQ(vp->GetTargetRect(), (qm::Rect{0, 0, 1024, 768}));
    EXPECT_EQ(vp->GetTargetHeight(), 768);
    FreeViewProjection();
}

TEST(ViewProjection, FreeThenGetStartsAfresh)
{
    CViewProjection* vp = GetViewProjection();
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

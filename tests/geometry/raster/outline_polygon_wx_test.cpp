#include "geometry/raster/outline_polygon.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

bool lit(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) > 128;
}

} // namespace

TEST(OutlinePolygonDraw, ContoursScaleAndMoveWithTheOrigin)
{
    // A square of 160 x 160 units and a quadratic bulge, drawn at scale 2 with
    // origin (5, 7): one unit is 1/8 pixel.
    COutlinePolygon poly;
    poly.AddContour(
        qm::ContourBuilder(CPointF(0, 0)).lineTo({160, 0}).lineTo({160, 160}).lineTo({0, 160}).close().build());
    const CPointF bulge[] = {{400, 80}, {320, 160}};
    poly.AddContour(qm::ContourBuilder(CPointF(320, 0)).quadRun(bulge, 2).close().build());

    wxBitmap bmp(80, 40, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetPen(*wxWHITE_PEN);
        poly.DrawContours(&dc, qm::Point{5, 7}, 2.0f);
    }
    const wxImage img = bmp.ConvertToImage();
    // Square from (5, 7) to (25, 27).
    EXPECT_TRUE(lit(img, 15, 7));
    EXPECT_TRUE(lit(img, 5, 17));
    EXPECT_TRUE(lit(img, 25, 17));
    EXPECT_TRUE(lit(img, 15, 27));
    EXPECT_FALSE(lit(img, 15, 17));
    EXPECT_FALSE(lit(img, 3, 17));
    // The curve's apex lies at x = 45 + 5 = 50 halfway down (control at 55).
    EXPECT_TRUE(lit(img, 50, 17) || lit(img, 49, 17));
    EXPECT_FALSE(lit(img, 54, 17));
    EXPECT_FALSE(lit(img, 47, 17));
}

/*
 * Draws the curve edit model into an off-screen bitmap and checks single pixels of the result. The
 * curve has to come out red, an unselected point as a hollow blue square and the selected one as a
 * filled square.
 */
#include "geometry/interaction/curve_edit_model.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

wxImage render(const CCurveEditModel& model)
{
    wxBitmap bitmap(100, 100, 24);
    {
        // The inner block ends the DC's life, which releases the bitmap before it is converted to
        // an image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        model.Draw(dc);
    }
    return bitmap.ConvertToImage();
}

struct Rgb
{
    int r, g, b;
};

Rgb at(const wxImage& img, int x, int y)
{
    return Rgb{img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
}

} // namespace

TEST(CurveEditModelDraw, RedCurveAndBlueSquares)
{
    CCurveEditModel model;
    const CPointF pts[] = {{10, 70}, {50, 70}, {90, 20}};
    model.SetPoints(pts, 3);
    model.SetLinear(1);
    model.m_selected = 1;
    const wxImage img = render(model);

    // Midway between the first two points, both at y = 70, so the straight line must pass here,
    // clear of the squares.
    const Rgb line = at(img, 30, 70);
    EXPECT_GT(line.r, 200);
    EXPECT_LT(line.b, 60);

    // Unselected: the frame of (x - 2, y - 2, x + 2, y + 2), right and bottom exclusive.
    for (auto [x, y] : {std::pair{8, 68}, std::pair{11, 68}, std::pair{8, 71}, std::pair{11, 71}, std::pair{9, 68}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const Rgb p = at(img, x, y);
        EXPECT_EQ(p.b, 255);
        EXPECT_EQ(p.r, 0);
    }
    EXPECT_EQ(at(img, 9, 69).b, 0);  // hollow inside
    EXPECT_EQ(at(img, 12, 66).b, 0); // nothing past the square
    // Selected: filled.
    EXPECT_EQ(at(img, 49, 69).b, 255);
    EXPECT_EQ(at(img, 49, 69).r, 0);
    EXPECT_EQ(at(img, 52, 66).b, 0);
}

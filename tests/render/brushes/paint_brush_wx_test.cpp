#include "geometry/raster/pixel_buffer.h"
#include "render/brushes/paint_brush.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <string>

namespace {

struct Counts
{
    int dark = 0;
    int red = 0;
};

// Dark and red pixels inside [x0, x1) x [y0, y1) of the image.
Counts countIn(const wxImage& image, int x0, int y0, int x1, int y1)
{
    Counts c;
    for (int y = y0; y < y1 && y < image.GetHeight(); ++y)
        for (int x = x0; x < x1 && x < image.GetWidth(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            c.dark += r < 90 && g < 90 && b < 90;
            c.red += r > 150 && g < 90 && b < 90;
        }
    return c;
}

CPaintBrush namedBrush(float width, const std::string& name)
{
    CPaintBrush b;
    b.m_size = width;
    b.m_name = name;
    b.m_material.m_color = 0xff00ff00;
    return b;
}

} // namespace

TEST(BrushPreview, ThumbnailShowsStrokeReductionAndName)
{
    // A 40-pixel-high thumbnail: stroke square (2, 2)-(36, 36), name from 76.
    struct Case
    {
        float width;
        const char* name;
        const char* label;
    };
    for (const Case& c : {Case{16.0f, "Soft Round", "X1"}, Case{60.0f, "Big", "X2"}, Case{120.0f, "", "X4"}}) {
        CPaintBrush brush = namedBrush(c.width, c.name);
        const float spacing = brush.m_spacing;
        wxBitmap screen(8, 8, 24);
        wxMemoryDC dc(screen);
        wxBitmap bitmap;
        brush.DrawThumbnail(dc, bitmap, wxSize(200, 40), 40);
        ASSERT_TRUE(bitmap.IsOk()) << c.name;
        EXPECT_EQ(bitmap.GetWidth(), 200);
        EXPECT_EQ(bitmap.GetHeight(), 40);
        const wxImage image = bitmap.ConvertToImage();

        // The reduction label in red at the square's top-left.
        EXPECT_GT(countIn(image, 2, 2, 30, 22).red, 5) << c.label;
        // The name in black right of the sample stroke, nothing there without one.
        const Counts name = countIn(image, 76, 2, 200, 38);
        if (*c.name)
            EXPECT_GT(name.dark, 10) << c.name;
        else
            EXPECT_EQ(name.dark, 0);
        // The stroke is drawn in black whatever the brush's own paint, and
        // runs along the middle of the square.
        EXPECT_GT(countIn(image, 10, 17, 60, 22).dark, 20) << c.name;
        EXPECT_EQ(countIn(image, 0, 0, 200, 40).red, countIn(image, 0, 0, 40, 40).red);
        // Width and spacing come back; the paint stays black.
        EXPECT_FLOAT_EQ(brush.m_size, c.width);
        EXPECT_FLOAT_EQ(brush.m_spacing, spacing);
        EXPECT_EQ(brush.m_material.m_color, 0xff000000u);
        dc.SelectObject(wxNullBitmap);
    }
}

TEST(BrushPreview, ThumbnailLabelsDiffer)
{
    // "X1" and "X2" are told apart by their red pixels.
    wxBitmap screen(8, 8, 24);
    wxMemoryDC dc(screen);
    wxBitmap one, two;
    CPaintBrush a = namedBrush(16.0f, "");
    CPaintBrush b = namedBrush(60.0f, "");
    a.DrawThumbnail(dc, one, wxSize(120, 40), 40);
    b.DrawThumbnail(dc, two, wxSize(120, 40), 40);
    const wxImage ia = one.ConvertToImage();
    const wxImage ib = two.ConvertToImage();
    int differing = 0;
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 30; ++x) {
            const bool ra = ia.GetRed(x, y) > 150 && ia.GetGreen(x, y) < 90;
            const bool rb = ib.GetRed(x, y) > 150 && ib.GetGreen(x, y) < 90;
            differing += ra != rb;
        }
    EXPECT_GT(differing, 3);
    dc.SelectObject(wxNullBitmap);
}

TEST(BrushPreview, PreviewDrawsOneDabCentredWithItsLabel)
{
    wxBitmap bitmap(100, 60, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLUE_BRUSH);
    dc.Clear();
    CPaintBrush brush = namedBrush(20.0f, "Dab");
    brush.m_transparencyPoints[1].y = 255.0f; // solid to the rim
    const qm::Rect rect{10, 5, 90, 55};
    brush.DrawPreview(dc, rect);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();

    // White paper over the rectangle only; the dab dark in its middle.
    EXPECT_EQ(image.GetBlue(5, 30), 255);
    EXPECT_EQ(image.GetRed(5, 30), 0);
    EXPECT_EQ(image.GetRed(85, 50), 255);
    EXPECT_GT(countIn(image, 45, 25, 55, 35).dark, 90);
    EXPECT_EQ(countIn(image, 65, 25, 85, 35).dark, 0);
    EXPECT_GT(countIn(image, 10, 5, 35, 25).red, 5);
    EXPECT_FLOAT_EQ(brush.m_size, 20.0f);

    // A rectangle narrower than the brush reduces it: 20 / 8 + 1 = 3.
    wxBitmap small(8, 8, 24);
    wxMemoryDC sdc(small);
    brush.DrawPreview(sdc, qm::Rect{0, 0, 8, 8});
    sdc.SelectObject(wxNullBitmap);
    EXPECT_FLOAT_EQ(brush.m_size, 20.0f);
    EXPECT_EQ(brush.GetStampImage()->Width(), 8); // trunc(20 / 3) + 2
}

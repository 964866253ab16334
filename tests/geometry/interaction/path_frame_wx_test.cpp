/*
 * Draws paths and ellipse outlines through wxWidgets into a small black bitmap and checks
 * individual pixels. Each test passes its drawing as a callback to one helper and reads the
 * returned image, so no window is needed. Where dots or rounding make exact pixels uncertain, the
 * tests count lit pixels or accept neighbouring rows.
 */
#include "geometry/interaction/ellipse_arc_approx.h"
#include "geometry/interaction/path_frame.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>

namespace {

wxImage render(const std::function<void(wxDC&)>& draw)
{
    wxBitmap bitmap(100, 100, 24);
    {
        // The memory DC must be destroyed before the conversion, since a bitmap should not be read
        // while still selected into a DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

bool white(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) > 200 && img.GetGreen(x, y) > 200 && img.GetBlue(x, y) > 200;
}

bool black(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) == 0 && img.GetGreen(x, y) == 0 && img.GetBlue(x, y) == 0;
}

void buildRectangle(CPathFrame& f)
{
    const qm::Rect r{10, 10, 60, 40};
    f.BuildShape(qm::kShapeRectangle, &r, 0.0f);
    f.SetClosed(1);
    f.SetEditMode(qm::kEditSelectNodes);
    f.SetCurrentNode(0);
}

} // namespace

TEST(PathFrameGdi, DrawsSegmentsAnchorsAndTheCurrentNode)
{
    CPathFrame f;
    buildRectangle(f);
    const wxImage img = render([&f](wxDC& dc) { f.DrawGdi(&dc, nullptr, 0); });
    EXPECT_TRUE(white(img, 35, 10)); // top edge
    EXPECT_TRUE(white(img, 10, 25)); // closing edge
    EXPECT_TRUE(white(img, 7, 7));   // current anchor filled
    // Anchor squares start 4 units up and left of the anchor, so the node at (60, 40) has its
    // frame corner at (56, 36) and stays black inside at (58, 38).
    EXPECT_TRUE(white(img, 56, 36)); // other anchors framed
    EXPECT_TRUE(black(img, 58, 38));
    EXPECT_TRUE(black(img, 35, 25));

    // With the offset the path moves by minus the rectangle's top-left.
    const qm::Rect at{5, 5, 100, 100};
    const wxImage moved = render([&f, &at](wxDC& dc) { f.DrawGdi(&dc, &at, 1); });
    // The offset is (-5, -5), which takes the top edge from y = 10 to y = 5.
    EXPECT_TRUE(white(moved, 35, 5));
    EXPECT_TRUE(black(moved, 35, 10));
    // The path itself is where it was.
    EXPECT_EQ(f.Nodes()[0].m_anchor, CPointF(10, 10));
}

TEST(PathFrameGdi, LiveDrawingStaysInsideItsRectangle)
{
    CPathFrame f;
    buildRectangle(f);
    const qm::Rect clip{20, 0, 100, 100};
    const wxImage img = render([&f, &clip](wxDC& dc) { f.DrawXor(&dc, &clip, nullptr); });
    // The top edge starts at x = 10, but the clip starts at 20, so x = 15 stays black.
    EXPECT_TRUE(black(img, 15, 10));
    EXPECT_TRUE(white(img, 35, 10));
}

TEST(PathFrameGdi, CollinearArcDrawsNoArc)
{
    CPathFrame f;
    const qm::Rect r{10, 10, 90, 50};
    f.BuildShape(qm::kShapeArc, &r, 0.0f);
    f.SetHandleMode(qm::kHandleModeNodes);
    const wxImage arc = render([&f](wxDC& dc) { f.DrawGdi(&dc, nullptr, 0); });
    EXPECT_TRUE(white(arc, 50, 10) || white(arc, 50, 11)); // top of the arc through (50, 10)
    // The arc is an outline, so the area below its top is not filled.
    EXPECT_FALSE(white(arc, 50, 30));

    CPathNodeArray nodes;
    f.GetNodes(nodes);
    // All three anchors now share y = 50, which leaves no circle.
    nodes[0].m_anchor = CPointF(50, 50);
    f.SetNodes(nodes);
    const wxImage none = render([&f](wxDC& dc) { f.DrawGdi(&dc, nullptr, 0); });
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            lit += white(none, x, y) ? 1 : 0;
    // Only the three anchor squares: 8 x 8 frames of 28 pixels each.
    EXPECT_EQ(lit, 3 * 28);
}

TEST(EllipseRubberBand, DottedOutlineAndPieLines)
{
    const qm::Rect r{10, 10, 90, 50};
    auto yellow = [](const wxImage& img, int x, int y) {
        // The colour value keeps red in its lowest byte, so 0x0000FFFF is full red and green
        // without blue.
        return img.GetRed(x, y) > 128 && img.GetGreen(x, y) > 128 && img.GetBlue(x, y) < 64;
    };
    const wxImage full = render([&r](wxDC& dc) { DrawEllipseRubberBand(0, 1, 360, dc, r, 0x0000FFFFu); });
    int lit = 0;
    int outside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (!yellow(full, x, y))
                continue;
            ++lit;
            // Allows one pixel of rounding around the rectangle.
            if (x < 9 || x > 91 || y < 9 || y > 51)
                ++outside;
        }
    }
    EXPECT_GT(lit, 60);
    EXPECT_LT(lit, 230); // dotted: well under the full circumference of about 190 pixels plus gaps
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(yellow(full, 50, 30) || yellow(full, 50, 31), false); // no pie lines on a full ellipse

    const wxImage pie = render([&r](wxDC& dc) { DrawEllipseRubberBand(0, 1, 90, dc, r, 0x0000FFFFu); });
    int spoke = 0;
    // The 90 degree end of the pie lies straight below the centre (50, 30), so its line runs down
    // x = 50. The range skips the centre and the outline, and a few hits suffice because the line
    // is dotted.
    for (int y = 32; y < 49; ++y)
        spoke += yellow(pie, 50, y) ? 1 : 0;
    EXPECT_GT(spoke, 3);

    const wxImage thin = render([](wxDC& dc) {
        DrawEllipseRubberBand(0, 1, 90, dc, qm::Rect{10, 10, 11, 50}, 0x0000FFFFu);
    });
    // A rectangle one pixel wide draws nothing, just as it builds no path.
    EXPECT_FALSE(yellow(thin, 10, 30));
}

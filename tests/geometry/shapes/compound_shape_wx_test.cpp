/*
 * Draws a closed and an open sub-path into a small black bitmap and samples single pixels to see
 * which segments appeared.
 */
#include "geometry/shapes/compound_shape.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

TEST(CompoundShapeDraw, OutlinesIncludeTheClosingSegmentOfClosedSubPaths)
{
    CCompoundShape shape;
    auto add = [&](std::initializer_list<CPointF> pts, int closed) {
        auto sp = std::make_unique<CSubPath>();
        sp->m_closed = closed;
        for (const CPointF& p : pts) {
            CPathNode n{};
            n.m_anchor = n.m_inControl = n.m_outControl = p;
            sp->EnsureNodes().Add(n);
        }
        shape.GetSubPaths().Add(std::move(sp));
    };
    add({{5, 5}, {25, 5}, {25, 25}, {5, 25}}, 1);
    add({{40, 5}, {60, 5}, {60, 25}}, 0);
    wxBitmap bmp(70, 32, 24);
    {
        // The inner scope destroys the device context, which releases the bitmap before it is
        // converted to an image.
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        shape.DrawOutlines(&dc);
    }
    const wxImage img = bmp.ConvertToImage();
    auto lit = [&](int x, int y) { return img.GetRed(x, y) > 128; };
    EXPECT_TRUE(lit(15, 5));
    EXPECT_TRUE(lit(5, 15)); // the closing segment
    EXPECT_FALSE(lit(15, 15));
    EXPECT_TRUE(lit(50, 5));
    EXPECT_TRUE(lit(60, 15));
    // (50, 15) is the midpoint of the line from (60, 25) back to (40, 5), where a closing segment
    // would run.
    EXPECT_FALSE(lit(50, 15)); // an open sub-path is not closed
    EXPECT_FALSE(lit(40, 15));
}

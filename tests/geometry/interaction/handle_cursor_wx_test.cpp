/*
 * Checks how cursor ids become wxWidgets cursors: sizing ids map to stock cursors, while rotation
 * uses an image built by the program. The last test covers the transform frame's choice to set a
 * cursor or leave it to the caller.
 */
#include "geometry/interaction/handle_cursor_wx.h"

#include "geometry/interaction/transform_frame.h"

#include <gtest/gtest.h>

TEST(HandleCursorWx, SizingIdsMapToStockCursors)
{
    struct Case
    {
        qm::CursorId id;
        wxStockCursor stock;
    };
    const Case cases[] = {
        {qm::CursorId::SizeWE, wxCURSOR_SIZEWE},  {qm::CursorId::SizeNESW, wxCURSOR_SIZENESW},
        {qm::CursorId::SizeNS, wxCURSOR_SIZENS},  {qm::CursorId::SizeNWSE, wxCURSOR_SIZENWSE},
        {qm::CursorId::SizeAll, wxCURSOR_SIZING}, {qm::CursorId::None, wxCURSOR_NONE},
        {qm::CursorId::Rotate, wxCURSOR_NONE},
    };
    // Rotate maps to wxCURSOR_NONE because no stock cursor serves it; MakeCursor has to take the
    // image path for that id.
    for (const Case& c : cases)
        EXPECT_EQ(qm::StockCursorFor(c.id), c.stock) << static_cast<int>(c.id);
}

TEST(HandleCursorWx, RotationCursorComesFromOurImage)
{
    const wxImage image = qm::RotateCursorImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(32, 32));
    EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 15);
    EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 15);
    // Transparent round the arrow, black at the hot spot's cross.
    ASSERT_TRUE(image.HasMask() || image.HasAlpha());
    EXPECT_TRUE(image.IsTransparent(0, 0));
    EXPECT_FALSE(image.IsTransparent(15, 15));
    EXPECT_EQ(image.GetRed(15, 15), 0);
    EXPECT_TRUE(qm::MakeCursor(qm::CursorId::Rotate).IsOk());
    EXPECT_TRUE(qm::MakeCursor(qm::CursorId::SizeNS).IsOk());
    // None gives an invalid cursor, so callers must check IsOk before using the result.
    EXPECT_FALSE(qm::MakeCursor(qm::CursorId::None).IsOk());
}

TEST(HandleCursorWx, FrameSetsCursorOnlyForHandlesOrInside)
{
    CTransformFrame f;
    EXPECT_EQ(f.SetCursor(1, 0), 1);
    EXPECT_EQ(f.SetCursor(1, 4), 1);
    // Without a handle (-1) the first argument decides: 1 still sets a cursor, 0 reports that
    // nothing was set.
    EXPECT_EQ(f.SetCursor(1, -1), 1);
    EXPECT_EQ(f.SetCursor(0, -1), 0);
    // The calls above changed the application-wide cursor, so put the default back for later
    // tests.
    wxSetCursor(wxNullCursor);
}

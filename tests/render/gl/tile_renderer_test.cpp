// The tile grid and per-tile projection (no context needed).
#include "geometry/raster/pixel_tiling.h"
#include "render/gl/tile_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sets the inputs alone: beginTiling() has to run next to derive the inner size and the grid, then
// layoutCurrentTile() for the chosen tile. Right and bottom equal the image size, so one
// projection unit is one image pixel.
qm::TileContext contextFor(int width, int height)
{
    qm::TileContext ctx;
    ctx.imageWidth = width;
    ctx.imageHeight = height;
    ctx.tileWidth = 1024;
    ctx.tileHeight = 768;
    ctx.border = qm::kTileBorder;
    ctx.right = width;
    ctx.bottom = height;
    return ctx;
}

TEST(TileRenderer, GridHasOverlappingTilesOfTheHiddenSurface)
{
    struct Case
    {
        int w, h, columns, rows, lastWidth, lastHeight;
    };
    // The border takes 10 pixels from each side, so a 1024 x 768 tile advances by 1004 x 748. A
    // width of 1005 leaves one pixel for a second column, whose tile is 1 + 20 = 21 wide.
    const Case cases[] = {
        {1004, 748, 1, 1, 1024, 768},
        {1005, 748, 2, 1, 1 + 20, 768},
        {3000, 2000, 3, 3, 3000 - 2 * 1004 + 20, 2000 - 2 * 748 + 20},
        {1, 1, 1, 1, 21, 21},
    };
    for (const Case& c : cases) {
        qm::TileContext ctx = contextFor(c.w, c.h);
        qm::beginTiling(ctx);
        EXPECT_EQ(ctx.innerWidth, 1004);
        EXPECT_EQ(ctx.innerHeight, 748);
        EXPECT_EQ(ctx.columns, c.columns) << c.w;
        EXPECT_EQ(ctx.rows, c.rows) << c.h;
        ctx.currentTile = c.columns * c.rows - 1;
        qm::layoutCurrentTile(ctx);
        EXPECT_EQ(ctx.currentTileWidth, c.lastWidth) << c.w;
        EXPECT_EQ(ctx.currentTileHeight, c.lastHeight) << c.h;
    }
}

TEST(TileRenderer, BottomRowRendersFirstWithABorderedProjection)
{
    qm::TileContext ctx = contextFor(3000, 2000);
    qm::beginTiling(ctx);
    // Tile 0: the bottom-left tile; y runs downward (bottom = height).
    qm::TileProjection p = qm::layoutCurrentTile(ctx);
    EXPECT_EQ(ctx.currentRow, 0);
    EXPECT_EQ(ctx.currentColumn, 0);
    EXPECT_DOUBLE_EQ(p.left, -10.0);
    EXPECT_DOUBLE_EQ(p.right, 1014.0);
    EXPECT_DOUBLE_EQ(p.bottom, 2010.0);
    EXPECT_DOUBLE_EQ(p.top, 2010.0 - 768.0);
    EXPECT_EQ(qm::currentTileImageRect(ctx), (qm::Rect{-10, 2010 - 768, 1014, 2010}));
    // Tile 4: second row, second column.
    ctx.currentTile = 4;
    // With three columns, 4 = 1 * 3 + 1. Left is 1004 - 10 = 994; bottom is 1262, and 1262 - 768 =
    // 494 gives the top.
    p = qm::layoutCurrentTile(ctx);
    EXPECT_EQ(ctx.currentRow, 1);
    EXPECT_EQ(ctx.currentColumn, 1);
    EXPECT_DOUBLE_EQ(p.left, 994.0);
    EXPECT_DOUBLE_EQ(p.bottom, 2000.0 - 748.0 + 10.0);
    // The image part the tile shows, border included (rows top-down).
    EXPECT_EQ(qm::currentTileImageRect(ctx), (qm::Rect{994, 494, 2018, 1262}));
    // Top-to-bottom order puts tile 0 in the last row.
    ctx.rowOrder = qm::kTileRowsTopToBottom;
    ctx.currentTile = 0;
    qm::layoutCurrentTile(ctx);
    // The row index is mirrored within three rows: 3 - 1 - 0 = 2.
    EXPECT_EQ(ctx.currentRow, 2);
}

TEST(TileRenderer, FlipSwapsRowsTopForBottom)
{
    std::vector<uint32_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Works in place; with an odd row count the middle row stays, and the order within a row is
    // kept.
    qm::flipRows(pixels.data(), 3, 3);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

} // namespace

// The tile grid and per-tile projection; no GL here.
#include "render/gl/tile_renderer.h"

#include <algorithm>
#include <cstddef>

namespace qm {

void beginTiling(TileContext& ctx)
{
    ctx.innerWidth = ctx.tileWidth - 2 * ctx.border;
    ctx.innerHeight = ctx.tileHeight - 2 * ctx.border;
    // Rounds up so that a partial tile still gets a column: 1000 pixels with an inner width of 236
    // give 1235 / 236 = 5. An inner size of zero or less gives no tiles instead of a bad division.
    ctx.columns = ctx.innerWidth > 0 ? (ctx.imageWidth + ctx.innerWidth - 1) / ctx.innerWidth : 0;
    ctx.rows = ctx.innerHeight > 0 ? (ctx.imageHeight + ctx.innerHeight - 1) / ctx.innerHeight : 0;
    ctx.currentTile = 0;
}

TileProjection layoutCurrentTile(TileContext& ctx)
{
    // beginTiling can leave columns at 0, which must not reach the division and remainder below.
    const int columns = std::max(ctx.columns, 1);
    if (ctx.rowOrder == kTileRowsBottomToTop)
        ctx.currentRow = ctx.currentTile / columns;
    else
        ctx.currentRow = ctx.rows - ctx.currentTile / columns - 1;
    ctx.currentColumn = ctx.currentTile % columns;

    ctx.currentTileHeight = ctx.currentRow < ctx.rows - 1
                                ? ctx.tileHeight
                                : ctx.imageHeight - (ctx.rows - 1) * ctx.innerHeight + 2 * ctx.border;
    // The last column takes what is left: a 1000 pixel image in 5 columns of 236 with a border of
    // 10 ends in a tile of 1000 - 944 + 20 = 76 pixels.
    ctx.currentTileWidth = ctx.currentColumn < ctx.columns - 1
                               ? ctx.tileWidth
                               : ctx.imageWidth - (ctx.columns - 1) * ctx.innerWidth + 2 * ctx.border;

    const double w = ctx.imageWidth;
    const double h = ctx.imageHeight;
    TileProjection p;
    p.left = ctx.left + (ctx.right - ctx.left) * (ctx.currentColumn * ctx.innerWidth - ctx.border) / w;
    p.right = p.left + (ctx.right - ctx.left) * ctx.currentTileWidth / w;
    p.bottom = ctx.bottom + (ctx.top - ctx.bottom) * (ctx.currentRow * ctx.innerHeight - ctx.border) / h;
    p.top = p.bottom + (ctx.top - ctx.bottom) * ctx.currentTileHeight / h;
    return p;
}

Rect currentTileImageRect(const TileContext& ctx)
{
    // Uses the row, column and size stored by layoutCurrentTile, so that must run first. Tiles at
    // the image's edge reach outside it by the border, so left can be negative.
    const int left = ctx.currentColumn * ctx.innerWidth - ctx.border;
    const int bottom = ctx.imageHeight - ctx.currentRow * ctx.innerHeight + ctx.border;
    return Rect{left, bottom - ctx.currentTileHeight, left + ctx.currentTileWidth, bottom};
}

} // namespace qm

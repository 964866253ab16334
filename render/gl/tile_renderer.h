#pragma once
// Off-screen rendering of an image of any size through the hidden surface:
// the image is split into overlapping tiles, the caller draws the whole scene
// in image coordinates once per tile with a projection that shows only that
// tile, and every tile's inner part is read back into one pixel buffer.
//
//   CTileRenderer tiles(&buffer, clearArgb, 1);
//   do {
//       tiles.BeginTile();
//       ... draw ...
//   } while (tiles.EndTile());
//
// The hidden context must be current (CGLRenderer::MakeCurrent(1)). The
// clear colour and flip flag are process-wide: never interleave two.

#include "platform/int_geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CPixelBuffer;

namespace qm {

constexpr int kTileBorder = 10;
constexpr int kTileRowsBottomToTop = 113;
constexpr int kTileRowsTopToBottom = 112;

// The tiling of one pass; the GL calls live with CTileRenderer.
struct TileContext
{
    int imageWidth = 0;
    int imageHeight = 0;
    uint32_t* imageBuffer = nullptr;
    int tileWidth = 256;
    int tileHeight = 256;
    int innerWidth = 256;
    int innerHeight = 256;
    int border = 0;
    int perspective = 0;
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    double nearDist = 0.0;
    double farDist = 0.0;
    int rowOrder = kTileRowsBottomToTop;
    int rows = 0;
    int columns = 0;
    int currentTile = -1;
    int currentTileWidth = 0;
    int currentTileHeight = 0;
    int currentRow = 0;
    int currentColumn = 0;
    int savedViewport[4] = {0, 0, 0, 0};
};

struct TileProjection
{
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
};

// Grid set-up of the first tile: inner sizes, rows and columns, current tile 0.
void beginTiling(TileContext& ctx);
// Row, column and size of the current tile, and the projection showing it.
TileProjection layoutCurrentTile(TileContext& ctx);
// The part of the image (image pixels, rows top-down) that the current tile
// shows, its border included.
Rect currentTileImageRect(const TileContext& ctx);

} // namespace qm

class CTileRenderer
{
public:
    // Takes each tile's inner part as it is read back: rows bottom-up as GL
    // reads them (row 0 is the image's bottom row of the part), width pixels
    // a row, the part's first column and its first row counted from the
    // image's bottom. A blank tile comes with null pixels: every one of its
    // pixels is the clear colour (a pass that covers a fraction of a large
    // image ends most of its tiles blank).
    using TileSink = std::function<void(int column, int rowFromBottom, int width, int height, const uint32_t* pixels)>;

    // A null buffer leaves the renderer without a context: every call does
    // nothing and EndTile returns 0.
    CTileRenderer(CPixelBuffer* buffer, uint32_t clearArgb, int flip);
    // Tiles of a width x height image go to sink one by one instead of
    // into a buffer of the image's size (a pass that turns them into
    // something smaller needs no such buffer). An empty size leaves the
    // renderer without a context.
    CTileRenderer(int width, int height, uint32_t clearArgb, TileSink sink);
    ~CTileRenderer();
    CTileRenderer(const CTileRenderer&) = delete;
    CTileRenderer& operator=(const CTileRenderer&) = delete;

    // Viewport and projection of the next tile, then a clear.
    void BeginTile();
    // Reads the tile back; nonzero while tiles remain.
    int EndTile();
    // The same for a tile drawn only inside drawn (image pixels): the rest of
    // it holds the clear colour, and a sink's tile reads back only that part.
    int EndTile(const qm::Rect& drawn);
    // Ends a tile on which nothing was drawn: its part of the buffer takes
    // the clear colour, which is what a read-back would give, without one.
    int EndBlankTile();

    const qm::TileContext* GetContext() const { return m_context.get(); }

private:
    // The buffer takes the tile's inner part (read back, or the clear colour
    // when blank); nonzero while tiles remain.
    int finishTile(bool blank, const qm::Rect* drawn = nullptr);

    void setUp(int width, int height, uint32_t* buffer);

    std::unique_ptr<qm::TileContext> m_context;
    TileSink m_sink;
    // One tile's inner part, for the sink.
    std::vector<uint32_t> m_tile;
};

/*
 * Drives the tiled drawing through GL: BeginTile sets the viewport and projection and clears, and
 * each way of ending a tile goes through finishTile, which stores the tile without its border and
 * moves on. Pixels go either straight into the image buffer or through a tile-sized vector to the
 * sink. The tile counter is -1 outside a pass, becomes 0 with the first BeginTile and returns to
 * -1 after the last tile, so the same object can run another pass.
 */
#include "render/gl/tile_renderer.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_tiling.h"
#include "render/gl/gl_renderer.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// Shared by every tile renderer: the last one constructed wins.
uint32_t g_tileClearColor = 0;
int g_tileFlip = 0;

constexpr float kByteToUnit = 1.0f / 255.0f;

} // namespace

CTileRenderer::CTileRenderer(CPixelBuffer* buffer, uint32_t clearArgb, int flip)
{
    g_tileClearColor = clearArgb;
    g_tileFlip = flip;
    if (!buffer || !buffer->Data() || buffer->PixelCount() == 0)
        return;
    setUp(buffer->Width(), buffer->Height(), buffer->Data());
}

CTileRenderer::CTileRenderer(int width, int height, uint32_t clearArgb, TileSink sink) : m_sink(std::move(sink))
{
    g_tileClearColor = clearArgb;
    // A sink gets no whole image to flip, and the flag is shared, so a value left by an earlier
    // renderer is cleared here.
    g_tileFlip = 0;
    if (width <= 0 || height <= 0 || !m_sink)
        return;
    setUp(width, height, nullptr);
}

void CTileRenderer::setUp(int width, int height, uint32_t* buffer)
{
    m_context = std::make_unique<qm::TileContext>();
    qm::TileContext& ctx = *m_context;
    ctx.imageWidth = width;
    ctx.imageHeight = height;
    ctx.imageBuffer = buffer;
    ctx.tileWidth = qm::kHiddenSurfaceWidth;
    ctx.tileHeight = qm::kHiddenSurfaceHeight;
    ctx.border = qm::kTileBorder;
    ctx.innerWidth = ctx.tileWidth - 2 * ctx.border;
    ctx.innerHeight = ctx.tileHeight - 2 * ctx.border;
    ctx.rowOrder = qm::kTileRowsBottomToTop;
    ctx.perspective = 0;
    ctx.left = 0.0;
    ctx.right = ctx.imageWidth;
    // Bottom is the image height and top is 0, so y grows downwards in drawing coordinates as it
    // does in the image.
    ctx.bottom = ctx.imageHeight;
    ctx.top = 0.0;
    ctx.nearDist = qm::kGlNear;
    ctx.farDist = qm::kGlFar;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

CTileRenderer::~CTileRenderer() = default;

void CTileRenderer::BeginTile()
{
    if (!m_context)
        return;
    qm::TileContext& ctx = *m_context;
    // The viewport is saved before the first tile changes it, since finishTile puts it back after
    // the last one.
    if (ctx.currentTile <= 0) {
        qm::beginTiling(ctx);
        glGetIntegerv(GL_VIEWPORT, ctx.savedViewport);
    }
    const qm::TileProjection p = qm::layoutCurrentTile(ctx);
    glViewport(0, 0, ctx.currentTileWidth, ctx.currentTileHeight);
    GLint matrixMode = GL_MODELVIEW;
    // The caller's matrix mode is put back below, so its later matrix calls don't land on the
    // projection by accident.
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (ctx.perspective)
        glFrustum(p.left, p.right, p.bottom, p.top, ctx.nearDist, ctx.farDist);
    else
        glOrtho(p.left, p.right, p.bottom, p.top, ctx.nearDist, ctx.farDist);
    glMatrixMode(static_cast<GLenum>(matrixMode));

    const uint32_t c = g_tileClearColor;
    // The colour is 0xAARRGGBB: 0xFFFF8000 gives red 1, green 128 / 255, blue 0 and alpha 1.
    glClearColor(static_cast<float>((c >> 16) & 0xFF) * kByteToUnit, static_cast<float>((c >> 8) & 0xFF) * kByteToUnit,
                 static_cast<float>(c & 0xFF) * kByteToUnit, static_cast<float>(c >> 24) * kByteToUnit);
    glClear(GL_COLOR_BUFFER_BIT);
}

int CTileRenderer::EndTile()
{
    return finishTile(false);
}

int CTileRenderer::EndTile(const qm::Rect& drawn)
{
    return finishTile(false, &drawn);
}

int CTileRenderer::EndBlankTile()
{
    return finishTile(true);
}

int CTileRenderer::finishTile(bool blank, const qm::Rect* drawn)
{
    if (!m_context)
        return 0;
    qm::TileContext& ctx = *m_context;
    if (ctx.currentTile < 0)
        return 0;
    const int innerWidth = ctx.currentTileWidth - 2 * ctx.border;
    const int innerHeight = ctx.currentTileHeight - 2 * ctx.border;
    const int column = ctx.currentColumn * ctx.innerWidth;
    const int row = ctx.currentRow * ctx.innerHeight;
    // The part read back, in the tile's pixels (rows from the bottom): all
    // of the inner part, or of a sink's tile only where drawing reached.
    qm::Rect part{0, 0, innerWidth, innerHeight};
    // Without a sink, drawn is ignored and the whole inner part is read back.
    if (drawn && m_sink && !blank) {
        // The inner part in image pixels (rows from the top).
        const qm::Rect inner{column, ctx.imageHeight - row - innerHeight, column + innerWidth, ctx.imageHeight - row};
        const qm::Rect reached = qm::intersectRect(*drawn, inner);
        blank = reached.isEmpty();
        // Turns top-down image rows into bottom-up tile rows: with an inner part from 264 to 500,
        // drawing from 300 to 400 becomes rows 100 to 200.
        part = qm::Rect{reached.left - column, inner.bottom - reached.bottom, reached.right - column,
                        inner.bottom - reached.top};
    }
    const auto tilePixels = static_cast<size_t>(innerWidth) * innerHeight;
    if (!blank) {
        glFlush();
        GLint rowLength = 0;
        GLint skipRows = 0;
        GLint skipPixels = 0;
        glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
        glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
        glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
        // Into the image's buffer at the tile's place, or packed into the
        // sink's tile (the clear colour where nothing is read).
        uint32_t* out = ctx.imageBuffer;
        if (m_sink) {
            // A full read overwrites every pixel, so filling first is needed only for a partial
            // one.
            if (part == qm::Rect{0, 0, innerWidth, innerHeight})
                m_tile.resize(tilePixels);
            else
                m_tile.assign(tilePixels, g_tileClearColor);
            // The vector is reused for the next tile, so a sink must copy what it wants to keep.
            out = m_tile.data();
        }
        // These settings make GL place the block inside a larger picture, for a buffer starting at
        // pixel row * imageWidth + column. The old values are restored afterwards for other code
        // that reads pixels.
        glPixelStorei(GL_PACK_ROW_LENGTH, m_sink ? innerWidth : ctx.imageWidth);
        glPixelStorei(GL_PACK_SKIP_ROWS, m_sink ? part.top : row);
        glPixelStorei(GL_PACK_SKIP_PIXELS, m_sink ? part.left : column);
        // Starting past the border leaves out the overlap with neighbouring tiles. On a
        // little-endian machine the BGRA bytes form the same 0xAARRGGBB words as the clear colour.
        glReadPixels(ctx.border + part.left, ctx.border + part.top, part.width(), part.height(), GL_BGRA,
                     GL_UNSIGNED_BYTE, out);
        glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
        glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
        glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
    } else if (!m_sink) {
        // The rows as glReadPixels would lay them: bottom-up, flipped below.
        for (int y = row; y < row + innerHeight; ++y) {
            uint32_t* out = ctx.imageBuffer + static_cast<size_t>(y) * ctx.imageWidth + column;
            std::fill(out, out + innerWidth, g_tileClearColor);
        }
    }
    // A sink is told of a blank tile by null pixels.
    if (m_sink)
        m_sink(column, row, innerWidth, innerHeight, blank ? nullptr : m_tile.data());

    ++ctx.currentTile;
    if (ctx.currentTile < ctx.rows * ctx.columns)
        return 1;
    glViewport(ctx.savedViewport[0], ctx.savedViewport[1], ctx.savedViewport[2], ctx.savedViewport[3]);
    ctx.currentTile = -1;
    // Flipping needs the whole image, so it waits until the last tile is stored.
    if (g_tileFlip && ctx.imageBuffer)
        qm::flipRows(ctx.imageBuffer, ctx.imageWidth, ctx.imageHeight);
    return 0;
}

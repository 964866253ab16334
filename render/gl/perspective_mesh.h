#pragma once
// The grid of small quads that lays a tiled texture on the ground plane of a
// cast shadow (CGLTexture::DrawTiledPerspective): every texture tile is cut
// into cells of about two pixels whose corners go through castPoint. The grid
// is worked out once per drawing, each corner once (neighbouring cells share
// it), and a drawing may leave cells out without changing a byte of what it
// draws:
//   - cells whose texels, and those a linear filter reads beside them, are
//     all fully transparent: blending such a fragment over the target leaves
//     the target as it was;
//   - cells whose corners all land outside the part of the target being
//     drawn (one tile of an off-screen pass): they make no fragment there.
// The cells that stay are drawn in the order the plain drawing uses.

#include "geometry/point_f.h"
#include "platform/int_geometry.h"
#include "render/gl/gl_texture.h"

#include <cstdint>
#include <vector>

namespace qm {

struct PerspectiveVertex
{
    float x = 0.0f; // target position
    float y = 0.0f;
    float u = 0.0f; // texture coordinates
    float v = 0.0f;
};

class PerspectiveMesh
{
public:
    // One cell: its four corners (indices into the tile's vertices) in the
    // order they are drawn, and the box they span on the target.
    struct Cell
    {
        uint32_t corner[4];
        float left, top, right, bottom;
    };

    // The cells of every texture tile (tiles: their rectangles in image
    // pixels; textureSizes: their texture sizes) of an image placed at
    // image, for the largest texture side maxSide and the cast vector. With
    // alpha (the image's alpha bytes, stride bytes a row), the cells that
    // can only sample fully transparent texels are left out, and so are
    // their corners.
    PerspectiveMesh(const std::vector<Rect>& tiles, const std::vector<Size>& textureSizes, const Rect& image,
                    int maxSide, const CVector3& projection, const uint8_t* alpha = nullptr, size_t stride = 0);

    size_t TileCount() const { return m_tiles.size(); }
    const std::vector<PerspectiveVertex>& Vertices(size_t tile) const { return m_tiles[tile].vertices; }
    const std::vector<Cell>& Cells(size_t tile) const { return m_tiles[tile].cells; }
    // Whether the cell's box meets the target rectangle (target pixels)
    // grown by a margin wide enough for any pixel a fragment may land on.
    static bool Meets(const Cell& cell, const Rect& target);
    // The pixels (target pixels) a fragment of the cell may land on: its box
    // grown by that margin, or every pixel when a corner is not finite.
    static Rect Reach(const Cell& cell);
    // Whether any cell of any tile meets the rectangle.
    bool AnyMeets(const Rect& target) const;
    // Calls visit(cell) for every cell of the tile that meets target (every
    // cell when target is null), in the drawing order, until visit returns
    // false; returns whether it ran to the end.
    template <class Visit> bool ForEachMeeting(size_t tile, const Rect* target, Visit&& visit) const;

private:
    // Whether a box from top to bottom lies above or below the target, and
    // whether one from left to right lies beside it, as Meets reckons them.
    static bool apartAcross(float top, float bottom, const Rect& target);
    static bool apartAlong(float left, float right, const Rect& target);

    // Cells in a row of the drawing order that span the same rows of the
    // target: a point's height on the ground depends on its row alone, so a
    // whole row of cells lies above or below a target, or none of it does.
    struct Run
    {
        uint32_t begin = 0;
        uint32_t end = 0;
        float top = 0.0f;
        float bottom = 0.0f;
    };
    struct Tile
    {
        // The kept cells' corners, each once.
        std::vector<PerspectiveVertex> vertices;
        std::vector<Cell> cells;
        std::vector<Run> runs;
    };
    static std::vector<Run> runsOf(const std::vector<Cell>& cells);

    std::vector<Tile> m_tiles;
};

template <class Visit> bool PerspectiveMesh::ForEachMeeting(size_t tile, const Rect* target, Visit&& visit) const
{
    const Tile& t = m_tiles[tile];
    for (const Run& run : t.runs) {
        if (target && apartAcross(run.top, run.bottom, *target))
            continue;
        for (uint32_t k = run.begin; k < run.end; ++k) {
            const Cell& cell = t.cells[k];
            if ((!target || !apartAlong(cell.left, cell.right, *target)) && !visit(cell))
                return false;
        }
    }
    return true;
}

} // namespace qm

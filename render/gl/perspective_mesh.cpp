#include "render/gl/perspective_mesh.h"

#include "platform/heap_policy.h"
#include "platform/parallel_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace {

// Texels a cell may sample beyond its own: a linear filter reads one texel
// each side of a sample, and interpolation may stray a hair past the cell.
constexpr int kSampleReach = 2;
// Pixels beyond a tile that a fragment of a cell meeting it can still reach.
constexpr int kFragmentReach = 2;
// Far beyond any target, yet clear of int overflow when grown or moved.
constexpr double kFar = 1e9;

bool sameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The cells' edges along one side of a tile: cell k spans from[k] .. to[k]
// (k * cell, and the next step or the tile's end), as the plain drawing
// computes them. values gets every distinct edge once, in order; from and
// to index into it.
void cellEdges(float side, int steps, float cell, std::vector<float>& values, std::vector<uint32_t>& from,
               std::vector<uint32_t>& to)
{
    for (int k = 0; k < steps - 1 && static_cast<float>(k) * cell < side; ++k) {
        const float a = static_cast<float>(k) * cell;
        const float b = std::min(a + cell, side);
        if (values.empty() || !sameBits(values.back(), a))
            values.push_back(a);
        from.push_back(static_cast<uint32_t>(values.size() - 1));
        values.push_back(b);
        to.push_back(static_cast<uint32_t>(values.size() - 1));
    }
}

// Counts of non-zero bytes in every rectangle of a block, by a summed table.
// A tile's table is tens of megabytes: its rows are summed on the row
// workers, then its columns in bands (integer sums, the same in any split).
class NonZeroCounts
{
public:
    NonZeroCounts(const uint8_t* bytes, size_t stride, int width, int height) : m_width(width)
    {
        const size_t across = static_cast<size_t>(width) + 1;
        qm::resizeForWriting(m_sums, across * (static_cast<size_t>(height) + 1));
        std::fill_n(m_sums.data(), across, 0u);
        const int threads = qm::rowThreadCount(static_cast<long>(width) * height);
        qm::parallelRows(height, threads, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                const uint8_t* row = bytes + static_cast<size_t>(y) * stride;
                uint32_t* out = m_sums.data() + (static_cast<size_t>(y) + 1) * across;
                uint32_t run = 0;
                out[0] = 0;
                for (int x = 0; x < width; ++x) {
                    run += row[x] != 0 ? 1u : 0u;
                    out[x + 1] = run;
                }
            }
        });
        qm::parallelRows(static_cast<int>(across), threads, [&](int begin, int end) {
            for (int y = 1; y <= height; ++y) {
                const uint32_t* above = m_sums.data() + (static_cast<size_t>(y) - 1) * across;
                uint32_t* out = m_sums.data() + static_cast<size_t>(y) * across;
                for (int x = begin; x < end; ++x)
                    out[x] += above[x];
            }
        });
    }
    // Non-zero bytes in r (inside the block).
    uint32_t in(const qm::Rect& r) const
    {
        const auto at = [&](int x, int y) { return m_sums[static_cast<size_t>(y) * (m_width + 1) + x]; };
        return at(r.right, r.bottom) - at(r.left, r.bottom) - at(r.right, r.top) + at(r.left, r.top);
    }

private:
    int m_width;
    qm::UnwrittenVector<uint32_t> m_sums;
};

// The box of the cell's corners; a corner that is not finite makes every
// side NaN, which Meets counts as meeting anything.
void setBox(qm::PerspectiveMesh::Cell& c, const std::vector<qm::PerspectiveVertex>& vertices)
{
    const qm::PerspectiveVertex& first = vertices[c.corner[0]];
    c.left = c.right = first.x;
    c.top = c.bottom = first.y;
    bool finite = true;
    for (const uint32_t k : c.corner) {
        const qm::PerspectiveVertex& p = vertices[k];
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        c.left = std::min(c.left, p.x);
        c.right = std::max(c.right, p.x);
        c.top = std::min(c.top, p.y);
        c.bottom = std::max(c.bottom, p.y);
    }
    if (!finite)
        c.left = c.right = c.top = c.bottom = std::nanf("");
}

// The cells' edges along both sides of a tile (cellEdges).
struct CellGrid
{
    std::vector<float> xs, ys;
    std::vector<uint32_t> x0, x1, y0, y1;

    CellGrid(const qm::Rect& tile, int steps, float cell)
    {
        cellEdges(static_cast<float>(tile.width()), steps, cell, xs, x0, x1);
        cellEdges(static_cast<float>(tile.height()), steps, cell, ys, y0, y1);
    }
    uint32_t corner(uint32_t column, uint32_t row) const { return static_cast<uint32_t>(row * xs.size() + column); }
};

using Cell = qm::PerspectiveMesh::Cell;

// The cells of the grid that can sample a texel that is not transparent
// (every cell without counts), in rows top first, corners numbered in the
// grid. Bands of rows go to the row workers, each band's cells kept apart
// and joined in order: the plain order.
std::vector<Cell> keptCells(const CellGrid& g, const NonZeroCounts* counts, const qm::Rect& whole, int threads)
{
    const auto rows = static_cast<int>(g.y0.size());
    const int band = (rows + threads - 1) / threads;
    std::vector<std::vector<Cell>> bands(static_cast<size_t>(threads));
    qm::runOnRowWorkers(threads, [&](int b) {
        std::vector<Cell>& cells = bands[static_cast<size_t>(b)];
        const int end = std::min(rows, (b + 1) * band);
        for (int cy = b * band; cy < end; ++cy)
            for (size_t cx = 0; cx < g.x0.size(); ++cx) {
                if (counts) {
                    const qm::Rect texels =
                        qm::intersectRect(qm::Rect{static_cast<int32_t>(std::floor(g.xs[g.x0[cx]])) - kSampleReach,
                                                   static_cast<int32_t>(std::floor(g.ys[g.y0[cy]])) - kSampleReach,
                                                   static_cast<int32_t>(std::ceil(g.xs[g.x1[cx]])) + kSampleReach,
                                                   static_cast<int32_t>(std::ceil(g.ys[g.y1[cy]])) + kSampleReach},
                                          whole);
                    if (texels.isEmpty() || counts->in(texels) == 0)
                        continue;
                }
                cells.push_back(Cell{{g.corner(g.x0[cx], g.y0[cy]), g.corner(g.x1[cx], g.y0[cy]),
                                      g.corner(g.x1[cx], g.y1[cy]), g.corner(g.x0[cx], g.y1[cy])},
                                     0.0f,
                                     0.0f,
                                     0.0f,
                                     0.0f});
            }
    });
    size_t kept = 0;
    for (const std::vector<Cell>& cells : bands)
        kept += cells.size();
    std::vector<Cell> cells;
    cells.reserve(kept);
    for (const std::vector<Cell>& part : bands)
        cells.insert(cells.end(), part.begin(), part.end());
    return cells;
}

// Where each grid row's first used corner goes once the used corners are
// numbered in the grid's order; the last entry is their count.
std::vector<uint32_t> usedRowStarts(const std::vector<uint8_t>& used, size_t across, int rows, int threads)
{
    std::vector<uint32_t> starts(static_cast<size_t>(rows) + 1, 0);
    qm::parallelRows(rows, threads, [&](int begin, int end) {
        for (auto r = static_cast<size_t>(begin); r < static_cast<size_t>(end); ++r) {
            const auto row = used.begin() + static_cast<ptrdiff_t>(r * across);
            starts[r + 1] = static_cast<uint32_t>(std::count(row, row + static_cast<ptrdiff_t>(across), 1));
        }
    });
    for (size_t r = 0; r < static_cast<size_t>(rows); ++r)
        starts[r + 1] += starts[r];
    return starts;
}

// The corners of the cells, each once, numbered in the grid's order, into
// vertices; the cells' corners are renumbered to match and their boxes set.
// (A vertex for every grid point was tens of megabytes to clear.)
void placeCorners(std::vector<Cell>& cells, std::vector<qm::PerspectiveVertex>& vertices, const CellGrid& grid,
                  const qm::Rect& rect, qm::Size ts, const qm::Rect& image, const CVector3& projection, int threads)
{
    const std::vector<float>& xs = grid.xs;
    const std::vector<float>& ys = grid.ys;
    std::vector<uint8_t> used(xs.size() * ys.size(), 0);
    for (const Cell& c : cells)
        for (const uint32_t k : c.corner)
            used[k] = 1;
    const size_t across = xs.size();
    const auto rows = static_cast<int>(ys.size());
    const std::vector<uint32_t> starts = usedRowStarts(used, across, rows, threads);
    qm::UnwrittenVector<uint32_t> slot;
    qm::resizeForWriting(slot, used.size());
    const auto ox = static_cast<float>(rect.left);
    const auto oy = static_cast<float>(rect.top);
    const auto imageWidth = static_cast<float>(image.width());
    const auto imageHeight = static_cast<float>(image.height());
    const auto left = static_cast<float>(image.left);
    const auto top = static_cast<float>(image.top);
    vertices.resize(starts.back());
    qm::parallelRows(rows, threads, [&](int begin, int end) {
        for (auto r = static_cast<size_t>(begin); r < static_cast<size_t>(end); ++r) {
            uint32_t next = starts[r];
            for (size_t c = 0; c < across; ++c) {
                if (!used[r * across + c])
                    continue;
                const CPointF p = qm::castPoint(ox + xs[c], oy + ys[r], imageWidth, imageHeight, left, top, projection);
                slot[r * across + c] = next;
                vertices[next++] = qm::PerspectiveVertex{p.x, p.y, xs[c] / static_cast<float>(ts.width),
                                                         ys[r] / static_cast<float>(ts.height)};
            }
        }
    });
    qm::parallelRows(static_cast<int>(cells.size()), threads, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            Cell& c = cells[static_cast<size_t>(i)];
            for (uint32_t& k : c.corner)
                k = slot[k];
            setBox(c, vertices);
        }
    });
}

} // namespace

namespace qm {

PerspectiveMesh::PerspectiveMesh(const std::vector<Rect>& tiles, const std::vector<Size>& textureSizes,
                                 const Rect& image, int maxSide, const CVector3& projection, const uint8_t* alpha,
                                 size_t stride)
{
    const int steps = static_cast<int>(static_cast<float>(maxSide) / 2.0f + 1.0f);
    const float cell = static_cast<float>(maxSide) / static_cast<float>(std::max(steps - 1, 1));
    if (image.height() <= 0)
        return;
    const size_t count = std::min(tiles.size(), textureSizes.size());
    m_tiles.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Rect& rect = tiles[i];
        const CellGrid grid(rect, steps, cell);
        // Past its edges a tile repeats its edge texels or is transparent:
        // clipping a cell's reach to the tile keeps every texel that counts.
        std::unique_ptr<NonZeroCounts> counts;
        if (alpha && !rect.isEmpty())
            counts = std::make_unique<NonZeroCounts>(alpha + static_cast<size_t>(rect.top) * stride + rect.left, stride,
                                                     rect.width(), rect.height());
        const int threads = std::clamp(rowThreadCount(static_cast<long>(grid.x0.size()) * grid.y0.size()), 1,
                                       std::max(static_cast<int>(grid.y0.size()), 1));
        Tile& t = m_tiles[i];
        t.cells = keptCells(grid, counts.get(), Rect{0, 0, rect.width(), rect.height()}, threads);
        placeCorners(t.cells, t.vertices, grid, rect, textureSizes[i], image, projection, threads);
        t.runs = runsOf(t.cells);
    }
}

std::vector<PerspectiveMesh::Run> PerspectiveMesh::runsOf(const std::vector<Cell>& cells)
{
    // Bits, not values, decide: every cell of a run then gives the same
    // answer to apartAcross, a NaN box included.
    const auto sameRows = [](const Run& run, const Cell& cell) {
        return std::bit_cast<uint32_t>(run.top) == std::bit_cast<uint32_t>(cell.top) &&
               std::bit_cast<uint32_t>(run.bottom) == std::bit_cast<uint32_t>(cell.bottom);
    };
    std::vector<Run> runs;
    for (uint32_t k = 0; k < cells.size(); ++k) {
        if (runs.empty() || !sameRows(runs.back(), cells[k]))
            runs.push_back(Run{k, k, cells[k].top, cells[k].bottom});
        runs.back().end = k + 1;
    }
    return runs;
}

bool PerspectiveMesh::apartAcross(float top, float bottom, const Rect& target)
{
    return bottom < static_cast<float>(target.top - kFragmentReach) ||
           top > static_cast<float>(target.bottom + kFragmentReach);
}

bool PerspectiveMesh::apartAlong(float left, float right, const Rect& target)
{
    return right < static_cast<float>(target.left - kFragmentReach) ||
           left > static_cast<float>(target.right + kFragmentReach);
}

bool PerspectiveMesh::Meets(const Cell& cell, const Rect& target)
{
    // Written so that a box with a NaN corner counts as meeting.
    return !apartAlong(cell.left, cell.right, target) && !apartAcross(cell.top, cell.bottom, target);
}

Rect PerspectiveMesh::Reach(const Cell& cell)
{
    const auto side = [](float v, double grow) {
        return static_cast<int32_t>(std::clamp(static_cast<double>(v) + grow, -kFar, kFar));
    };
    if (!(std::isfinite(cell.left) && std::isfinite(cell.top) && std::isfinite(cell.right) &&
          std::isfinite(cell.bottom)))
        return Rect{static_cast<int32_t>(-kFar), static_cast<int32_t>(-kFar), static_cast<int32_t>(kFar),
                    static_cast<int32_t>(kFar)};
    // A fragment's pixel holds a sample point inside the cell: its column
    // lies within floor(left) - 1 .. ceil(right), well inside the margin.
    return Rect{side(std::floor(cell.left), -kFragmentReach), side(std::floor(cell.top), -kFragmentReach),
                side(std::ceil(cell.right), kFragmentReach + 1), side(std::ceil(cell.bottom), kFragmentReach + 1)};
}

bool PerspectiveMesh::AnyMeets(const Rect& target) const
{
    for (size_t i = 0; i < m_tiles.size(); ++i)
        if (!ForEachMeeting(i, &target, [](const Cell&) { return false; }))
            return true;
    return false;
}

} // namespace qm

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

} // namespace

namespace qm {

PerspectiveMesh::PerspectiveMesh(const std::vector<Rect>& tiles, const std::vector<Size>& textureSizes,
                                 const Rect& image, int maxSide, const CVector3& projection, const uint8_t* alpha,
                                 size_t stride)
{
    const int steps = static_cast<int>(static_cast<float>(maxSide) / 2.0f + 1.0f);
    const float cell = static_cast<float>(maxSide) / static_cast<float>(std::max(steps - 1, 1));
    const auto imageWidth = static_cast<float>(image.width());
    const auto imageHeight = static_cast<float>(image.height());
    if (imageHeight <= 0.0f)
        return;
    const auto left = static_cast<float>(image.left);
    const auto top = static_cast<float>(image.top);
    const size_t count = std::min(tiles.size(), textureSizes.size());
    m_tiles.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Rect& rect = tiles[i];
        const Size ts = textureSizes[i];
        Tile& t = m_tiles[i];
        std::vector<float> xs, ys;
        std::vector<uint32_t> x0, x1, y0, y1;
        cellEdges(static_cast<float>(rect.width()), steps, cell, xs, x0, x1);
        cellEdges(static_cast<float>(rect.height()), steps, cell, ys, y0, y1);
        // Past its edges a tile repeats its edge texels or is transparent:
        // clipping a cell's reach to the tile keeps every texel that counts.
        std::unique_ptr<NonZeroCounts> counts;
        if (alpha && !rect.isEmpty())
            counts = std::make_unique<NonZeroCounts>(alpha + static_cast<size_t>(rect.top) * stride + rect.left, stride,
                                                     rect.width(), rect.height());
        const Rect whole{0, 0, rect.width(), rect.height()};
        const auto index = [&](uint32_t c, uint32_t r) { return static_cast<uint32_t>(r * xs.size() + c); };
        // Rows of cells in bands on the row workers, each band's cells kept
        // apart and joined in order: the cells stay in the plain order.
        const auto cellRows = static_cast<int>(y0.size());
        const int threads = std::min(rowThreadCount(static_cast<long>(x0.size()) * cellRows), std::max(cellRows, 1));
        const int band = (cellRows + threads - 1) / std::max(threads, 1);
        std::vector<std::vector<Cell>> bands(static_cast<size_t>(threads));
        runOnRowWorkers(threads, [&](int b) {
            std::vector<Cell>& cells = bands[static_cast<size_t>(b)];
            const int end = std::min(cellRows, (b + 1) * band);
            for (int cy = b * band; cy < end; ++cy)
                for (size_t cx = 0; cx < x0.size(); ++cx) {
                    if (counts) {
                        const Rect texels =
                            intersectRect(Rect{static_cast<int32_t>(std::floor(xs[x0[cx]])) - kSampleReach,
                                               static_cast<int32_t>(std::floor(ys[y0[cy]])) - kSampleReach,
                                               static_cast<int32_t>(std::ceil(xs[x1[cx]])) + kSampleReach,
                                               static_cast<int32_t>(std::ceil(ys[y1[cy]])) + kSampleReach},
                                          whole);
                        if (texels.isEmpty() || counts->in(texels) == 0)
                            continue;
                    }
                    cells.push_back(Cell{
                        {index(x0[cx], y0[cy]), index(x1[cx], y0[cy]), index(x1[cx], y1[cy]), index(x0[cx], y1[cy])},
                        0.0f,
                        0.0f,
                        0.0f,
                        0.0f});
                }
        });
        size_t kept = 0;
        for (const std::vector<Cell>& cells : bands)
            kept += cells.size();
        t.cells.reserve(kept);
        for (const std::vector<Cell>& cells : bands)
            t.cells.insert(t.cells.end(), cells.begin(), cells.end());
        std::vector<uint8_t> needed(xs.size() * ys.size(), 0);
        for (const Cell& c : t.cells)
            for (const uint32_t k : c.corner)
                needed[k] = 1;
        // The corners of the cells that stay, each once, numbered in the
        // grid's order; the cells' corners are renumbered to match. (A
        // vertex for every grid point was tens of megabytes to clear.)
        const size_t across = xs.size();
        const auto gridRows = static_cast<int>(ys.size());
        std::vector<uint32_t> rowStart(ys.size() + 1, 0);
        parallelRows(gridRows, threads, [&](int begin, int end) {
            for (int r = begin; r < end; ++r)
                rowStart[static_cast<size_t>(r) + 1] = static_cast<uint32_t>(
                    std::count(needed.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(r) * across),
                               needed.begin() + static_cast<ptrdiff_t>((static_cast<size_t>(r) + 1) * across), 1));
        });
        for (size_t r = 0; r < ys.size(); ++r)
            rowStart[r + 1] += rowStart[r];
        UnwrittenVector<uint32_t> slot;
        resizeForWriting(slot, needed.size());
        const auto ox = static_cast<float>(rect.left);
        const auto oy = static_cast<float>(rect.top);
        t.vertices.resize(rowStart.back());
        parallelRows(gridRows, threads, [&](int begin, int end) {
            for (auto r = static_cast<size_t>(begin); r < static_cast<size_t>(end); ++r) {
                uint32_t next = rowStart[r];
                for (size_t c = 0; c < across; ++c) {
                    if (!needed[r * across + c])
                        continue;
                    const CPointF p = castPoint(ox + xs[c], oy + ys[r], imageWidth, imageHeight, left, top, projection);
                    slot[r * across + c] = next;
                    t.vertices[next++] = PerspectiveVertex{p.x, p.y, xs[c] / static_cast<float>(ts.width),
                                                           ys[r] / static_cast<float>(ts.height)};
                }
            }
        });
        parallelRows(static_cast<int>(t.cells.size()), threads, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                Cell& c = t.cells[static_cast<size_t>(i)];
                for (uint32_t& k : c.corner)
                    k = slot[k];
                setBox(c, t.vertices);
            }
        });
    }
}

bool PerspectiveMesh::Meets(const Cell& cell, const Rect& target)
{
    // Written so that a box with a NaN corner counts as meeting.
    const bool apart = cell.right < static_cast<float>(target.left - kFragmentReach) ||
                       cell.left > static_cast<float>(target.right + kFragmentReach) ||
                       cell.bottom < static_cast<float>(target.top - kFragmentReach) ||
                       cell.top > static_cast<float>(target.bottom + kFragmentReach);
    return !apart;
}

bool PerspectiveMesh::AnyMeets(const Rect& target) const
{
    for (const Tile& t : m_tiles)
        for (const Cell& c : t.cells)
            if (Meets(c, target))
                return true;
    return false;
}

} // namespace qm

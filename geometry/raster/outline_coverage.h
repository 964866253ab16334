#pragma once
// Coverage of the anti-aliased scan fill: each pixel row's counts gathered in
// a difference array, and FillMask's counting of the spans of 16 sub-rows.

#include "geometry/raster/outline_sweep.h"

#include <cstdint>
#include <vector>

namespace qm::scan {

// The difference array of one pixel row, with a flag for each block of 16
// entries that may hold a change. A change at c flags c's block, whose scan
// also looks at the first entry of the next block: a span end changes c and
// c + 1 with one flag. The prefix sum only stops where an entry is not zero,
// and the runs in between are constant bytes.
class CoverageRow
{
public:
    static constexpr int kBlock = 16;

    explicit CoverageRow(int width)
        : m_diff(static_cast<size_t>(width) + 3 + kBlock, 0),
          m_flags((static_cast<size_t>(width + 3) / kBlock + 2 + 7) / 8 * 8, 0)
    {}

    void add2(int c, int v0, int v1)
    {
        int32_t* d = m_diff.data() + c;
        d[0] += v0;
        d[1] += v1;
        flag(c);
    }
    void point(int c, int v) { add2(c, v, -v); }
    int32_t* diff() { return m_diff.data(); }
    uint8_t* flags() { return m_flags.data(); }
    void range(int from, int to, int v)
    {
        m_diff[static_cast<size_t>(from)] += v;
        flag(from);
        m_diff[static_cast<size_t>(to) + 1] -= v;
        flag(to + 1);
    }
    void flag(int c) { m_flags[static_cast<unsigned>(c) / kBlock] = 1; }

    // Bytes [from, to) of out from the prefix sums (shifted right by shift);
    // every entry lies in [from, to + 1], and all are left zero.
    void write(uint8_t* out, int from, int to, int shift);

private:
    std::vector<int32_t> m_diff;
    std::vector<uint8_t> m_flags;
};

// FillMask's coverage: the sweep set up as given, counted into bytes (width
// bytes per row); a soft fill may go in bands over up to threads threads.
void fillCoverage(COutlinePolygon& polygon, const SweepSetup& setup, uint8_t* bytes, int width, int threads = 1);

} // namespace qm::scan

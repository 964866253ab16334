// FillMask's coverage counting: 16 sub-rows per pixel row, exact spans per
// sub-row at 1/16 pixel, coverage counted per pixel.
//
// The counting rule is kept exactly as masks have always come out of it: a
// pixel inside a span counts 16 per sub-row, a pixel where spans begin or end
// counts the length (hi - lo) of the union of the span pieces in it, so a
// span that runs on into the next pixel counts 15 - lo in the first. Soft
// fills count spans that overlap as their union, one span (see addRunsOf).
// The counts are gathered in a difference array (one prefix sum per pixel row),
// which gives the same bytes as marking cells one by one.

#include "geometry/raster/outline_coverage.h"

#include "geometry/raster/scan_lanes.h"
#include "platform/parallel_rows.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qm::scan {

namespace {

// (v > 127 ? v - 1 : v), 255 from 256 on: a full pixel row of 256 gives 255
// and half of it, 128, gives 127.
QM_INLINE uint8_t coverageByte(int v)
{
    v -= v > 127;
    return static_cast<uint8_t>(v >= 256 ? 255 : v);
}

// n bytes of value v: short runs (the edge pixels of a span) with a few
// overlapping stores instead of a call.
QM_INLINE void fillBytes(uint8_t* out, uint8_t v, size_t n)
{
    if (n >= 16) {
        std::memset(out, v, n);
        return;
    }
    const uint64_t p = uint64_t{v} * 0x0101010101010101ull;
    if (n >= 8) {
        std::memcpy(out, &p, 8);
        std::memcpy(out + n - 8, &p, 8);
    } else if (n >= 4) {
        std::memcpy(out, &p, 4);
        std::memcpy(out + n - 4, &p, 4);
    } else if (n > 0) {
        out[0] = v;
        out[n / 2] = v;
        out[n - 1] = v;
    }
}

// Bit k set for each of the 17 entries d[0..16] that is not zero.
QM_INLINE uint32_t blockChanges(const int32_t* d)
{
    Ints8 lo, hi;
    load8(lo, d);
    load8(hi, d + 8);
    const Ints8 weight = {1, 2, 4, 8, 16, 32, 64, 128};
    const Ints8 bits = ((lo != 0) & weight) | ((hi != 0) & (weight << 8));
    return static_cast<uint32_t>(reduceLanes<Reduce::Or>(bits)) | (d[16] != 0 ? 1u << 16 : 0u);
}

// Each lane the sum of itself and the lanes below it (vectors by
// reference, as in scan_lanes.h).
QM_INLINE void prefixSums(Ints8& v)
{
    const Ints8 zero = {};
    v += __builtin_shuffle(v, zero, Ints8{8, 0, 1, 2, 3, 4, 5, 6});
    v += __builtin_shuffle(v, zero, Ints8{8, 8, 0, 1, 2, 3, 4, 5});
    v += __builtin_shuffle(v, zero, Ints8{8, 8, 8, 8, 0, 1, 2, 3});
}

// As coverageByte, lane by lane (the counts are never negative).
QM_INLINE void coverageBytes(Ints8& v)
{
    v += v > 127;
    v = v < 255 ? v : Ints8{} + 255;
}

// A block with many changes at once: the bytes of its entries lo .. hi - 1
// (relative to start) from the running sum, as the change-by-change walk
// would write them; run takes the block's sum and every entry is cleared
// (outside lo .. hi - 1 they are zero already).
QM_INLINE void writeDenseBlock(int32_t* d, uint8_t* out, int lo, int hi, int32_t& run, int shift)
{
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    Ints8 a, b;
    load8(a, d);
    load8(b, d + 8);
    a &= (lane >= lo) & (lane < hi);
    b &= (lane + 8 >= lo) & (lane + 8 < hi);
    prefixSums(a);
    prefixSums(b);
    b += a[7];
    const Ints8 base = Ints8{} + run;
    Ints8 ba = (base + a) >> shift;
    Ints8 bb = (base + b) >> shift;
    coverageBytes(ba);
    coverageBytes(bb);
    // The lanes hold 0 .. 255: narrowed whole, not lane by lane.
    using Bytes32 = uint8_t __attribute__((vector_size(32)));
    const Bytes32 packed = __builtin_shuffle(reinterpret_cast<Bytes32&>(ba), reinterpret_cast<Bytes32&>(bb),
                                             Bytes32{0,  4,  8,  12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60,
                                                     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0});
    uint8_t bytes[16];
    std::memcpy(bytes, &packed, 16);
    if (hi - lo == 16)
        std::memcpy(out, bytes, 16);
    else
        std::memcpy(out + lo, bytes + lo, static_cast<size_t>(hi - lo));
    run += b[7];
    const Ints8 zero = {};
    store8(d, zero);
    store8(d + 8, zero);
}

// Blocks with at least this many changes go through writeDenseBlock.
constexpr int kDenseChanges = 4;

// See CoverageRow::write; blocks of 16 entries, each flagged that may hold
// a change.
QM_SIMD_CLONES void writeCoverage(int32_t* diff, uint8_t* flags, uint8_t* out, int from, int to, int shift)
{
    constexpr int kBlock = 16;
    int32_t run = 0;
    int pos = from;
    const int first = from / kBlock, last = (to + 1) / kBlock;
    // Eight flags at a time: most blocks hold nothing.
    for (int group = first / 8 * 8; group <= last; group += 8) {
        uint64_t word;
        std::memcpy(&word, flags + group, sizeof word);
        if (word == 0)
            continue;
        std::memset(flags + group, 0, sizeof word);
        while (word != 0) {
            const int b = group + __builtin_ctzll(word) / 8;
            word &= word - 1;
            if (b < first || b > last)
                continue;
            const int start = b * kBlock;
            uint32_t changes = blockChanges(diff + start);
            // Entries from..to - 1 only.
            if (start < from)
                changes &= ~0u << (from - start);
            if (start + kBlock + 1 > to)
                changes &= (uint32_t{1} << std::max(to - start, 0)) - 1;
            if (__builtin_popcount(changes & 0xffffu) >= kDenseChanges) {
                const int lo = std::max(from - start, 0), hi = std::min(to - start, kBlock);
                if (start + lo > pos)
                    fillBytes(out + pos, coverageByte(run >> shift), static_cast<size_t>(start + lo - pos));
                writeDenseBlock(diff + start, out + start, lo, hi, run, shift);
                pos = start + hi;
                // The first entry of the next block, when this block's
                // changes reach it.
                changes &= uint32_t{1} << kBlock;
            }
            while (changes != 0) {
                const int c = start + __builtin_ctz(changes);
                changes &= changes - 1;
                if (c > pos)
                    fillBytes(out + pos, coverageByte(run >> shift), static_cast<size_t>(c - pos));
                run += diff[c];
                diff[c] = 0;
                pos = c;
            }
        }
    }
    if (to > pos)
        fillBytes(out + pos, coverageByte(run >> shift), static_cast<size_t>(to - pos));
    diff[to] = 0;
    diff[to + 1] = 0;
}

// One sub-row of the count entries (a whole number of 8-entry blocks is
// readable): each end rounded as roundColumn does into ends, every x stepped
// one row on. Returns whether the pairs' spans come in order and apart
// inside columns 0 .. maxX; bounds then holds each end's boundary (see
// leftBoundary; right ends as they are).
QM_SIMD_CLONES bool roundRow(float* x, const float* slope, int32_t* ends, int32_t* bounds, size_t count, size_t pairs,
                             float lo, float hi, int maxX)
{
    constexpr size_t kBlock = 8;
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 right = -(lane & 1);
    const Ints8 paired = Ints8{} + static_cast<int32_t>(2 * pairs);
    const Floats8 lov = Floats8{} + lo, hiv = Floats8{} + hi;
    const size_t blocks = (count + kBlock - 1) / kBlock;
    // Left of the first end: -1, so that it has to lie at 0 or beyond.
    Ints8 before = Ints8{} - 1;
    Ints8 cur, next;
    roundColumns(x, lov, hiv, cur);
    Ints8 bad = {};
    for (size_t b = 0; b < blocks; ++b) {
        const size_t at = b * kBlock;
        roundColumns(x + at + kBlock, lov, hiv, next);
        Floats8 xv, sv;
        load8(xv, x + at);
        load8(sv, slope + at);
        store8(x + at, xv + sv);
        const Ints8 previous = __builtin_shuffle(before, cur, Ints8{7, 8, 9, 10, 11, 12, 13, 14});
        const Ints8 following = __builtin_shuffle(cur, next, Ints8{1, 2, 3, 4, 5, 6, 7, 8});
        const Ints8 inPairs = (lane + static_cast<int32_t>(at)) < paired;
        // A right end may meet its left end; a left end lies beyond the
        // span before.
        const Ints8 ordered = right ? cur >= previous : cur > previous;
        bad |= inPairs & (~ordered | (cur > maxX));
        const Ints8 apart = (cur ^ following) >= kSub;
        store8(ends + at, cur);
        store8(bounds + at, cur - (apart & ~right));
        before = cur;
        cur = next;
    }
    return !anyLane(bad);
}

// The boundaries of the paired ends (see roundRow) into what the entries
// hold: an end adds (16 - q, q) at its pixel c and the next (right ends the
// negatives), q being its place in the pixel. An entry whose end moved to
// another pixel hands in what it held first.
QM_SIMD_CLONES void holdRow(const int32_t* bounds, size_t pairs, int32_t* heldCell, int32_t* heldA, int32_t* heldB,
                            int32_t* diff, uint8_t* flags)
{
    constexpr size_t kBlock = 8;
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 right = -(lane & 1);
    const size_t paired = 2 * pairs;
    for (size_t at = 0; at < paired; at += kBlock) {
        Ints8 bound, cell, ha, hb;
        load8(bound, bounds + at);
        load8(cell, heldCell + at);
        load8(ha, heldA + at);
        load8(hb, heldB + at);
        const Ints8 c = bound >> 4;
        const Ints8 q = bound & (kSub - 1);
        const Ints8 rest = kSub - q;
        const Ints8 a = right ? -rest : rest;
        const Ints8 b = right ? -q : q;
        const Ints8 in = (lane + static_cast<int32_t>(at)) < static_cast<int32_t>(paired);
        const Ints8 moved = in & (c != cell);
        // The entries that moved and hold something hand it in, bit by bit
        // (a branch per entry would be hard to guess); in most blocks none.
        const Ints8 handIn = moved & ((ha | hb) != 0);
        for (uint32_t bits = anyLane(handIn) ? laneBits(handIn) : 0; bits != 0; bits &= bits - 1) {
            const size_t i = at + static_cast<size_t>(__builtin_ctz(bits));
            diff[heldCell[i]] += heldA[i];
            diff[heldCell[i] + 1] += heldB[i];
            flags[static_cast<unsigned>(heldCell[i]) / CoverageRow::kBlock] = 1;
        }
        const Ints8 na = moved ? a : (in ? ha + a : ha);
        const Ints8 nb = moved ? b : (in ? hb + b : hb);
        const Ints8 nc = in ? c : cell;
        store8(heldA + at, na);
        store8(heldB + at, nb);
        store8(heldCell + at, nc);
    }
}

// A chunk's rounded ends: for each edge kSub entries, the first n of them
// its sub-rows (see CoverageSink::addChunk). Lanes 0..7 and 8..15 of an
// edge's entries go in two vectors.
struct ChunkLanes
{
    Ints8 lo, hi;
    void load(const int32_t* p)
    {
        load8(lo, p);
        load8(hi, p + 8);
    }
};

// How the spans lie over the chunk's sub-rows.
enum class ChunkSpans
{
    // On every sub-row each pair's left end lies right of all the spans
    // before and its right end not left of its left end.
    Apart,
    // Pairs in order of their left ends and each in order, but some meet a
    // span before them on some sub-row: touches[p] says which.
    Touching,
    // Anything else.
    Mixed,
};

QM_SIMD_CLONES ChunkSpans chunkSpans(const int32_t* ends, size_t pairs, int n, uint8_t* touches)
{
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 inLo = lane < n, inHi = (lane + 8) < n;
    // The farthest right end so far, and the last left end.
    ChunkLanes reach{Ints8{} - 1, Ints8{} - 1};
    ChunkLanes left{Ints8{} - 1, Ints8{} - 1};
    Ints8 mixed = {}, touching = {};
    for (size_t p = 0; p < pairs; ++p) {
        ChunkLanes a, b;
        a.load(ends + 2 * p * kSub);
        b.load(ends + (2 * p + 1) * kSub);
        mixed |= inLo & ((a.lo > b.lo) | (a.lo < left.lo));
        mixed |= inHi & ((a.hi > b.hi) | (a.hi < left.hi));
        const Ints8 meets = (inLo & (a.lo <= reach.lo)) | (inHi & (a.hi <= reach.hi));
        touches[p] = anyLane(meets);
        touching |= meets;
        reach = {b.lo > reach.lo ? b.lo : reach.lo, b.hi > reach.hi ? b.hi : reach.hi};
        left = a;
    }
    if (anyLane(mixed))
        return ChunkSpans::Mixed;
    return anyLane(touching) ? ChunkSpans::Touching : ChunkSpans::Apart;
}

// One end over the chunk's n sub-rows (boundaries in lanes, see roundRow):
// its counts, gathered pixel by pixel (an end crosses few pixels in one
// pixel row), go into the difference array; sign -1 for right ends.
QM_INLINE void chunkEnd(const ChunkLanes& bound, const Ints8& inLo, const Ints8& inHi, int sign, int32_t* diff,
                        uint8_t* flags)
{
    constexpr int kMaxCells = 8;
    const ChunkLanes c{bound.lo >> 4, bound.hi >> 4};
    const ChunkLanes q{bound.lo & (kSub - 1), bound.hi & (kSub - 1)};
    const Ints8 big = Ints8{} + std::numeric_limits<int32_t>::max();
    const Ints8 small = Ints8{} + std::numeric_limits<int32_t>::min();
    const Ints8 lowLo = inLo ? c.lo : big, lowHi = inHi ? c.hi : big;
    const Ints8 highLo = inLo ? c.lo : small, highHi = inHi ? c.hi : small;
    const int first = reduceLanes<Reduce::Min>(lowLo < lowHi ? lowLo : lowHi);
    const int last = reduceLanes<Reduce::Max>(highLo > highHi ? highLo : highHi);
    if (last - first >= kMaxCells) {
        // A shallow end: a pixel or more on every sub-row.
        int32_t cl[kSub], ql[kSub], m[kSub];
        store8(cl, c.lo);
        store8(cl + 8, c.hi);
        store8(ql, q.lo);
        store8(ql + 8, q.hi);
        store8(m, inLo);
        store8(m + 8, inHi);
        for (int k = 0; k < kSub && m[k]; ++k) {
            diff[cl[k]] += sign * (kSub - ql[k]);
            diff[cl[k] + 1] += sign * ql[k];
            flags[static_cast<unsigned>(cl[k]) / CoverageRow::kBlock] = 1;
        }
        return;
    }
    // Each sub-row in a pixel gives it 16 - q and the next pixel q: both
    // sums in one, the second in the upper half (at most 16 * 16 each).
    const ChunkLanes packed{(kSub - q.lo) + (q.lo << 16), (kSub - q.hi) + (q.hi << 16)};
    for (int cell = first; cell <= last; ++cell) {
        const Ints8 at = Ints8{} + cell;
        const Ints8 mLo = inLo & (c.lo == at), mHi = inHi & (c.hi == at);
        const int sums = reduceLanes<Reduce::Sum>((mLo & packed.lo) + (mHi & packed.hi));
        if (sums == 0)
            continue;
        diff[cell] += sign * (sums & 0xffff);
        diff[cell + 1] += sign * (sums >> 16);
        flags[static_cast<unsigned>(cell) / CoverageRow::kBlock] = 1;
    }
}

// The ends of every pair over the chunk into the difference array but those
// marked in skip (null: none); the spans are known to come apart from all
// others on every sub-row.
QM_SIMD_CLONES void chunkEnds(const int32_t* ends, size_t pairs, int n, int32_t* diff, uint8_t* flags,
                              const uint8_t* skip)
{
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 inLo = lane < n, inHi = (lane + 8) < n;
    for (size_t p = 0; p < pairs; ++p) {
        if (skip && skip[p])
            continue;
        ChunkLanes a, b;
        a.load(ends + 2 * p * kSub);
        b.load(ends + (2 * p + 1) * kSub);
        // As leftBoundary, lane by lane.
        const ChunkLanes left{a.lo - ((a.lo ^ b.lo) >= kSub), a.hi - ((a.hi ^ b.hi) >= kSub)};
        chunkEnd(left, inLo, inHi, 1, diff, flags);
        chunkEnd(b, inLo, inHi, -1, diff, flags);
    }
}

// A chain run's x (see ChainRun) rounded as roundColumn does into ends (row
// k at ends + k * stride) for the first edges entries. Returns the rows
// (bit k for row k) on which the pairs' spans do not come in order and apart
// inside columns 0 .. maxX (as roundRow tells).
QM_SIMD_CLONES uint32_t roundRun(const float* x, size_t stride, size_t edges, int rows, float lo, float hi, int maxX,
                             int32_t* ends)
{
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    // 1 for right ends: a right end may meet its left end, a left end lies
    // beyond the span before (ends are clamped, so + 1 stays in range).
    const Ints8 meet = lane & 1;
    const Floats8 lov = Floats8{} + lo, hiv = Floats8{} + hi;
    // Only the last block may run past the edges.
    const size_t whole = edges / 8 * 8;
    const Ints8 tail = (lane + static_cast<int32_t>(whole)) < static_cast<int32_t>(edges);
    uint32_t badRows = 0;
    for (int k = 0; k < rows; ++k) {
        const float* const row = x + static_cast<size_t>(k) * stride;
        int32_t* const out = ends + static_cast<size_t>(k) * stride;
        Ints8 bad = {};
        // Left of the first end: -1, so that it has to lie at 0 or beyond.
        Ints8 before = Ints8{} - 1;
        Ints8 cur;
        for (size_t at = 0; at < whole; at += 8) {
            roundColumns(row + at, lov, hiv, cur);
            const Ints8 previous = __builtin_shuffle(before, cur, Ints8{7, 8, 9, 10, 11, 12, 13, 14});
            bad |= (cur + meet <= previous) | (cur > maxX);
            store8(out + at, cur);
            before = cur;
        }
        if (whole < edges) {
            roundColumns(row + whole, lov, hiv, cur);
            const Ints8 previous = __builtin_shuffle(before, cur, Ints8{7, 8, 9, 10, 11, 12, 13, 14});
            bad |= tail & ((cur + meet <= previous) | (cur > maxX));
            store8(out + whole, cur);
        }
        badRows |= static_cast<uint32_t>(anyLane(bad)) << k;
    }
    return badRows;
}

// Eight ends of one row, paired (left, right), as boundaries: left ends as
// leftBoundary gives them, right ends as they are.
QM_INLINE void runBoundaries(const int32_t* row, Ints8& bound)
{
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    Ints8 cur;
    load8(cur, row);
    const Ints8 partner = __builtin_shuffle(cur, Ints8{1, 0, 3, 2, 5, 4, 7, 6});
    bound = cur - (((cur ^ partner) >= kSub) & ((lane & 1) == 0));
}

// The rounded ends of a chain run's rows in rowSet (bit k for row k), all
// come apart (see roundRun), into the difference array: on every row an end
// adds (16 - q, q) at its boundary's pixel c and the next (see leftBoundary;
// right ends the negatives). An end that stays in one or two pixels over the
// rows adds its sums once.
QM_SIMD_CLONES void countRunEnds(const int32_t* ends, size_t stride, size_t edges, uint32_t rowSet, int32_t* diff,
                                 uint8_t* flags)
{
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 right = -(lane & 1);
    // Where each row of the set starts.
    size_t offset[32];
    int rows = 0;
    for (uint32_t set = rowSet; set != 0; set &= set - 1)
        offset[rows++] = static_cast<size_t>(__builtin_ctz(set)) * stride;
    for (size_t at = 0; at < edges; at += 8) {
        // The rows in the pixel of the first row, and the sum of their
        // boundaries: for an end over two pixels, those of one of them.
        Ints8 sum;
        runBoundaries(ends + offset[0] + at, sum);
        const Ints8 start = sum >> 4;
        Ints8 lowest = start, highest = start;
        Ints8 sameRows = Ints8{} + 1, sameSum = sum;
        for (int r = 1; r < rows; ++r) {
            Ints8 bound;
            runBoundaries(ends + offset[r] + at, bound);
            const Ints8 c = bound >> 4;
            const Ints8 same = c == start;
            sameRows -= same;
            sameSum += same & bound;
            lowest = c < lowest ? c : lowest;
            highest = c > highest ? c : highest;
            sum += bound;
        }
        // The rows in the lower pixel, and their sum.
        const Ints8 startLow = start == lowest;
        const Ints8 firstRows = startLow ? sameRows : rows - sameRows;
        const Ints8 firstSum = startLow ? sameSum : sum - sameSum;
        // n rows of boundaries summing to b in pixel c give it 16 n (c + 1) - b
        // and the next b - 16 n c: for an end over one or two pixels, what
        // pixels c, c + 1 and c + 2 get (right ends the negatives). Ends over
        // more pixels go row by row.
        const Ints8 c = lowest;
        const Ints8 n0 = firstRows, n1 = rows - firstRows;
        const Ints8 b0 = firstSum, b1 = sum - firstSum;
        const Ints8 wide = highest > lowest + 1;
        Ints8 ga = kSub * n0 * (c + 1) - b0;
        Ints8 gb = b0 - kSub * n0 * c + kSub * n1 * (c + 2) - b1;
        Ints8 gc = b1 - kSub * n1 * (c + 1);
        ga = ((ga ^ right) - right) & ~wide;
        gb = ((gb ^ right) - right) & ~wide;
        gc = ((gc ^ right) - right) & ~wide;
        int32_t cell[8], va[8], vb[8], vc[8];
        store8(cell, c);
        store8(va, ga);
        store8(vb, gb);
        store8(vc, gc);
        const size_t lanes = std::min<size_t>(8, edges - at);
        for (size_t j = 0; j < lanes; ++j) {
            const int p = cell[j];
            diff[p] += va[j];
            diff[p + 1] += vb[j];
            diff[p + 2] += vc[j];
            flags[static_cast<unsigned>(p) / CoverageRow::kBlock] = 1;
            flags[static_cast<unsigned>(p + 1) / CoverageRow::kBlock] = 1;
        }
        if (!anyLane(wide))
            continue;
        for (uint32_t bits = laneBits(wide) & ((1u << lanes) - 1); bits != 0; bits &= bits - 1) {
            const size_t j = static_cast<size_t>(__builtin_ctz(bits));
            const int sign = (j & 1) ? -1 : 1;
            for (int r = 0; r < rows; ++r) {
                const int32_t* const row = ends + offset[r] + at;
                const int32_t cur = row[j];
                const int b = cur + (!(j & 1) && (cur ^ row[j ^ 1]) >= kSub);
                const int c = b >> 4, q = b & (kSub - 1);
                diff[c] += sign * (kSub - q);
                diff[c + 1] += sign * q;
                flags[static_cast<unsigned>(c) / CoverageRow::kBlock] = 1;
            }
        }
    }
}

// Pixel rows a band's sweep starts before its first row (see fillCoverage).
constexpr int kBandLeadRows = 8;

// Runs of sub-rows shorter than this go row by row.
constexpr int kMinChunk = 4;

class CoverageSink
{
    // How the spans of a sub-row lie: apart and in order, in order of their
    // left ends but overlapping or touching, or out of order.
    enum class SpanOrder
    {
        Apart,
        Sorted,
        Unsorted
    };
    struct Collected
    {
        size_t count;
        // The first this many spans are counted already.
        size_t added;
        SpanOrder order;
        // The largest right end.
        int reach;
    };

public:
    // unionRuns: overlapping spans count as their union (see addRunsOf).
    CoverageSink(uint8_t* bytes, int width, bool unionRuns = false)
        : m_bytes(bytes), m_width(width), m_unionRuns(unionRuns), m_row(width)
    {
        m_maxX = width * kSub - 1;
    }

    void subRows(int y, int n, const EdgeView& v)
    {
        takeReleased(v);
        for (const int end = y + n; y < end;) {
            // A chunk of sub-rows within one pixel row.
            const int chunk = std::min(end - y, kSub - (y & (kSub - 1)));
            if (chunk >= kMinChunk && v.pairs != 0 && addChunk(v, chunk)) {
                // Edges without a partner (open contours) span nothing but still step.
                for (size_t i = 2 * v.pairs; i < v.count; ++i)
                    for (int k = 0; k < chunk; ++k)
                        v.x[i] += v.slope[i];
            } else {
                for (int k = 0; k < chunk; ++k)
                    addRow(v);
            }
            y += chunk;
            if ((y & (kSub - 1)) == 0) {
                releaseHeld(v);
                flush(y / kSub - 1);
            }
        }
    }

    // The sweep hands in runs of sub-rows over which chains carry edges on.
    static constexpr bool kChainRuns = true;

    // The rows of a chain run (all in one pixel row): every pair's ends on
    // each row given; the list is stepped on already.
    void chainRows(int y, const ChainRun& run, const EdgeView& v)
    {
        takeReleased(v);
        const int n = run.rows;
        const size_t edges = 2 * run.pairs;
        if (edges != 0) {
            const size_t stride = run.stride;
            if (m_ends.size() < stride * kSub)
                m_ends.resize(stride * kSub);
            int32_t* const ends = m_ends.data();
            const float lo = -static_cast<float>(kSub);
            const float hi = static_cast<float>(m_maxX) + kSub;
            // Rows whose spans come apart count together; the others
            // (spans that meet, or ends outside the row) one by one.
            const uint32_t mixed = roundRun(run.x, stride, edges, n, lo, hi, m_maxX, ends);
            const uint32_t apart = ((1u << n) - 1) & ~mixed;
            for (uint32_t set = apart; set != 0; set &= set - 1) {
                const int32_t* const row = ends + static_cast<size_t>(__builtin_ctz(set)) * stride;
                m_minCol = std::min(m_minCol, row[0] >> 4);
                m_maxCol = std::max(m_maxCol, (row[edges - 1] >> 4) + 1);
            }
            if (apart != 0)
                countRunEnds(ends, stride, edges, apart, m_row.diff(), m_row.flags());
            for (uint32_t set = mixed; set != 0; set &= set - 1)
                addPairs(run.pairs, RowEnds{ends + static_cast<size_t>(__builtin_ctz(set)) * stride});
        }
        y += n;
        if ((y & (kSub - 1)) == 0) {
            releaseHeld(v);
            flush(y / kSub - 1);
        }
    }

    void skipTo(int y, int end, const EdgeView& v)
    {
        // Rows already begun still get written; later rows are untouched.
        if ((y & (kSub - 1)) != 0 && y < end) {
            releaseHeld(v);
            flush(y / kSub);
        }
    }

private:
    void point(int c, int v) { m_row.point(c, v); }
    void range(int from, int to, int v) { m_row.range(from, to, v); }

    // The ends of one sub-row, rounded already.
    struct RowEnds
    {
        const int32_t* ends;

        void operator()(size_t p, int& xa, int& xb) const
        {
            xa = ends[2 * p];
            xb = ends[2 * p + 1];
        }
    };

    // The ends of a chunk's sub-row k, rounded already (all inside the row).
    struct ChunkEnds
    {
        const int32_t* ends;
        int k;

        void operator()(size_t p, int& xa, int& xb) const
        {
            xa = ends[(2 * p) * kSub + k];
            xb = ends[(2 * p + 1) * kSub + k];
        }
    };

    // The spans of one sub-row, clipped to the mask. Spans that come sorted
    // and apart (the usual case) count each on its own; sorted spans that
    // overlap or touch merge with their neighbours only; spans out of order
    // are sorted and merged as a whole.
    template <class Ends> void addPairs(size_t pairs, const Ends& ends)
    {
        if (m_unionRuns) {
            addUnionPairs(pairs, ends);
            return;
        }
        if (m_spans.size() < pairs)
            m_spans.resize(pairs);
        Span* const spans = m_spans.data();
        const Collected c = collectPairSpans(pairs, ends, m_maxX, spans, m_row.diff(), m_row.flags());
        const size_t n = c.count;
        if (n == 0)
            return;
        if (c.order == SpanOrder::Apart) {
            m_minCol = std::min(m_minCol, spans[0].xl >> 4);
            m_maxCol = std::max(m_maxCol, (c.reach >> 4) + 1);
            return;
        }
        // The spans counted so far stay apart from the rest but for the last
        // of them, which the next one meets.
        const size_t keep = c.order == SpanOrder::Sorted && c.added > 0 ? c.added - 1 : 0;
        for (size_t i = keep; i < c.added; ++i)
            addSpan(m_row.diff(), m_row.flags(), spans[i].xl, spans[i].xr, -1);
        if (c.order == SpanOrder::Unsorted) {
            addMerged(spans, n);
            return;
        }
        m_minCol = std::min(m_minCol, spans[0].xl >> 4);
        m_maxCol = std::max(m_maxCol, (c.reach >> 4) + 1);
        addSortedSpans(spans + keep, n - keep);
    }

    // addPairs counting spans that overlap as their union: while the spans
    // come in order of their left ends, each run of them that overlap or
    // touch counts as one span once the next span starts beyond it. Spans
    // out of order put back the runs counted so far and go through
    // addMerged.
    template <class Ends> void addUnionPairs(size_t pairs, const Ends& ends)
    {
        int32_t* const diff = m_row.diff();
        uint8_t* const flags = m_row.flags();
        bool any = false;
        int first = 0, prevLeft = 0, a = 0, b = 0, reach = 0;
        for (size_t p = 0; p < pairs; ++p) {
            int xl, xr;
            ends(p, xl, xr);
            if (!clipSpan(xl, xr, m_maxX))
                continue;
            if (!any) {
                any = true;
                first = prevLeft = a = xl;
                b = reach = xr;
                continue;
            }
            if (xl < prevLeft) {
                addUnionPairsOutOfOrder(pairs, ends, p);
                return;
            }
            prevLeft = xl;
            if (xl > b) {
                addSpan(diff, flags, a, b, 1);
                a = xl;
                b = xr;
            } else {
                b = std::max(b, xr);
            }
            reach = std::max(reach, xr);
        }
        if (!any)
            return;
        addSpan(diff, flags, a, b, 1);
        m_minCol = std::min(m_minCol, first >> 4);
        m_maxCol = std::max(m_maxCol, (reach >> 4) + 1);
    }

    // The spans of pairs before stop came in order and their closed runs are
    // counted: those go back, and all spans go through addMerged.
    template <class Ends> void addUnionPairsOutOfOrder(size_t pairs, const Ends& ends, size_t stop)
    {
        if (m_spans.size() < pairs)
            m_spans.resize(pairs);
        Span* const spans = m_spans.data();
        size_t n = 0;
        for (size_t p = 0; p < pairs; ++p) {
            int xl, xr;
            ends(p, xl, xr);
            if (!clipSpan(xl, xr, m_maxX))
                continue;
            if (p < stop && n > 0 && xl > spans[n - 1].xr) {
                // The run so far closed here: it was counted.
                addSpan(m_row.diff(), m_row.flags(), spans[n - 1].xl, spans[n - 1].xr, -1);
            }
            if (p < stop && n > 0 && xl <= spans[n - 1].xr) {
                spans[n - 1].xr = std::max(spans[n - 1].xr, xr);
                continue;
            }
            spans[n++] = {xl, xr};
        }
        addMerged(spans, n);
    }

    // Orders and clips the pairs' ends into spans. While they come apart (the
    // usual case) each counts straight away; the caller counts the rest.
    template <class Ends>
    static Collected collectPairSpans(size_t pairs, const Ends& ends, int maxX, Span* spans, int32_t* diff,
                                      uint8_t* flags)
    {
        size_t n = 0;
        int prevLeft = -1;
        int reach = -1;
        bool sorted = true;
        bool apart = true;
        size_t added = 0;
        for (size_t p = 0; p < pairs; ++p) {
            int xl, xr;
            ends(p, xl, xr);
            if (!clipSpan(xl, xr, maxX))
                continue;
            sorted = sorted && xl >= prevLeft;
            if (apart && xl <= reach) {
                apart = false;
                added = n;
            }
            prevLeft = xl;
            reach = std::max(reach, xr);
            spans[n++] = {xl, xr};
            if (apart)
                addSpan(diff, flags, xl, xr, 1);
        }
        return {n, apart ? n : added,
                !sorted ? SpanOrder::Unsorted
                : apart ? SpanOrder::Apart
                        : SpanOrder::Sorted,
                reach};
    }

    // One sub-row: every edge rounded and stepped on. Spans in order, apart
    // and inside the row (the usual case) add their ends to what the entries
    // hold; anything else goes through addPairs.
    void addRow(const EdgeView& v)
    {
        const size_t lanes = (v.count + ActiveEdges::kLanes - 1) / ActiveEdges::kLanes * ActiveEdges::kLanes;
        if (m_ends.size() < lanes)
            m_ends.resize(lanes);
        if (m_bounds.size() < lanes)
            m_bounds.resize(lanes);
        int32_t* const ends = m_ends.data();
        const float lo = -static_cast<float>(kSub);
        const float hi = static_cast<float>(m_maxX) + kSub;
        if (v.count == 0)
            return;
        const bool apart = roundRow(v.x, v.slope, ends, m_bounds.data(), v.count, v.pairs, lo, hi, m_maxX);
        if (v.pairs == 0)
            return;
        if (!apart) {
            addPairs(v.pairs, RowEnds{ends});
            return;
        }
        holdRow(m_bounds.data(), v.pairs, v.heldCell, v.heldA, v.heldB, m_row.diff(), m_row.flags());
        m_minCol = std::min(m_minCol, ends[0] >> 4);
        m_maxCol = std::max(m_maxCol, (ends[2 * v.pairs - 1] >> 4) + 1);
    }

    // What entries gone have left, and (at the end of a pixel row) what all
    // entries hold, into the row.
    void takeReleased(const EdgeView& v)
    {
        std::vector<int32_t>& r = *v.released;
        for (size_t i = 0; i + 2 < r.size(); i += 3)
            addEnd(m_row.diff(), m_row.flags(), r[i], r[i + 1], r[i + 2]);
        r.clear();
    }
    void releaseHeld(const EdgeView& v)
    {
        takeReleased(v);
        for (size_t i = 0; i < v.count; ++i)
            if (v.heldA[i] != 0 || v.heldB[i] != 0) {
                addEnd(m_row.diff(), m_row.flags(), v.heldCell[i], v.heldA[i], v.heldB[i]);
                v.heldA[i] = v.heldB[i] = 0;
            }
    }

    // The n sub-rows of a chunk (all in one pixel row) at once, when every
    // edge stays well inside the row: each edge's ends are rounded for all of
    // them first. When on every sub-row the spans come in order and apart,
    // an end's counts over the chunk go in as one sum for each pixel it
    // touches; otherwise the sub-rows go through addPairs one by one.
    // Returns false, with nothing done, when an edge comes near the row's
    // ends.
    bool addChunk(const EdgeView& v, int n)
    {
        const size_t pairs = v.pairs;
        const size_t edges = 2 * pairs;
        float* const x = v.x;
        const float* const slope = v.slope;
        // Stepping n times strays from x + n * slope by far less than this.
        const float hi = static_cast<float>(m_maxX) - 1.0f;
        const float margin = 1.0f + hi * 0x1p-18f;
        const float fn = static_cast<float>(n);
        for (size_t i = 0; i < edges; ++i) {
            const float x0 = x[i], x1 = x0 + fn * slope[i];
            if (!(std::min(x0, x1) >= margin && std::max(x0, x1) <= hi - margin))
                return false;
        }
        if (m_ends.size() < edges * kSub)
            m_ends.resize(edges * kSub, 0);
        int32_t* const ends = m_ends.data();
        // The two edges of a pair step side by side: two independent chains
        // of additions.
        for (size_t p = 0; p < pairs; ++p) {
            float xa = x[2 * p], xb = x[2 * p + 1];
            const float sa = slope[2 * p], sb = slope[2 * p + 1];
            int32_t* ra = ends + 2 * p * kSub;
            int32_t* rb = ra + kSub;
            for (int k = 0; k < n; ++k) {
                ra[k] = static_cast<int32_t>(xa + 0.5f);
                rb[k] = static_cast<int32_t>(xb + 0.5f);
                xa += sa;
                xb += sb;
            }
            x[2 * p] = xa;
            x[2 * p + 1] = xb;
        }
        if (m_touches.size() < pairs + 1)
            m_touches.resize(pairs + 1);
        uint8_t* const touches = m_touches.data();
        const ChunkSpans lie = chunkSpans(ends, pairs, n, touches);
        if (lie == ChunkSpans::Mixed) {
            for (int k = 0; k < n; ++k)
                addPairs(pairs, ChunkEnds{ends, k});
            return true;
        }
        // Each edge's ends move one way, so the extremes lie on the first or
        // the last sub-row; the left ends come in order.
        m_minCol = std::min(m_minCol, std::min(ends[0], ends[n - 1]) >> 4);
        if (lie == ChunkSpans::Apart) {
            chunkEnds(ends, pairs, n, m_row.diff(), m_row.flags(), nullptr);
            const int32_t* last = ends + (edges - 1) * kSub;
            m_maxCol = std::max(m_maxCol, (std::max(last[0], last[n - 1]) >> 4) + 1);
            return true;
        }
        addTouchingChunk(ends, pairs, n, touches);
        return true;
    }

    // Pairs that meet a span before them go with it, sub-row by sub-row, as
    // sorted spans; the pairs apart from all others on every sub-row go in
    // as one sum per pixel. touches has room for pairs + 1 entries.
    void addTouchingChunk(const int32_t* ends, size_t pairs, int n, uint8_t* touches)
    {
        touches[pairs] = 0;
        // A pair goes with a group when it meets the span before or the
        // next pair meets it; skip marks them.
        if (m_skip.size() < pairs)
            m_skip.resize(pairs);
        uint8_t* const skip = m_skip.data();
        for (size_t p = 0; p < pairs; ++p)
            skip[p] = touches[p] | touches[p + 1];
        chunkEnds(ends, pairs, n, m_row.diff(), m_row.flags(), skip);
        int reach = -1;
        for (size_t p = 0; p < pairs; ++p) {
            const int32_t* b = ends + (2 * p + 1) * kSub;
            reach = std::max({reach, b[0], b[n - 1]});
        }
        m_maxCol = std::max(m_maxCol, (reach >> 4) + 1);
        if (m_spans.size() < pairs)
            m_spans.resize(pairs);
        Span* const spans = m_spans.data();
        for (size_t p = 0; p < pairs;) {
            if (!skip[p]) {
                ++p;
                continue;
            }
            size_t q = p + 1;
            while (q < pairs && touches[q])
                ++q;
            for (int k = 0; k < n; ++k) {
                if (m_unionRuns) {
                    addUnionRunsOfGroup(ends, p, q, k);
                    continue;
                }
                for (size_t i = p; i < q; ++i)
                    spans[i - p] = {ends[2 * i * kSub + k], ends[(2 * i + 1) * kSub + k]};
                addSortedSpans(spans, q - p);
            }
            p = q;
        }
    }

    // Pairs p .. q - 1 of a touching chunk on its sub-row k (in order of
    // their left ends) as addSortedSpans counts them in a soft fill: each run
    // of spans that overlap or touch as one span.
    void addUnionRunsOfGroup(const int32_t* ends, size_t p, size_t q, int k)
    {
        int a = ends[2 * p * kSub + k], b = ends[(2 * p + 1) * kSub + k];
        for (size_t i = p + 1; i < q; ++i) {
            const int xl = ends[2 * i * kSub + k], xr = ends[(2 * i + 1) * kSub + k];
            if (xl > b) {
                addSpan(m_row.diff(), m_row.flags(), a, b, 1);
                a = xl;
            }
            b = std::max(b, xr);
        }
        addSpan(m_row.diff(), m_row.flags(), a, b, 1);
    }

    // A span [xl, xr] counts the sub-samples strictly between its ends, plus
    // one when both ends lie in one pixel (see addSpan). As differences: the
    // left end adds its pixel's part right of this boundary, the right end
    // takes away the part right of xr.
    static int leftBoundary(int xl, int xr) { return xl + ((xl ^ xr) >= kSub); }

    // v0 and v1 at pixels c and c + 1 of the difference array.
    static void addEnd(int32_t* diff, uint8_t* flags, int c, int v0, int v1)
    {
        diff[c] += v0;
        diff[c + 1] += v1;
        flags[static_cast<unsigned>(c) / CoverageRow::kBlock] = 1;
    }

    // A span [xl, xr] counts 15 - lo in its first pixel, 16 inside and hi
    // in its last, or xr - xl when it starts and ends in one pixel: its left
    // end adds (15 - lo, lo + 1) to the differences at cl and cl + 1, its
    // right end (hi - 16, -hi) at cr and cr + 1, and a single pixel one more.
    QM_INLINE static void addSpan(int32_t* diff, uint8_t* flags, int xl, int xr, int sign)
    {
        const int cl = xl >> 4, cr = xr >> 4;
        const int l = xl & (kSub - 1), h = xr & (kSub - 1);
        const int same = cl == cr;
        diff[cl] += sign * (kSub - 1 - l + same);
        diff[cl + 1] += sign * (l + 1 - same);
        diff[cr] += sign * (h - kSub);
        diff[cr + 1] -= sign * h;
        flags[static_cast<unsigned>(cl) / CoverageRow::kBlock] = 1;
        flags[static_cast<unsigned>(cr) / CoverageRow::kBlock] = 1;
    }

    // Spans sorted by left end: the runs of spans that overlap or touch are
    // the same as after sorting the whole row, and each run counts on its own
    // (the pixels inside one run never meet those of another).
    void addSortedSpans(const Span* spans, size_t n)
    {
        size_t i = 0;
        while (i < n) {
            size_t j = i + 1;
            int b = spans[i].xr;
            while (j < n && spans[j].xl <= b) {
                b = std::max(b, spans[j].xr);
                ++j;
            }
            if (j == i + 1 || m_unionRuns)
                addSpan(m_row.diff(), m_row.flags(), spans[i].xl, b, 1);
            else
                addRunsOf(spans + i, j - i);
            i = j;
        }
    }

    void addMerged(Span* spans, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            m_minCol = std::min(m_minCol, spans[i].xl / kSub);
            m_maxCol = std::max(m_maxCol, spans[i].xr / kSub + 1);
        }
        std::sort(spans, spans + n, [](const Span& a, const Span& b) { return a.xl < b.xl; });
        addRunsOf(spans, n);
    }

    // Spans sorted by left end. Spans that overlap or touch merge: where they
    // meet, a pixel counts the union of their pieces. A hard fill counts a
    // pixel full (16) only when one span runs through it, as its masks have
    // always come out; a soft fill counts the run as the one span it covers,
    // so that a pixel inside it reads full wherever the spans meet (the two
    // crossings of an inner loop of the soft edge falling in one pixel would
    // otherwise leave a dent in a solid area).
    void addRunsOf(const Span* spans, size_t n)
    {
        if (m_unionRuns) {
            addUnionRunsOf(spans, n);
            return;
        }
        int a = spans[0].xl, b = spans[0].xr;
        int fullEnd = -1;
        for (size_t i = 0; i < n; ++i) {
            const Span& s = spans[i];
            if (s.xl > b) {
                addRun(a, b);
                a = s.xl;
                b = s.xr;
            } else {
                b = std::max(b, s.xr);
            }
            const int from = std::max(s.xl / kSub + 1, fullEnd + 1);
            const int to = s.xr / kSub - 1;
            if (from <= to) {
                range(from, to, 1);
                fullEnd = to;
            }
        }
        addRun(a, b);
    }

    // Each run of spans that overlap or touch counts as one span.
    void addUnionRunsOf(const Span* spans, size_t n)
    {
        int a = spans[0].xl, b = spans[0].xr;
        for (size_t i = 1; i < n; ++i) {
            if (spans[i].xl > b) {
                addSpan(m_row.diff(), m_row.flags(), a, b, 1);
                a = spans[i].xl;
            }
            b = std::max(b, spans[i].xr);
        }
        addSpan(m_row.diff(), m_row.flags(), a, b, 1);
    }

    // A merged run counts (hi - lo) in its end pixels and 15 inside; the
    // pixels some single span crosses got their 16th count above.
    void addRun(int a, int b)
    {
        const int ca = a / kSub, cb = b / kSub;
        if (ca == cb) {
            point(ca, b - a);
            return;
        }
        point(ca, kSub - 1 - (a & (kSub - 1)));
        if (ca + 1 <= cb - 1)
            range(ca + 1, cb - 1, kSub - 1);
        point(cb, b & (kSub - 1));
    }

    void flush(int row)
    {
        const int to = std::min(m_maxCol, m_width);
        if (m_minCol < to) {
            // Rows before the first kept one are counted and thrown away.
            if (row < m_firstRow) {
                m_discard.resize(static_cast<size_t>(m_width));
                m_row.write(m_discard.data(), m_minCol, to, 0);
            } else {
                m_row.write(m_bytes + static_cast<size_t>(row) * m_width, m_minCol, to, 0);
            }
        }
        m_minCol = m_width;
        m_maxCol = 0;
    }

public:
    // Pixel rows before this one are not written.
    void keepFrom(int row) { m_firstRow = row; }

private:
    int m_firstRow = 0;
    std::vector<uint8_t> m_discard;

    uint8_t* m_bytes;
    int m_width;
    int m_maxX;
    bool m_unionRuns;
    int m_minCol = std::numeric_limits<int>::max();
    int m_maxCol = 0;
    CoverageRow m_row;
    std::vector<Span> m_spans;
    // Chunk scratch: each edge's rounded ends, kSub sub-rows apart.
    std::vector<int32_t> m_ends;
    std::vector<int32_t> m_bounds;
    std::vector<uint8_t> m_touches, m_skip;
};

} // namespace

void CoverageRow::write(uint8_t* out, int from, int to, int shift)
{
    writeCoverage(m_diff.data(), m_flags.data(), out, from, to, shift);
}

void fillCoverage(COutlinePolygon& polygon, const SweepSetup& setup, uint8_t* bytes, int width, int threads)
{
    // Bands of whole pixel rows on threads. Pairs are only formed again on
    // rows where edges come or go, so a sweep started anywhere else may pair
    // edges that have crossed since differently: each band's sweep starts a
    // few pixel rows early and counts them without writing, and its rows are
    // kept only when before its first row it formed the list on a row where
    // edges came or went and no two edges tied (the list is then the one the
    // single sweep has there, and stays so). Otherwise the band's rows are
    // put back and it starts earlier, at worst where the single sweep does.
    // Bevels stay on one sweep (it numbers their parts as it goes), and so
    // does the orientation test (it writes to the polygon).
    const bool unionRuns = setup.soft;
    const int pixelRows = (setup.scanRows - setup.firstRow + kSub - 1) / kSub;
    if (threads <= 1 || setup.bevel || setup.check || setup.firstRow % kSub != 0 || pixelRows < 2) {
        CoverageSink sink(bytes, width, unionRuns);
        Sweep(polygon, setup).run(sink);
        return;
    }
    parallelRows(pixelRows, std::min(threads, pixelRows), [&](int begin, int end) {
        const int first = setup.firstRow + begin * kSub;
        SweepSetup band = setup;
        band.scanRows = std::min(setup.firstRow + end * kSub, setup.scanRows);
        uint8_t* const rows = bytes + static_cast<size_t>(first / kSub) * static_cast<size_t>(width);
        const size_t count = static_cast<size_t>(end - begin) * static_cast<size_t>(width);
        std::vector<uint8_t> before;
        for (int lead = kBandLeadRows * kSub;; lead *= 4) {
            band.firstRow = std::max(first - lead, setup.firstRow);
            const bool exact = band.firstRow == setup.firstRow;
            if (!exact && before.empty())
                before.assign(rows, rows + count);
            CoverageSink sink(bytes, width, unionRuns);
            sink.keepFrom(first / kSub);
            Sweep sweep(polygon, band);
            sweep.run(sink);
            if (exact || sweep.settledFrom() <= first)
                return;
            std::copy(before.begin(), before.end(), rows);
        }
    });
}

} // namespace qm::scan

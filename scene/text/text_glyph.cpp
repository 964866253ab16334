/*
 * Builds the outline of a character, warps it, and sets glyphs side by side along a line. A glyph
 * holds its shape twice, as sub-paths and as an outline polygon, and a warp sends both through one
 * table of point images so that they stay in step. A line places its glyphs by their cells, not by
 * their ink. Moving a glyph leaves its cell behind, so Layout needs glyphs that still stand where
 * their cells are.
 */
#include "scene/text/text_glyph.h"

#include "geometry/outline_warp.h"
#include "geometry/shapes/glyph_outline.h"
#include "scene/text/text_ids.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

int CTextGlyph::Build(char32_t code, CFont* font, int flags)
{
    m_code = code;
    auto polygon = std::make_unique<COutlinePolygon>();
    int cell[4] = {0, 0, 0, 0};
    const int built = BuildGlyphOutlines(*polygon, static_cast<int>(code), font, cell, flags);
    // Taken before the result is tested, because a character without an outline still needs its
    // cell width to move the pen on.
    m_cell = qm::Rect{cell[qm::kCellLeft], cell[qm::kCellTop], cell[qm::kCellRight], cell[qm::kCellBottom]};
    if (!built) {
        // Nothing of an earlier outline may remain when the same glyph object is built again.
        Clear();
        m_polygon.reset();
        m_polygonCurrent = false;
        m_rect = qm::Rect{};
        return 0;
    }
    // The bounds have to be read here, before the polygon is moved away.
    qm::Rect bounds;
    polygon->GetBounds(&bounds);
    BuildFromOutlinePolygon(std::move(polygon));
    m_rect = bounds;
    return 1;
}

void CTextGlyph::CopyGlyph(const CTextGlyph& other)
{
    CopyFrom(other);
    // Cloned rather than shared, because Transform moves the polygon's points in place.
    m_polygon = other.m_polygon ? other.m_polygon->Clone() : nullptr;
    m_polygonCurrent = false;
    m_code = other.m_code;
    m_cell = other.m_cell;
}

namespace {

// The images of a glyph's points during one warp: the outline polygon
// repeats the sub-paths' anchors (and contours end on their start), and a
// curve warp costs far more than a look-up. An open-addressing table sized
// for every point the glyph has.
class WarpMemo
{
public:
    WarpMemo(const qm::OutlineWarp& warp, size_t points) : m_warp(warp), m_slots(t_slots)
    {
        // At least twice as many slots as points means that a search always meets a free slot and
        // ends. The power of two lets a mask replace a remainder. For 100 points the capacity
        // doubles from 16 up to 256.
        size_t capacity = 16;
        while (capacity < 2 * points)
            capacity *= 2;
        if (m_slots.size() < capacity)
            m_slots.assign(capacity, Slot{});
        // The table may be larger than this glyph needs; the mask keeps the search within its
        // first slots.
        m_mask = capacity - 1;
        // A new stamp empties the reused table without touching it.
        if (++t_stamp == 0) {
            // The counter has wrapped to 0, the stamp of blank slots, and old stamps could soon
            // match again. The table is wiped and counting restarts at 1.
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
            t_stamp = 1;
        }
        m_stamp = t_stamp;
    }
    CPointF operator()(const CPointF& p)
    {
        // Points are compared by their bits, so 0.0 and -0.0 take separate slots and are merely
        // mapped twice.
        uint64_t key;
        const float xy[2] = {p.x, p.y};
        std::memcpy(&key, xy, sizeof key);
        // Spread the bits (a 64-bit finaliser) before taking the slot.
        uint64_t h = key ^ (key >> 33);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            // A slot with another stamp is left over from an earlier warp and counts as free.
            // MapPoint must not start a memo of its own on this thread, as that could reallocate
            // the table under this reference.
            if (slot.stamp != m_stamp) {
                slot.stamp = m_stamp;
                slot.key = key;
                slot.image = m_warp.MapPoint(p);
                return slot.image;
            }
            if (slot.key == key)
                return slot.image;
        }
    }

private:
    struct Slot
    {
        uint64_t key = 0;
        CPointF image{0.0f, 0.0f};
        uint32_t stamp = 0;
    };
    // One table per thread, reused glyph after glyph.
    static thread_local std::vector<Slot> t_slots;
    static thread_local uint32_t t_stamp;

    const qm::OutlineWarp& m_warp;
    std::vector<Slot>& m_slots;
    size_t m_mask = 0;
    uint32_t m_stamp = 0;
};

thread_local std::vector<WarpMemo::Slot> WarpMemo::t_slots;
thread_local uint32_t WarpMemo::t_stamp = 0;

int clampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// An upper limit for the different points one warp can look up: three per node, plus the polygon's
// points. WarpMemo relies on it not being too small, or its search might find no free slot.
size_t pointCount(const CSubPathArray& paths, const COutlinePolygon* polygon)
{
    size_t n = 0;
    for (const auto& sp : paths)
        n += 3 * static_cast<size_t>(sp->GetNodeCount());
    if (polygon)
        for (int i = 0; i < polygon->GetContourCount(); ++i)
            if (const OutlineContourData* d = polygon->GetContour(i).data.get())
                n += static_cast<size_t>(d->size) / qm::kContourPointSize;
    return n;
}

} // namespace

void CTextGlyph::Transform(const qm::OutlineWarp& warp)
{
    WarpMemo map(warp, pointCount(m_subPaths, m_polygon.get()));
    for (const auto& sp : m_subPaths) {
        if (!sp->m_nodes)
            continue;
        for (CPathNode& n : *sp->m_nodes) {
            n.m_anchor = map(n.m_anchor);
            n.m_inControl = map(n.m_inControl);
            n.m_outControl = map(n.m_outControl);
        }
    }
    if (m_polygon) {
        // Through the memo: the same images as the sub-paths got.
        class Memoised : public qm::OutlineWarp
        {
        public:
            explicit Memoised(WarpMemo& memo) : m_memo(memo) {}
            CPointF MapPoint(const CPointF& p) const override { return m_memo(p); }

        private:
            WarpMemo& m_memo;
        };
        m_polygon->WarpPoints(Memoised(map));
    }
    m_polygonCurrent = false;
}

int CTextLine::GetWidth(int pitch) const
{
    // In 64 bits: long lines of wide glyphs and gaps from a file.
    int64_t width = 0;
    for (const auto& g : m_glyphs)
        width += g->GetCellWidth();
    // Cells 10, 12 and 8 wide with pitch 5 give 30 + 2 * 5 = 40. Without the test an empty line
    // would get a width of minus one pitch.
    if (!m_glyphs.empty())
        width += int64_t{pitch} * (GetCount() - 1);
    return clampToInt(width);
}

int CTextLine::GetMaxExtent(int /*pitch*/, int& a, int& b) const
{
    a = 0;
    b = 0;
    for (const auto& g : m_glyphs) {
        a = std::max(a, std::abs(g->GetCell().top));
        b = std::max(b, std::abs(g->GetCell().bottom));
    }
    return GetCount();
}

void CTextLine::Layout(int /*orientation*/, int alignment, int pitch, int widest)
{
    const int count = GetCount();
    if (count == 0)
        return;
    const int width = GetWidth(pitch);
    // Moves a glyph so that its cell's left lands on the pen.
    auto place = [](CTextGlyph& g, int64_t pen) { g.Offset(static_cast<float>(pen - g.GetCell().left), 0.0f); };
    auto fromLeft = [&](int64_t pen, int64_t gap) {
        for (const auto& g : m_glyphs) {
            place(*g, pen);
            pen += g->GetCellWidth() + gap;
        }
    };
    switch (alignment) {
    case qm::kTextAlignLeft:
        fromLeft(0, pitch);
        break;
    case qm::kTextAlignCentre:
        // With widest 100 and width 40 the first pen is 30.
        fromLeft((int64_t{widest} - width) / 2, pitch);
        break;
    // Runs backwards from the last glyph so that the line ends on 0 and lies at negative
    // positions. Cells 10, 12 and 8 wide with pitch 5 get the pens -40, -25 and -8.
    case qm::kTextAlignRight: {
        int64_t right = 0;
        for (int i = count - 1; i >= 0; --i) {
            CTextGlyph& g = GetAt(i);
            const int64_t pen = right - g.GetCellWidth();
            place(g, pen);
            right = pen - pitch;
        }
        break;
    }
    case qm::kTextAlignJustified:
        // With widest 60, width 40 and three glyphs of pitch 5, each gap becomes 5 + 20 / 2 = 15.
        // The division drops any remainder, so a line can end a few pixels short. A single glyph
        // has no gap to divide by.
        if (count > 1)
            fromLeft(0, int64_t{pitch} + (int64_t{widest} - width) / (count - 1));
        else
            fromLeft((int64_t{widest} - width) / 2, pitch);
        break;
    default:
        break;
    }
}

void CTextLine::Offset(int dx, int dy)
{
    for (const auto& g : m_glyphs)
        g->Offset(static_cast<float>(dx), static_cast<float>(dy));
}

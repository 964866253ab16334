#include "scene/text/text_glyph.h"

#include "geometry/glyph_outline.h"
#include "geometry/outline_warp.h"
#include "scene/text/text_ids.h"

#include <algorithm>
#include <cstdlib>

int CTextGlyph::Build(char32_t code, CFont* font, int flags)
{
    m_code = code;
    auto polygon = std::make_unique<COutlinePolygon>();
    int cell[4] = {0, 0, 0, 0};
    const int built = BuildGlyphOutlines(*polygon, static_cast<int>(code), font, cell, flags);
    m_cell = qm::Rect{cell[qm::kCellLeft], cell[qm::kCellTop], cell[qm::kCellRight], cell[qm::kCellBottom]};
    if (!built) {
        Clear();
        m_polygon.reset();
        m_polygonCurrent = false;
        m_rect = qm::Rect{};
        return 0;
    }
    qm::Rect bounds;
    polygon->GetBounds(&bounds);
    BuildFromOutlinePolygon(std::move(polygon));
    m_rect = bounds;
    return 1;
}

void CTextGlyph::CopyGlyph(const CTextGlyph& other)
{
    CopyFrom(other);
    m_polygon = other.m_polygon ? other.m_polygon->Clone() : nullptr;
    m_polygonCurrent = false;
    m_code = other.m_code;
    m_cell = other.m_cell;
}

void CTextGlyph::Transform(const qm::OutlineWarp& warp)
{
    for (const auto& sp : m_subPaths) {
        if (!sp->m_nodes)
            continue;
        for (CPathNode& n : *sp->m_nodes) {
            // Glyph nodes often keep a control on their anchor: one mapping
            // serves both.
            const CPointF anchor = warp.MapPoint(n.m_anchor);
            n.m_inControl = n.m_inControl == n.m_anchor ? anchor : warp.MapPoint(n.m_inControl);
            n.m_outControl = n.m_outControl == n.m_anchor ? anchor : warp.MapPoint(n.m_outControl);
            n.m_anchor = anchor;
        }
    }
    if (m_polygon)
        m_polygon->WarpPoints(warp);
    m_polygonCurrent = false;
}

int CTextLine::GetWidth(int pitch) const
{
    int width = 0;
    for (const auto& g : m_glyphs)
        width += g->GetCellWidth();
    if (!m_glyphs.empty())
        width += pitch * (GetCount() - 1);
    return width;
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
    auto place = [](CTextGlyph& g, int pen) { g.Offset(static_cast<float>(pen - g.GetCell().left), 0.0f); };
    auto fromLeft = [&](int pen, int gap) {
        for (const auto& g : m_glyphs) {
            place(*g, pen);
            pen += g->GetCellWidth() + gap;
        }
    };
    switch (alignment) {
    case qm::kAlignLeft:
        fromLeft(0, pitch);
        break;
    case qm::kAlignCentre:
        fromLeft((widest - width) / 2, pitch);
        break;
    case qm::kAlignRight: {
        int right = 0;
        for (int i = count - 1; i >= 0; --i) {
            CTextGlyph& g = GetAt(i);
            const int pen = right - g.GetCellWidth();
            place(g, pen);
            right = pen - pitch;
        }
        break;
    }
    case qm::kAlignJustified:
        if (count > 1)
            fromLeft(0, pitch + (widest - width) / (count - 1));
        else
            fromLeft((widest - width) / 2, pitch);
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

#pragma once
// Helpers of the text layout tests: styles on "Motion", glyphs built alone
// for comparison, paths and point walks.

#include "geometry/path_node.h"
#include "scene/text/art_text_shape.h"
#include "scene/text/glyph_source.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace qm::test {

inline CPathNode pathNode(float x, float y)
{
    CPathNode n{};
    n.m_anchor = n.m_inControl = n.m_outControl = CPointF(x, y);
    n.m_smooth = 1;
    return n;
}

inline CTextStyle motionStyle(int mode, int height = 48)
{
    CTextStyle s;
    s.m_font.m_height = height;
    s.m_font.m_width = height;
    s.m_arrangeMode = mode;
    return s;
}

// The glyph of the character built alone, at its own origin.
inline std::unique_ptr<CTextGlyph> glyphAlone(const CTextStyle& s, char32_t c)
{
    GlyphSource source(s.m_font);
    return source.MakeGlyph(c);
}

// Glyphs without an outline (spaces) have no anchor: (0, 0) stands in.
inline CPointF firstAnchor(const CTextGlyph& g)
{
    if (g.GetSubPaths().IsEmpty() || g.GetSubPaths()[0]->GetNodeCount() == 0)
        return CPointF(0, 0);
    return (*g.GetSubPaths()[0]->m_nodes)[0].m_anchor;
}

inline std::vector<const CTextGlyph*> glyphsOf(const CArtTextShape& shape)
{
    std::vector<const CTextGlyph*> out;
    for (int l = 0; l < shape.GetLineCount(); ++l)
        for (int i = 0; i < shape.GetLine(l).GetCount(); ++i)
            out.push_back(&shape.GetLine(l).GetAt(i));
    return out;
}

inline void forEachPoint(const CCompoundShape& shape, const std::function<void(const CPointF&)>& f)
{
    for (const auto& sp : shape.GetSubPaths())
        if (sp->m_nodes)
            for (const CPathNode& n : *sp->m_nodes) {
                f(n.m_anchor);
                f(n.m_inControl);
                f(n.m_outControl);
            }
}

inline bool allFinite(const CCompoundShape& shape)
{
    bool ok = true;
    forEachPoint(shape, [&](const CPointF& p) { ok = ok && std::isfinite(p.x) && std::isfinite(p.y); });
    return ok;
}

inline CPointF centreOf(const CCompoundShape& shape)
{
    return shape.GetFloatBounds().CenterPoint();
}

} // namespace qm::test

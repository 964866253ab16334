#pragma once
// The texts and paths shared by the text-layout benchmark and demo.

#include "geometry/path_node.h"
#include "scene/text/text_style.h"

#include <cmath>
#include <string>

namespace qm::bench {

inline CPathNode smoothNode(const CPointF& at, const CPointF& tangent, float handle)
{
    CPathNode n{};
    n.m_anchor = at;
    n.m_inControl = CPointF(at.x - tangent.x * handle, at.y - tangent.y * handle);
    n.m_outControl = CPointF(at.x + tangent.x * handle, at.y + tangent.y * handle);
    n.m_smooth = 1;
    return n;
}

// An outward spiral about (cx, cy), a cubic per quarter turn, from radius
// r0 growing by `step` per turn.
inline CPathNodeArray spiralPath(float cx, float cy, float r0, float step, int quarterTurns)
{
    CPathNodeArray nodes;
    const float quarter = 1.5707963f;
    for (int i = 0; i <= quarterTurns; ++i) {
        const float a = quarter * static_cast<float>(i);
        const float r = r0 + step * static_cast<float>(i) / 4.0f;
        const CPointF at(cx + r * std::cos(a), cy + r * std::sin(a));
        const CPointF tangent(-std::sin(a), std::cos(a));
        // The quarter-circle handle length, for the radius here.
        nodes.Add(smoothNode(at, tangent, 0.5522848f * r));
    }
    return nodes;
}

// A gentle wave across width at height y.
inline CPathNodeArray wavePath(float x0, float width, float y, float amplitude)
{
    CPathNodeArray nodes;
    const float third = width / 3.0f;
    nodes.Add(smoothNode(CPointF(x0, y), CPointF(1, 0), 0.0f));
    CPathNode a = nodes[0];
    a.m_outControl = CPointF(x0 + third * 0.8f, y - amplitude);
    nodes[0] = a;
    CPathNode b = smoothNode(CPointF(x0 + width, y), CPointF(1, 0), 0.0f);
    b.m_inControl = CPointF(x0 + width - third * 0.7f, y + amplitude);
    nodes.Add(b);
    return nodes;
}

// `count` characters of running text (no line breaks).
inline std::string runningText(size_t count)
{
    const std::string words = "Quillmarrow lays text along curves: glyph outlines become shapes, shapes become "
                              "masks, masks become pixels. The quick brown fox jumps over the lazy dog 0123456789. ";
    std::string s;
    while (s.size() < count)
        s += words;
    s.resize(count);
    return s;
}

} // namespace qm::bench

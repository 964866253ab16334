#pragma once
// The star and decoration sets shared by the decoration demo and the
// decoration benchmark.

#include "geometry/interaction/path_frame.h"
#include "geometry/shapes/compound_shape.h"
#include "render/decorations/styled_shape.h"

#include <cmath>
#include <memory>

namespace qm::bench {

// A star of `points` tips centred on (cx, cy).
inline std::unique_ptr<CCompoundShape> makeStar(float cx, float cy, float outer, float inner, int points)
{
    CPathFrame path;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / static_cast<float>(points) - 1.5707963f;
        const float r = i % 2 ? inner : outer;
        path.AddNode(cx + r * std::cos(a), cy + r * std::sin(a), nullptr);
    }
    path.SetClosed(1);
    auto shape = std::make_unique<CCompoundShape>();
    shape->AddPath(path, 1);
    shape->GetBounds();
    return shape;
}

// Back to front: a drop shadow, a dark outer edge, a plain face and a lit
// "3D Style" face; `softness` goes to every decoration but the faces when
// `softFaces` is false.
inline void addShowcaseDecorations(CDecorationSet& set, int softness, bool softFaces, float scale)
{
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_distance = 14.0f * scale;
    shadow->m_softness = softness;
    shadow->m_material.m_color = 0xb0202020;
    set.Add(std::move(shadow));

    auto edge = std::make_unique<CEdgeDecoration>();
    edge->m_edgeType = kEdgeOuter;
    edge->m_width = 6.0f * scale;
    edge->m_softness = softness;
    edge->m_material.m_color = 0xff2a3f8f;
    set.Add(std::move(edge));

    auto face = std::make_unique<CFaceDecoration>();
    face->m_material.m_color = 0xffb02020;
    face->m_softness = softFaces ? softness : 0;
    set.Add(std::move(face));

    auto lit = std::make_unique<CFaceDecoration>();
    lit->m_material.m_color = 0xffe0a020;
    lit->m_softness = softFaces ? softness : 0;
    lit->m_effect = std::make_unique<CLightSetup>(kEffect3DStyle);
    set.Add(std::move(lit));
}

} // namespace qm::bench

#pragma once
// The look of the demos' objects: a soft shadow, an outer edge and a face.

#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "scene/objects/graph_object.h"

#include <cstdint>
#include <memory>

namespace qm::bench {

inline void DecorateDemoObject(CGraphObject& o, uint32_t face, uint32_t edge)
{
    CDecorationSet& set = o.GetDecorationSet();
    set.RemoveAll();
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_distance = 6.0f;
    shadow->m_softness = 6;
    shadow->m_material.m_color = 0x80202020u;
    set.Add(std::move(shadow));
    auto outer = std::make_unique<CEdgeDecoration>();
    outer->m_edgeType = kEdgeOuter;
    outer->m_width = 3.0f;
    outer->m_material.m_color = edge;
    set.Add(std::move(outer));
    auto fill = std::make_unique<CFaceDecoration>();
    fill->m_material.m_color = face;
    set.Add(std::move(fill));
}

} // namespace qm::bench

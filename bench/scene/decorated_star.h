#pragma once
// The decorated star object of the scene benchmarks: five decorations (the
// showcase set and an inner edge), refreshed.

#include "bench/render/decorations/decoration_scene.h"
#include "render/decorations/decoration.h"
#include "scene/objects/star_object.h"

#include <memory>

namespace qm::bench {

// Outer radius size, centred on (x, y).
inline std::unique_ptr<CStarObject> decoratedStar(float size, float x, float y)
{
    auto star = std::make_unique<CStarObject>();
    star->SetSize(size);
    star->SetParameters(0.5f, 5, 0.1f, 0.0f, 1);
    star->m_transform.m_position = CPointF(x, y);
    CDecorationSet& set = star->GetDecorationSet();
    set.RemoveAll();
    addShowcaseDecorations(set, 10, true, 1.0f);
    auto inner = std::make_unique<CEdgeDecoration>();
    inner->m_edgeType = kEdgeInner;
    inner->m_width = 4.0f;
    inner->m_softness = 10;
    set.Add(std::move(inner));
    star->Refresh();
    return star;
}

} // namespace qm::bench

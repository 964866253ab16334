/*
 * Builds a repeatable picture from object indexes alone: the index picks the shape, size, fill
 * colour and grid cell, so the same count gives the same objects again. Each object is shaped and
 * placed, then decorated and refreshed, and last handed to the scene and rendered into its views.
 */
#include "bench/ui/object_list/demo_scene.h"

#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"

#include <memory>

namespace qm::bench {

namespace {

void look(CGraphObject& o, uint32_t face, uint32_t edge)
{
    CDecorationSet& set = o.GetDecorationSet();
    // Drops whatever the object came with, so the set ends up with just the edge and the face
    // added below.
    set.RemoveAll();
    auto outer = std::make_unique<CEdgeDecoration>();
    outer->m_edgeType = kEdgeOuter;
    outer->m_width = 3.0f;
    outer->m_material.m_color = edge;
    set.Add(std::move(outer));
    auto fill = std::make_unique<CFaceDecoration>();
    fill->m_material.m_color = face;
    set.Add(std::move(fill));
}

// Index 7 gives a pie (7 % 3 = 1) in faces[2] (7 % 5) at x = 60 + 90 * 1 = 150 and y = 60 + 80 * 1
// = 140. The grid has 36 cells, so object 36 lands on object 0.
std::unique_ptr<CGraphObject> makeObject(int i)
{
    static const uint32_t faces[] = {0xFF3060C0u, 0xFFE0A020u, 0xFF40A060u, 0xFFC03030u, 0xFF9040C0u};
    const uint32_t face = faces[i % 5];
    const float x = 60.0f + 90.0f * static_cast<float>(i % 6);
    const float y = 60.0f + 80.0f * static_cast<float>((i / 6) % 6);
    std::unique_ptr<CGraphObject> object;
    switch (i % 3) {
    case 0: {
        auto ellipse = std::make_unique<CElipseObject>();
        const Rect oval{0, 0, 80 + 10 * (i % 4), 40 + 8 * (i % 3)};
        ellipse->Rebuild(&oval);
        ellipse->CenterOrigin();
        // Added rather than assigned, so the position CenterOrigin leaves still counts.
        ellipse->m_transform.m_position += CPointF(x, y);
        object = std::move(ellipse);
        break;
    }
    case 1: {
        auto pie = std::make_unique<CElipseObject>();
        pie->m_endAngle = 270.0f;
        pie->m_pie = 1;
        const Rect box{0, 0, 60, 60};
        pie->Rebuild(&box);
        pie->CenterOrigin();
        pie->m_transform.m_position += CPointF(x, y);
        object = std::move(pie);
        break;
    }
    default: {
        auto star = std::make_unique<CStarObject>();
        star->SetSize(30.0f + 5.0f * static_cast<float>(i % 4));
        star->SetParameters(0.5f, 5 + i % 4, 0.0f, 0.0f, 1);
        star->m_transform.m_position = CPointF(x, y);
        object = std::move(star);
        break;
    }
    }
    look(*object, face, 0xFF202020u);
    object->Refresh();
    return object;
}

} // namespace

void fillDemoScene(CScene& scene, int count)
{
    for (int i = 0; i < count; ++i) {
        scene.AddObject(makeObject(i));
        // The pointer has moved into the scene, so the new object is fetched back as the last one.
        scene.GetObjectViews().render(*scene.GetObjectAt(scene.GetObjectCount() - 1));
    }
}

} // namespace qm::bench

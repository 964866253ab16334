#pragma once
// The picture the render bench and demo draw: a 2000 x 2000 canvas of
// decorated ellipses, pies and stars in a grid, on a headless canvas window,
// in a data folder of the run's own.

#include "bench/support/bench_data_folder.h"
#include "bench/support/demo_look.h"
#include "platform/gl/gl_surface.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/scene_gl_side_gl.h"

#include <memory>

namespace qm::bench {

constexpr int kPictureSide = 2000;

class RenderCanvas : public CanvasWindow
{
public:
    std::unique_ptr<SceneGlSide> CreateRenderer(uint32_t background) override
    {
        return MakeSceneGlSide(CreateHeadlessGlSurface(640, 480), background);
    }
    void GetClientSize(int& w, int& h) const override
    {
        w = 640;
        h = 480;
    }
    void Redraw() override {}
};

// count objects in a grid over the canvas, each decorated (shadow, outer
// edge, face), every third one at half opacity.
inline void fillPicture(CScene& scene, int count)
{
    const int side = kPictureSide;
    const int size[2] = {side, side};
    scene.SetCanvasSize(size);
    const int columns = 10;
    const float cell = static_cast<float>(side) / static_cast<float>(columns);
    for (int i = 0; i < count; ++i) {
        const CPointF at((static_cast<float>(i % columns) + 0.5f) * cell,
                         (static_cast<float>(i / columns % columns) + 0.5f) * cell);
        const uint32_t face = 0xFF000000u | (0x3060C0u * static_cast<uint32_t>(i + 1) & 0xFFFFFFu);
        std::unique_ptr<CGraphObject> object;
        if (i % 3 == 0) {
            auto star = std::make_unique<CStarObject>();
            star->SetSize(cell * 0.4f);
            star->SetParameters(0.5f, 5 + i % 4, 0.0f, 0.0f, 1);
            star->m_transform.m_position = at;
            star->m_transform.m_rotation = static_cast<float>(i * 7 % 90);
            object = std::move(star);
        } else {
            auto ellipse = std::make_unique<CElipseObject>();
            if (i % 3 == 2) {
                ellipse->m_pie = 1;
                ellipse->m_endAngle = 290.0f;
            }
            const int w = static_cast<int>(cell * 0.8f);
            const Rect box{0, 0, w, w * 2 / 3};
            ellipse->Rebuild(&box);
            ellipse->CenterOrigin();
            ellipse->m_transform.m_position += at;
            object = std::move(ellipse);
        }
        DecorateDemoObject(*object, face, 0xFF202020u);
        if (i % 3 == 1)
            object->m_opacity = 0.5f;
        object->Refresh();
        scene.AddObject(std::move(object));
    }
}

} // namespace qm::bench

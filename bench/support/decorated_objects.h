#pragma once
// Decorated vector objects for the picture benchmarks: stars, ellipses and
// curves in turn, spread over a picture of the given size, each with the
// demos' look (soft shadow, outer edge, face) and turned by a multiple of
// ten degrees.

#include "bench/support/demo_look.h"
#include "geometry/interaction/path_frame.h"
#include "render/brushes/paint_brush.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/star_object.h"

#include <cstdint>
#include <memory>

namespace qm::bench {

inline std::unique_ptr<CGraphObject> decoratedVectorObject(int i, int pictureWidth = 4000, int pictureHeight = 3000)
{
    const float x = static_cast<float>(100 + (i * 97) % (pictureWidth - 200));
    const float y = static_cast<float>(100 + (i * 61) % (pictureHeight - 200));
    std::unique_ptr<CGraphObject> o;
    switch (i % 3) {
    case 0: {
        auto star = std::make_unique<CStarObject>();
        star->SetSize(60.0f + static_cast<float>(i % 7) * 10.0f);
        star->SetParameters(0.5f, 5 + i % 4, 0.2f, 0.0f, 1);
        o = std::move(star);
        break;
    }
    case 1: {
        auto ellipse = std::make_unique<CElipseObject>();
        const qm::Rect box{0, 0, 80 + i % 50, 50 + i % 30};
        ellipse->Rebuild(&box);
        o = std::move(ellipse);
        break;
    }
    default: {
        CPathFrame path;
        for (int k = 0; k < 12; ++k)
            path.AddNode(static_cast<float>(k * 15), static_cast<float>((k * 37) % 60), nullptr);
        o = std::make_unique<CCurverObject>(path, 3, CPaintBrush());
        break;
    }
    }
    DecorateDemoObject(*o, 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8), 0xFF202020u);
    o->m_transform.m_position = CPointF(x, y);
    o->m_transform.m_rotation = static_cast<float>(i % 36) * 10.0f;
    return o;
}

} // namespace qm::bench

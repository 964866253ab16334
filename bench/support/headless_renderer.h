#pragma once
// One renderer over a headless EGL surface for the whole benchmark run, made
// the process's current renderer on first use.

#include "platform/gl/gl_surface.h"
#include "render/gl/gl_renderer.h"

#include <cstdio>
#include <memory>

namespace qm::bench {

inline CGLRenderer* headlessRenderer()
{
    static std::unique_ptr<CGLRenderer> instance = [] {
        auto r = std::make_unique<CGLRenderer>();
        r->Create(qm::CreateHeadlessGlSurface(64, 64), 0xFFFFFFFFu);
        if (!r->IsCreated())
            std::fprintf(stderr, "no headless GL context\n");
        SetCurrentRenderer(r.get());
        return r;
    }();
    return instance.get();
}

} // namespace qm::bench

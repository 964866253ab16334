#pragma once
// A two-colour gradient that follows the outline (filled from the
// decoration's mask once it is known), for tests that draw one.

#include "render/material/material.h"
#include "render/shading/vary_color.h"

#include <cstdint>

namespace qm::test {

inline CMaterial ShapeGradient(uint32_t from, uint32_t to)
{
    CMaterial m;
    m.m_kind = kMaterialGradient;
    CVaryColor g;
    g.m_type = kGradientRadialLiner;
    g.m_count = 2;
    g.m_colors[0] = from;
    g.m_colors[1] = to;
    g.m_positions[0] = 0.0f;
    g.m_positions[1] = 1.0f;
    g.m_midpoints[0] = 0.5f;
    m.SetVaryColor(g);
    return m;
}

} // namespace qm::test

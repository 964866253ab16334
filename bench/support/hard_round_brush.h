#pragma once
// The brush the dab comparisons use: a round tip fully opaque out to its
// (anti-aliased) rim, with the spacing in percent of the size.

#include "render/brushes/paint_brush.h"

namespace qm::bench {

inline CPaintBrush hardRoundBrush(float size, float spacingPercent)
{
    CPaintBrush b;
    b.m_size = size;
    b.m_spacing = spacingPercent;
    b.m_transparencyPoints[0] = CPointF(0.0f, 255.0f);
    b.m_transparencyPoints[1] = CPointF(255.0f, 255.0f);
    b.PrepareStamp();
    return b;
}

} // namespace qm::bench

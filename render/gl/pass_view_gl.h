#pragma once
// The view of an off-screen mask pass (the shadows' smear and cast): the
// pass's own target rect and view, nothing painted under its tiles, and the
// blending the passes draw their coverage with.

#include "platform/int_geometry.h"

class CGLRenderer;

namespace qm {

// Sets the view up for a pass over width x height pixels; the target rect
// is put back when it goes.
class PassView
{
public:
    PassView(CGLRenderer& renderer, int width, int height);
    ~PassView();
    PassView(const PassView&) = delete;
    PassView& operator=(const PassView&) = delete;

private:
    CGLRenderer& m_renderer;
    Rect m_target;
};

} // namespace qm

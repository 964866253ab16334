#pragma once
// The surface of a wxGLCanvas: one wxGLContext (compatibility profile) on the
// canvas, whose double-buffered window is target 0, and a framebuffer object
// in that context as the hidden surface. The canvas must have been shown
// before create() (a window that never appeared cannot be made current), so
// owners build it on the first paint.

#include "platform/gl/gl_surface.h"

#include <memory>

class wxGLAttributes;
class wxGLCanvas;

namespace qm {

// The attributes a canvas is built with: RGBA with 8 bits a channel, double
// buffer, no depth buffer. Falls back to a visual without destination alpha
// where the display has none with it (alpha is only read back from the
// hidden surface).
const wxGLAttributes& CanvasGlAttributes();

std::unique_ptr<GlSurface> CreateWxGlSurface(wxGLCanvas* canvas);

} // namespace qm

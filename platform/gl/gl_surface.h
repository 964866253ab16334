#pragma once
// What the renderer's contexts draw into: one GL context with two targets.
// Target 0 is the window (the canvas, or a framebuffer standing in for it
// when there is no display); target 1 is the hidden off-screen surface, a
// framebuffer object in the same context, so textures are shared by
// construction. Making a target current makes the context current and binds
// that target's framebuffer.

#include <memory>

namespace qm {

constexpr int kWindowTarget = 0;
constexpr int kHiddenTarget = 1;

// Why a surface could not be built; the renderer maps each to its message.
enum class GlSurfaceStatus
{
    Ok,
    NoPixelFormat,       // no visual or configuration offers the colour buffer asked for
    PixelFormatRejected, // the context exists but the hidden framebuffer cannot be made
    NoContext,           // the GL context itself cannot be created or made current
};

class GlSurface
{
public:
    virtual ~GlSurface() = default;

    // Creates the context and a hidden framebuffer of the given size (RGBA8,
    // no depth). Leaves the window target current on success.
    virtual GlSurfaceStatus create(int hiddenWidth, int hiddenHeight) = 0;
    virtual bool makeCurrent(int target) = 0;
    // Leaves no context current on the calling thread.
    virtual void releaseCurrent() = 0;
    // Shows the back buffer of the window target; nothing to do (true) for
    // surfaces without a visible window.
    virtual bool swapBuffers() = 0;
    // Size of the window target in pixels.
    virtual void clientSize(int& width, int& height) const = 0;
};

// A surface without a display: EGL surfaceless, with a framebuffer of
// width x height standing in for the window. Defined in qm_platform_gl.
std::unique_ptr<GlSurface> CreateHeadlessGlSurface(int width, int height);

} // namespace qm

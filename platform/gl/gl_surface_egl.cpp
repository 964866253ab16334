// The display-less surface: the headless EGL context's framebuffer stands in
// for the window, and a second framebuffer is the hidden surface.
#include "platform/gl/gl_framebuffer.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl/headless_gl.h"

#include <cstdio>
#include <string>

namespace qm {

namespace {

class HeadlessGlSurface final : public GlSurface
{
public:
    HeadlessGlSurface(int width, int height) : m_width(width), m_height(height) {}

    ~HeadlessGlSurface() override
    {
        // The hidden framebuffer's GL names belong to this context, which must be current to
        // delete them. The members still exist while this body runs. If the context cannot be made
        // current, the framebuffer's own destructor just forgets the names.
        if (m_context.makeCurrent())
            m_hidden.destroy();
    }

    GlSurfaceStatus create(int hiddenWidth, int hiddenHeight) override
    {
        std::string error;
        if (!m_context.create(m_width, m_height, &error)) {
            std::fprintf(stderr, "headless GL: %s\n", error.c_str());
            return GlSurfaceStatus::NoContext;
        }
        if (!m_hidden.create(hiddenWidth, hiddenHeight))
            return GlSurfaceStatus::PixelFormatRejected;
        // Creating the context left it current, which the hidden framebuffer's creation relies on.
        // Going through makeCurrent also sets the draw and read buffers for target 0.
        return makeCurrent(kWindowTarget) ? GlSurfaceStatus::Ok : GlSurfaceStatus::NoContext;
    }

    bool makeCurrent(int target) override
    {
        if (!m_context.makeCurrent())
            return false;
        if (target == kHiddenTarget) {
            if (!m_hidden.isValid())
                return false;
            m_hidden.bind();
        } else {
            GlFramebuffer::bindDefault(m_context.framebuffer());
        }
        return true;
    }

    void releaseCurrent() override { m_context.releaseCurrent(); }
    // With nothing to show, success just reports whether the context is usable.
    bool swapBuffers() override { return m_context.isValid(); }

    void clientSize(int& width, int& height) const override
    {
        width = m_width;
        height = m_height;
    }

private:
    int m_width;
    int m_height;
    HeadlessGlContext m_context;
    GlFramebuffer m_hidden;
};

} // namespace

std::unique_ptr<GlSurface> CreateHeadlessGlSurface(int width, int height)
{
    return std::make_unique<HeadlessGlSurface>(width, height);
}

} // namespace qm

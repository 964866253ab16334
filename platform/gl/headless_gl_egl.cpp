/*
 * Sets up EGL without a surface and gives the context its own framebuffer to draw into. create()
 * works in steps that depend on each other: display, API, configuration, context, entry points,
 * buffers, and last the GL seam. Each step records its result in State, so destroy() can undo a
 * creation that stopped halfway. A failed create() leaves that partial State in place until the
 * next create() or the destructor clears it.
 */
#include "platform/gl/headless_gl.h"

#include "platform/gl_api.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace qm {

// Framebuffer objects are not GL 1.1; their entry points come from EGL.
struct HeadlessGlContext::State
{
    // The empty handles and zero names mark what has not been made yet; destroy() and
    // releaseCurrent() test them.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthStencilBuffer = 0;

    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};

namespace {

// Looks up one entry point and stores it with the type of the pointer it is given; false when EGL
// returns no address.
template <typename Fn> bool loadProc(Fn& fn, const char* name)
{
    fn = reinterpret_cast<Fn>(eglGetProcAddress(name));
    return fn != nullptr;
}

// Returns false in each case so that create() can report and leave in one statement; a null error
// drops the reason.
bool fail(std::string* error, const char* what)
{
    if (error)
        *error = what;
    return false;
}

} // namespace

HeadlessGlContext::HeadlessGlContext() = default;

HeadlessGlContext::~HeadlessGlContext()
{
    destroy();
}

bool HeadlessGlContext::isValid() const
{
    // Both tests are needed: after a failed create() the state can exist while its framebuffer
    // name is still 0.
    return m_state && m_state->framebuffer != 0;
}

bool HeadlessGlContext::create(int width, int height, std::string* error)
{
    // Clears an earlier context first, which also puts back the seam it replaced, so that the seam
    // saved further down is the one from before this object.
    destroy();
    if (width <= 0 || height <= 0)
        return fail(error, "framebuffer size must be positive");
    m_state = std::make_unique<State>();
    State& s = *m_state;

    // Asked without a display because none exists yet: this lists the extensions of EGL itself.
    // The result is null where EGL cannot answer that question.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return fail(error, "EGL_MESA_platform_surfaceless is not available");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return fail(error, "eglGetPlatformDisplayEXT is missing");
    s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, nullptr, nullptr)) {
        // Reset so that releaseCurrent() does not use a display that failed to initialise.
        s.display = EGL_NO_DISPLAY;
        return fail(error, "cannot initialise the surfaceless EGL display");
    }
    // The bound API decides which kind of context eglCreateContext makes, and EGL starts out with
    // OpenGL ES, so this has to come before the context is created.
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail(error, "desktop OpenGL is not available through EGL");

    // Drawing goes to the framebuffer object, never to an EGL surface; the
    // surfaceless platform only lists pbuffer-capable configurations.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // The call can succeed and still match nothing, hence the separate test of the count.
    if (!eglChooseConfig(s.display, configAttribs, &config, 1, &configCount) || configCount < 1)
        return fail(error, "no EGL configuration for desktop OpenGL");
    // The drawing code is immediate mode: never a core profile.
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (s.context == EGL_NO_CONTEXT)
        return fail(error, "cannot create a compatibility-profile context");
    // Both surfaces are absent, so the context has no default framebuffer to draw into until the
    // object below is bound.
    if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context))
        return fail(error, "cannot make the surfaceless context current");

    // The calls below go through these pointers, so one missing entry point ends the creation
    // before any buffer is made.
    if (!loadProc(s.genFramebuffers, "glGenFramebuffers") || !loadProc(s.deleteFramebuffers, "glDeleteFramebuffers") ||
        !loadProc(s.bindFramebuffer, "glBindFramebuffer") || !loadProc(s.genRenderbuffers, "glGenRenderbuffers") ||
        !loadProc(s.deleteRenderbuffers, "glDeleteRenderbuffers") ||
        !loadProc(s.bindRenderbuffer, "glBindRenderbuffer") ||
        !loadProc(s.renderbufferStorage, "glRenderbufferStorage") ||
        !loadProc(s.framebufferRenderbuffer, "glFramebufferRenderbuffer") ||
        !loadProc(s.checkFramebufferStatus, "glCheckFramebufferStatus"))
        return fail(error, "framebuffer objects are not available");

    s.genRenderbuffers(1, &s.colorBuffer);
    s.bindRenderbuffer(GL_RENDERBUFFER, s.colorBuffer);
    s.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    s.genRenderbuffers(1, &s.depthStencilBuffer);
    s.bindRenderbuffer(GL_RENDERBUFFER, s.depthStencilBuffer);
    // One packed buffer holds both depth and stencil and must match the colour buffer's size; it
    // is attached once, at the combined attachment point.
    s.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    s.genFramebuffers(1, &s.framebuffer);
    s.bindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    s.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colorBuffer);
    s.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthStencilBuffer);
    if (s.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // The name goes back to 0 so that isValid() stays false. The two renderbuffers are left to
        // go with the context when it is destroyed.
        s.deleteFramebuffers(1, &s.framebuffer);
        s.framebuffer = 0;
        return fail(error, "the framebuffer object is incomplete");
    }
    // GL keeps the draw and read buffer choice in the framebuffer object, so makeCurrent() has
    // only to bind it again.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, width, height);

    m_width = width;
    m_height = height;
    // Done last, so a creation that fails leaves the program's current seam alone. The replaced
    // seam is kept for destroy() to put back.
    m_previousGl = SetCurrentGl(&SystemGl());
    m_installedGl = true;
    return true;
}

bool HeadlessGlContext::makeCurrent()
{
    if (!isValid())
        return false;
    if (!eglMakeCurrent(m_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_state->context))
        return false;
    // Another framebuffer of this context, such as a hidden surface, may have been bound since, so
    // the binding is renewed each time.
    m_state->bindFramebuffer(GL_FRAMEBUFFER, m_state->framebuffer);
    return true;
}

void HeadlessGlContext::releaseCurrent()
{
    if (m_state && m_state->display != EGL_NO_DISPLAY)
        eglMakeCurrent(m_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

uint32_t HeadlessGlContext::framebuffer() const
{
    return isValid() ? m_state->framebuffer : 0;
}

std::vector<uint32_t> HeadlessGlContext::readPixels() const
{
    std::vector<uint32_t> pixels;
    if (!isValid())
        return pixels;
    const size_t w = static_cast<size_t>(m_width);
    const size_t h = static_cast<size_t>(m_height);
    // GL delivers the bottom row first, so the pixels land here before the rows are turned over.
    // They come from the framebuffer bound for reading in the current context, so call
    // makeCurrent() first if that may have changed.
    std::vector<uint32_t> bottomUp(w * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // On a little-endian machine the bytes B, G, R, A form 0xAARRGGBB: 33 22 11 FF in hexadecimal
    // reads as 0xFF112233. Four-byte pixels fill each row to the pack alignment of 4, so there is
    // no padding.
    glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    pixels.resize(w * h);
    // With h = 3, output row 0 takes input row 2, row 1 stays in the middle and row 2 takes input
    // row 0.
    for (size_t y = 0; y < h; ++y)
        std::memcpy(&pixels[y * w], &bottomUp[(h - 1 - y) * w], w * sizeof(uint32_t));
    return pixels;
}

void HeadlessGlContext::destroy()
{
    if (!m_state)
        return;
    State& s = *m_state;
    if (s.context != EGL_NO_CONTEXT) {
        // Deleting GL objects needs their context current. A non-zero framebuffer also means the
        // entry points were loaded, so the pointers used here are set.
        if (s.framebuffer && eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
            s.bindFramebuffer(GL_FRAMEBUFFER, 0);
            s.deleteFramebuffers(1, &s.framebuffer);
            s.deleteRenderbuffers(1, &s.colorBuffer);
            s.deleteRenderbuffers(1, &s.depthStencilBuffer);
        }
        // EGL puts off destroying a context that is still current, so it is released from this
        // thread first.
        eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(s.display, s.context);
    }
    // The display stays initialised: EGL displays are per process, and another
    // context may still be using it.
    if (m_installedGl)
        SetCurrentGl(m_previousGl);
    m_installedGl = false;
    m_previousGl = nullptr;
    // Freed only now because s refers to it; a further destroy() then returns at once.
    m_state.reset();
    m_width = 0;
    m_height = 0;
}

} // namespace qm

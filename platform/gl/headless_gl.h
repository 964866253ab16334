#pragma once
// An OpenGL compatibility context that needs no window and no display: EGL on
// Mesa's surfaceless platform, drawing into a framebuffer object of a fixed
// size. Tests and batch rendering use it; the canvas window has its own
// context. Creating it makes it current and installs SystemGl() as the
// current GL seam; destroying it restores the seam that was current before.
// In a process that also draws through GLX, release the GLX context
// (glXMakeCurrent(dpy, None, NULL)) before making this one current.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class GlApi;

class HeadlessGlContext
{
public:
    HeadlessGlContext();
    ~HeadlessGlContext();
    HeadlessGlContext(const HeadlessGlContext&) = delete;
    HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

    // false with a reason in error when EGL, the context or the framebuffer
    // cannot be had. On success the viewport covers the framebuffer.
    bool create(int width, int height, std::string* error = nullptr);
    bool isValid() const;
    bool makeCurrent();
    // Leaves no EGL context current on the calling thread.
    void releaseCurrent();
    // GL name of the framebuffer object it draws into (0 when not valid).
    uint32_t framebuffer() const;

    int width() const { return m_width; }
    int height() const { return m_height; }

    // The framebuffer as 0xAARRGGBB pixels, rows top-down.
    std::vector<uint32_t> readPixels() const;

private:
    struct State;
    void destroy();

    std::unique_ptr<State> m_state;
    int m_width = 0;
    int m_height = 0;
    GlApi* m_previousGl = nullptr;
    bool m_installedGl = false;
};

} // namespace qm

#pragma once
// A framebuffer object with an RGBA8 colour buffer and no depth: the hidden
// off-screen surface of the renderer. Every call needs the owning context
// current.

#include <cstdint>

namespace qm {

class GlFramebuffer
{
public:
    GlFramebuffer() = default;
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // false when framebuffer objects are missing or the result is incomplete.
    bool create(int width, int height);
    // Binds it for drawing and reading.
    void bind() const;
    // Copies its pixels 1:1 into the framebuffer bound for drawing, from the
    // bottom-left corner; the bindings stay as they were. The scissor test
    // must be off.
    void copyToDrawFramebuffer() const;
    // The same for the pixels of one rectangle (x, y from the bottom-left
    // corner) into the same place of the framebuffer bound for drawing.
    void copyRectToDrawFramebuffer(int x, int y, int width, int height) const;
    // Back to the context's own (window) framebuffer.
    static void bindDefault(uint32_t name = 0);
    // Deletes the GL objects; the context must be current. Without a current
    // context call forget() instead.
    void destroy();
    void forget();

    bool isValid() const { return m_framebuffer != 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    uint32_t m_framebuffer = 0;
    uint32_t m_colorBuffer = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace qm

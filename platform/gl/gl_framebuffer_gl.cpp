#include "platform/gl/gl_framebuffer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace qm {

GlFramebuffer::~GlFramebuffer()
{
    // The context may be gone by now; owners destroy() while it is current.
    forget();
}

bool GlFramebuffer::create(int width, int height)
{
    destroy();
    if (width <= 0 || height <= 0)
        return false;
    // libGL (GLVND) exports the framebuffer entry points; they still fail on
    // a context without the extension, which the status check catches.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenRenderbuffers(1, &m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete || m_framebuffer == 0) {
        destroy();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void GlFramebuffer::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void GlFramebuffer::copyToDrawFramebuffer() const
{
    copyRectToDrawFramebuffer(0, 0, m_width, m_height);
}

void GlFramebuffer::copyRectToDrawFramebuffer(int x, int y, int width, int height) const
{
    GLint read = 0;
    GLint readBuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glReadBuffer(static_cast<GLenum>(readBuffer));
}

void GlFramebuffer::bindDefault(uint32_t name)
{
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    // The window's own framebuffer is double-buffered; a stand-in framebuffer
    // object has one colour attachment.
    const GLenum buffer = name == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0;
    glDrawBuffer(buffer);
    glReadBuffer(buffer);
}

void GlFramebuffer::destroy()
{
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colorBuffer)
        glDeleteRenderbuffers(1, &m_colorBuffer);
    forget();
}

void GlFramebuffer::forget()
{
    m_framebuffer = 0;
    m_colorBuffer = 0;
    m_width = 0;
    m_height = 0;
}

} // namespace qm

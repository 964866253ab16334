/*
 * Draws through a wxGLCanvas, with the window's back buffer as one target and a framebuffer object
 * in the same context as the other. The canvas is meant to be built with CanvasGlAttributes(), and
 * create() checks the same attributes before it makes the context. After that, makeCurrent()
 * chooses where drawing lands, and swapBuffers() shows what was drawn to the window.
 */
#include "platform/gl/gl_surface_wx.h"

#include "platform/gl/gl_framebuffer.h"

#include <wx/glcanvas.h>

namespace qm {

namespace {

// Builds one attribute list; the sizes are minimums, so alphaBits 0 accepts a visual with or
// without alpha. EndList() closes the list and has to come last.
wxGLAttributes makeAttributes(int alphaBits)
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().MinRGBA(8, 8, 8, alphaBits).DoubleBuffer().Depth(0).EndList();
    return attributes;
}

class WxGlSurface final : public GlSurface
{
public:
    explicit WxGlSurface(wxGLCanvas* canvas) : m_canvas(canvas) {}

    ~WxGlSurface() override
    {
        // The GL names can be deleted only while their context is current. If that fails, or
        // create() never made a context, they are dropped without a GL call.
        if (m_context && m_canvas->SetCurrent(*m_context))
            m_hidden.destroy();
        else
            m_hidden.forget();
    }

    GlSurfaceStatus create(int hiddenWidth, int hiddenHeight) override
    {
        if (!wxGLCanvas::IsDisplaySupported(CanvasGlAttributes()))
            return GlSurfaceStatus::NoPixelFormat;
        // No attributes: wx asks for a legacy (compatibility) context.
        m_context = std::make_unique<wxGLContext>(m_canvas);
        // The context is dropped on failure, so makeCurrent() and swapBuffers() then return false
        // on the null pointer instead of trying it again.
        if (!m_context->IsOK() || !m_canvas->SetCurrent(*m_context)) {
            m_context.reset();
            return GlSurfaceStatus::NoContext;
        }
        if (!m_hidden.create(hiddenWidth, hiddenHeight))
            return GlSurfaceStatus::PixelFormatRejected;
        // Creating the hidden framebuffer restores the earlier binding; this also points drawing
        // and reading at the back buffer.
        GlFramebuffer::bindDefault();
        return GlSurfaceStatus::Ok;
    }

    bool makeCurrent(int target) override
    {
        if (!m_context || !m_canvas->SetCurrent(*m_context))
            return false;
        if (target == kHiddenTarget) {
            if (!m_hidden.isValid())
                return false;
            m_hidden.bind();
        } else {
            GlFramebuffer::bindDefault();
        }
        return true;
    }

    void releaseCurrent() override
    {
        // wx has no call for it; the next SetCurrent of any context replaces this one.
    }

    // Before a successful context creation this is false, and the canvas is not touched.
    bool swapBuffers() override { return m_context && m_canvas->SwapBuffers(); }

    void clientSize(int& width, int& height) const override
    {
        // Physical pixels: GL works in them even where the UI is scaled.
        const wxSize size = m_canvas->GetClientSize() * m_canvas->GetContentScaleFactor();
        width = size.x;
        height = size.y;
    }

private:
    // Not owned: the canvas has to outlive this surface, whose destructor still calls it.
    wxGLCanvas* m_canvas;
    std::unique_ptr<wxGLContext> m_context;
    GlFramebuffer m_hidden;
};

} // namespace

const wxGLAttributes& CanvasGlAttributes()
{
    // Worked out once, on the first call, and then shared, so the canvas and the later check in
    // create() see the same choice. The display is queried here, so the toolkit must be running by
    // then.
    static const wxGLAttributes attributes = [] {
        wxGLAttributes withAlpha = makeAttributes(8);
        return wxGLCanvas::IsDisplaySupported(withAlpha) ? withAlpha : makeAttributes(0);
    }();
    return attributes;
}

std::unique_ptr<GlSurface> CreateWxGlSurface(wxGLCanvas* canvas)
{
    return std::make_unique<WxGlSurface>(canvas);
}

} // namespace qm

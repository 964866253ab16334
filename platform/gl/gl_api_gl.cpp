// The driver behind the GL seam: every member forwards to the GL entry point
// of the same name.
#include "platform/gl_api.h"

#include <GL/gl.h>

namespace qm {

// The driver class below passes the seam's enum values on without converting them, so they have to
// equal GL's own numbers. A constant that differs stops the build here instead of selecting
// another mode at run time.
static_assert(kGlPoints == GL_POINTS && kGlLines == GL_LINES && kGlLineLoop == GL_LINE_LOOP &&
              kGlLineStrip == GL_LINE_STRIP && kGlTriangles == GL_TRIANGLES && kGlTriangleStrip == GL_TRIANGLE_STRIP &&
              kGlTriangleFan == GL_TRIANGLE_FAN && kGlQuads == GL_QUADS);
static_assert(kGlZero == GL_ZERO && kGlOne == GL_ONE && kGlSrcColor == GL_SRC_COLOR &&
              kGlOneMinusSrcColor == GL_ONE_MINUS_SRC_COLOR && kGlSrcAlpha == GL_SRC_ALPHA &&
              kGlOneMinusSrcAlpha == GL_ONE_MINUS_SRC_ALPHA && kGlDstAlpha == GL_DST_ALPHA &&
              kGlOneMinusDstAlpha == GL_ONE_MINUS_DST_ALPHA && kGlDstColor == GL_DST_COLOR &&
              kGlOneMinusDstColor == GL_ONE_MINUS_DST_COLOR);
static_assert(kGlLineSmooth == GL_LINE_SMOOTH && kGlLineStipple == GL_LINE_STIPPLE && kGlDepthTest == GL_DEPTH_TEST &&
              kGlBlend == GL_BLEND && kGlColorLogicOp == GL_COLOR_LOGIC_OP && kGlScissorTest == GL_SCISSOR_TEST &&
              kGlTexture2D == GL_TEXTURE_2D);
static_assert(kGlCopy == GL_COPY && kGlXor == GL_XOR && kGlInvert == GL_INVERT);
static_assert(kGlModelView == GL_MODELVIEW && kGlProjection == GL_PROJECTION && kGlTexture == GL_TEXTURE);

namespace {

// Keeps no data of its own: the calls act on whatever GL context is current on the calling thread,
// so one object can serve several contexts.
class DriverGl final : public GlApi
{
public:
    void begin(GlEnum mode) override { glBegin(mode); }
    void end() override { glEnd(); }
    void vertex2f(float x, float y) override { glVertex2f(x, y); }
    void drawArrays2f(GlEnum mode, const float* xy, int count) override
    {
        // Leaves before any client state is touched; GL rejects a negative count with an error and
        // would draw nothing for zero.
        if (count <= 0)
            return;
        glEnableClientState(GL_VERTEX_ARRAY);
        // Stride 0 means tightly packed pairs: vertex i is xy[2 i], xy[2 i + 1], so a count of 3
        // reads 6 floats. With no array buffer bound, GL reads them from the caller's memory
        // during glDrawArrays, so xy has to stay valid until this method returns.
        glVertexPointer(2, GL_FLOAT, 0, xy);
        glDrawArrays(mode, 0, count);
        // Switched off again so that a later array draw does not read through this pointer, whose
        // memory may be gone by then.
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    void texCoord2f(float u, float v) override { glTexCoord2f(u, v); }
    void color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override { glColor4ub(r, g, b, a); }
    void enable(GlEnum cap) override { glEnable(cap); }
    void disable(GlEnum cap) override { glDisable(cap); }
    void blendFunc(GlEnum src, GlEnum dst) override { glBlendFunc(src, dst); }
    void lineStipple(int factor, uint16_t pattern) override { glLineStipple(factor, pattern); }
    void lineWidth(float width) override { glLineWidth(width); }
    void logicOp(GlEnum op) override { glLogicOp(op); }
    void bindTexture(GlEnum target, uint32_t texture) override { glBindTexture(target, texture); }
    void matrixMode(GlEnum mode) override { glMatrixMode(mode); }
    void loadIdentity() override { glLoadIdentity(); }
    // GL takes the 16 values column by column, so a translation sits in m[12], m[13] and m[14].
    void loadMatrixf(const float m[16]) override { glLoadMatrixf(m); }
    void pushMatrix() override { glPushMatrix(); }
    void popMatrix() override { glPopMatrix(); }
    void translatef(float x, float y, float z) override { glTranslatef(x, y, z); }
    void ortho(double left, double right, double bottom, double top, double zNear, double zFar) override
    {
        glOrtho(left, right, bottom, top, zNear, zFar);
    }
};

} // namespace

GlApi& SystemGl()
{
    // Built on the first call and kept until the program exits, so callers may hold the reference
    // but must not delete it.
    static DriverGl driver;
    return driver;
}

} // namespace qm

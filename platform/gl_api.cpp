/*
 * Holds the one process-wide pointer through which drawing code reaches its GL implementation, and
 * answers with a do-nothing object while that pointer is null. Implementations are swapped and
 * restored through SetCurrentGl, while the view helper works on whichever GlApi it is handed. The
 * pointer is neither copied from nor freed here, so an installed object must outlive its
 * installation.
 */
#include "platform/gl_api.h"

namespace qm {
namespace {

class IgnoringGl final : public GlApi
{
public:
    void begin(GlEnum) override {}
    void end() override {}
    void vertex2f(float, float) override {}
    void drawArrays2f(GlEnum, const float*, int) override {}
    void texCoord2f(float, float) override {}
    void color4ub(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void enable(GlEnum) override {}
    void disable(GlEnum) override {}
    void blendFunc(GlEnum, GlEnum) override {}
    void lineStipple(int, uint16_t) override {}
    void lineWidth(float) override {}
    void logicOp(GlEnum) override {}
    void bindTexture(GlEnum, uint32_t) override {}
    void matrixMode(GlEnum) override {}
    void loadIdentity() override {}
    void loadMatrixf(const float*) override {}
    void pushMatrix() override {}
    void popMatrix() override {}
    void translatef(float, float, float) override {}
    void ortho(double, double, double, double, double, double) override {}
};

IgnoringGl g_ignoringGl;
GlApi* g_currentGl = nullptr;

} // namespace

GlApi& CurrentGl()
{
    return g_currentGl ? *g_currentGl : g_ignoringGl;
}

GlApi* SetCurrentGl(GlApi* gl)
{
    GlApi* previous = g_currentGl;
    g_currentGl = gl;
    return previous;
}

void LoadWindowPixelView(GlApi& gl, int width, int height)
{
    gl.matrixMode(kGlProjection);
    gl.loadIdentity();
    // Bottom is height and top is 0, which makes y grow downward: in an 800 x 600 window (800,
    // 600) is the lower right corner.
    gl.ortho(0.0, width, height, 0.0, -1.0, 1.0);
    gl.matrixMode(kGlModelView);
    gl.loadIdentity();
}

} // namespace qm

#pragma once
// The seam between our drawing code and OpenGL. Overlay drawing, meshes and
// frames issue their immediate-mode calls through CurrentGl(), so that pure
// code never includes GL headers and tests can record and check the exact
// call sequence. The production implementation (SystemGl, in the GL-linked
// qm_platform_gl library) forwards every call to the driver unchanged.
//
// Enumerations travel as plain integers; the constants below carry GL's own
// values (the GL-linked implementation checks them against <GL/gl.h>).

#include <cstdint>

namespace qm {

using GlEnum = uint32_t;

// Primitive modes for begin().
constexpr GlEnum kGlPoints = 0x0000;
constexpr GlEnum kGlLines = 0x0001;
constexpr GlEnum kGlLineLoop = 0x0002;
constexpr GlEnum kGlLineStrip = 0x0003;
constexpr GlEnum kGlTriangles = 0x0004;
constexpr GlEnum kGlTriangleStrip = 0x0005;
constexpr GlEnum kGlTriangleFan = 0x0006;
constexpr GlEnum kGlQuads = 0x0007;

// Blend factors.
constexpr GlEnum kGlZero = 0x0000;
constexpr GlEnum kGlOne = 0x0001;
constexpr GlEnum kGlSrcColor = 0x0300;
constexpr GlEnum kGlOneMinusSrcColor = 0x0301;
constexpr GlEnum kGlSrcAlpha = 0x0302;
constexpr GlEnum kGlOneMinusSrcAlpha = 0x0303;
constexpr GlEnum kGlDstAlpha = 0x0304;
constexpr GlEnum kGlOneMinusDstAlpha = 0x0305;
constexpr GlEnum kGlDstColor = 0x0306;
constexpr GlEnum kGlOneMinusDstColor = 0x0307;

// Capabilities for enable() / disable().
constexpr GlEnum kGlLineSmooth = 0x0B20;
constexpr GlEnum kGlLineStipple = 0x0B24;
constexpr GlEnum kGlDepthTest = 0x0B71;
constexpr GlEnum kGlBlend = 0x0BE2;
constexpr GlEnum kGlColorLogicOp = 0x0BF2;
constexpr GlEnum kGlScissorTest = 0x0C11;
constexpr GlEnum kGlTexture2D = 0x0DE1;

// Logic operations.
constexpr GlEnum kGlCopy = 0x1503;
constexpr GlEnum kGlXor = 0x1506;
constexpr GlEnum kGlInvert = 0x150A;

// Matrix stacks.
constexpr GlEnum kGlModelView = 0x1700;
constexpr GlEnum kGlProjection = 0x1701;
constexpr GlEnum kGlTexture = 0x1702;

// One GL entry point per member, named after it, with GL's argument order.
class GlApi
{
public:
    virtual ~GlApi() = default;

    virtual void begin(GlEnum mode) = 0;
    virtual void end() = 0;
    virtual void vertex2f(float x, float y) = 0;
    // One primitive of count vertices read from xy (x, y pairs): what
    // begin(mode), vertex2f for each pair and end() draw, handed to the
    // driver in one call (a vertex array) instead of one call per vertex.
    virtual void drawArrays2f(GlEnum mode, const float* xy, int count) = 0;
    virtual void texCoord2f(float u, float v) = 0;
    virtual void color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) = 0;

    virtual void enable(GlEnum cap) = 0;
    virtual void disable(GlEnum cap) = 0;
    virtual void blendFunc(GlEnum src, GlEnum dst) = 0;
    virtual void lineStipple(int factor, uint16_t pattern) = 0;
    virtual void lineWidth(float width) = 0;
    virtual void logicOp(GlEnum op) = 0;
    virtual void bindTexture(GlEnum target, uint32_t texture) = 0;

    virtual void matrixMode(GlEnum mode) = 0;
    virtual void loadIdentity() = 0;
    // Column-major, as glLoadMatrixf.
    virtual void loadMatrixf(const float m[16]) = 0;
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void translatef(float x, float y, float z) = 0;
    virtual void ortho(double left, double right, double bottom, double top, double zNear, double zFar) = 0;
};

// The implementation drawing code talks to. Until SetCurrentGl installs one
// it is an implementation that ignores every call, so code that runs before
// any GL context exists (or in pure tests) draws nothing instead of crashing.
GlApi& CurrentGl();
// Installs gl as the current implementation; null goes back to the one that
// ignores calls. Returns the previous one so that a scope can restore it.
GlApi* SetCurrentGl(GlApi* gl);

// Window pixels, y down, for feedback drawn over a frame of width x height:
// the projection maps (0, 0) to the top-left corner, the model-view is the
// identity, and the model-view stack is left current.
void LoadWindowPixelView(GlApi& gl, int width, int height);

// The driver itself. Defined in qm_platform_gl; whoever makes a GL context
// current installs it with SetCurrentGl(&SystemGl()).
GlApi& SystemGl();

} // namespace qm

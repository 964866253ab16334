#pragma once
// A GL seam that records every call with its arguments instead of drawing,
// so tests can check vertex and state sequences. Constructing one installs
// it as the current GL; destroying it puts back what was current before.

#include "platform/gl_api.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm::test {

struct GlCall
{
    std::string name; // the GlApi member, e.g. "vertex2f"
    std::vector<double> args;
    bool operator==(const GlCall&) const = default;
};

struct GlVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    // The colour current when the vertex was sent, as glColor4ub's R, G, B, A.
    uint8_t rgba[4] = {0, 0, 0, 0};
};

// One begin ... end batch.
struct GlPrimitive
{
    GlEnum mode = 0;
    std::vector<GlVertex> vertices;
};

class GlRecorder final : public GlApi
{
public:
    GlRecorder();
    ~GlRecorder() override;
    GlRecorder(const GlRecorder&) = delete;
    GlRecorder& operator=(const GlRecorder&) = delete;

    const std::vector<GlCall>& calls() const { return m_calls; }
    // The calls other than vertex2f / texCoord2f / color4ub: the state changes
    // and batch boundaries.
    std::vector<GlCall> stateCalls() const;
    std::vector<GlCall> callsNamed(const std::string& name) const;
    int count(const std::string& name) const;
    std::vector<GlPrimitive> primitives() const;
    // One call a line ("blendFunc 775 0"), for readable failure messages.
    std::string log() const;
    void clear() { m_calls.clear(); }

    void begin(GlEnum mode) override;
    void end() override;
    void vertex2f(float x, float y) override;
    // Recorded as the begin, vertex2f ... and end calls it stands for.
    void drawArrays2f(GlEnum mode, const float* xy, int count) override;
    void texCoord2f(float u, float v) override;
    void color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    void enable(GlEnum cap) override;
    void disable(GlEnum cap) override;
    void blendFunc(GlEnum src, GlEnum dst) override;
    void lineStipple(int factor, uint16_t pattern) override;
    void lineWidth(float width) override;
    void logicOp(GlEnum op) override;
    void bindTexture(GlEnum target, uint32_t texture) override;
    void matrixMode(GlEnum mode) override;
    void loadIdentity() override;
    void loadMatrixf(const float m[16]) override;
    void pushMatrix() override;
    void popMatrix() override;
    void translatef(float x, float y, float z) override;
    void ortho(double left, double right, double bottom, double top, double zNear, double zFar) override;

private:
    void record(const char* name, std::vector<double> args = {});

    std::vector<GlCall> m_calls;
    GlApi* m_previous = nullptr;
};

} // namespace qm::test

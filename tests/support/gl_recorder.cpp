/*
 * Stands in for the GL interface and keeps each call as a name with its arguments as doubles, in
 * the order sent. The overrides append to one shared list, and the queries read that list afresh,
 * either filtered, as text, or replayed into batches of vertices. Only calls made while the
 * recorder is the current GL, or made on it directly, are seen, and clearing the list also forgets
 * the colour and texture coordinates sent so far.
 */
#include "tests/support/gl_recorder.h"

#include <sstream>

namespace qm::test {

// Installing returns the GL that was current, kept for the destructor. Nested recorders must
// therefore be destroyed in reverse order, or an outer one would be put back after its end.
GlRecorder::GlRecorder() : m_previous(SetCurrentGl(this)) {}

GlRecorder::~GlRecorder()
{
    SetCurrentGl(m_previous);
}

void GlRecorder::record(const char* name, std::vector<double> args)
{
    m_calls.push_back(GlCall{name, std::move(args)});
}

std::vector<GlCall> GlRecorder::stateCalls() const
{
    std::vector<GlCall> out;
    for (const GlCall& c : m_calls) {
        if (c.name != "vertex2f" && c.name != "texCoord2f" && c.name != "color4ub")
            out.push_back(c);
    }
    return out;
}

std::vector<GlCall> GlRecorder::callsNamed(const std::string& name) const
{
    std::vector<GlCall> out;
    for (const GlCall& c : m_calls) {
        if (c.name == name)
            out.push_back(c);
    }
    return out;
}

int GlRecorder::count(const std::string& name) const
{
    return static_cast<int>(callsNamed(name).size());
}

std::vector<GlPrimitive> GlRecorder::primitives() const
{
    std::vector<GlPrimitive> out;
    // Colour and texture coordinates carry over from vertex to vertex and from batch to batch, as
    // in GL. One color4ub before two batches colours both; with none recorded, vertices get the
    // zero defaults.
    GlVertex current;
    bool inside = false;
    for (const GlCall& c : m_calls) {
        if (c.name == "begin") {
            out.push_back(GlPrimitive{static_cast<GlEnum>(c.args[0]), {}});
            inside = true;
        } else if (c.name == "end") {
            inside = false;
        } else if (c.name == "color4ub") {
            for (int i = 0; i < 4; ++i)
                current.rgba[i] = static_cast<uint8_t>(c.args[static_cast<size_t>(i)]);
        } else if (c.name == "texCoord2f") {
            current.u = static_cast<float>(c.args[0]);
            // Vertices outside a batch are skipped. The flag also guarantees that out has a last
            // element to append to.
            current.v = static_cast<float>(c.args[1]);
        } else if (c.name == "vertex2f" && inside) {
            current.x = static_cast<float>(c.args[0]);
            current.y = static_cast<float>(c.args[1]);
            out.back().vertices.push_back(current);
        }
    }
    return out;
}

std::string GlRecorder::log() const
{
    std::ostringstream s;
    for (const GlCall& c : m_calls) {
        s << c.name;
        // The stream's default precision is six significant digits, so 1234567 prints as
        // 1.23457e+06. Exact comparisons should use the recorded calls instead.
        for (double a : c.args)
            s << ' ' << a;
        s << '\n';
    }
    return s.str();
}

void GlRecorder::begin(GlEnum mode)
{
    // The cast is needed because braces refuse a narrowing integer to double conversion; the float
    // overloads below need none.
    record("begin", {static_cast<double>(mode)});
}
void GlRecorder::end()
{
    record("end");
}
void GlRecorder::vertex2f(float x, float y)
{
    record("vertex2f", {x, y});
}
void GlRecorder::drawArrays2f(GlEnum mode, const float* xy, int count)
{
    // A count of zero or less records nothing at all, not even an empty batch.
    if (count <= 0)
        return;
    begin(mode);
    // xy holds x, y pairs, so it needs 2 * count floats: vertex 1 reads xy[2] and xy[3].
    for (int i = 0; i < count; ++i)
        vertex2f(xy[2 * i], xy[2 * i + 1]);
    end();
}
void GlRecorder::texCoord2f(float u, float v)
{
    record("texCoord2f", {u, v});
}
void GlRecorder::color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    record("color4ub",
           {static_cast<double>(r), static_cast<double>(g), static_cast<double>(b), static_cast<double>(a)});
}
void GlRecorder::enable(GlEnum cap)
{
    record("enable", {static_cast<double>(cap)});
}
void GlRecorder::disable(GlEnum cap)
{
    record("disable", {static_cast<double>(cap)});
}
void GlRecorder::blendFunc(GlEnum src, GlEnum dst)
{
    record("blendFunc", {static_cast<double>(src), static_cast<double>(dst)});
}
void GlRecorder::lineStipple(int factor, uint16_t pattern)
{
    record("lineStipple", {static_cast<double>(factor), static_cast<double>(pattern)});
}
void GlRecorder::lineWidth(float width)
{
    record("lineWidth", {width});
}
void GlRecorder::logicOp(GlEnum op)
{
    record("logicOp", {static_cast<double>(op)});
}
void GlRecorder::bindTexture(GlEnum target, uint32_t texture)
{
    record("bindTexture", {static_cast<double>(target), static_cast<double>(texture)});
}
void GlRecorder::matrixMode(GlEnum mode)
{
    record("matrixMode", {static_cast<double>(mode)});
}
void GlRecorder::loadIdentity()
{
    record("loadIdentity");
}
void GlRecorder::loadMatrixf(const float m[16])
{
    // The array parameter is really a pointer, so the caller must supply 16 floats. They are
    // copied, and later changes to the matrix do not alter the record.
    record("loadMatrixf", std::vector<double>(m, m + 16));
}
void GlRecorder::pushMatrix()
{
    record("pushMatrix");
}
void GlRecorder::popMatrix()
{
    record("popMatrix");
}
void GlRecorder::translatef(float x, float y, float z)
{
    record("translatef", {x, y, z});
}
void GlRecorder::ortho(double left, double right, double bottom, double top, double zNear, double zFar)
{
    record("ortho", {left, right, bottom, top, zNear, zFar});
}

} // namespace qm::test

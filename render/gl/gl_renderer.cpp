// The renderer's rules that need no GL: viewport, checkerboard layout and
// drawing (through the GL seam), process-wide values.
#include "render/gl/gl_renderer.h"

#include "platform/gl_api.h"

#include <algorithm>

namespace {

int g_maxTextureSize = qm::kDefaultMaxTextureSize;
CGLRenderer* g_currentRenderer = nullptr;

} // namespace

namespace qm {

int maxTextureSize()
{
    return g_maxTextureSize;
}

void setMaxTextureSize(int size)
{
    g_maxTextureSize = size;
}

Viewport setupViewport(int width, int height, int x, int y, int offscreen, float renderScale)
{
    if (x >= 1)
        return Viewport{x, y, width, height};
    if (!offscreen)
        return Viewport{0, 0, width, height};
    // The extra pixel or two covers the partly covered last row and column.
    const float s = renderScale;
    const float pad = s < 1.0f ? 1.0f : (s > 1.0f ? 2.0f : 0.0f);
    return Viewport{0, 0, static_cast<int>(static_cast<float>(width) * s + pad),
                    static_cast<int>(static_cast<float>(height) * s + pad)};
}

int checkerCellCount(int length, int cell)
{
    const int count = cell > 0 ? length / cell : 1;
    return std::max(1, count);
}

float checkerEdge(int origin, int length, int count, int i)
{
    return static_cast<float>(origin) + static_cast<float>(length) * static_cast<float>(i) / static_cast<float>(count);
}

} // namespace qm

CGLRenderer* GetCurrentRenderer()
{
    return g_currentRenderer;
}

void SetCurrentRenderer(CGLRenderer* renderer)
{
    g_currentRenderer = renderer;
}

void DrawCheckerboard(const qm::Rect& rect, int cell)
{
    const int width = rect.width();
    const int height = rect.height();
    const int nx = qm::checkerCellCount(width, cell);
    const int ny = qm::checkerCellCount(height, cell);
    qm::GlApi& gl = qm::CurrentGl();
    // Plain colour: a texture left bound by an upload must not show through.
    gl.disable(qm::kGlTexture2D);
    gl.begin(qm::kGlQuads);
    for (int j = 0; j < ny; ++j) {
        const float y0 = qm::checkerEdge(rect.top, height, ny, j);
        const float y1 = qm::checkerEdge(rect.top, height, ny, j + 1);
        for (int i = 0; i < nx; ++i) {
            const float x0 = qm::checkerEdge(rect.left, width, nx, i);
            const float x1 = qm::checkerEdge(rect.left, width, nx, i + 1);
            const uint8_t level = (i + j) % 2 == 0 ? qm::kCheckerGrey : 255;
            gl.color4ub(level, level, level, 255);
            gl.vertex2f(x0, y0);
            gl.vertex2f(x1, y0);
            gl.vertex2f(x1, y1);
            gl.vertex2f(x0, y1);
        }
    }
    gl.end();
}

#pragma once
// The renderer: owns the program's GL context and its two targets (the
// canvas window, context 0, and the hidden off-screen surface, context 1),
// and is the only code that makes a context current, sets the viewport and
// projection of a frame or tile, clears the background and swaps buffers.
// Beside it: the transparency checkerboard, the textured quad over a
// rectangle and the feathered path mask.

#include "platform/int_geometry.h"

#include <cstdint>
#include <memory>

class CGLTexture;
class CMaskBuffer;
class CPixelBuffer;
class CVector3;

namespace qm {

class GlApi;
class GlSurface;

// The hidden surface, and the tiles of the tile renderer.
constexpr int kHiddenSurfaceWidth = 1024;
constexpr int kHiddenSurfaceHeight = 768;
// Until a renderer asks the driver.
constexpr int kDefaultMaxTextureSize = 1024;
constexpr int kDefaultCheckerCell = 10;
// Checkerboard cells alternate between this grey and white.
constexpr uint8_t kCheckerGrey = 212;
// The workspace around the picture on screen.
constexpr uint8_t kWorkspaceGrey = 168;
constexpr double kGlNear = -10.0;
constexpr double kGlFar = 10000.0;
constexpr float kViewFieldOfView = 45.0f;
constexpr float kViewNear = 1.0f;
constexpr float kViewFar = 10000.0f;

// Reported when the context cannot be had.
constexpr const char* kChoosePixelFormatFailed = "ChoosePixelFormat failed";
constexpr const char* kSelectPixelFormatFailed = "SelectPixelFormat failed";
constexpr const char* kCreateContextFailed = "wglCreateContext failed";
constexpr const char* kDeleteContextFailed = "wglDeleteContext failed";

// Largest texture side: the driver's GL_MAX_TEXTURE_SIZE once a renderer
// exists. Tests force smaller values to exercise tiling.
int maxTextureSize();
void setMaxTextureSize(int size);

struct Viewport
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The viewport SetupView sets. x >= 1 selects the sub-rectangle (x, y, w, h);
// otherwise the whole target, which off screen is scaled by the render scale:
// below 1 trunc(w*s + 1), above 1 trunc(w*s + 2), at 1 trunc(w*s) (heights alike).
Viewport setupViewport(int width, int height, int x, int y, int offscreen, float renderScale);

// Cell edges of the checkerboard over a side of `length` starting at
// `origin`: count = max(1, length / cell) cells, edge i at
// origin + length * i / count as a float.
int checkerCellCount(int length, int cell);
float checkerEdge(int origin, int length, int count, int i);

} // namespace qm

// One GL context target of the renderer's surface: the window (0) or the
// hidden surface (1).
class CGLContext
{
public:
    CGLContext() = default;
    ~CGLContext() { Release(); }
    CGLContext(const CGLContext&) = delete;
    CGLContext& operator=(const CGLContext&) = delete;

    // Binds the record to a target of a surface that create() built; 1, or 0
    // when there is no surface.
    int Create(qm::GlSurface* surface, int target);
    // Makes the target current and sets the fill, smooth-shading, no-lighting
    // state; 1, or 0 when the surface refuses.
    int MakeCurrent();
    void Release();
    bool IsCreated() const { return m_surface != nullptr; }

private:
    qm::GlSurface* m_surface = nullptr;
    int m_target = 0;
};

class CGLRenderer
{
public:
    CGLRenderer();
    ~CGLRenderer();
    CGLRenderer(const CGLRenderer&) = delete;
    CGLRenderer& operator=(const CGLRenderer&) = delete;

    // Builds the surface's context and hidden surface, reads the maximum
    // texture size, sets the initial GL state and the whole-target view.
    // Failures are reported and creation goes on; returns 0.
    int Create(std::unique_ptr<qm::GlSurface> target, uint32_t backgroundArgb);
    void SetTargetRect(const qm::Rect& rect) { m_targetRect = rect; }
    const qm::Rect& GetTargetRect() const { return m_targetRect; }
    void SetBackgroundColor(uint32_t argb) { m_backgroundColor = argb; }
    uint32_t GetBackgroundColor() const { return m_backgroundColor; }
    void SetCheckerCell(int cell) { m_checkerCell = cell; }
    int GetCheckerCell() const { return m_checkerCell; }
    // Copies of two system settings that the scene render passes in: whether
    // the checkerboard is shown on screen, and whether context 1 is a
    // separate surface (otherwise it falls back to the window).
    void SetGridShown(int on) { m_gridShown = on; }
    int GetGridShown() const { return m_gridShown; }
    // A window-pixel rectangle (top-down) that SetupView's clears and fills
    // keep to, and that the scissor box it leaves is cut to; null for none.
    // A part of a kept composition is drawn again this way, byte for byte
    // what a whole frame draws there.
    void SetClipRect(const qm::Rect* clip) { m_clip = clip ? *clip : qm::Rect{}; m_clipped = clip != nullptr; }
    void SetIndependentRenderDevice(int on) { m_independentDevice = on; }

    // 0 the window, 1 the hidden surface; an index equal to the current one
    // does nothing, any other index changes nothing but is recorded.
    void MakeCurrent(int index);
    int GetCurrentContext() const { return m_currentContext; }
    // Viewport, projection and clearing of a frame (x <= 0) or a
    // sub-rectangle (x >= 1).
    void SetupView(int width, int height, int x, int y, int clearWithBackground);
    // SetupView's viewport and projection of a frame, clearing nothing: the
    // view to draw over what the target already holds.
    void LoadView(int width, int height);
    // glFinish, then shows the window's back buffer; the swap's result.
    int FinishAndSwap();
    void ReleaseContexts();

    qm::GlSurface* GetSurface() const { return m_surface.get(); }
    // Whether Create got a context it could make current.
    bool IsCreated() const { return m_created; }

    // Mask passes of the shadow decorations (mask_pass_gl.cpp).
    // Both draw the source as a texture on the hidden surface and leave it
    // current with blending on. The target gets the source's size when it
    // has another one.
    // The source laid down 2 x distance times along the angle (radians) from
    // offset 0 to offset distance, coverages combined.
    void SmearMask(const CMaskBuffer& source, CMaskBuffer& target, float distance, float angle);
    // The region of the source (clipped to the source) cast onto the ground
    // along the projection vector.
    void ProjectMask(const CMaskBuffer& source, CMaskBuffer& target, const qm::Rect& region,
                     const CVector3& projection);

private:
    std::unique_ptr<qm::GlSurface> m_surface;
    qm::Rect m_targetRect;
    qm::Rect m_clip;
    bool m_clipped = false;
    CGLContext m_targetContext;
    CGLContext m_hiddenContext;
    int m_currentContext = 0;
    uint32_t m_backgroundColor = 0;
    int m_checkerCell = qm::kDefaultCheckerCell;
    int m_gridShown = 1;
    int m_independentDevice = 1;
    bool m_created = false;
    bool m_installedGl = false;
    qm::GlApi* m_previousGl = nullptr;
};

// The process-wide renderer (null until the scene sets one); not owned.
CGLRenderer* GetCurrentRenderer();
void SetCurrentRenderer(CGLRenderer* renderer);

// The texture (its first tile when tiled) stretched over the rectangle with
// one texel of border showing on every side; linear filtering.
void DrawTexturedQuad(const qm::Rect& rect, const CGLTexture& texture);
// Grey and white cells stretched to fill the rectangle exactly, grey first.
void DrawCheckerboard(const qm::Rect& rect, int cell);

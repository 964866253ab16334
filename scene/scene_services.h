#pragma once
// What the pure scene needs from the window side, through small interfaces
// the application installs (tests install their own): the canvas window and
// the renderer it makes, the pen tablet, the document's modified flag and
// the Shift key. Message boxes go through the error sink
// (platform/error_report.h).

#include "platform/int_geometry.h"
#include "scene/undo/undo_step.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGLRenderer;
class CGraphObject;
class CPaintBrush;
class CPainterObject;
class CPixelBuffer;
class CScene;
class CTool;

namespace qm {

class ObjectTextures;
class RenderDevice;

// Where the pointer is as the canvas window sees it.
struct PointerState
{
    // In the window's client pixels.
    Point client;
    bool leftDown = false;
    // The window under the pointer is the canvas window.
    bool overWindow = false;
    // The canvas window holds the mouse.
    bool captured = false;
};

// The GL side of the scene: the renderer on the canvas window (the
// process's current renderer while the side lives), the objects' textures
// in its context and the device decorations draw through. Deleting it
// deletes the textures and then the renderer.
class SceneGlSide
{
public:
    virtual ~SceneGlSide() = default;
    virtual CGLRenderer& Renderer() = 0;
    virtual ObjectTextures& Textures() = 0;
    virtual RenderDevice& Device() = 0;
    // The scene's render (CScene::Render) in this side's contexts.
    virtual int RenderScene(CScene& scene, CPixelBuffer* target, int flip, int frame) = 0;
    // The overlays of a window repaint after the picture: edit frames and
    // the selection area's outline.
    virtual void DrawOverlays(CScene& scene, CTool* tool, const PointerState& pointer) = 0;
    // The brush tip's outline at a client point, inverting: drawn twice at
    // the same point it is gone.
    virtual void DrawBrushOutline(CPaintBrush& brush, Point at, float zoom) = 0;
    // Shows the window's back buffer once the repaint is drawn.
    virtual void Present() = 0;
    // The window keeps its composed picture between frames and draws again
    // only what changed; the next frame composes every object instead.
    virtual void InvalidateComposition() = 0;
    // The window pixels the last window frame drew again (all of them for a
    // whole frame, none when nothing had changed).
    virtual Rect LastComposedArea() const = 0;
};

// The canvas window as the scene sees it.
class CanvasWindow
{
public:
    virtual ~CanvasWindow() = default;
    // The renderer on this window with the given background, its context
    // current and the process's current renderer; null when no context can
    // be had (the renderer has reported).
    virtual std::unique_ptr<SceneGlSide> CreateRenderer(uint32_t backgroundArgb) = 0;
    virtual void GetClientSize(int& width, int& height) const = 0;
    // Repaints the canvas now.
    virtual void Redraw() = 0;
    // The size the view is set up for (the client size in pixels, within
    // what the driver can show).
    virtual void GetViewSize(int& width, int& height) const { GetClientSize(width, height); }
    // Where the pointer is; false when the window cannot tell.
    virtual bool GetPointerState(PointerState& state) const
    {
        (void)state;
        return false;
    }
};

// The pen tablet (filled by the tablet code; none until then).
class TabletInput
{
public:
    virtual ~TabletInput() = default;
    // Opens the tablet context on the window; 0 when that fails.
    virtual int Open(CanvasWindow& window, int digitizing) = 0;
    // During a pen stroke: waits up to timeoutMs for the pen's next packet
    // (the input event being handled may carry one) and gives its pressure,
    // 0 to 1; false when none came, which ends the stroke.
    virtual bool WaitPressure(float& pressure, int timeoutMs)
    {
        (void)pressure;
        (void)timeoutMs;
        return false;
    }
};

struct SceneServices
{
    // The document's modified flag; unset when there is no document.
    std::function<void(int flag)> setDocumentModified;
    // Asks the user a question with OK and Cancel; true for OK. Unset
    // means Cancel (nothing is converted behind the user's back).
    std::function<bool(const std::string& text)> askOkCancel;
    // Whether Shift is held now; unset means never (no keyboard).
    std::function<bool()> isShiftDown;
    // The process's tablet, or null when there is none; unset means none.
    std::function<TabletInput*()> getTablet;
    // Lays the canvas window out again after the canvas size changed (its
    // scroll bars); unset when there is no canvas window.
    std::function<void()> layoutCanvas;
    // Shows a text in the status bar; unset when there is none.
    std::function<void(const std::string& text)> showStatusText;
    // Puts a path at the head of the application's recent-file list; unset
    // when there is no list.
    std::function<void(const std::string& path)> addRecentFile;
};

// The undo history as the scene sees it: the scene deletes it with itself.
// Edits reach it only through qm::UndoStep (scene/undo/undo_step.h), which
// opens the steps below; the undo manager (scene/undo) implements it and
// CommandManagerOf installs one.
class SceneHistory
{
public:
    virtual ~SceneHistory() = default;
    // Forgets every step (a new picture was opened).
    virtual void Clear() = 0;

    // Steps of two halves: the before half is taken now, the after half
    // when the step ends. Objects are addressed as they are in the scene.
    virtual std::unique_ptr<OpenUndoStep> OpenTransforms(const std::vector<int>& indices) = 0;
    virtual std::unique_ptr<OpenUndoStep> OpenObjectState(CGraphObject& object) = 0;
    virtual std::unique_ptr<OpenUndoStep> OpenSelectionArea() = 0;
    virtual std::unique_ptr<OpenUndoStep> OpenProjectSettings() = 0;
    virtual std::unique_ptr<OpenUndoStep> OpenPixels(CPainterObject& painter, PixelStepMode mode) = 0;
    // The object just added, recorded when the step ends.
    virtual std::unique_ptr<OpenUndoStep> OpenInsert(CGraphObject& object) = 0;

    // Steps of one record, kept at once (see UndoStep).
    virtual void RecordDeleteObjects(const std::vector<int>& indices) = 0;
    virtual void RecordGroup(const std::vector<int>& members, CGraphObject& group) = 0;
    virtual void RecordUngroup(int groupIndex, const std::vector<int>& members, const CGraphObject& group) = 0;
    virtual void RecordReorder(int oldIndex, int newIndex, int reorderStep) = 0;
};

} // namespace qm

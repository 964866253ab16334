#pragma once
// What the tools work with, handed to each tool when the palette builds it:
// the scene, the canvas window (as the window drags run on) and its view,
// the palette's buttons, the option-panel host, the settings file, the data
// folder, the status-bar text, the current material and the gate that keeps
// scene-changing commands out while a drag runs. The application fills it
// at start-up; tests fill it with their own pieces
// (tests/support/tool_harness.h).
//
// It is a tool's only door to the program: a tool redraws the canvas
// (Redraw), maps window pixels onto the canvas (WindowRectToCanvas,
// WindowPathToCanvas, View), reads the zoom (Zoom) and reads or sets the
// current fill style (ReadMaterial, WriteMaterial) through it, and calls no
// process-wide scene, view, material or undo manager (scripts/check-layers
// refuses them in tools/). Undo goes through qm::UndoStep, drags through
// qm::ToolDrag (tools/tool_drag.h).

#include "platform/mouse_session.h"
#include "platform/profile.h"
#include "platform/work_progress.h"
#include "tools/tool_registry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CMaterial;
class CPathFrame;
class CScene;
class CSceneForm;
class CTool;

namespace qm {

class CanvasViewport;
class ToolButtons;
class ToolPanel;

// Counts the tool drags running now. While one runs, commands that change
// the scene are disabled and ignored (tools/tool_session_guard_wx.h).
class ToolSessionGate
{
public:
    bool IsSessionRunning() const { return m_running > 0; }
    int RunningSessions() const { return m_running; }

    // Marks a drag as running for its own life.
    class Scope
    {
    public:
        explicit Scope(ToolSessionGate& gate) : m_gate(gate) { ++m_gate.m_running; }
        ~Scope() { --m_gate.m_running; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ToolSessionGate& m_gate;
    };

private:
    int m_running = 0;
};

// Makes a tool's option panel on the "Tool Option" page: created as a child
// of the page, given the tool's settings, moved onto the page's panel place
// and shown. Null when the tool has no panel on this side.
class ToolOptionsHost
{
public:
    virtual ~ToolOptionsHost() = default;
    virtual std::unique_ptr<ToolPanel> CreatePanel(CTool& tool) = 0;
};

class ToolContext
{
public:
    // The view is the canvas window's (the program's one view form). The
    // data folder is GetDataDir() unless set.
    ToolContext(CScene& scene, CSceneForm& view);
    ToolContext(const ToolContext&) = delete;
    ToolContext& operator=(const ToolContext&) = delete;

    CScene& Scene() const { return m_scene; }

    // --- the canvas as the tools see it ---------------------------------------------
    // Repaints the canvas window (nothing without one), after a tool changed
    // what it shows.
    void Redraw() const;
    // The canvas window's view: canvas q shows at q * zoom + centre * (1 -
    // zoom) + pan.
    CSceneForm& View() const { return m_view; }
    float Zoom() const;
    // A rectangle in canvas-window pixels onto the canvas, as dragged (not
    // normalised).
    Rect WindowRectToCanvas(const Rect& r) const;
    // A path drawn in canvas-window pixels onto the canvas.
    void WindowPathToCanvas(CPathFrame& path) const;

    // --- the current fill style -------------------------------------------------------
    // The "Color And Texture" window's material, which the paint tools paint
    // with, new shapes are filled with and the colour picker sets. A read
    // tells whether there was one (no window, or no access installed: false,
    // and the material stays as it is); writes go nowhere without one.
    using MaterialReader = std::function<bool(CMaterial&)>;
    using MaterialWriter = std::function<void(const CMaterial&)>;
    bool ReadMaterial(CMaterial& out) const;
    void WriteMaterial(const CMaterial& material) const;
    void SetMaterialAccess(MaterialReader read, MaterialWriter write)
    {
        m_readMaterial = std::move(read);
        m_writeMaterial = std::move(write);
    }

    // The canvas window; null until it exists.
    DragWindow* Canvas() const { return m_canvas; }
    void SetCanvas(DragWindow* canvas) { m_canvas = canvas; }

    // The canvas window's view and scroll bars (tools/canvas_zoom.h); null
    // until the canvas window exists.
    CanvasViewport* Viewport() const { return m_viewport; }
    void SetViewport(CanvasViewport* viewport) { m_viewport = viewport; }

    // The palette's buttons; null without a palette.
    ToolButtons* Buttons() const { return m_buttons; }
    void SetButtons(ToolButtons* buttons) { m_buttons = buttons; }

    ToolOptionsHost* OptionsHost() const { return m_optionsHost; }
    void SetOptionsHost(ToolOptionsHost* host) { m_optionsHost = host; }

    // The settings file; a profile in memory until one is set.
    Profile& GetProfile() const { return *m_profile; }
    const std::shared_ptr<Profile>& SharedProfile() const { return m_profile; }
    void SetProfile(std::shared_ptr<Profile> profile);

    // Ends in '/'.
    const std::string& DataDir() const { return m_dataDir; }
    void SetDataDir(std::string folder) { m_dataDir = std::move(folder); }
    // The data folder's "T_" + name + ".tga".
    std::string IconPath(const std::string& iconName) const;

    // A hint or a complaint of a tool on the status bar ("There is not
    // selected painter object!"); unset, nothing is shown.
    void ShowStatusText(const std::string& text) const;
    void SetStatusTextSink(std::function<void(const std::string&)> sink) { m_statusText = std::move(sink); }

    ToolSessionGate& SessionGate() { return m_gate; }

    // The colour shown on the screen (0x00RRGGBB) at a canvas-window client
    // point, for the colour picker; none where the screen cannot be read
    // or no reader is set.
    using ScreenColorReader = std::function<std::optional<uint32_t>(Point client)>;
    std::optional<uint32_t> ScreenColorAt(Point client) const;
    void SetScreenColorReader(ScreenColorReader reader) { m_screenColor = std::move(reader); }

    // The "Color And Texture" window as the colour picker uses it: shown
    // while a pick runs, and its colour favourites ("the color library")
    // taking its current colour (the favourite that holds it already is
    // selected instead). Unset, nothing happens.
    void ShowColorWindow() const;
    void AddColorToLibrary() const;
    void SetColorWindowAccess(std::function<void()> show, std::function<void()> addColor)
    {
        m_showColorWindow = std::move(show);
        m_addColorToLibrary = std::move(addColor);
    }

    // Long work the user waits for (the extraction's matting): a modal
    // progress showing the hint, which holds back every other input while
    // it lives and answers whether the user asked to stop. Null until a
    // maker is set (tests, batch use): the work then runs to its end.
    using WorkProgressMaker = std::function<std::unique_ptr<WorkProgress>(const std::string& hint)>;
    std::unique_ptr<WorkProgress> BeginWorkProgress(const std::string& hint) const;
    void SetWorkProgressMaker(WorkProgressMaker maker) { m_workProgress = std::move(maker); }
    // How many threads long work may share out its parts to: one per core
    // unless set (at least 1).
    int WorkerThreads() const { return m_workerThreads; }
    void SetWorkerThreads(int threads) { m_workerThreads = threads > 0 ? threads : 1; }

    // The tool classes the palette builds: every class of this build
    // (RegisterBuiltTools) unless changed before CreateTools.
    ToolRegistry& Registry() { return m_registry; }

private:
    CScene& m_scene;
    CSceneForm& m_view;
    DragWindow* m_canvas = nullptr;
    CanvasViewport* m_viewport = nullptr;
    ToolButtons* m_buttons = nullptr;
    ToolOptionsHost* m_optionsHost = nullptr;
    std::shared_ptr<Profile> m_profile;
    std::string m_dataDir;
    std::function<void(const std::string&)> m_statusText;
    ScreenColorReader m_screenColor;
    std::function<void()> m_showColorWindow;
    std::function<void()> m_addColorToLibrary;
    MaterialReader m_readMaterial;
    MaterialWriter m_writeMaterial;
    WorkProgressMaker m_workProgress;
    int m_workerThreads = 1;
    ToolSessionGate m_gate;
    ToolRegistry m_registry;
};

// The ShowOptionPanel of every tool with a panel: deletes the panel the tool
// holds, has the host make a fresh one and keeps it in the tool. Null, and
// no panel held, without a host or when the host makes none.
ToolPanel* ShowToolOptionPanel(CTool& tool, ToolContext& context);

} // namespace qm

#pragma once
// The program's own windows round one picture, for benchmarks that time an
// edit the way the user meets it: the main frame with its status bar, the
// canvas window (the program's, drawing on the headless GL back-end instead
// of the display's), the "Tool" palette with its attribute window and
// transform page, the "Object List" and the "Decoration" window, each made
// as the program makes it and listening to the scene as it does. An edit
// goes through a window's own handler; Settle() then runs the event loop as
// the program's does until the canvas has shown the result and nothing is
// left to do, and says how long that took. Needs a display (xvfb-run).

#include "app/canvas_wnd_wx.h"
#include "app/decoration_pane_wx.h"
#include "app/main_frame_wx.h"
#include "app/main_status_bar_wx.h"
#include "app/object_list_pane_wx.h"
#include "app/tool_palette_pane_wx.h"
#include "bench/support/bench_data_folder.h"
#include "bench/support/wx_bench_app.h"
#include "geometry/scene_form.h"
#include "platform/data_folder.h"
#include "platform/gl/gl_surface.h"
#include "render/decorations/decoration_set.h"
#include "render/material/material.h"
#include "scene/objects/object_views.h"
#include "scene/scene.h"
#include "scene/scene_gl_side_gl.h"
#include "scene/undo/command_manager.h"
#include "tools/attribute_dlg_wx.h"
#include "tools/tool_context.h"
#include "tools/tool_dlg_wx.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/decoration/decoration_dlg_wx.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/evtloop.h>

#include <sched.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace qm::bench {

// The headless surface, counting the frames shown (what the user sees
// change on the canvas) and telling when the last one was.
class CountedSurface : public GlSurface
{
public:
    CountedSurface(std::unique_ptr<GlSurface> inner, uint64_t& shown, bool& pending,
                   std::chrono::steady_clock::time_point& shownAt)
        : m_inner(std::move(inner)), m_shown(shown), m_pending(pending), m_shownAt(shownAt)
    {}
    GlSurfaceStatus create(int w, int h) override { return m_inner->create(w, h); }
    bool makeCurrent(int target) override { return m_inner->makeCurrent(target); }
    void releaseCurrent() override { m_inner->releaseCurrent(); }
    bool swapBuffers() override
    {
        ++m_shown;
        m_pending = false;
        const bool swapped = m_inner->swapBuffers();
        m_shownAt = std::chrono::steady_clock::now();
        return swapped;
    }
    void clientSize(int& w, int& h) const override { m_inner->clientSize(w, h); }

private:
    std::unique_ptr<GlSurface> m_inner;
    uint64_t& m_shown;
    bool& m_pending;
    std::chrono::steady_clock::time_point& m_shownAt;
};

// The program's canvas window with its renderer on the headless back-end:
// its paint handler, redraw and scene view are the program's.
class HeadlessCanvasWnd : public CCanvasWnd
{
public:
    using CCanvasWnd::CCanvasWnd;
    std::unique_ptr<SceneGlSide> CreateRenderer(uint32_t background) override
    {
        int w = 0;
        int h = 0;
        GetViewSize(w, h);
        return MakeSceneGlSide(
            std::make_unique<CountedSurface>(CreateHeadlessGlSurface(w, h), m_shown, m_pending, m_shownAt), background);
    }
    // A redraw asked for is pending until a frame is shown.
    void Redraw() override
    {
        m_pending = true;
        CCanvasWnd::Redraw();
    }
    uint64_t FramesShown() const { return m_shown; }
    // When the last frame was shown.
    std::chrono::steady_clock::time_point LastShownAt() const { return m_shownAt; }
    bool RedrawPending() const { return m_pending; }

private:
    uint64_t m_shown = 0;
    bool m_pending = false;
    std::chrono::steady_clock::time_point m_shownAt;
};

class ProgramWindows
{
public:
    // The windows on a picture of width x height (a new picture: one empty
    // paint object), shown whole as File > New shows it. Ok() says whether
    // the display and the GL back-end came up.
    ProgramWindows(int width, int height)
    {
        // The GL driver (llvmpipe) starts a thread per processor of the
        // machine, not of the process: under taskset it would run more
        // threads than the cores it has, unlike on a machine of that size.
        cpu_set_t cpus;
        if (!getenv("LP_NUM_THREADS") && sched_getaffinity(0, sizeof cpus, &cpus) == 0)
            setenv("LP_NUM_THREADS", std::to_string(CPU_COUNT(&cpus)).c_str(), 1);
        if (!initBenchWx("qm_program_windows"))
            return;
        copyProgramPictures();
        RegisterControlClasses();
        // New objects start with the set the last run left, or a plain face.
        LoadCurrentDecoration();
        GetCommandManager();
        m_docs = std::make_unique<wxDocManager>(0, false);
        m_frame = new CMainFrame(m_docs.get(), nullptr);
        CScene& scene = *GetScene();
        m_frame->GetMainStatusBar()->FollowScene(scene);
        m_canvas = new HeadlessCanvasWnd(m_frame);
        m_frame->AttachCanvas(m_canvas);
        m_tools = std::make_unique<ToolContext>(scene, *GetSceneForm());
        m_tools->SetCanvas(&m_canvas->GetDragWindow());
        m_tools->SetViewport(m_canvas);
        m_tools->SetMaterialAccess(
            [this](CMaterial& out) {
                out = m_material;
                return true;
            },
            [this](const CMaterial& material) { m_material = material; });
        m_palette = CreateToolPalettePane(*m_frame, scene, *m_tools);
        m_list = CreateObjectListPane(*m_frame, scene);
        m_frame->SetClientSize(1600, 1000);
        m_frame->Show();
        m_decoration = CreateDecorationWindow(*m_frame, scene, Attribute());
        if (m_decoration) {
            m_decoration->Move(m_frame->GetScreenRect().GetRight() - m_decoration->GetSize().x, 120);
            m_decoration->Show();
        }
        const int size[2] = {width, height};
        scene.SetCanvasSize(size);
        scene.Reset(1);
        Settle();
        m_canvas->ShowWholeCanvas();
        Settle();
    }
    ~ProgramWindows()
    {
        if (!m_frame)
            return;
        DestroyDecorationWindow(*m_frame, m_decoration);
        if (m_palette)
            DestroyToolPalettePane(*m_frame, m_palette);
        if (CScene* scene = GetExistingScene())
            scene->GetToolManager().DeleteTools();
        m_tools.reset();
        m_canvas->ReleaseGl();
        m_frame->Destroy();
        wxTheApp->Yield(true);
        DestroyScene();
    }
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    bool Ok() const { return m_frame && m_decoration && Attribute() && GetScene()->GetGlSide(); }
    CScene& Scene() const { return *GetScene(); }
    ToolContext& Tools() { return *m_tools; }
    CDecorationDlg& Decoration() { return *m_decoration; }
    CAttributeDlg* Attribute() const { return m_palette ? m_palette->GetAttributeDlg() : nullptr; }
    HeadlessCanvasWnd& Canvas() { return *m_canvas; }
    void SetMaterial(const CMaterial& material) { m_material = material; }

    // Runs the event loop until the canvas has shown a frame since start
    // (when one was asked for) and the loop has nothing left to do; the
    // milliseconds from start to the moment the last frame was shown (to the
    // end when none was), not to when the loop came to see it: what other
    // windows do after the canvas is done does not count.
    double Settle(std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now())
    {
        auto last = start;
        const uint64_t before = m_canvas->FramesShown();
        uint64_t seen = before;
        for (int quiet = 0; quiet < kQuietTurns;) {
            const bool busy = wxTheApp->Pending() || wxTheApp->ProcessIdle() || m_canvas->RedrawPending();
            wxTheApp->Yield(true);
            if (m_canvas->FramesShown() != seen) {
                seen = m_canvas->FramesShown();
                last = m_canvas->LastShownAt();
                quiet = 0;
            } else if (!busy) {
                ++quiet;
            }
        }
        const auto end = seen != before ? last : std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

private:
    // The pictures of the program's data folder (buttons, cursors) into the
    // run's own, as the program folder of a user holds them.
    static void copyProgramPictures()
    {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path from = fs::read_symlink("/proc/self/exe", error).parent_path() / "Data";
        const fs::path to = fs::path(GetDataDir());
        for (const auto& entry : fs::directory_iterator(from, error)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".tga" || ext == ".gif" || ext == ".png")
                fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::skip_existing, error);
        }
    }

    // Turns of the loop with nothing to do before it counts as settled.
    static constexpr int kQuietTurns = 3;

    BenchDataFolder m_folder;
    std::unique_ptr<wxDocManager> m_docs;
    CMainFrame* m_frame = nullptr;
    HeadlessCanvasWnd* m_canvas = nullptr;
    std::unique_ptr<ToolContext> m_tools;
    CToolDlg* m_palette = nullptr;
    CObjectListDlg* m_list = nullptr;
    CDecorationDlg* m_decoration = nullptr;
    CMaterial m_material;
};

} // namespace qm::bench

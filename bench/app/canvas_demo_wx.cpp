// The canvas window in the program's main frame with a picture of decorated
// ellipses and stars: drive it with the mouse and keys (wheel steps the
// zoom, the scroll bars and the middle button move the view, arrow keys nudge the selected
// star with undo, right click on an object opens the object menu). Ctrl+C,
// Ctrl+X and Ctrl+V copy, cut and paste the selected objects through the
// system clipboard, Ctrl+Z undoes; a nudge shows the object's geometry in
// the status bar.
//
//   qm_canvas_demo                 the window, for xdotool and screenshots
//   qm_canvas_demo --paint         the same with a white paint object in
//                                  the middle, selected, and the brush
//                                  tool current: drag on it to paint;
//                                  keys 1 to 7 make the brush, erase,
//                                  blur, light, clone, saturation tool or
//                                  the colour picker current; the brush
//                                  paints in the colour picked in the
//                                  "Color And Texture" window beside it
//   qm_canvas_demo --tool <id>     the same with the tool of that palette
//                                  id current (511 rectangle, 517 ellipse,
//                                  336 star, 311 curve, 318 / 321 free
//                                  hand, 319 text, 315 arrow, 316 pan,
//                                  317 zoom in, 61212 zoom out): drag on
//                                  the canvas
//   qm_canvas_demo --bench [n]     a 4000 x 3000 picture with n (50)
//                                  decorated objects, panned frame by
//                                  frame; prints the frame times
#include "app/app_hooks_wx.h"
#include "app/canvas_wnd_wx.h"
#include "app/color_window_pane_wx.h"
#include "app/main_frame_wx.h"
#include "app/main_status_bar_wx.h"
#include "bench/support/demo_look.h"
#include "geometry/scene_form.h"
#include "platform/screen_color_wx.h"
#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "render/gl/gl_renderer.h"
#include "scene/clipboard_wx.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "tools/named_tool.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/color/palette_material.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

CGraphObject* addEllipse(CScene& scene, CPointF at, int w, int h, uint32_t face)
{
    auto ellipse = std::make_unique<CElipseObject>();
    const qm::Rect box{0, 0, w, h};
    ellipse->Rebuild(&box);
    ellipse->CenterOrigin();
    ellipse->m_transform.m_position += at;
    qm::bench::DecorateDemoObject(*ellipse, face, 0xFF102040u);
    ellipse->Refresh();
    CGraphObject* raw = ellipse.get();
    scene.AddObject(std::move(ellipse));
    return raw;
}

CGraphObject* addStar(CScene& scene, CPointF at, float size, uint32_t face)
{
    auto star = std::make_unique<CStarObject>();
    star->SetSize(size);
    star->SetParameters(0.5f, 5, 0.0f, 0.0f, 1);
    star->m_transform.m_position = at;
    qm::bench::DecorateDemoObject(*star, face, 0xFF401010u);
    star->Refresh();
    CGraphObject* raw = star.get();
    scene.AddObject(std::move(star));
    return raw;
}

class DemoApp : public wxApp
{
public:
    bool OnInit() override
    {
        setenv("GDK_BACKEND", "x11", 0);
        m_bench = argc > 1 && std::strcmp(argv[1].c_str(), "--bench") == 0;
        m_paint = argc > 1 && std::strcmp(argv[1].c_str(), "--paint") == 0;
        m_count = argc > 2 ? std::max(1, std::atoi(argv[2].c_str())) : 50;
        if (argc > 2 && std::strcmp(argv[1].c_str(), "--tool") == 0)
            m_toolId = std::atoi(argv[2].c_str());
        // The program's hooks: image fills (the clone tool's texture) read
        // their files as in the program.
        qm::installAppHooks(qm::programHooks());
        GetCommandManager();
        m_docs = std::make_unique<wxDocManager>(0, false);
        m_frame = new CMainFrame(m_docs.get(), nullptr);
        m_canvas = new CCanvasWnd(m_frame);
        m_frame->AttachCanvas(m_canvas);
        CScene* scene = GetScene();
        RegisterGraphClipboardFormat();
        qm::SceneServices services = scene->GetServices();
        services.showStatusText = [](const std::string& text) { GetStatusProgress()->SetStatusText(text); };
        scene->SetServices(std::move(services));
        // The Edit menu's commands are not wired yet: the demo takes their keys.
        m_frame->Bind(wxEVT_CHAR_HOOK, &DemoApp::onKey, this);
        if (m_bench) {
            m_frame->SetClientSize(1280, 1024);
            const int size[2] = {4000, 3000};
            scene->SetCanvasSize(size);
            for (int i = 0; i < m_count; ++i) {
                const CPointF at(200.0f + static_cast<float>((i * 617) % 3600),
                                 200.0f + static_cast<float>((i * 389) % 2600));
                if (i % 2)
                    addStar(*scene, at, 60.0f + static_cast<float>(i % 5) * 12.0f,
                            0xFFC03030u + static_cast<uint32_t>(i) * 0x030507u);
                else
                    addEllipse(*scene, at, 120 + i % 7 * 10, 80, 0xFF3060C0u + static_cast<uint32_t>(i) * 0x050301u);
            }
        } else {
            const int size[2] = {640, 480};
            scene->SetCanvasSize(size);
            addEllipse(*scene, CPointF(170, 140), 200, 120, 0xFF3060C0u);
            addEllipse(*scene, CPointF(460, 330), 160, 160, 0xFF40A060u);
            addStar(*scene, CPointF(440, 140), 80.0f, 0xFFE0A020u)->SetSelected(1);
            addStar(*scene, CPointF(180, 350), 70.0f, 0xFFC03030u);
            if (m_paint)
                addPaintObject(*scene);
        }
        if (m_paint)
            makeToolCurrent(*scene, qm::kToolBrush);
        else if (m_toolId)
            makeToolCurrent(*scene, m_toolId);
        if (m_toolId) {
            // New objects take the current look: the demos' own.
            CGraphObject look;
            qm::bench::DecorateDemoObject(look, 0xFF60A0E0u, 0xFF203040u);
            SetCurrentDecoration(look.GetDecorationSet());
        }
        m_frame->Show();
        // The brush paints in the colour chosen in the "Color And Texture"
        // window, shown beside the canvas.
        if (m_paint)
            if (CColorAndTextureDlg* colors = qm::CreateColorWindow(*m_frame, [this] { m_canvas->Redraw(); })) {
                qm::BindColorWindowToggle(*m_frame, *colors);
                const wxRect frame = m_frame->GetScreenRect();
                colors->Move(frame.GetRight() - colors->GetSize().x - 10, frame.GetTop() + 60);
                colors->Show();
            }
        GetSceneForm()->SetZoom(1.0f);
        GetSceneForm()->SetPanOffset(CPointF(20.0f, 20.0f));
        if (m_bench)
            CallAfter([this] { runBench(); });
        return true;
    }

    int OnExit() override
    {
        qm::FlushClipboard();
        // The tools go before their context and the canvas they drag on.
        if (CScene* scene = GetExistingScene())
            scene->GetToolManager().DeleteTools();
        m_tools.reset();
        DestroyScene();
        return wxApp::OnExit();
    }

private:
    void onKey(wxKeyEvent& event)
    {
        CScene* scene = GetScene();
        if (m_paint && !event.ControlDown() && pickPaintTool(*scene, event.GetKeyCode()))
            return;
        if (!event.ControlDown()) {
            event.Skip();
            return;
        }
        switch (event.GetKeyCode()) {
        case 'C':
            scene->CopySelection(qm::SystemClipboard(), 0, 0, 0);
            break;
        case 'X':
            scene->CopySelection(qm::SystemClipboard(), 1, 0, 0);
            break;
        case 'V':
            scene->PasteFromClipboard(qm::SystemClipboard());
            break;
        case 'Z':
            GetCommandManager()->Undo();
            break;
        default:
            event.Skip();
            return;
        }
        m_canvas->Redraw();
    }

    // A white paint object over the middle of the picture, selected.
    static void addPaintObject(CScene& scene)
    {
        CPixelBuffer pixels(qm::Rect{0, 0, 420, 300});
        pixels.Fill(0xFFFFFFFFu);
        auto painter = std::make_unique<CPainterObject>();
        painter->CreateFromPixels(std::move(pixels));
        painter->m_transform.m_position = CPointF(320.0f, 240.0f);
        scene.ClearSelection();
        painter->SetSelected(1);
        scene.AddObject(std::move(painter));
    }

    // The tools as the program builds them, with the tool of the id current
    // (a sub-tool becomes its group's current one first).
    void makeToolCurrent(CScene& scene, int id)
    {
        m_tools = std::make_unique<qm::ToolContext>(scene, *GetSceneForm());
        m_tools->SetMaterialAccess(ReadPaletteMaterial, SetPaletteMaterial);
        m_tools->SetCanvas(&m_canvas->GetDragWindow());
        m_tools->SetStatusTextSink([](const std::string& text) { GetStatusProgress()->SetStatusText(text); });
        m_tools->SetScreenColorReader(
            [canvas = m_canvas](qm::Point client) { return qm::readScreenColor(canvas, client); });
        m_tools->SetViewport(m_canvas);
        CToolManager& tools = scene.GetToolManager();
        tools.CreateTools(*m_tools);
        // A sub-tool's code selects its group with it current.
        tools.SelectTool(tools.FindTool(id));
    }

    // Keys 1 to 7: the paint tools by number, named in the status bar.
    static bool pickPaintTool(CScene& scene, int key)
    {
        static const int kIds[] = {qm::kToolBrush, qm::kToolErease,     qm::kToolBlur,  qm::kToolLight,
                                   qm::kToolClone, qm::kToolSaturation, qm::kToolAbsorb};
        const int n = key - '1';
        if (n < 0 || n >= static_cast<int>(std::size(kIds)))
            return false;
        CToolManager& tools = scene.GetToolManager();
        tools.SelectTool(tools.FindTool(kIds[n]));
        if (const auto* named = dynamic_cast<const CNamedTool*>(tools.GetToolById(kIds[n])))
            GetStatusProgress()->SetStatusText(named->m_displayName);
        return true;
    }

    void runBench()
    {
        for (int i = 0; i < 300 && !m_canvas->GetRenderer(); ++i) {
            wxYield();
            wxMilliSleep(10);
        }
        // The first frames render and upload every object (the cache).
        for (int i = 0; i < 3; ++i)
            m_canvas->RenderFrame() && m_canvas->GetRenderer()->FinishAndSwap();
        std::vector<double> ms;
        constexpr int kFrames = 120;
        for (int i = 0; i < kFrames; ++i) {
            GetSceneForm()->SetZoom(0.35f);
            GetSceneForm()->SetPanOffset(CPointF(-static_cast<float>(i * 8), -static_cast<float>(i * 5)));
            const auto start = std::chrono::steady_clock::now();
            m_canvas->RenderFrame();
            glFinish();
            m_canvas->GetRenderer()->FinishAndSwap();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        const wxSize client = m_canvas->GetClientSize();
        std::printf("canvas %dx%d, picture 4000x3000, %d decorated objects, %d panned frames\n", client.x, client.y,
                    m_count, kFrames);
        std::printf("frame time median %.2f ms, p95 %.2f ms (%.1f fps at the median)\n", ms[ms.size() / 2],
                    ms[ms.size() * 95 / 100], 1000.0 / ms[ms.size() / 2]);
        m_frame->Destroy();
    }

    bool m_bench = false;
    bool m_paint = false;
    int m_toolId = 0;
    int m_count = 50;
    std::unique_ptr<qm::ToolContext> m_tools;
    std::unique_ptr<wxDocManager> m_docs;
    CMainFrame* m_frame = nullptr;
    CCanvasWnd* m_canvas = nullptr;
};

} // namespace

wxIMPLEMENT_APP(DemoApp);

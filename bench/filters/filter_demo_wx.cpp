// The "&Paint Filter" menu on a paint object in the program's main frame:
// a picture holding one selected paint object (an asymmetric pattern, so
// Mirror and Flip show), the filter menu filled by the filter registry and
// Edit > Undo (Ctrl+Z) on the undo manager. Drive it with xdotool:
//
//   qm_filter_demo     then Alt+P (or a click on "Paint Filter"), "Mirror",
//                      and Ctrl+Z to undo it
#include "app/core/app_ids.h"
#include "app/canvas_wnd_wx.h"
#include "app/main_frame_wx.h"
#include "app/paint_filter_commands_wx.h"
#include "geometry/scene_form.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <cstdlib>
#include <memory>

namespace {

// 360 x 240: a sky-to-ground gradient, a red sun at the upper left and a
// green "L" at the lower left, so any mirror or flip is plain to see.
CPixelBuffer demoPixels()
{
    constexpr int w = 360, h = 240;
    CPixelBuffer px(qm::Rect{0, 0, w, h});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = 0xFF000000u | static_cast<uint32_t>(90 + y * 120 / h) << 16 |
                         static_cast<uint32_t>(140 + y * 60 / h) << 8 | static_cast<uint32_t>(230 - y * 100 / h);
            const int dx = x - 70, dy = y - 60;
            if (dx * dx + dy * dy < 35 * 35)
                c = 0xFFE03020u;
            if ((x >= 40 && x < 60 && y >= 120 && y < 220) || (x >= 40 && x < 140 && y >= 200 && y < 220))
                c = 0xFF20A040u;
            px.Data()[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = c;
        }
    }
    return px;
}

class DemoApp : public wxApp
{
public:
    bool OnInit() override
    {
        setenv("GDK_BACKEND", "x11", 0);
        GetCommandManager();
        m_docs = std::make_unique<wxDocManager>(0, false);
        m_frame = new CMainFrame(m_docs.get(), nullptr);
        m_canvas = new CCanvasWnd(m_frame);
        m_frame->AttachCanvas(m_canvas);
        CScene* scene = GetScene();
        const int size[2] = {480, 320};
        scene->SetCanvasSize(size);
        auto painter = std::make_unique<CPainterObject>();
        painter->CreateFromPixels(demoPixels());
        painter->m_transform.m_position = CPointF(240.0f, 160.0f);
        painter->SetSelected(1);
        scene->AddObject(std::move(painter));

        m_filters = std::make_unique<qm::PaintFilterCommands>(*m_frame, *scene, m_registry, *m_canvas, nullptr);
        // The program's Edit commands come with their own module; the demo
        // binds Undo and Redo itself when nothing has.
        qm::CommandRouter& commands = m_frame->Commands();
        if (!commands.isBound(qm::kCmdEditUndo))
            commands.bind(
                qm::kCmdEditUndo, [] { GetCommandManager()->Undo(); },
                [] { return GetCommandManager()->CanUndo() != 0; });
        if (!commands.isBound(qm::kCmdEditRedo))
            commands.bind(
                qm::kCmdEditRedo, [] { GetCommandManager()->Redo(); },
                [] { return GetCommandManager()->CanRedo() != 0; });
        m_frame->SetClientSize(640, 480);
        m_frame->Show();
        GetSceneForm()->SetZoom(1.0f);
        GetSceneForm()->SetPanOffset(CPointF(20.0f, 20.0f));
        return true;
    }

    int OnExit() override
    {
        m_filters.reset();
        DestroyScene();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<wxDocManager> m_docs;
    CMainFrame* m_frame = nullptr;
    CCanvasWnd* m_canvas = nullptr;
    CFilterRegistry m_registry;
    std::unique_ptr<qm::PaintFilterCommands> m_filters;
};

} // namespace

wxIMPLEMENT_APP(DemoApp);

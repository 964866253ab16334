// The selection area tools, the fill tool and the magic wand on a paint
// object in the program's main frame, as the palette will offer them: keys
// pick the tool (R rectangle, E ellipse, F free-hand, C curve, W magic
// wand, B fill), the mouse uses it, Ctrl+Z undoes. The paint object holds
// coloured shapes on white, so that the wand and the fill have regions to
// find; the status bar names the tool and shows the area's bounds.
//
//   qm_selfill_demo [tool]     tool: rect, ellipse, free, curve, wand, fill
#include "app/canvas_wnd_wx.h"
#include "app/main_frame_wx.h"
#include "app/main_status_bar_wx.h"
#include "geometry/scene_form.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/utils.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct ToolKey
{
    int key;
    const char* name;
    int id;
    const char* title;
};

constexpr ToolKey kToolKeys[] = {
    {'R', "rect", qm::kToolRectangleSelection, "Rectangle Selection"},
    {'E', "ellipse", qm::kToolElipseSelection, "Elipse Selection"},
    {'F', "free", qm::kToolFreeDrawSelection, "Free Draw Selection"},
    {'C', "curve", qm::kToolCurveSelection, "Curve Selection"},
    {'W', "wand", qm::kToolMagicWood, "Magic wand"},
    {'B', "fill", qm::kToolFill, "Fill"},
};

// White with a red disc, a blue block holding a white hole, a green band.
CPixelBuffer demoPixels(int w, int h)
{
    CPixelBuffer px(qm::Rect{0, 0, w, h});
    px.Fill(0xFFFFFFFFu);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& p = px.Data()[y * w + x];
            if ((x - 110) * (x - 110) + (y - 110) * (y - 110) < 70 * 70)
                p = 0xFFD03030u;
            else if (x >= 230 && x < 380 && y >= 40 && y < 180 && !(x >= 280 && x < 330 && y >= 90 && y < 130))
                p = 0xFF3050C0u;
            else if (y >= 220 && y < 260)
                p = 0xFF30A050u + static_cast<uint32_t>((x / 8) % 3); // a little noise within the tolerance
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
        qm::SceneServices services = scene->GetServices();
        services.showStatusText = [](const std::string& text) { GetStatusProgress()->SetStatusText(text); };
        services.isShiftDown = [] { return wxGetKeyState(WXK_SHIFT); };
        scene->SetServices(std::move(services));
        const int size[2] = {640, 480};
        scene->SetCanvasSize(size);
        auto painter = std::make_unique<CPainterObject>();
        painter->CreateFromPixels(demoPixels(420, 300));
        painter->m_transform.m_position = CPointF(320.0f, 240.0f);
        painter->SetSelected(1);
        scene->AddObject(std::move(painter));

        m_tools = std::make_unique<qm::ToolContext>(*scene, *GetSceneForm());
        m_tools->SetCanvas(&m_canvas->GetDragWindow());
        m_tools->SetStatusTextSink([](const std::string& text) { GetStatusProgress()->SetStatusText(text); });
        scene->GetToolManager().CreateTools(*m_tools);
        m_frame->Bind(wxEVT_CHAR_HOOK, &DemoApp::onKey, this);
        m_frame->Show();
        GetSceneForm()->SetZoom(1.0f);
        GetSceneForm()->SetPanOffset(CPointF(20.0f, 20.0f));
        const std::string first = argc > 1 ? argv[1].ToStdString() : "rect";
        for (const ToolKey& k : kToolKeys)
            if (first == k.name)
                pick(k);
        return true;
    }

    int OnExit() override
    {
        if (CScene* scene = GetExistingScene())
            scene->GetToolManager().DeleteTools();
        m_tools.reset();
        DestroyScene();
        return wxApp::OnExit();
    }

private:
    void pick(const ToolKey& k)
    {
        CToolManager& tools = GetScene()->GetToolManager();
        tools.SelectTool(tools.FindTool(k.id));
        // The ellipse and free-hand tools share their id: pick by place.
        if (CTool* group = tools.GetCurrentTool(); group && group->GetSubToolCount() > 0)
            for (int i = 0; i < group->GetSubToolCount(); ++i)
                if (std::string(k.name) == kToolKeys[i].name)
                    group->SelectSubTool(i);
        GetStatusProgress()->SetStatusText(k.title);
    }

    void onKey(wxKeyEvent& event)
    {
        if (event.ControlDown() && event.GetKeyCode() == 'Z') {
            GetCommandManager()->Undo();
            m_canvas->Redraw();
            return;
        }
        for (const ToolKey& k : kToolKeys)
            if (!event.ControlDown() && event.GetKeyCode() == k.key) {
                pick(k);
                return;
            }
        event.Skip();
    }

    std::unique_ptr<wxDocManager> m_docs;
    CMainFrame* m_frame = nullptr;
    CCanvasWnd* m_canvas = nullptr;
    std::unique_ptr<qm::ToolContext> m_tools;
};

} // namespace

wxIMPLEMENT_APP(DemoApp);

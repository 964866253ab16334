// The "Object List" window docked beside an empty canvas, over a picture
// of ellipses, pies and stars: rows with eyes, labels and thumbnails. The
// second object is selected (red label) and the fourth hidden (closed eye).
// Usage: qm_object_list_demo [object count] (default 8).
#include "bench/ui/object_list/demo_scene.h"
#include "scene/scene.h"
#include "ui/object_list/object_list_dlg_wx.h"
#include "ui/object_list/object_list_ids.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdlib>
#include <memory>

namespace {

class DemoFrame : public wxFrame
{
public:
    DemoFrame(CScene& scene) : wxFrame(nullptr, wxID_ANY, "Object List demo", wxPoint(20, 20), wxSize(760, 560))
    {
        m_dock.SetManagedWindow(this);
        auto* canvas = new wxPanel(this);
        canvas->SetBackgroundColour(*wxWHITE);
        m_dock.AddPane(canvas, wxAuiPaneInfo().Name("Scene").CenterPane());
        m_list = new CObjectListDlg;
        m_list->AttachScene(&scene);
        m_list->Create(this);
        m_dock.AddPane(m_list, wxAuiPaneInfo()
                                   .Name(qm::kObjectListCaption)
                                   .Caption(qm::kObjectListCaption)
                                   .Right()
                                   .BestSize(m_list->GetTemplateSize()));
        m_dock.Update();
    }
    ~DemoFrame() override { m_dock.UnInit(); }

private:
    wxAuiManager m_dock;
    CObjectListDlg* m_list = nullptr;
};

class DemoApp : public wxApp
{
public:
    bool OnInit() override
    {
        const int count = argc > 1 ? std::atoi(argv[1].utf8_str()) : 8;
        m_scene = std::make_unique<CScene>();
        qm::bench::fillDemoScene(*m_scene, count);
        if (m_scene->GetObjectCount() > 1)
            m_scene->GetObjectAt(1)->SetSelected(1);
        if (m_scene->GetObjectCount() > 3)
            m_scene->GetObjectAt(3)->SetVisible(0);
        auto* frame = new DemoFrame(*m_scene);
        frame->Show();
        return true;
    }
    int OnExit() override
    {
        m_scene.reset();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<CScene> m_scene;
};

} // namespace

wxIMPLEMENT_APP(DemoApp);

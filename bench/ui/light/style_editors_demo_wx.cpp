// The style editors and the favourite-style library in a test window, until
// the Decoration window exists: a main window with stand-ins for the "Tool"
// palette, the canvas (a decorated text drawn on the headless GL back-end)
// and the attribute window, and a "Decoration" window holding the target
// page with "Cast Point", "Light" and "Other decoration" buttons over the
// favourite library.
//   qm_style_editors_demo [folder]   (the program folder: Data/Favorate.Sys
//                                     lives there between runs)
// "Cast Point" runs the shadow-cast dialog (drag the point: the shadow
// follows on release); "Light" runs the Eye & Light dialog semi-modally
// (palette, canvas and attribute window off; untick "Light 3": the bevel
// follows); "Other decoration" replaces the page, which ends a running
// Eye & Light dialog. The library's right button offers Add, Remove and
// Replace; a double click applies a favourite (Ctrl+Z undoes it). Ctrl+Q
// in the main window or SIGTERM ends the demo (the library is written then).
#include "bench/support/demo_app_wx.h"
#include "bench/support/headless_scene.h"

#include "platform/data_folder.h"
#include "platform/terminate_signal_wx.h"
#include "render/decorations/decoration.h"
#include "scene/objects/text_object.h"
#include "scene/undo/command_manager.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/favourite/favorate_style_dlg_wx.h"
#include "ui/favourite/favourite_ids.h"
#include "ui/light/eye_light_dlg_wx.h"
#include "ui/light/shadow_cast_dlg_wx.h"
#include "ui/light/style_editors_wx.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int kCanvasWidth = 420;
constexpr int kCanvasHeight = 360;

class CanvasPanel;

// The demo's picture: one decorated text, selected.
struct Picture
{
    std::unique_ptr<qm::bench::HeadlessCanvas> gl;
    std::unique_ptr<CScene> scene;
    CGraphObject* text = nullptr;
    CanvasPanel* panel = nullptr;
};

Picture& picture()
{
    static Picture p;
    return p;
}

CShadowDecoration* shadowOf(CGraphObject& o)
{
    CDecorationSet& set = o.GetDecorationSet();
    for (int i = 0; i < set.GetCount(); ++i)
        if (auto* s = dynamic_cast<CShadowDecoration*>(set.GetAt(i)))
            return s;
    return nullptr;
}

CLightSetup* lightsOf(CGraphObject& o)
{
    CDecorationSet& set = o.GetDecorationSet();
    for (int i = 0; i < set.GetCount(); ++i)
        if (auto* l = dynamic_cast<CLightSetup*>(set.GetAt(i)->m_effect.get()))
            return l;
    return nullptr;
}

// The canvas stand-in: the picture as the canvas draws it.
class CanvasPanel : public wxPanel
{
public:
    explicit CanvasPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(kCanvasWidth, kCanvasHeight))
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            if (!m_frame.IsOk())
                redraw();
            dc.DrawBitmap(m_frame, 0, 0);
            if (!IsEnabled()) {
                dc.SetTextForeground(*wxRED);
                dc.DrawText("canvas (disabled)", 8, 8);
            }
        });
    }
    void redraw()
    {
        Picture& p = picture();
        const std::vector<uint32_t> rows = qm::bench::drawSceneFrame(*p.scene, *p.gl);
        wxImage image(kCanvasWidth, kCanvasHeight);
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x) {
                const uint32_t c = rows[static_cast<size_t>(kCanvasHeight - 1 - y) * kCanvasWidth + x];
                image.SetRGB(x, y, static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                             static_cast<unsigned char>(c));
            }
        m_frame = wxBitmap(image);
        Refresh(false);
    }

private:
    wxBitmap m_frame;
};

class DemoCanvas : public qm::bench::HeadlessCanvas
{
public:
    DemoCanvas() : HeadlessCanvas(kCanvasWidth, kCanvasHeight) {}
    void Redraw() override
    {
        if (picture().panel)
            picture().panel->redraw();
    }
};

void buildPicture()
{
    Picture& p = picture();
    p.gl = std::make_unique<DemoCanvas>();
    p.scene = std::make_unique<CScene>();
    const int size[2] = {kCanvasWidth, kCanvasHeight};
    p.scene->SetCanvasSize(size);
    p.scene->GetProjectSet().m_backgroundColor = 0xFFFFFFFFu;
    p.scene->AttachCanvasWnd(p.gl.get());
    qm::CommandManagerOf(*p.scene); // the undo history the library's apply records into

    auto text = std::make_unique<CTextObject>();
    CTextStyle style;
    style.m_text = "Qm";
    style.m_font.m_width = 150;
    style.m_font.m_height = 150;
    style.m_font.m_bold = 1;
    text->SetTextStyle(style);
    text->m_transform.m_position = CPointF(200.0f, 140.0f);
    CDecorationSet& set = text->GetDecorationSet();
    set.RemoveAll();
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_shadowType = kShadowCast;
    shadow->m_castPoint = CVector3(1.5f, 3.0f, 10.0f);
    shadow->m_softness = 4;
    shadow->m_material.m_color = 0xA0303030u;
    set.Add(std::move(shadow));
    auto bevel = std::make_unique<CEdgeDecoration>();
    bevel->m_edgeType = kEdgeInner;
    bevel->m_width = 14.0f;
    bevel->m_material.m_color = 0xFF3070D0u;
    auto lights = std::make_unique<CLightSetup>(kEffect3DStyle);
    lights->m_lights[2].m_enabled = 1;
    lights->m_lights[2].m_vector = CVector3(0.9f, 0.9f, 200.0f);
    lights->m_lights[2].m_intensityRed = 1.0f;
    lights->m_lights[2].m_intensityGreen = 0.3f;
    lights->m_lights[2].m_intensityBlue = 0.2f;
    bevel->m_effect = std::move(lights);
    set.Add(std::move(bevel));
    text->Refresh();
    p.text = text.get();
    p.scene->AddObject(std::move(text));
    p.text->SetSelected(1);
}

// The page an editor previews into: copies the editor's values into the
// selected text's shadow or light set-up and draws the canvas again.
class TargetPage : public wxPanel
{
public:
    TargetPage(wxWindow* parent, const wxString& name) : wxPanel(parent, wxID_ANY)
    {
        new wxStaticText(this, wxID_ANY, name, wxPoint(6, 4));
        Bind(qm::EVT_EDITOR_PREVIEW, [this](wxCommandEvent&) { apply(); });
    }
    void apply()
    {
        ++m_previews;
        CGraphObject& text = *picture().text;
        if (m_editing == Editing::Shadow) {
            if (CShadowDecoration* s = shadowOf(text))
                GetShadowCastDlg()->GetCastPoint(s->m_castPoint);
        } else if (m_editing == Editing::Light) {
            if (CLightSetup* setup = lightsOf(text)) {
                CLight lights[kLightCount];
                CVector3 eye;
                GetEyeLightDlg()->GetLights(lights, eye);
                // The light control's -10..10 field over the object's 0..1.
                for (int i = 0; i < kLightCount; ++i) {
                    lights[i].m_vector.x = (lights[i].m_vector.x + 10.0f) / 20.0f;
                    lights[i].m_vector.y = (lights[i].m_vector.y + 10.0f) / 20.0f;
                    setup->m_lights[i] = lights[i];
                }
                setup->m_eye = CVector3((eye.x + 10.0f) / 20.0f, (eye.y + 10.0f) / 20.0f, eye.z);
            }
        }
        text.Invalidate(1);
        picture().panel->redraw();
    }
    enum class Editing
    {
        None,
        Shadow,
        Light,
    };
    Editing m_editing = Editing::None;
    int m_previews = 0;
};

class DecorationFrame : public wxFrame
{
public:
    DecorationFrame(wxWindow* owner)
        : wxFrame(owner, wxID_ANY, "Decoration", wxPoint(760, 40), wxDefaultSize,
                  wxCAPTION | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT)
    {
        SetBackgroundColour(qm::ControlFaceColour());
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* cast = new wxButton(this, wxID_ANY, "Cast Point");
        auto* light = new wxButton(this, wxID_ANY, "Light");
        auto* other = new wxButton(this, wxID_ANY, "Other decoration");
        buttons->Add(cast, 0, wxALL, 3);
        buttons->Add(light, 0, wxALL, 3);
        buttons->Add(other, 0, wxALL, 3);
        column->Add(buttons);
        m_pageHolder = new wxBoxSizer(wxVERTICAL);
        column->Add(m_pageHolder, 0, wxEXPAND);
        m_library = new CFavorateStyleDlg;
        m_library->Create(this, picture().scene.get(), GetDataDir() + qm::kFavouriteStyleFile);
        column->Add(m_library, 1, wxEXPAND | wxALL, 3);
        SetSizer(column);
        newPage("Shadow");
        SetClientSize(wxSize(6 * qm::kFavouriteThumbnailSide + 30, 380));
        cast->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_page->m_editing = TargetPage::Editing::Shadow;
            CShadowCastDlg* dlg = GetShadowCastDlg();
            CVector3 old = shadowOf(*picture().text)->m_castPoint;
            dlg->SetCastPoint(old);
            dlg->SetTargetPage(m_page);
            if (dlg->RunModal() != wxID_OK && m_page) {
                // Cancel: the page puts the old point back.
                shadowOf(*picture().text)->m_castPoint = old;
                picture().text->Invalidate(1);
                picture().panel->redraw();
            }
        });
        light->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_page->m_editing = TargetPage::Editing::Light;
            CEyeLightDlg* dlg = GetEyeLightDlg();
            CLightSetup* setup = lightsOf(*picture().text);
            CLight lights[kLightCount];
            for (int i = 0; i < kLightCount; ++i) {
                lights[i] = setup->m_lights[i];
                lights[i].m_vector.x = lights[i].m_vector.x * 20.0f - 10.0f;
                lights[i].m_vector.y = lights[i].m_vector.y * 20.0f - 10.0f;
            }
            dlg->SetLights(lights, CVector3(setup->m_eye.x * 20.0f - 10.0f, setup->m_eye.y * 20.0f - 10.0f,
                                            setup->m_eye.z));
            dlg->SetTargetPage(m_page);
            const int result = dlg->DoModal();
            std::printf("Eye & Light ended with %d\n", result);
            std::fflush(stdout);
        });
        other->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { newPage("Face"); });
    }
    CFavorateStyleDlg* library() const { return m_library; }

private:
    void newPage(const wxString& name)
    {
        // Choosing another decoration replaces the page.
        if (m_page) {
            m_pageHolder->Detach(m_page);
            m_page->Destroy();
        }
        m_page = new TargetPage(this, name + " page");
        m_page->SetMinSize(wxSize(-1, 24));
        m_pageHolder->Add(m_page, 0, wxEXPAND);
        Layout();
    }

    wxBoxSizer* m_pageHolder = nullptr;
    TargetPage* m_page = nullptr;
    CFavorateStyleDlg* m_library = nullptr;
};

wxPanel* standIn(wxWindow* parent, const wxString& title, const wxSize& size)
{
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_SUNKEN);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(panel, wxID_ANY, title), 0, wxALL, 4);
    for (const char* label : {"Select", "Brush", "Text"})
        column->Add(new wxButton(panel, wxID_ANY, label), 0, wxALL, 2);
    column->Add(new wxTextCtrl(panel, wxID_ANY, "12.5"), 0, wxALL, 2);
    panel->SetSizer(column);
    return panel;
}

wxFrame* makeFrames()
{
    buildPicture();
    auto* main = new wxFrame(nullptr, wxID_ANY, "Quillmarrow (style editors demo)", wxPoint(10, 40), wxSize(740, 440));
    main->SetBackgroundColour(qm::ControlFaceColour());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxPanel* palette = standIn(main, "Tool", wxSize(110, kCanvasHeight));
    picture().panel = new CanvasPanel(main);
    wxPanel* attribute = standIn(main, "Attribute", wxSize(160, kCanvasHeight));
    row->Add(palette, 0, wxEXPAND | wxALL, 4);
    row->Add(picture().panel, 0, wxALL, 4);
    row->Add(attribute, 0, wxEXPAND | wxALL, 4);
    main->SetSizerAndFit(row);

    auto* eyeLight = new CEyeLightDlg;
    eyeLight->Create(main);
    auto* shadowCast = new CShadowCastDlg;
    shadowCast->Create(main);
    qm::InstallStyleEditors(eyeLight, shadowCast);
    eyeLight->SetBlockedWindow(qm::BlockedWindow::ToolPalette, palette);
    eyeLight->SetBlockedWindow(qm::BlockedWindow::Canvas, picture().panel);
    eyeLight->SetBlockedWindow(qm::BlockedWindow::AttributeWindow, attribute);

    auto* decoration = new DecorationFrame(main);
    decoration->Show();
    // The start-up pass of the thumbnails, once the windows are shown.
    main->CallAfter([decoration] { decoration->library()->RebuildThumbnails(); });
    // SIGTERM closes the demo as Ctrl+Q does (the scripts end it so).
    qm::WatchTerminateSignal([main] { main->Close(); });
    main->Bind(wxEVT_CHAR_HOOK, [main](wxKeyEvent& e) {
        if (e.ControlDown() && e.GetKeyCode() == 'Q') {
            main->Close();
            return;
        }
        if (e.ControlDown() && e.GetKeyCode() == 'Z') {
            qm::CommandManagerOf(*picture().scene).Undo();
            picture().panel->redraw();
            return;
        }
        e.Skip();
    });
    main->Bind(wxEVT_CLOSE_WINDOW, [main, decoration, eyeLight, shadowCast](wxCloseEvent& e) {
        // The library writes "Favorate.Sys" as it goes.
        decoration->Destroy();
        qm::InstallStyleEditors(nullptr, nullptr);
        eyeLight->Destroy();
        shadowCast->Destroy();
        picture().panel = nullptr;
        e.Skip();
        (void)main;
    });
    return main;
}

} // namespace

int main(int argc, char** argv)
{
    // The program folder: given, or a temporary one.
    std::string folder = argc > 1 ? argv[1] : "";
    if (folder.empty())
        folder = (std::filesystem::temp_directory_path() / "qm-style-editors-demo").string();
    std::filesystem::create_directories(std::filesystem::path(folder) / "Data");
    qm::SetAppDirOverride(folder);
    const int status = qm::bench::RunDemo(1, argv, [](bool) { return makeFrames(); });
    picture().scene.reset();
    picture().gl.reset();
    return status;
}

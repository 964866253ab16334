// The Eye & Light and shadow-cast dialogs against a small target page: the
// values they show and read back, the previews (one at a time, none after
// the run), the semi-modal run's disabled windows and its end when the page
// goes.
#include "ui/light/eye_light_dlg_wx.h"
#include "ui/light/light_ids.h"
#include "ui/light/light_values.h"
#include "ui/light/shadow_cast_dlg_wx.h"

#include "platform/window_disabler_wx.h"
#include "tests/support/scripted_drag_window.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/light_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

namespace {

// The main window with the three windows a run turns off, and the
// Decoration window (a frame of its own) holding the target page.
struct Program
{
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(600, 400));
    wxPanel* palette = new wxPanel(main, wxID_ANY, wxPoint(0, 0), wxSize(80, 300));
    wxPanel* canvas = new wxPanel(main, wxID_ANY, wxPoint(90, 0), wxSize(300, 300));
    wxPanel* attribute = new wxPanel(main, wxID_ANY, wxPoint(400, 0), wxSize(150, 300));
    wxFrame* decoration = new wxFrame(main, wxID_ANY, "Decoration", wxPoint(620, 0), wxSize(200, 200));
    wxPanel* page = new wxPanel(decoration, wxID_ANY);
    int previews = 0;
    CEyeLightDlg* eyeLight = new CEyeLightDlg;
    CShadowCastDlg* shadowCast = new CShadowCastDlg;

    Program()
    {
        RegisterControlClasses();
        main->Show();
        decoration->Show();
        page->Bind(qm::EVT_EDITOR_PREVIEW, [this](wxCommandEvent& e) {
            EXPECT_EQ(e.GetId(), qm::kEditorPreviewMessage);
            ++previews;
        });
        EXPECT_TRUE(eyeLight->Create(main));
        EXPECT_TRUE(shadowCast->Create(main));
        eyeLight->SetBlockedWindow(qm::BlockedWindow::ToolPalette, palette);
        eyeLight->SetBlockedWindow(qm::BlockedWindow::Canvas, canvas);
        eyeLight->SetBlockedWindow(qm::BlockedWindow::AttributeWindow, attribute);
        eyeLight->SetTargetPage(page);
        shadowCast->SetTargetPage(page);
    }
    ~Program()
    {
        eyeLight->Destroy();
        shadowCast->Destroy();
        main->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    template <class T> T* in(wxWindow* dlg, int id) const { return dynamic_cast<T*>(dlg->FindWindow(id)); }
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

void clickCheck(wxCheckBox* box, bool value)
{
    box->SetValue(value);
    wxCommandEvent ev(wxEVT_CHECKBOX, box->GetId());
    ev.SetEventObject(box);
    ev.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(ev);
}

void defaultLights(CLight lights[kLightCount])
{
    for (int i = 0; i < kLightCount; ++i) {
        lights[i].m_enabled = 1;
        lights[i].m_vector = CVector3(-5.0f + 5.0f * static_cast<float>(i), 3.0f, 40.7f + static_cast<float>(i));
        lights[i].m_intensityRed = lights[i].m_intensityGreen = lights[i].m_intensityBlue = 0.5f;
    }
}

} // namespace

TEST(LightValues, ZTruncatesAndColoursGoThroughBytes)
{
    struct Case
    {
        float z;
        int slider;
    };
    for (const Case& c : {Case{10.7f, 10}, Case{-3.9f, -3}, Case{0.2f, 0}, Case{10000.0f, 10000}})
        EXPECT_EQ(qm::SliderZ(c.z), c.slider) << c.z;
    CLight light;
    light.m_intensityRed = 0.5f;
    light.m_intensityGreen = 1.5f; // held to 255
    light.m_intensityBlue = 0.0f;
    EXPECT_EQ(qm::LightSwatchColor(light), 0xFF7FFF00u);
    qm::SetLightFromSwatch(light, 0xFF7F7F7Fu);
    for (float v : {light.m_intensityRed, light.m_intensityGreen, light.m_intensityBlue})
        EXPECT_FLOAT_EQ(v, 127.0f / 255.0f);
}

TEST(EyeLightDlgWx, RunTurnsOffTheThreeWindowsPreviewsAnUntickAndGivesTheValuesBack)
{
    Program p;
    CLight lights[kLightCount];
    defaultLights(lights);
    p.eyeLight->SetLights(lights, CVector3(1.0f, -2.0f, 300.9f));
    int inside = 0;
    p.eyeLight->CallAfter([&] {
        ++inside;
        // Exactly the three registered windows are off; the owner, the
        // Decoration window and its page stay usable.
        for (wxWindow* w : {static_cast<wxWindow*>(p.palette), static_cast<wxWindow*>(p.canvas),
                            static_cast<wxWindow*>(p.attribute)})
            EXPECT_FALSE(w->IsThisEnabled());
        for (wxWindow* w : {static_cast<wxWindow*>(p.main), static_cast<wxWindow*>(p.decoration),
                            static_cast<wxWindow*>(p.page)})
            EXPECT_TRUE(w->IsEnabled());
        // The values as the controls show them: Z truncated, colours as bytes.
        EXPECT_EQ(p.in<CSliderCtrlBar>(p.eyeLight, qm::kIdEyeZ)->GetPos(), 300);
        EXPECT_EQ(p.in<CSliderCtrlBar>(p.eyeLight, qm::kIdLightZ[0])->GetPos(), 40);
        EXPECT_EQ(p.in<CColorIconCtrl>(p.eyeLight, qm::kIdLightColor[1])->GetMaterial().m_color, 0xFF7F7F7Fu);
        // Light 1's handle dragged 30 pixels right; a check box then gives
        // the control the lights again without undoing the drag.
        CLightCtrl* position = p.eyeLight->GetPositionCtrl();
        qm::test::ScriptedDragWindow drag;
        position->SetServices(qm::ControlServices{nullptr, &drag});
        const qm::Point l1 = position->GetHandle(1);
        drag.move({l1.x + 30, l1.y}).leftUp({l1.x + 30, l1.y});
        qm::test::PressLeft(position, wxPoint(l1.x, l1.y));
        settle();
        EXPECT_EQ(p.previews, 1); // the released handle
        // Unticking "Light 3" posts one preview; a second change while it
        // waits adds none.
        clickCheck(p.in<wxCheckBox>(p.eyeLight, qm::kIdLightOn[2]), false);
        clickCheck(p.in<wxCheckBox>(p.eyeLight, qm::kIdLightOn[1]), true);
        EXPECT_TRUE(p.eyeLight->Preview().IsPending());
        settle();
        EXPECT_EQ(p.previews, 2);
        EXPECT_EQ(position->GetHandle(1), (qm::Point{l1.x + 30, l1.y}));
        CLight now[kLightCount];
        CVector3 eye;
        p.eyeLight->GetLights(now, eye);
        EXPECT_EQ(now[2].m_enabled, 0);
        p.eyeLight->EndRun(qm::kEditorOk);
    });
    EXPECT_EQ(p.eyeLight->DoModal(), qm::kEditorOk);
    EXPECT_EQ(inside, 1);
    for (wxWindow* w : {static_cast<wxWindow*>(p.palette), static_cast<wxWindow*>(p.canvas),
                        static_cast<wxWindow*>(p.attribute)}) {
        EXPECT_TRUE(w->IsThisEnabled());
        EXPECT_EQ(qm::WindowDisabler::HoldCount(w), 0);
    }
    CLight out[kLightCount];
    CVector3 eye;
    p.eyeLight->GetLights(out, eye);
    EXPECT_EQ(out[2].m_enabled, 0);
    EXPECT_EQ(out[0].m_enabled, 1);
    EXPECT_FLOAT_EQ(out[0].m_vector.z, 40.0f);
    EXPECT_FLOAT_EQ(eye.z, 300.0f);
    EXPECT_FLOAT_EQ(out[1].m_intensityGreen, 127.0f / 255.0f);
    // Light 1 where it was dragged; the others on the control's grid.
    EXPECT_GT(out[0].m_vector.x, -5.0f + 1.0f);
    EXPECT_NEAR(out[1].m_vector.x, 0.0f, 0.1f);
    EXPECT_NEAR(eye.y, -2.0f, 0.15f);
}

TEST(EyeLightDlgWx, EndsWithMinusOneWhenThePageGoesAndLateOrDoublePreviewsAreDropped)
{
    struct Case
    {
        const char* what;
        bool destroyPage;
        bool canvasOffBefore;
        int result;
    };
    const Case cases[] = {
        {"another decoration replaces the page", true, false, qm::kEditorEndedByTarget},
        {"Cancel with a preview still waiting; the canvas was off before", false, true, qm::kEditorCancel},
    };
    for (const Case& k : cases) {
        Program p;
        CLight lights[kLightCount];
        defaultLights(lights);
        p.eyeLight->SetLights(lights, CVector3(0.0f, 0.0f, 100.0f));
        if (k.canvasOffBefore)
            p.canvas->Enable(false);
        p.eyeLight->CallAfter([&] {
            // A change posts a preview that is still waiting when the run ends.
            clickCheck(p.in<wxCheckBox>(p.eyeLight, qm::kIdLightOn[0]), false);
            if (k.destroyPage)
                p.page->Destroy();
            else
                p.eyeLight->EndRun(qm::kEditorCancel);
        });
        EXPECT_EQ(p.eyeLight->DoModal(), k.result) << k.what;
        settle();
        EXPECT_EQ(p.previews, 0) << k.what;
        EXPECT_EQ(p.eyeLight->Preview().Delivered(), 0) << k.what;
        EXPECT_TRUE(p.palette->IsThisEnabled()) << k.what;
        EXPECT_EQ(p.canvas->IsThisEnabled(), !k.canvasOffBefore) << k.what;
        if (k.destroyPage) {
            EXPECT_EQ(p.eyeLight->GetTargetPage(), nullptr);
            // Without a page a run does not start.
            EXPECT_EQ(p.eyeLight->DoModal(), qm::kEditorEndedByTarget);
        }
    }
}

TEST(EyeLightDlgWx, ModalDialogInsideTheRunAndWindowsHeldByOthersEndOutOfOrder)
{
    Program p;
    CLight lights[kLightCount];
    defaultLights(lights);
    p.eyeLight->SetLights(lights, CVector3(0.0f, 0.0f, 100.0f));
    // Something else (an import) holds the canvas across the run and lets go
    // while the run still goes; the run's own hold keeps it off.
    auto other = std::make_unique<qm::WindowDisabler>(p.canvas);
    p.eyeLight->CallAfter([&] {
        EXPECT_EQ(qm::WindowDisabler::HoldCount(p.canvas), 2);
        other.reset();
        EXPECT_FALSE(p.canvas->IsThisEnabled());
        // The shadow-cast dialog runs modally over it and ends first.
        p.shadowCast->CallAfter([&] { p.shadowCast->EndModal(wxID_CANCEL); });
        EXPECT_EQ(p.shadowCast->RunModal(), wxID_CANCEL);
        EXPECT_FALSE(p.canvas->IsThisEnabled());
        EXPECT_FALSE(p.attribute->IsThisEnabled());
        p.eyeLight->EndRun(qm::kEditorOk);
    });
    EXPECT_EQ(p.eyeLight->DoModal(), qm::kEditorOk);
    for (wxWindow* w : {static_cast<wxWindow*>(p.palette), static_cast<wxWindow*>(p.canvas),
                        static_cast<wxWindow*>(p.attribute), static_cast<wxWindow*>(p.main)})
        EXPECT_TRUE(w->IsThisEnabled());
}

TEST(ShadowCastDlgWx, ZTruncatesPreviewsOnReleaseAndForgetsAGonePage)
{
    Program p;
    p.shadowCast->SetCastPoint(CVector3(0.0f, 4.5f, 10.7f));
    p.shadowCast->CallAfter([&] {
        EXPECT_EQ(p.in<CSliderCtrlBar>(p.shadowCast, qm::kIdCastZ)->GetPos(), 10);
        // A released point and the slider's end each preview.
        qm::SendNotify(p.shadowCast, p.shadowCast->GetPointCtrl(), qm::kIdCastPoint, NTF_POINT_RELEASED);
        settle();
        qm::SendNotify(p.shadowCast, p.shadowCast, qm::kIdCastZ, NTF_SLIDER_END);
        settle();
        EXPECT_EQ(p.previews, 2);
        p.shadowCast->EndModal(wxID_OK);
    });
    EXPECT_EQ(p.shadowCast->RunModal(), wxID_OK);
    CVector3 back;
    p.shadowCast->GetCastPoint(back);
    EXPECT_FLOAT_EQ(back.z, 10.0f);
    EXPECT_FLOAT_EQ(back.x, 0.0f);
    EXPECT_NEAR(back.y, 4.5f, 0.05f);

    // The page goes: a later change previews nowhere.
    p.page->Destroy();
    settle();
    EXPECT_EQ(p.shadowCast->GetTargetPage(), nullptr);
    p.shadowCast->CallAfter([&] {
        qm::SendNotify(p.shadowCast, p.shadowCast->GetPointCtrl(), qm::kIdCastPoint, NTF_POINT_RELEASED);
        settle();
        p.shadowCast->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(p.shadowCast->RunModal(), wxID_CANCEL);
    EXPECT_EQ(p.shadowCast->Preview().Delivered(), 2);
}

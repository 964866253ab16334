// The "Decoration" window and its pages on a display, over a real scene and
// undo manager: pages kept while the kind stays, the set's slider, the
// Shadow, Frame and Brush pages, the cast-point and light edits with their
// undo shape, each set control as one step that undo and redo keep byte for
// byte, and the window left usable (no stale page, no crash) when the
// set is replaced or a page goes while a style editor runs.
#include "ui/decoration/decoration_dlg_wx.h"

#include "render/decorations/decoration_set.h"
#include "render/shading/effect_params.h"
#include "scene/objects/painter_object.h"
#include "tools/attribute_dlg_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/brush_target_wx.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/light_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/decoration/border_pages_wx.h"
#include "ui/decoration/decor_pages_wx.h"
#include "ui/decoration/decoration_ids.h"
#include "ui/favourite/favourite_styles.h"
#include "ui/light/eye_light_dlg_wx.h"
#include "ui/light/light_ids.h"
#include "ui/light/shadow_cast_dlg_wx.h"
#include "ui/light/style_editors_wx.h"

#include "tests/support/current_decoration_scope.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/label_layout_wx.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include <functional>
#include <string>
#include <vector>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
    }
}

struct Program
{
    qm::test::TestScene t;
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(500, 500));
    CAttributeDlg* attribute = new CAttributeDlg;
    CEyeLightDlg* eyeLight = new CEyeLightDlg;
    CShadowCastDlg* shadowCast = new CShadowCastDlg;
    CDecorationDlg* dlg = new CDecorationDlg(&t.scene());
    qm::test::FixedPixelsObject* object = t.addFixed(40, 40, 20, 20);
    std::vector<std::string> messages;

    explicit Program(const std::vector<int>& kinds)
    {
        RegisterControlClasses();
        EXPECT_TRUE(attribute->Create(main, t.scene()));
        EXPECT_TRUE(eyeLight->Create(main));
        EXPECT_TRUE(shadowCast->Create(main));
        qm::InstallStyleEditors(eyeLight, shadowCast);
        CDecorationSet& set = object->GetDecorationSet();
        set.RemoveAll();
        for (int kind : kinds)
            set.Add(qm::createDecoration(kind));
        object->SetSelected(1);
        main->Show();
        EXPECT_TRUE(dlg->Create(main, attribute, t.folder() + "/Favorate.Sys"));
        dlg->SetMessageSink([this](const std::string& m) { messages.push_back(m); });
        dlg->Show();
        t.scene().NotifyViews(nullptr, 4);
        settle();
    }
    ~Program()
    {
        delete dlg;
        qm::InstallStyleEditors(nullptr, nullptr);
        eyeLight->Destroy();
        shadowCast->Destroy();
        main->Destroy();
        settle();
    }
    int steps() { return t.undo().GetUndoRing().GetCount() / 2; }
    // The object now (an undo puts a new one in its place).
    CGraphObject* current() { return t.scene().GetObjectAt(0); }
    CDecoration* at(int i) { return current()->GetDecorationSet().GetAt(i); }
    template <class T> T* in(wxWindow* w, int id) { return dynamic_cast<T*>(w->FindWindow(id)); }
    void choose(wxWindow* page, int id, int selection)
    {
        auto* choice = in<wxChoice>(page, id);
        ASSERT_NE(choice, nullptr);
        choice->SetSelection(selection);
        wxCommandEvent e(wxEVT_CHOICE, id);
        e.SetEventObject(choice);
        e.SetInt(selection);
        choice->GetEventHandler()->ProcessEvent(e);
    }
    void type(wxWindow* page, int id, double value)
    {
        auto* edit = in<CEditCtrl>(page, id);
        ASSERT_NE(edit, nullptr);
        edit->SetValue(value);
        edit->NotifyParent(CCN_END);
    }
};

constexpr int F = kDecorationFace, S = kDecorationShadow, P = kDecorationPipe;

} // namespace

TEST(DecorationDlgWx, PagesFollowTheListAndAreKeptWhileTheKindStays)
{
    Program p({P, P, F});
    ASSERT_EQ(p.dlg->GetList()->GetCount(), 3u);
    EXPECT_EQ(p.dlg->GetList()->GetString(0), "Pipe");
    CDecorPage* pipe = p.dlg->GetDecorPage();
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->GetKind(), kDecorationPipe);
    EXPECT_EQ(pipe->GetDecoration(), p.at(0));
    p.dlg->SelectLine(1);
    EXPECT_EQ(p.dlg->GetDecorPage(), pipe);
    EXPECT_EQ(pipe->GetDecoration(), p.at(1));
    p.dlg->SelectLine(2);
    ASSERT_NE(p.dlg->GetDecorPage(), nullptr);
    EXPECT_EQ(p.dlg->GetDecorPage()->GetKind(), kDecorationFace);
    EXPECT_EQ(p.object->GetDecorationSet().GetCurrent(), 2);
    settle();
}

TEST(DecorationDlgWx, TheListEditsAndTheirRefusals)
{
    Program p({F});
    // The only decoration: the message, nothing removed.
    p.dlg->RunCommand(qm::kCmdDecorationDelete);
    EXPECT_EQ(p.messages, (std::vector<std::string>{"There is at least one decoration!"}));
    EXPECT_EQ(p.object->GetDecorationSet().GetCount(), 1);
    // A kind command adds before the selected line, one step; the list follows.
    p.dlg->RunCommand(32773); // "Shadow"
    EXPECT_EQ(p.at(0)->GetKind(), kDecorationShadow);
    EXPECT_EQ(p.dlg->GetList()->GetString(0), "Shadow");
    EXPECT_EQ(p.dlg->GetList()->GetSelection(), 0);
    EXPECT_EQ(p.dlg->GetDecorPage()->GetKind(), kDecorationShadow);
    EXPECT_EQ(p.steps(), 1);

    // Nothing selected: the buttons are off and the commands do nothing.
    p.object->SetSelected(0);
    p.t.scene().NotifyViews(nullptr, 4);
    EXPECT_EQ(p.dlg->GetList()->GetCount(), 0u);
    EXPECT_EQ(p.dlg->GetDecorPage(), nullptr);
    EXPECT_FALSE(p.dlg->GetGrid()->GetButton(0)->IsEnabled());
    EXPECT_FALSE(p.dlg->GetGrid()->GetButton(1)->IsEnabled());
    p.dlg->AddDecoration(kDecorationFace);
    p.dlg->DeleteDecoration();
    p.dlg->MoveBack();
    EXPECT_EQ(p.dlg->GetList()->GetCount(), 0u);
    EXPECT_EQ(p.object->GetDecorationSet().GetCount(), 2);
    EXPECT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.steps(), 1);

    // A paint object: empty list, Add, the border style and the set's
    // controls off.
    CGraphObject* painter = p.t.add(std::make_unique<CPainterObject>());
    painter->SetSelected(1);
    p.t.scene().NotifyViews(nullptr, 4);
    EXPECT_EQ(p.dlg->GetList()->GetCount(), 0u);
    EXPECT_FALSE(p.dlg->GetGrid()->GetButton(0)->IsEnabled());
    EXPECT_FALSE(p.dlg->GetBorderStyle()->IsEnabled());
    EXPECT_FALSE(p.dlg->GetMaskDegree()->IsEnabled());
    settle();
}

TEST(DecorationDlgWx, SetSliderBorderStyleAndAntiAlias)
{
    Program p({F, S});
    const CDecorationSet& set = p.object->GetDecorationSet();
    EXPECT_EQ(p.dlg->GetMaskDegree()->GetPos(), 50);
    // The slider's end: degree 0.75 in one step.
    p.dlg->GetMaskDegree()->SetPos(75);
    qm::SendNotify(p.dlg, p.dlg->GetMaskDegree(), qm::kIdMaskDegree, NTF_SLIDER_END, {75});
    EXPECT_FLOAT_EQ(set.GetMaskTexture().m_contrast, 0.75f);
    EXPECT_EQ(p.steps(), 1);

    // "Concave Convex", then "Emboss": a light record of kind 4, one step
    // each; one undo gives the bevel back.
    p.dlg->SelectLine(1);
    p.choose(p.dlg, qm::kIdBorderStyle, kEffectConcaveConvex);
    EXPECT_EQ(p.at(1)->EffectKind(), kEffectConcaveConvex);
    EXPECT_NE(dynamic_cast<CConcaveConvexPage*>(p.dlg->GetBorderPage()), nullptr);
    p.choose(p.dlg, qm::kIdBorderStyle, kEffectEmboss);
    EXPECT_EQ(p.at(1)->EffectKind(), kEffectEmboss);
    EXPECT_NE(dynamic_cast<const CLightSetup*>(p.at(1)->m_effect.get()), nullptr);
    EXPECT_EQ(p.steps(), 3);
    p.t.undo().Undo();
    EXPECT_EQ(p.at(1)->EffectKind(), kEffectConcaveConvex);
    // The undo replaced the set: the window made its list and pages again.
    EXPECT_EQ(p.dlg->Editor().GetSet(), &p.current()->GetDecorationSet());
    p.dlg->SelectLine(1);
    EXPECT_EQ(p.dlg->GetDecorPage()->GetDecoration(), p.at(1));

    // Anti-alias: the set's flag in one step; the mode it has already
    // records nothing.
    const int before = p.steps();
    p.choose(p.dlg, qm::kIdAntiAlias, 3);
    EXPECT_EQ(p.current()->GetDecorationSet().GetEdgeFlag(), 3);
    EXPECT_EQ(p.steps(), before + 1);
    p.choose(p.dlg, qm::kIdAntiAlias, 3);
    EXPECT_EQ(p.steps(), before + 1);
    settle();
}

TEST(DecorationDlgWx, EachSetControlIsOneStepThatUndoAndRedoKeepByteForByte)
{
    // After an added decoration (a step of its own), each of the set's
    // controls: the picture in its project-file form before and after each
    // undo and redo.
    struct Case
    {
        const char* control;
        std::function<void(Program&)> edit;
    };
    const auto swatch = [](Program& p, int id) { return p.in<CColorIconCtrl>(p.dlg, id); };
    // A picture file that exists (a reference to a missing one is dropped
    // when the record is read again), which the swatches read.
    qm::test::ImageReaderScope images;
    const std::string picture = QM_TEST_DATA_DIR "/images/bmp24_im.bmp";
    const auto slide = [](Program& p, CSliderCtrlBar* slider, int id) {
        slider->SetPos(80);
        qm::SendNotify(p.dlg, slider, id, NTF_SLIDER_END, {80});
    };
    const std::vector<Case> cases = {
        {"Anti-Alias", [](Program& p) { p.choose(p.dlg, qm::kIdAntiAlias, 2); }}, // "Sharp"
        {"Background",
         [&](Program& p) {
             CMaterial red;
             red.m_color = 0xFFFF0000u;
             swatch(p, qm::kIdBackground)->SetMaterial(red);
             swatch(p, qm::kIdBackground)->NotifyParentOfMaterial();
         }},
        {"Mask",
         [&](Program& p) {
             swatch(p, qm::kIdMaskTexture)->SetImageFile(picture);
             swatch(p, qm::kIdMaskTexture)->NotifyParentOfMaterial();
         }},
        {"Mask Transparency", [&](Program& p) { slide(p, p.dlg->GetMaskDegree(), qm::kIdMaskDegree); }},
        {"Texture",
         [&](Program& p) {
             swatch(p, qm::kIdMaterialTexture)->SetImageFile(picture);
             swatch(p, qm::kIdMaterialTexture)->NotifyParentOfMaterial();
         }},
        {"Texture Transparency", [&](Program& p) { slide(p, p.dlg->GetTextureDegree(), qm::kIdMaterialDegree); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Attaching a set makes it the current decoration for new objects:
        // each case starts from the defaults.
        qm::test::CurrentDecorationScope defaults{CDecorationSet()};
        Program p({F});
        ASSERT_EQ(p.current()->GetDecorationSet().GetEdgeFlag(), 1); // "Normal Anti-Alias"
        const std::vector<uint8_t> start = p.t.bytes();
        p.dlg->RunCommand(32779); // "Edge"
        ASSERT_EQ(p.steps(), 1);
        const std::vector<uint8_t> added = p.t.bytes();
        c.edit(p);
        EXPECT_EQ(p.steps(), 2);
        const std::vector<uint8_t> edited = p.t.bytes();
        ASSERT_NE(edited, added);
        p.t.undo().Undo();
        EXPECT_EQ(p.t.bytes(), added);
        p.t.undo().Undo();
        EXPECT_EQ(p.t.bytes(), start);
        p.t.undo().Redo();
        EXPECT_EQ(p.t.bytes(), added);
        p.t.undo().Redo();
        EXPECT_EQ(p.t.bytes(), edited);
        // The window follows the set the undo put in place.
        EXPECT_EQ(p.dlg->Editor().GetSet(), &p.current()->GetDecorationSet());
        settle();
    }
}

TEST(DecorationDlgWx, ShadowFrameAndBrushPages)
{
    Program p({S, kDecorationFrame, kDecorationBrush});
    // Shadow: "Cast" enables "Cast Point", "Offset" turns it off; a step each.
    CDecorPage* shadow = p.dlg->GetDecorPage();
    auto* castPoint = p.in<wxButton>(shadow, qm::kIdCastPointButton);
    ASSERT_NE(castPoint, nullptr);
    EXPECT_FALSE(castPoint->IsEnabled());
    p.choose(shadow, qm::kIdPageType, kShadowCast);
    EXPECT_TRUE(castPoint->IsEnabled());
    EXPECT_EQ(qm::decorationAs<CShadowDecoration>(*p.at(0))->m_shadowType, kShadowCast);
    p.choose(shadow, qm::kIdPageType, kShadowOffset);
    EXPECT_FALSE(castPoint->IsEnabled());
    EXPECT_EQ(p.steps(), 2);

    // Frame: 20 and 12 give the extents 20, 12, 20, 12.
    p.dlg->SelectLine(1);
    CDecorPage* frame = p.dlg->GetDecorPage();
    p.type(frame, qm::kIdFrameExtent, 20);
    p.type(frame, qm::kIdFrameExtentX, 12);
    auto* f = qm::decorationAs<CFrameDecoration>(*p.at(1));
    EXPECT_EQ((std::vector<int>{f->m_marginLeft, f->m_marginTop, f->m_marginRight, f->m_marginBottom}),
              (std::vector<int>{20, 12, 20, 12}));
    EXPECT_EQ(p.steps(), 4);

    // Brush: the page receives picked brushes; a pick keeps the colour.
    p.t.undo().Clear();
    p.dlg->SelectLine(2);
    CDecorPage* brushPage = p.dlg->GetDecorPage();
    EXPECT_EQ(GetBrushTargetWnd(), brushPage);
    auto* b = qm::decorationAs<CBrushDecoration>(*p.at(2));
    b->m_brush.m_material.m_color = 0xFF123456u;
    CPaintBrush picked;
    picked.m_size = 41.0f;
    picked.m_material.m_color = 0xFFFF0000u;
    qm::SendPickedBrush(brushPage, nullptr, 0, picked);
    EXPECT_FLOAT_EQ(b->m_brush.m_size, 41.0f);
    EXPECT_EQ(b->m_brush.m_material.m_color, 0xFF123456u);
    EXPECT_EQ(p.steps(), 1);
    // The editor's OK takes its brush (colour kept by the editor), one step.
    auto* page = dynamic_cast<CBrushDecorPage*>(brushPage);
    ASSERT_NE(page, nullptr);
    page->SetBrushEditor([](wxWindow*, CPaintBrush& brush) {
        brush.m_spacing = 77.0f;
        return true;
    });
    page->EditBrush();
    EXPECT_FLOAT_EQ(b->m_brush.m_spacing, 77.0f);
    EXPECT_EQ(b->m_brush.m_material.m_color, 0xFF123456u);
    EXPECT_EQ(p.steps(), 2);
    // Another decoration's page: the brush target goes with it.
    p.dlg->SelectLine(0);
    settle();
    EXPECT_EQ(GetBrushTargetWnd(), nullptr);
}

TEST(DecorationDlgWx, CastPointPreviewsAndCancelRestoresInOneStep)
{
    Program p({S});
    auto* shadow = qm::decorationAs<CShadowDecoration>(*p.at(0));
    shadow->m_shadowType = kShadowCast;
    const CVector3 old = shadow->m_castPoint;
    auto* page = dynamic_cast<CShadowDecorPage*>(p.dlg->GetDecorPage());
    ASSERT_NE(page, nullptr);
    bool previewed = false;
    p.shadowCast->CallAfter([&] {
        p.shadowCast->SetCastPoint(CVector3(2.0f, 4.0f, 30.0f));
        qm::SendNotify(p.shadowCast, p.shadowCast->GetPointCtrl(), qm::kIdCastPoint, NTF_POINT_RELEASED);
        settle();
        previewed = shadow->m_castPoint.x != old.x;
        p.shadowCast->EndModal(wxID_CANCEL);
    });
    page->EditCastPoint();
    EXPECT_TRUE(previewed);
    EXPECT_FLOAT_EQ(shadow->m_castPoint.x, old.x);
    EXPECT_FLOAT_EQ(shadow->m_castPoint.z, old.z);
    EXPECT_EQ(p.steps(), 1);
    settle();
}

TEST(DecorationDlgWx, LightEditIsAStepPerChangeInsideThePairAndCancelRestores)
{
    Program p({F});
    p.choose(p.dlg, qm::kIdBorderStyle, kEffect3DStyle);
    auto* page = dynamic_cast<C3DStylePage*>(p.dlg->GetBorderPage());
    ASSERT_NE(page, nullptr);
    const CLightSetup before = *dynamic_cast<const CLightSetup*>(p.at(0)->m_effect.get());
    p.t.undo().Clear();
    float previewedX = 0.0f;
    p.eyeLight->CallAfter([&] {
        CLight lights[kLightCount];
        CVector3 eye;
        p.eyeLight->GetLights(lights, eye);
        for (int move = 0; move < 3; ++move) {
            lights[0].m_vector.x = -8.0f + static_cast<float>(move);
            p.eyeLight->GetPositionCtrl()->SetLights(lights, eye);
            qm::SendNotify(p.eyeLight, p.eyeLight->GetPositionCtrl(), qm::kIdLightPosition, NTF_POINT_RELEASED);
            settle();
        }
        previewedX = dynamic_cast<const CLightSetup*>(p.at(0)->m_effect.get())->m_lights[0].m_vector.x;
        p.eyeLight->EndRun(qm::kEditorCancel);
    });
    page->EditLights();
    EXPECT_NEAR(previewedX, (-6.0f + 10.0f) / 20.0f, 0.02f);
    const auto* after = dynamic_cast<const CLightSetup*>(p.at(0)->m_effect.get());
    EXPECT_FLOAT_EQ(after->m_lights[0].m_vector.x, before.m_lights[0].m_vector.x);
    // Three moves and the restore; the pair around the run changed nothing
    // in the end and is no step.
    EXPECT_EQ(p.steps(), 4);
    settle();
}

TEST(DecorationDlgWx, APageThatGoesWhileItsEditorRunsIsNeverTouched)
{
    Program p({S, F});
    auto* shadow = qm::decorationAs<CShadowDecoration>(*p.at(0));
    shadow->m_shadowType = kShadowCast;
    auto* page = dynamic_cast<CShadowDecorPage*>(p.dlg->GetDecorPage());
    ASSERT_NE(page, nullptr);
    // Another kind is selected while the shadow-cast dialog runs: the page
    // goes; Cancel then restores nothing into it.
    p.shadowCast->CallAfter([&] {
        p.dlg->SelectLine(1);
        settle();
        EXPECT_EQ(p.shadowCast->GetTargetPage(), nullptr);
        p.shadowCast->EndModal(wxID_CANCEL);
    });
    page->EditCastPoint();
    EXPECT_EQ(p.dlg->GetDecorPage()->GetKind(), kDecorationFace);

    // The object is deleted while Eye & Light runs: the run ends (-1) and
    // the list empties.
    p.choose(p.dlg, qm::kIdBorderStyle, kEffectDrill);
    auto* lightPage = dynamic_cast<C3DStylePage*>(p.dlg->GetBorderPage());
    ASSERT_NE(lightPage, nullptr);
    p.eyeLight->CallAfter([&] {
        p.t.scene().DeleteSelection(1);
        p.t.scene().NotifyViews(nullptr, 4);
        settle();
        EXPECT_EQ(p.t.scene().GetObjectCount(), 0);
        EXPECT_EQ(p.dlg->GetBorderPage(), nullptr);
        EXPECT_EQ(p.eyeLight->GetTargetPage(), nullptr);
    });
    lightPage->EditLights();
    EXPECT_FALSE(p.eyeLight->IsRunning());
    EXPECT_EQ(p.dlg->GetList()->GetCount(), 0u);
    EXPECT_EQ(p.dlg->GetBorderPage(), nullptr);
    settle();
}

TEST(DecorationDlgWx, AFavouriteWithAsManyDecorationsRebuildsThePages)
{
    Program p({F, S});
    p.dlg->SelectLine(1);
    CDecorationSet style;
    style.Add(qm::createDecoration(kDecorationPipe));
    style.Add(qm::createDecoration(kDecorationShadow));
    ASSERT_TRUE(qm::ApplyFavouriteStyle(p.t.scene(), style));
    EXPECT_EQ(p.dlg->GetList()->GetString(0), "Pipe");
    ASSERT_NE(p.dlg->GetDecorPage(), nullptr);
    EXPECT_EQ(p.dlg->GetDecorPage()->GetDecoration(), p.at(0));
    // The page writes into the new set.
    p.type(p.dlg->GetDecorPage(), qm::kIdPageLength, 21);
    EXPECT_FLOAT_EQ(qm::decorationAs<CPipeDecoration>(*p.at(0))->m_width, 21.0f);
    settle();
}

TEST(DecorationDlgWx, EveryPageShowsItsLabelsWhole)
{
    const std::vector<int> kinds = {F, kDecorationEdge, S, kDecorationFrame, kDecorationBrush, P};
    Program p(kinds);
    for (int line = 0; line < static_cast<int>(kinds.size()); ++line) {
        p.dlg->SelectLine(line);
        for (int style = 0; style < qm::kBorderStyleCount; ++style) {
            p.choose(p.dlg, qm::kIdBorderStyle, style);
            settle();
            const std::vector<std::string> faults = qm::test::LabelLayoutFaults(*p.dlg);
            EXPECT_TRUE(faults.empty()) << "line " << line << ", border " << style << ":\n"
                                        << qm::test::JoinLines(faults);
        }
    }
    // The style editors the pages open.
    for (wxWindow* editor : {static_cast<wxWindow*>(p.eyeLight), static_cast<wxWindow*>(p.shadowCast)}) {
        editor->Show();
        settle();
        const std::vector<std::string> faults = qm::test::LabelLayoutFaults(*editor);
        EXPECT_TRUE(faults.empty()) << editor->GetLabel() << ":\n" << qm::test::JoinLines(faults);
        editor->Hide();
    }
}

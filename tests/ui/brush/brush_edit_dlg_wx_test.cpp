// The brush editor on a display: what OK gives back, the live preview, the
// "Base" page's percents and style fields, pages that stay across tab
// switches, and the curve pages' buttons and drags.
#include "ui/brush/brush_edit_dlg_wx.h"

#include "tests/support/scripted_drag_window.h"
#include "ui/brush/brush_edit_pages_wx.h"
#include "ui/brush/brush_ids.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/curver_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include "tests/support/label_layout_wx.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/notebook.h>

namespace {

// Drives the brush editor through its pages as a user would and reads the outcome from the
// dialog's edited brush. The fixture hands a brush to a new dialog and creates it under an owner
// frame; the helpers then set a control and send the event that a real drag or choice would send.
// The pages work on one shared brush, so an edit made on one page must survive edits on another
// and show in the preview. Windows are ended with Destroy, the dialog before the frame that owns
// it.
struct EditorFixture
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(20, 20), wxSize(400, 300));
    CBrushEditDlg* dlg = new CBrushEditDlg;

    explicit EditorFixture(const CPaintBrush& brush)
    {
        // The brush goes in before Create, so the first values a test reads from the pages are
        // already those of this brush.
        dlg->SetBrush(brush);
        EXPECT_TRUE(dlg->Create(frame));
    }
    ~EditorFixture()
    {
        dlg->Destroy();
        frame->Destroy();
    }
};

// Gives null when the page has no control with this id or it is of another class. moveSlider
// checks for that; the tests that read a value straight away rely on the id being right.
CSliderCtrlEdit* slider(wxWindow* page, int id)
{
    return dynamic_cast<CSliderCtrlEdit*>(page->FindWindow(id));
}

// The slider moved to a value as a drag would report it.
void moveSlider(wxWindow* page, int id, float value)
{
    CSliderCtrlEdit* s = slider(page, id);
    ASSERT_NE(s, nullptr) << id;
    // Setting the value and telling the page are two steps: the event built below carries the id
    // and the slider, and the page's handler gets it directly. The assertion above leaves only
    // this helper, so a test goes on after a missing slider.
    s->SetValueAndEdit(value);
    qm::ControlCommandEvent changing(qm::CommandNotifyEventType(CCN_CHANGING), id);
    changing.SetInt(CCN_CHANGING);
    changing.SetEventObject(s);
    page->GetEventHandler()->ProcessEvent(changing);
}

// wxChoice sends no event when its selection is set from code, so the event is made by hand. The
// position in the list is used as the style's value, which ties the order of the entries to the
// style constants.
void chooseStyle(wxWindow* page, int style)
{
    auto* choice = dynamic_cast<wxChoice*>(page->FindWindow(qm::kIdBrushStyle));
    ASSERT_NE(choice, nullptr);
    choice->SetSelection(style);
    wxCommandEvent changed(wxEVT_CHOICE, qm::kIdBrushStyle);
    changed.SetEventObject(choice);
    changed.SetInt(style);
    choice->GetEventHandler()->ProcessEvent(changed);
}

// Copies only the points in use, so that two curves can be compared without whatever the array
// holds beyond the count.
std::vector<CPointF> points(const CPaintBrush& b)
{
    return std::vector<CPointF>(b.m_transparencyPoints, b.m_transparencyPoints + b.m_transparencyCount);
}

} // namespace

TEST(BrushEditDlgWx, OkGivesBackEverythingButTheMaterialAndThePreviewFollows)
{
    CPaintBrush brush;
    brush.m_name = "Round";
    brush.m_material.m_color = 0xffff0000;
    EditorFixture f(brush);
    moveSlider(f.dlg->GetBasePage(), qm::kIdEditWidth, 77.0f);
    EXPECT_EQ(f.dlg->EditedBrush().m_size, 77.0f);
    EXPECT_EQ(f.dlg->GetPreview()->GetBrush().m_size, 77.0f) << "the preview follows the edit";

    CPaintBrush caller;
    caller.m_material.m_color = 0xff00ff00;
    // The caller's brush comes in with a green material and the edited one has a red one. GetBrush
    // must fill in the size and name and leave the green alone.
    f.dlg->GetBrush(caller);
    EXPECT_EQ(caller.m_size, 77.0f);
    EXPECT_EQ(caller.m_name, "Round");
    EXPECT_EQ(caller.m_material.m_color, 0xff00ff00u) << "a colour chosen elsewhere survives editing";
}

TEST(BrushEditDlgWx, PercentsAreWholeAndStayWhole)
{
    CPaintBrush brush;
    brush.m_aspect = 0.555f;
    EditorFixture f(brush);
    CBrushBasePage* base = f.dlg->GetBasePage();
    // 0.555 is shown as 56, and the brush itself becomes 0.56 before anything is edited, so the
    // field and the stored value agree from the start.
    EXPECT_EQ(slider(base, qm::kIdEditAspect)->GetValue(), 56.0f);
    EXPECT_FLOAT_EQ(f.dlg->EditedBrush().m_aspect, 0.56f);

    moveSlider(base, qm::kIdEditAspect, 29.0f);
    EXPECT_FLOAT_EQ(f.dlg->EditedBrush().m_aspect, 0.29f);
    // The editor opened again on the result shows 29 every time.
    for (int i = 0; i < 3; ++i) {
        // Feeding the result back in would reveal a loss at each opening, such as 29 turning into
        // 28 and then 27. The float nearest 0.29 lies slightly below it, so cutting off instead of
        // rounding is a risk.
        const CPaintBrush again = f.dlg->EditedBrush();
        f.dlg->SetBrush(again);
        EXPECT_EQ(slider(base, qm::kIdEditAspect)->GetValue(), 29.0f) << i;
    }
}

TEST(BrushEditDlgWx, StyleShowsDensityAndDistribute)
{
    EditorFixture f(CPaintBrush{});
    CBrushBasePage* base = f.dlg->GetBasePage();
    struct Case
    {
        int style;
        bool density;
        bool distribute;
    };
    // The order matters a little: Paint hides both fields after they were shown, and CharCoal must
    // then bring density back. IsShown reports the control's own flag, so the dialog need not be
    // on the screen.
    const Case cases[] = {{kBrushStyleBristle, true, true},
                          {kBrushStyleChalk, true, false},
                          {kBrushStylePaint, false, false},
                          {kBrushStyleCharCoal, true, false}};
    for (const Case& c : cases) {
        chooseStyle(base, c.style);
        EXPECT_EQ(f.dlg->EditedBrush().m_style, c.style);
        EXPECT_EQ(base->FindWindow(qm::kIdEditDensity)->IsShown(), c.density) << c.style;
        EXPECT_EQ(base->FindWindow(qm::kIdEditDistribute)->IsShown(), c.distribute) << c.style;
    }
}

TEST(BrushEditDlgWx, TabsSwitchPagesWithoutMakingThemAgain)
{
    EditorFixture f(CPaintBrush{});
    wxNotebook* tabs = f.dlg->GetTabs();
    ASSERT_EQ(tabs->GetPageCount(), 4u);
    const wxString texts[] = {"Base", "Material", "Shape", "Pressure"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->GetPageText(i), texts[i]);
    // The page pointers are taken before any switch. Finding the same ones after two rounds shows
    // that no page was replaced.
    wxWindow* pages[] = {f.dlg->GetBasePage(), f.dlg->GetMaterialPage(), f.dlg->GetShapePage(),
                         f.dlg->GetPressurePage()};
    moveSlider(f.dlg->GetBasePage(), qm::kIdEditSpacing, 120.0f);
    for (size_t round = 0; round < 2; ++round)
        for (size_t i = 0; i < 4; ++i) {
            tabs->SetSelection(i);
            EXPECT_EQ(tabs->GetPage(i), pages[i]);
            EXPECT_TRUE(pages[i]->IsShown());
        }
    EXPECT_EQ(f.dlg->EditedBrush().m_spacing, 120.0f);
    // The last round ends on the Pressure tab, so this edit is made with the Base page hidden. The
    // spacing of 120 set there earlier must still stand.
    moveSlider(f.dlg->GetPressurePage(), qm::kIdStartIncrease, 35.0f);
    EXPECT_EQ(f.dlg->EditedBrush().m_startIncrease, 35.0f);
    EXPECT_EQ(f.dlg->EditedBrush().m_spacing, 120.0f);
}

TEST(BrushEditDlgWx, ShapeCurveButtons)
{
    CPaintBrush brush;
    const CPointF curve[] = {{0, 255}, {90, 200}, {255, 10}};
    std::copy(std::begin(curve), std::end(curve), brush.m_transparencyPoints);
    brush.m_transparencyCount = 3;
    EditorFixture f(brush);
    CBrushShapePage* shape = f.dlg->GetShapePage();
    // Taken from the dialog and not from the array above, so the comparison is with the curve as
    // the editor holds it.
    const std::vector<CPointF> start = points(f.dlg->EditedBrush());

    // "Symmetry Horizon" twice gives the curve back.
    shape->RunCurveButton(qm::kIdCurveButtons + 2);
    // The first press must change something, otherwise a button that does nothing would pass the
    // second check as well.
    EXPECT_NE(points(f.dlg->EditedBrush()), start);
    shape->RunCurveButton(qm::kIdCurveButtons + 2);
    EXPECT_EQ(points(f.dlg->EditedBrush()), start);

    // "Delete Control Point" never takes an end point; the middle one goes.
    for (int selected : {0, 2}) {
        // Selects the point in the model directly, in place of a click on the curve. With three
        // points, 0 and 2 are the ends.
        shape->GetCurve()->Model().m_selected = selected;
        shape->RunCurveButton(qm::kIdCurveButtons + 3);
        EXPECT_EQ(f.dlg->EditedBrush().m_transparencyCount, 3) << selected;
    }
    shape->GetCurve()->Model().m_selected = 1;
    shape->RunCurveButton(qm::kIdCurveButtons + 3);
    EXPECT_EQ(f.dlg->EditedBrush().m_transparencyCount, 2);

    // The line button shows the flag it toggles; Reset gives the falling line.
    shape->RunCurveButton(qm::kIdCurveButtons);
    EXPECT_EQ(f.dlg->EditedBrush().m_transparencyLinear, 1);
    auto* line = dynamic_cast<CBmpBtnClass*>(shape->FindWindow(qm::kIdCurveButtons));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCheck(), 1);
    shape->RunCurveButton(qm::kIdCurveButtons + 4);
    EXPECT_EQ(points(f.dlg->EditedBrush()), (std::vector<CPointF>{{0, 255}, {255, 0}}));
    EXPECT_EQ(f.dlg->GetPreview()->GetBrush().m_transparencyCount, 2);
}

// The whole drag is scripted. The control gets a drag service that replays queued mouse steps, so
// one press event carries the gesture through to its release.
TEST(BrushEditDlgWx, ADragOnACurveReachesTheBrush)
{
    EditorFixture f(CPaintBrush{});
    f.dlg->GetTabs()->SetSelection(3);
    CBrushPressurePage* pressure = f.dlg->GetPressurePage();
    CCurverCtrl* curve = pressure->GetAlphaCurve();
    qm::test::ScriptedDragWindow drag;
    curve->SetServices(qm::ControlServices{nullptr, &drag});
    // The top end point (255, 255) dragged to the bottom: alpha 0 at full pressure.
    const CPointF top = curve->Model().m_points[1];
    const qm::Rect plot = curve->GetPlotRect();
    // Queued before the press, because the drag has to be over when ProcessEvent returns. The
    // target is 40 pixels below the plot, so the point must be held at the plot's edge, which is 0
    // in the brush.
    drag.move({static_cast<int>(top.x), plot.bottom + 40}).leftUp({static_cast<int>(top.x), plot.bottom + 40});
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(static_cast<int>(top.x), static_cast<int>(top.y)));
    press.SetEventObject(curve);
    curve->GetEventHandler()->ProcessEvent(press);
    const CSensitivityCurve& alpha = f.dlg->EditedBrush().m_alphaCurve;
    ASSERT_EQ(alpha.m_count, 2);
    EXPECT_NEAR(alpha.m_points[1].x, 255.0f, 1e-3);
    EXPECT_NEAR(alpha.m_points[1].y, 0.0f, 1e-3);
    // The size curve is untouched.
    EXPECT_NEAR(f.dlg->EditedBrush().m_sizeCurve.m_points[1].y, 255.0f, 1e-3);

    // Its buttons: reset the alpha curve; invert the size curve.
    pressure->RunCurveButton(qm::kIdAlphaCurveButtons + 4);
    EXPECT_NEAR(f.dlg->EditedBrush().m_alphaCurve.m_points[1].y, 255.0f, 1e-3);
    pressure->RunCurveButton(qm::kIdCurveButtons + 1);
    EXPECT_NEAR(f.dlg->EditedBrush().m_sizeCurve.m_points[0].y, 255.0f, 1e-3);
    EXPECT_NEAR(f.dlg->EditedBrush().m_sizeCurve.m_points[1].y, 0.0f, 1e-3);
}

TEST(BrushEditDlgWx, EveryPageShowsItsLabelsWhole)
{
    EditorFixture f(CPaintBrush{});
    f.dlg->Show();
    wxNotebook* tabs = f.dlg->GetTabs();
    for (size_t i = 0; i < tabs->GetPageCount(); ++i) {
        // Faults are joined into one text and compared with an empty one, so a failure prints
        // which labels are cut off and on which tab.
        tabs->SetSelection(i);
        EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(*f.dlg)), "") << tabs->GetPageText(i);
    }
    // The base page shows more with each brush style.
    tabs->SetSelection(0);
    auto* styles = dynamic_cast<wxChoice*>(f.dlg->GetBasePage()->FindWindow(qm::kIdBrushStyle));
    ASSERT_NE(styles, nullptr);
    // Runs over the entries the control really has, so a style added later is checked too.
    for (int style = 0; style < static_cast<int>(styles->GetCount()); ++style) {
        chooseStyle(f.dlg->GetBasePage(), style);
        EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(*f.dlg)), "") << styles->GetString(style);
    }
}

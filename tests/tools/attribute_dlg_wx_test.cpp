// The palette's attribute window on a display: which page shows and when
// it takes the focus, the scene codes that refresh its pages, and the
// transform page's edits of the selected object (transform, transparency,
// warp points), each one undo step, and empty, disabled fields without a
// selection.
#include "tools/attribute_dlg_wx.h"

#include "geometry/scene_form.h"
#include "platform/error_report.h"
#include "scene/objects/star_object.h"
#include "scene/scene_ids.h"
#include "tests/support/scripted_viewport.h"
#include "tests/support/tool_harness.h"
#include "tools/attribute_ids.h"
#include "tools/tool_dlg_wx.h"
#include "tools/tool_ids.h"
#include "tools/transform_page_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/numeric_edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

namespace {

using qm::test::ToolHarness;

// The palette (with its attribute window) over the harness's scene, and a
// star in the scene, selected or not.
struct AttributeWindow
{
    ToolHarness h;
    wxFrame* frame = nullptr;
    CToolDlg* palette = nullptr;

    explicit AttributeWindow(bool selectStar = true)
    {
        h.context().SetDataDir(QM_INSTALL_DATA_DIR);
        auto star = std::make_unique<CStarObject>();
        star->SetSize(40.0f);
        star->SetParameters(1.0f, 5, 0.0f, 0.0f, 1);
        star->m_transform.m_position = CPointF(100.0f, 80.0f);
        h.testScene().add(std::move(star))->m_selected = selectStar ? 1 : 0;
        frame = new wxFrame(nullptr, wxID_ANY, "attributes", wxPoint(20, 20), wxSize(300, 600));
        palette = new CToolDlg;
        EXPECT_TRUE(palette->Create(frame, h.scene(), h.context()));
        frame->Show();
        h.scene().NotifyViews(nullptr, qm::kNotifyObjects);
    }
    ~AttributeWindow()
    {
        palette->Destroy();
        frame->Destroy();
    }
    CAttributeDlg& dlg() const { return *palette->GetAttributeDlg(); }
    CTransformPage& page() const { return *dlg().GetTransformPage(); }
    CGraphObject& object() { return *h.scene().GetObjectAt(0); }
    CEditCtrl* edit(int id) const { return dynamic_cast<CEditCtrl*>(page().FindWindow(id)); }
    CSliderCtrlEdit* slider() const { return dynamic_cast<CSliderCtrlEdit*>(page().FindWindow(qm::kIdTransparency)); }

    void send(int code, int id) const
    {
        wxCommandEvent event(qm::CommandNotifyEventType(code), id);
        event.SetEventObject(page().FindWindow(id));
        page().ProcessWindowEvent(event);
    }
    // A value typed into a field and committed.
    void type(int id, double value) const
    {
        edit(id)->SetValue(value);
        send(CCN_END, id);
    }
    // The slider moved to the value (a change notification).
    void slide(float value) const
    {
        slider()->SetValueAndEdit(value);
        send(CCN_CHANGING, qm::kIdTransparency);
    }
    int undo() { return h.testScene().undo().Undo(); }
    bool canUndo() { return h.testScene().undo().CanUndo() != 0; }
};

TEST(AttributeDlgWx, TheArrowToolShowsTheTransformPageAndOtherToolsTheirPanels)
{
    AttributeWindow w;
    const std::vector<CAttributePageEntry>& pages = w.dlg().GetPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].m_title, "Tool Option");
    EXPECT_EQ(pages[1].m_title, "Set Transform and Alpha Attribute");
    EXPECT_EQ(qm::GetAttributeDlg(), &w.dlg());

    // The arrow tool is current after start-up.
    EXPECT_EQ(w.dlg().GetCurrentPage(), qm::kTransformPage);
    EXPECT_TRUE(w.page().IsShown());
    EXPECT_FALSE(w.dlg().GetHostPage()->IsShown());
    w.palette->SelectToolButton(w.h.tools().FindTool(qm::kToolBrush));
    EXPECT_EQ(w.dlg().GetCurrentPage(), qm::kToolOptionPage);
    EXPECT_TRUE(w.dlg().GetHostPage()->IsShown());
    EXPECT_FALSE(w.page().IsShown());

    w.dlg().ShowPage(qm::kNoAttributePage);
    EXPECT_FALSE(w.page().IsShown());
    EXPECT_FALSE(w.dlg().GetHostPage()->IsShown());
}

TEST(AttributeDlgWx, APageTakesTheFocusOnlyFromAPageOfItsWindow)
{
    // A tool picked on the canvas or in the palette leaves the keys where
    // they were: the page's first field does not take them.
    AttributeWindow w;
    auto* outside = new wxButton(w.frame, wxID_ANY, "outside", wxPoint(200, 560));
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            wxYield();
    };
    outside->SetFocus();
    settle();
    ASSERT_EQ(wxWindow::FindFocus(), outside);
    w.palette->SelectToolButton(w.h.tools().FindTool(qm::kToolBrush));
    settle();
    EXPECT_EQ(wxWindow::FindFocus(), outside);
    w.palette->SelectToolButton(w.h.tools().FindTool(qm::kToolArrow));
    settle();
    EXPECT_EQ(wxWindow::FindFocus(), outside);

    // From a field of the page going away, the focus goes into the new one.
    w.edit(qm::kIdRotate)->SetFocus();
    settle();
    w.palette->SelectToolButton(w.h.tools().FindTool(qm::kToolBrush));
    settle();
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus && w.dlg().GetHostPage()->IsDescendant(focus));
}

TEST(AttributeDlgWx, CodesFourFiveAndSevenRefreshThePages)
{
    AttributeWindow w;
    struct Case
    {
        int code;
        bool refreshes;
    };
    const Case cases[] = {{qm::kNotifyObjects, true},
                          {qm::kNotifyUnused, true},
                          {qm::kNotifyEditing, true},
                          {qm::kNotifyPixels, false},
                          {qm::kNotifyTool, false}};
    float x = 200.0f;
    for (const Case& c : cases) {
        const float before = w.page().m_transform.m_position.x;
        x += 10.0f;
        w.object().m_transform.m_position.x = x;
        w.h.scene().NotifyViews(nullptr, c.code);
        EXPECT_EQ(w.page().m_transform.m_position.x, c.refreshes ? x : before) << c.code;
    }
    // Opacity is shown as a byte, truncated.
    w.object().m_opacity = 0.999f;
    w.h.scene().NotifyViews(nullptr, qm::kNotifyObjects);
    EXPECT_EQ(w.page().m_transparency, 254);
    EXPECT_EQ(w.slider()->GetValue(), 254.0f);
}

// An object that is no longer selected leaves nothing behind in the page:
// every field is empty and takes no typing until an object is selected.
TEST(AttributeDlgWx, WithNothingSelectedTheFieldsAreEmptyAndDisabled)
{
    const int ids[] = {qm::kIdPositionX, qm::kIdPositionY,  qm::kIdScaleX,    qm::kIdScaleY,
                       qm::kIdOffsetX,   qm::kIdOffsetY,    qm::kIdRotate,    qm::kIdSkewX,
                       qm::kIdSkewY,     qm::kIdTrapeziumT, qm::kIdTrapeziumB};
    const auto expectEmptyAndOff = [&](AttributeWindow& w, const char* when) {
        for (int id : ids) {
            EXPECT_FALSE(w.edit(id)->IsEnabled()) << when << ", field " << id;
            EXPECT_EQ(w.edit(id)->GetInnerEdit()->GetText(), "") << when << ", field " << id;
        }
        EXPECT_FALSE(w.slider()->IsEnabled()) << when;
        EXPECT_EQ(w.slider()->GetEdit()->GetInnerEdit()->GetText(), "") << when;
    };
    {
        AttributeWindow w(false);
        expectEmptyAndOff(w, "nothing selected from the start");
    }
    AttributeWindow w;
    ASSERT_TRUE(w.edit(qm::kIdPositionX)->IsEnabled());
    EXPECT_EQ(w.edit(qm::kIdPositionX)->GetInnerEdit()->GetText(), "100.0");
    // The selected object deleted (from the object list, a new or opened
    // picture): the scene announces it.
    w.h.scene().DeleteSelectedObjects();
    expectEmptyAndOff(w, "the selected object deleted");
    // Undone: the object is selected again and shows.
    ASSERT_EQ(w.undo(), 1);
    EXPECT_TRUE(w.edit(qm::kIdRotate)->IsEnabled());
    EXPECT_TRUE(w.slider()->IsEnabled());
    EXPECT_EQ(w.edit(qm::kIdPositionX)->GetInnerEdit()->GetText(), "100.0");
    EXPECT_NE(w.edit(qm::kIdSkewX)->GetInnerEdit()->GetText(), "");
}

// A move dragged with the arrow tool is a transform step (a typed one an
// object-state step): the page shows where its undo and redo put the
// object, in its fields as well.
TEST(AttributeDlgWx, UndoAndRedoOfADraggedMoveShowInThePage)
{
    qm::test::SavedView saved;
    GetSceneForm()->SetZoom(1.0f);
    GetSceneForm()->SetPanOffset(CPointF(0.0f, 0.0f));
    AttributeWindow w;
    CTool* arrow = w.h.tools().GetToolById(qm::kToolArrow);
    ASSERT_NE(arrow, nullptr);
    // Pressed on the star's body, away from its rotation centre.
    w.h.canvas().move({120, 100}).move({130, 110}).leftUp({130, 110});
    arrow->OnLButtonDown(ToolHarness::press({110, 90}));
    ASSERT_EQ(w.object().m_transform.m_position, CPointF(120.0f, 100.0f));
    const auto shows = [&w](float x, float y) {
        EXPECT_EQ(w.page().m_transform.m_position, CPointF(x, y));
        EXPECT_EQ(w.edit(qm::kIdPositionX)->GetValue(), x);
        EXPECT_EQ(w.edit(qm::kIdPositionY)->GetValue(), y);
    };
    shows(120.0f, 100.0f);
    ASSERT_EQ(w.undo(), 1);
    ASSERT_EQ(w.object().m_transform.m_position, CPointF(100.0f, 80.0f));
    shows(100.0f, 80.0f);
    ASSERT_EQ(w.h.testScene().undo().Redo(), 1);
    shows(120.0f, 100.0f);
}

TEST(AttributeDlgWx, EachEditOfTheSelectedObjectIsOneUndoStep)
{
    struct Case
    {
        const char* name;
        std::function<void(AttributeWindow&)> edit;
        std::function<bool(const CGraphObject&)> changed;
    };
    const Case cases[] = {
        {"position typed (505)", [](AttributeWindow& w) { w.type(qm::kIdPositionX, 120.0); },
         [](const CGraphObject& o) { return o.m_transform.m_position.x == 120.0f; }},
        {"rotation typed (505)", [](AttributeWindow& w) { w.type(qm::kIdRotate, 30.0); },
         [](const CGraphObject& o) { return o.m_transform.m_rotation == 30.0f; }},
        {"slider dragged 255 to 128 (506)",
         [](AttributeWindow& w) {
             w.send(CCN_BEGIN, qm::kIdTransparency);
             for (float v : {220.0f, 170.0f, 128.0f})
                 w.slide(v);
             w.send(CCN_END, qm::kIdTransparency);
         },
         [](const CGraphObject& o) { return std::abs(o.m_opacity - 128.0f / 255.0f) < 1e-6f; }},
        // A typed or popup value reports a change and an end, no begin.
        {"transparency typed (506)",
         [](AttributeWindow& w) {
             w.slide(64.0f);
             w.send(CCN_END, qm::kIdTransparency);
         },
         [](const CGraphObject& o) { return std::abs(o.m_opacity - 64.0f / 255.0f) < 1e-6f; }},
        {"skew typed past its range (100)", [](AttributeWindow& w) { w.type(qm::kIdSkewX, 300.0); },
         [](const CGraphObject& o) { return o.m_skew.x == 200.0f; }},
        {"trapezium typed (100)", [](AttributeWindow& w) { w.type(qm::kIdTrapeziumB, -40.0); },
         [](const CGraphObject& o) { return o.m_trapezoidWarp.y == -40.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AttributeWindow w;
            const std::vector<uint8_t> before = w.h.testScene().bytes();
            c.edit(w);
            EXPECT_TRUE(c.changed(w.object()));
            ASSERT_TRUE(w.canUndo());
            EXPECT_EQ(w.undo(), 1);
            EXPECT_EQ(w.h.testScene().bytes(), before);
            EXPECT_EQ(w.object().m_opacity, 1.0f);
            EXPECT_FALSE(w.canUndo());
        }
        {
            // Nothing selected: nothing changes, nothing is recorded.
            AttributeWindow w(false);
            const std::vector<uint8_t> before = w.h.testScene().bytes();
            c.edit(w);
            EXPECT_EQ(w.h.testScene().bytes(), before);
            EXPECT_FALSE(w.canUndo());
        }
    }
}

// A warp value whose render would pass the render budget is refused with a
// message, told from the object's bounds before anything is drawn: the
// object keeps its warp, every field shows it again, no step is recorded and
// nothing is rendered. (Typed at their extremes on a poster-sized star the
// renders once asked for gigabytes until the system killed the program.)
TEST(AttributeDlgWx, AWarpPastTheRenderBudgetIsRefusedWithAMessage)
{
    AttributeWindow w;
    auto& star = dynamic_cast<CStarObject&>(w.object());
    star.SetSize(1500.0f);
    star.SetParameters(1.0f, 5, 0.0f, 0.0f, 1);
    std::vector<std::string> messages;
    qm::SetErrorSink([&](const std::string& m) { messages.push_back(m); });
    w.type(qm::kIdTrapeziumT, 100.0);
    w.type(qm::kIdTrapeziumB, 100.0);
    ASSERT_TRUE(messages.empty());
    ASSERT_TRUE(w.object().RenderFitsBudget());
    const std::vector<uint8_t> before = w.h.testScene().bytes();
    const uint64_t renders = w.h.scene().GetObjectViews().renderCount();
    w.type(qm::kIdSkewX, 200.0);
    qm::SetErrorSink(nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{qm::kWarpTooLargeText});
    EXPECT_EQ(w.h.testScene().bytes(), before);
    EXPECT_EQ(w.h.scene().GetObjectViews().renderCount(), renders);
    for (const auto& [id, value] :
         {std::pair{qm::kIdSkewX, 0.0}, {qm::kIdSkewY, 0.0}, {qm::kIdTrapeziumT, 100.0}, {qm::kIdTrapeziumB, 100.0}})
        EXPECT_EQ(w.edit(id)->GetValue(), value) << id;
    // The two steps of the values drawn, and nothing more.
    EXPECT_EQ(w.undo(), 1);
    EXPECT_EQ(w.undo(), 1);
    EXPECT_EQ(w.object().m_trapezoidWarp, CPointF(0.0f, 0.0f));
    EXPECT_FALSE(w.canUndo());
}

} // namespace

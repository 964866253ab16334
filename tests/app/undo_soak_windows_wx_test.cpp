// The undo soak (tests/support/undo_soak.h) through the program's windows
// on a display: the transform page's fields typed across their whole range
// (the warp fields past their ends too), the "Decoration" window's list,
// border style, anti-alias choice, set sliders and page values, strokes of
// the paint tools dragged on a paint object, and their option panels'
// values typed between the strokes, which may never record a step.
#include "platform/error_report.h"
#include "render/decorations/decoration.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/palette_ids.h"
#include "scene/objects/star_object.h"
#include "scene/scene_ids.h"
#include "scene/undo/command_manager.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/scene_fixture_gl.h"
#include "tests/support/tool_harness.h"
#include "tests/support/undo_soak.h"
#include "tools/attribute_dlg_wx.h"
#include "tools/attribute_ids.h"
#include "tools/tool_dlg_wx.h"
#include "tools/tool_ids.h"
#include "tools/tool_option_panel_wx.h"
#include "tools/transform_page_wx.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"
#include "ui/decoration/border_pages_wx.h"
#include "ui/decoration/decor_pages_wx.h"
#include "ui/decoration/decoration_dlg_wx.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace {

constexpr int kDefaultSteps = 150;
constexpr int kMaxObjects = 8;

using qm::test::SoakOp;

void settle()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// Every control of a kind below a window, shown ones only.
template <class T> void collect(wxWindow* w, std::vector<T*>& out)
{
    for (wxWindow* child : w->GetChildren()) {
        if (!child->IsShown())
            continue;
        if (auto* c = dynamic_cast<T*>(child))
            out.push_back(c);
        collect(child, out);
    }
}

// The paint tools, as the palette picks them (a button, or the "LIGHT"
// group's sub-tool).
struct PaintTool
{
    int toolId;
    int groupId;
    int subIndex;
};
constexpr PaintTool kPaintTools[] = {{qm::kToolBrush, 0, 0},
                                     {qm::kToolErease, 0, 0},
                                     {qm::kToolBlur, 0, 0},
                                     {qm::kToolLight, qm::kLightToolGroupId, 0},
                                     {qm::kToolClone, qm::kLightToolGroupId, 1},
                                     {qm::kToolSaturation, qm::kLightToolGroupId, 2}};

// The windows over the harness's scene: the "Tool" palette with its
// attribute window (the transform page, the option panels) and the
// "Decoration" window reporting to it.
struct Windows
{
    // Decoration and tool textures are read from the data folder.
    qm::test::ImageReaderScope reader;
    // Shadows and brush decorations draw through a renderer: a headless one.
    qm::test::HeadlessCanvas canvas{256, 256};
    qm::test::ToolHarness h;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "soak", wxPoint(0, 0), wxSize(320, 700));
    CToolDlg* palette = new CToolDlg;
    CDecorationDlg* decoration = nullptr;
    std::vector<std::string> messages;

    Windows()
    {
        RegisterControlClasses();
        h.scene().AttachCanvasWnd(&canvas);
        h.context().SetDataDir(QM_INSTALL_DATA_DIR);
        EXPECT_TRUE(palette->Create(frame, h.scene(), h.context()));
        frame->Show();
        decoration = new CDecorationDlg(&h.scene());
        EXPECT_TRUE(decoration->Create(frame, palette->GetAttributeDlg(), h.testScene().folder() + "/Favorate.Sys"));
        decoration->SetMessageSink([this](const std::string& m) { messages.push_back(m); });
        decoration->Show();
        qm::SetErrorSink([this](const std::string& m) { messages.push_back(m); });
    }
    ~Windows()
    {
        qm::SetErrorSink(nullptr);
        delete decoration;
        palette->Destroy();
        frame->Destroy();
        settle();
    }
};

class WindowSession : private Windows, public qm::test::UndoSoak
{
public:
    explicit WindowSession(unsigned seed) : UndoSoak(h.scene(), seed)
    {
        EXPECT_NE(h.scene().GetGlSide(), nullptr);
        CScene& scene = h.scene();
        // Room for every step between two checkpoints.
        scene.SetHistory(std::make_unique<CComandmanger>(scene, 2 * qm::kMaxUndoSteps));
        for (int i = 0; i < 4; ++i)
            addObject(i);
        Begin();
    }

private:
    CScene& scene() { return h.scene(); }
    int count() { return scene().GetObjectCount(); }

    // The windows follow the choice, as they do when the user clicks.
    void ChooseObjects() override
    {
        UndoSoak::ChooseObjects();
        scene().NotifyViews(nullptr, qm::kNotifyObjects);
        settle();
    }

    CGraphObject* oneSelected() { return scene().CountSelectedObjects() == 1 ? scene().GetSelectedObject() : nullptr; }
    CGraphObject* oneVector()
    {
        CGraphObject* o = oneSelected();
        return o && !dynamic_cast<CPainterObject*>(o) ? o : nullptr;
    }
    CPainterObject* onePainter() { return dynamic_cast<CPainterObject*>(oneSelected()); }

    void addObject(int kind)
    {
        std::unique_ptr<CGraphObject> made;
        switch (kind % 3) {
        case 0:
            made = RandomStar(40);
            break;
        case 1: {
            auto ellipse = std::make_unique<CElipseObject>();
            const qm::Rect box{0, 0, 10 + Random(60), 10 + Random(40)};
            ellipse->Rebuild(&box);
            made = std::move(ellipse);
            break;
        }
        default:
            made = RandomPaintObject(24, 40);
            break;
        }
        made->m_transform.m_position = CPointF(30.0f + Coord(180), 30.0f + Coord(180));
        CGraphObject* raw = h.testScene().add(std::move(made));
        raw->Refresh();
    }

    // --- the transform page -------------------------------------------------------------------

    CTransformPage& transformPage()
    {
        palette->OnToolButton(qm::kToolArrow);
        scene().NotifyViews(nullptr, qm::kNotifyObjects);
        return *palette->GetAttributeDlg()->GetTransformPage();
    }

    // A value typed into a field of the page and committed.
    void typeField(wxWindow* page, int id, double value)
    {
        auto* edit = dynamic_cast<CEditCtrl*>(page->FindWindow(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->SetValue(value);
        edit->NotifyParent(CCN_END);
        settle();
    }

    // A warp field typed anywhere in its range and a half beyond it, now
    // and then the value it has.
    void typeWarp()
    {
        static const int kFields[] = {qm::kIdSkewX, qm::kIdSkewY, qm::kIdTrapeziumT, qm::kIdTrapeziumB};
        const int id = kFields[Random(4)];
        const double limit = id == qm::kIdSkewX || id == qm::kIdSkewY ? qm::kSkewLimit : qm::kTrapeziumLimit;
        CTransformPage& page = transformPage();
        auto* edit = dynamic_cast<CEditCtrl*>(page.FindWindow(id));
        ASSERT_NE(edit, nullptr);
        const double value = Random(8) == 0 ? edit->GetValue() : (Random(int(limit * 30) + 1) - limit * 15) / 10.0;
        typeField(&page, id, value);
    }

    void typeTransform()
    {
        static const int kFields[] = {qm::kIdPositionX, qm::kIdPositionY, qm::kIdScaleX, qm::kIdScaleY, qm::kIdRotate};
        const int id = kFields[Random(5)];
        const double value = id == qm::kIdScaleX || id == qm::kIdScaleY ? 0.25 + Random(12) / 4.0
                             : id == qm::kIdRotate                      ? Random(720) - 360.0
                                                                        : 20.0 + Random(200);
        typeField(&transformPage(), id, value);
    }

    // --- the "Decoration" window --------------------------------------------------------------

    void choose(wxChoice* choice, int item)
    {
        if (!choice || !choice->IsEnabled() || choice->GetCount() == 0)
            return;
        choice->SetSelection(item % static_cast<int>(choice->GetCount()));
        wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
        e.SetEventObject(choice);
        e.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(e);
        settle();
    }

    void setSlider(CSliderCtrlBar* slider)
    {
        if (!slider || !slider->IsEnabled())
            return;
        int lo = 0, hi = 0;
        slider->GetRange(lo, hi);
        const int value = lo + Random(hi - lo + 1);
        slider->SetPos(value);
        qm::SendNotify(slider->GetParent(), slider, slider->GetId(), NTF_SLIDER_END, {static_cast<uint8_t>(value)});
        settle();
    }

    // A value of the shown decoration page (or border page), typed into one
    // of its fields or slid on one of its sliders.
    void pageValue(wxWindow* page)
    {
        if (!page)
            return;
        std::vector<CEditCtrl*> edits;
        collect(page, edits);
        std::vector<CSliderCtrlEdit*> sliders;
        collect(page, sliders);
        const size_t n = edits.size() + sliders.size();
        if (n == 0)
            return;
        const size_t pick = static_cast<size_t>(Random(static_cast<int>(n)));
        if (pick < edits.size()) {
            CEditCtrl* edit = edits[pick];
            double lo = 0, hi = 0;
            edit->GetRange(lo, hi);
            edit->SetValue(lo + (hi - lo) * Random(101) / 100.0);
            edit->NotifyParent(CCN_END);
        } else {
            CSliderCtrlEdit* slider = sliders[pick - edits.size()];
            float lo = 0, hi = 0;
            slider->GetRange(lo, hi);
            slider->SetValueAndEdit(lo + (hi - lo) * static_cast<float>(Random(101)) / 100.0f);
            qm::ControlCommandEvent end(qm::CommandNotifyEventType(CCN_END), slider->GetId());
            end.SetInt(CCN_END);
            end.SetEventObject(slider);
            slider->GetParent()->GetEventHandler()->ProcessEvent(end);
        }
        settle();
    }

    // --- the paint tools ----------------------------------------------------------------------

    CTool* tool(int id) { return h.tool(id); }

    // Picks a paint tool and returns it with its shown option panel.
    CTool* pickPaintTool(wxWindow** panel)
    {
        const PaintTool& p = kPaintTools[Random(static_cast<int>(std::size(kPaintTools)))];
        if (p.groupId)
            palette->OnSubToolCommand(p.groupId, qm::kSubToolMenuFirst + p.subIndex);
        else
            palette->OnToolButton(p.toolId);
        settle();
        *panel = nullptr;
        for (wxWindow* child : palette->GetOptionPage()->GetChildren())
            if (auto* page = dynamic_cast<COptionPage*>(child);
                page && page->IsShown() && !page->IsBeingDeleted() && page->GetPageId() != 0)
                *panel = page;
        return tool(p.toolId);
    }

    // A stroke dragged across the selected paint object, from and to points
    // on it or beside it, line mode or not as the tool's panel says.
    void stroke()
    {
        wxWindow* panel = nullptr;
        CTool* t = pickPaintTool(&panel);
        ASSERT_NE(t, nullptr);
        CPainterObject& p = *onePainter();
        qm::Rect box;
        p.GetBoundingRect(box, p.m_transform, scene().GetObjectViews());
        auto around = [&] {
            return qm::Point{box.left - 10 + Random(box.width() + 20), box.top - 10 + Random(box.height() + 20)};
        };
        const qm::Point press = around();
        qm::Point last = press;
        for (int i = 1 + Random(3); i > 0; --i)
            h.canvas().move(last = around());
        h.canvas().leftUp(last);
        t->OnLButtonDown(qm::test::ToolHarness::press(press));
        settle();
    }

    // A value typed or slid in a paint tool's panel: a setting of the tool,
    // never an edit of the picture.
    void optionValue()
    {
        wxWindow* panel = nullptr;
        pickPaintTool(&panel);
        pageValue(panel);
        std::vector<wxCheckBox*> boxes;
        if (panel)
            collect(panel, boxes);
        if (!boxes.empty() && Random(3) == 0) {
            wxCheckBox* box = boxes[static_cast<size_t>(Random(static_cast<int>(boxes.size())))];
            box->SetValue(!box->GetValue());
            wxCommandEvent clicked(wxEVT_CHECKBOX, box->GetId());
            clicked.SetEventObject(box);
            clicked.SetInt(box->GetValue() ? 1 : 0);
            box->GetEventHandler()->ProcessEvent(clicked);
            settle();
        }
    }

    const std::vector<SoakOp>& Ops() override
    {
        if (m_ops.empty()) {
            auto vector = [this] { return oneVector() != nullptr; };
            auto decorated = [this] { return oneVector() && oneVector()->GetDecorationSet().GetCount() > 0; };
            m_ops = {
                {"new object", [this] { return count() < kMaxObjects; },
                 [this] {
                     addObject(Random(3));
                     scene().ClearSelection();
                     CGraphObject* added = scene().GetObjectAt(count() - 1);
                     qm::UndoStep::AddedObject(scene(), *added).End();
                 }},
                {"warp field typed", vector, [this] { typeWarp(); }},
                {"transform field typed", [this] { return oneSelected() != nullptr; }, [this] { typeTransform(); }},
                {"decoration added", vector,
                 [this] { decoration->AddDecoration(kDecorationFace + Random(kDecorationPipe + 1)); }},
                {"decoration deleted", decorated, [this] { decoration->DeleteDecoration(); }},
                {"decoration chosen and moved front", decorated,
                 [this] {
                     decoration->SelectLine(Random(oneVector()->GetDecorationSet().GetCount()));
                     decoration->MoveFront();
                 }},
                {"decoration moved back", decorated, [this] { decoration->MoveBack(); }},
                {"border style", vector, [this] { choose(decoration->GetBorderStyle(), Random(8)); }},
                {"anti-alias", vector, [this] { choose(decoration->GetAntiAlias(), Random(3)); }},
                {"mask or texture degree", vector,
                 [this] { setSlider(Random(2) ? decoration->GetMaskDegree() : decoration->GetTextureDegree()); }},
                {"decoration page value", decorated,
                 [this] {
                     decoration->SelectLine(Random(oneVector()->GetDecorationSet().GetCount()));
                     settle();
                     pageValue(decoration->GetDecorPage());
                 }},
                {"border page value", vector, [this] { pageValue(decoration->GetBorderPage()); }},
                {"paint tool stroke", [this] { return onePainter() != nullptr; }, [this] { stroke(); }},
                {"paint tool option typed", [] { return true; }, [this] { optionValue(); }},
            };
        }
        return m_ops;
    }

    std::vector<SoakOp> m_ops;
};

TEST(UndoSoak, EveryEditThroughTheWindowsIsOneTrueStep)
{
    const int steps = qm::test::SoakStepsFromEnvironment(kDefaultSteps);
    for (unsigned seed : qm::test::SoakSeedsFromEnvironment()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WindowSession session(seed);
        std::string failure;
        std::printf("seed %u: ", seed);
        ASSERT_TRUE(session.Run(steps, failure)) << failure;
    }
}

} // namespace

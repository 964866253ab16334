// What all controls share: class registration, the notification sink and
// the control messages, data exchange, dialog units.
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/data_exchange_wx.h"

#include "render/material/material.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <wx/log.h>

using qm::test::ControlHost;

namespace {

// A stand-in for a colour swatch: answers WM_SWATCH_MATERIAL as the swatch
// does (1 sets, any other wParam gets).
class SwatchStandIn : public wxWindow
{
public:
    SwatchStandIn(wxWindow* parent, int id) : wxWindow(parent, id)
    {
        // The lParam is a pointer to the sender's own material, so a get writes straight into the
        // caller's object while the send is still in progress. The result of 1 sets an answered
        // message apart from an unhandled one, which yields 0.
        Bind(qm::ControlMessage(WM_SWATCH_MATERIAL), [this](qm::ControlMessageEvent& e) {
            auto* material = e.GetLParamPtr<CMaterial>();
            if (e.GetWParam() == 1)
                m_material = *material;
            else
                *material = m_material;
            e.SetResult(1);
        });
    }
    // Keeps what the last set brought, so that a later get can prove the round trip.
    CMaterial m_material;
};

// Has the factory signature but makes no control. It serves as a second, different factory for a
// name that is already taken.
wxWindow* makeNothing(wxWindow*, int, const wxRect&, long, const wxString&)
{
    return nullptr;
}

} // namespace

TEST(ControlClasses, RegisteredOnceInTheLibraryOrder)
{
    // Registering again must succeed and leave the list as it was, without duplicates. The later
    // comparison covers the whole list in order, so adding or moving a library class means
    // changing the expected names too.
    EXPECT_TRUE(RegisterControlClasses());
    const std::vector<std::string> first = qm::RegisteredControlClasses();
    EXPECT_TRUE(RegisterControlClasses());
    EXPECT_EQ(qm::RegisteredControlClasses(), first);
    EXPECT_EQ(first, (std::vector<std::string>{"BmpBtnClass", "CSliderBarCtrl", "CurverCtrl", "EditCtrl",
                                               "BrushDrawCtrl", "ImageListCtrl", "TLCurverCtrl", "LightCtrl",
                                               "CSliderCtrlBar", "ShadowEyeCtrl", "CSliderCtrlEdit", "HistogramCtrl"}));
    // A name taken by another factory is refused.
    EXPECT_FALSE(qm::RegisterControlClass("EditCtrl", makeNothing));
    EXPECT_FALSE(qm::IsControlClassRegistered("NoSuchCtrl"));
}

TEST(ControlClasses, ControlsMadeByClassNameAreReachableFromTheDialog)
{
    // Registers for itself, so the test also passes when run alone; a repeat does no harm.
    RegisterControlClasses();
    ControlHost host;
    struct Case
    {
        const char* name;
        long style;
        const char* text;
    };
    // The position in this table fixes the id, counted from 900: EditCtrl gets 900 and
    // CSliderBarCtrl, the fourth row, 903. The casts after the loop depend on that, so new rows
    // belong at the end.
    const Case cases[] = {{"EditCtrl", 0x500, ""},
                          {"CSliderCtrlEdit", 0x5, "Size|P"},
                          {"CSliderCtrlBar", 0x5, ""},
                          {"CSliderBarCtrl", 0x4, ""},
                          {"BmpBtnClass", 0x204, "Tool"},
                          {"CurverCtrl", 0, "Transparency"},
                          {"TLCurverCtrl", 0, ""},
                          {"BrushDrawCtrl", 0, ""},
                          {"LightCtrl", 0, ""},
                          {"ShadowEyeCtrl", 0, ""},
                          {"HistogramCtrl", 0, ""},
                          {"ImageListCtrl", 0x5, ""}};
    int id = 900;
    for (const Case& c : cases) {
        // The panel is the parent and destroys the control with the host, so nothing is deleted
        // here.
        wxWindow* w = qm::CreateControlByClass(c.name, host.panel(), id, wxRect(10, 10, 160, 34), c.style, c.text);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(host.panel()->FindWindow(id), w) << c.name;
        // The style is read through the common base, which also proves that the factory made a
        // library control and not a plain window. The label must come back whole, including the
        // bar in "Size|P".
        auto* control = dynamic_cast<qm::CustomControl*>(w);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetControlStyle(), c.style);
        EXPECT_EQ(w->GetLabel(), c.text);
        ++id;
    }
    EXPECT_NE(dynamic_cast<CEditCtrl*>(host.panel()->FindWindow(900)), nullptr);
    EXPECT_NE(dynamic_cast<CSliderBarCtrl*>(host.panel()->FindWindow(903)), nullptr);
    EXPECT_EQ(qm::CreateControlByClass("NoSuchCtrl", host.panel(), 1, wxRect(), 0), nullptr);
}

TEST(NotifySink, GoesToTheOwnerElseToTheParentAndOnlyThere)
{
    ControlHost host;
    // An extra panel between slider and host panel makes the parent and the later owner two
    // different windows, so the log can tell which one was reached.
    auto* inner = new wxPanel(host.panel(), wxID_ANY);
    auto* slider = new CSliderCtrlBar;
    slider->Create(inner, 42, wxRect(0, 0, 100, 20), 0x5);
    std::vector<std::string> heard;
    inner->Bind(qm::NotifyEvent(NTF_SLIDER_END), [&](qm::ControlNotifyEvent& e) {
        heard.push_back("parent");
        EXPECT_EQ(e.GetId(), 42);
        EXPECT_EQ(e.GetFromWindow(), slider);
        EXPECT_EQ(e.GetRecord(), std::vector<uint8_t>{0});
        e.Skip(); // even a skipped record goes no further
    });
    // Bound before the first press on purpose: if the record travelled on up the window tree,
    // "owner" would show up in the first comparison.
    host.panel()->Bind(qm::NotifyEvent(NTF_SLIDER_END), [&](qm::ControlNotifyEvent&) { heard.push_back("owner"); });
    qm::test::PressLeft(slider, wxPoint(0, 5));
    EXPECT_EQ(heard, std::vector<std::string>{"parent"});
    heard.clear();
    // An explicit owner replaces the parent as target; the parent's handler is still bound but
    // must stay silent.
    slider->SetNotifyOwner(host.panel());
    qm::test::PressLeft(slider, wxPoint(0, 5));
    EXPECT_EQ(heard, std::vector<std::string>{"owner"});
    EXPECT_EQ(slider->Sink().GetTarget(), host.panel());
}

TEST(NotifySink, ForwardKeepsTheFirstSenderAndTheRecord)
{
    ControlHost host;
    auto* a = new CSliderCtrlBar;
    a->Create(host.panel(), 11, wxRect(0, 0, 100, 20), 0x5);
    auto* b = new CSliderCtrlBar;
    b->Create(host.panel(), 12, wxRect(0, 30, 100, 20), 0x5);
    // Built by hand as if slider a had sent it, so the test needs no mouse input. Slider b has no
    // owner set and therefore forwards to its parent, the host panel.
    qm::ControlNotifyEvent received(qm::NotifyEventType(NTF_COLOR_CHANGING), 11);
    received.SetCode(NTF_COLOR_CHANGING);
    received.SetFrom(a, 11);
    std::vector<uint8_t> record;
    qm::AppendRecordU32(record, 0xFF102030);
    received.SetRecord(record);
    // Counts the calls, because the checks inside the handler would prove nothing if it did not
    // run.
    int seen = 0;
    host.panel()->Bind(qm::NotifyEvent(NTF_COLOR_CHANGING), [&](qm::ControlNotifyEvent& e) {
        ++seen;
        // Forwarding replaces the event id with that of the forwarder, 12, while the sender window
        // and its id 11 stay those of slider a.
        EXPECT_EQ(e.GetId(), 12);
        EXPECT_EQ(e.GetFromWindow(), a);
        EXPECT_EQ(e.GetFromId(), 11);
        EXPECT_EQ(e.RecordU32(0), 0xFF102030u);
        // The record is 4 bytes long; a read at offset 8 lies past its end and gives 0.
        EXPECT_EQ(e.RecordU32(8), 0u);
    });
    b->Sink().Forward(received);
    EXPECT_EQ(seen, 1);
}

TEST(ControlMessages, UnhandledMessagesAnswerZero)
{
    ControlHost host;
    EXPECT_EQ(qm::SendControlMessage(host.panel(), WM_SLIDER_VALUE, 1, 0), 0);
    EXPECT_EQ(qm::SendControlMessage(nullptr, WM_SLIDER_VALUE, 1, 0), 0);
    // Equal numbers of different kinds are different events.
    EXPECT_NE(qm::ControlMessageEventType(WM_VALUE_BEGIN), qm::CommandNotifyEventType(CCN_BEGIN));
    EXPECT_EQ(qm::NotifyEventType(NTF_MATERIAL), qm::NotifyEventType(35));
}

TEST(DataExchange, RoundTripsThroughTheControls)
{
    ControlHost host;
    wxPanel* dialog = host.panel();
    auto* edit = new CEditCtrl;
    edit->Create(0x500, wxRect(10, 10, 100, 24), dialog, 10);
    // The ranges must contain the values in Members, because the controls clamp: a count of 4321
    // fits into 0 to 5000, a level of 200 into 0 to 255.
    edit->SetRange(0, 1);
    edit->SetFormat(3, 2);
    auto* count = new CEditCtrl;
    count->Create(0x1500, wxRect(10, 40, 100, 24), dialog, 11);
    count->SetRange(0, 5000);
    auto* byteEdit = new CEditCtrl;
    byteEdit->Create(0x500, wxRect(10, 70, 100, 24), dialog, 12);
    byteEdit->SetRange(0, 255);
    auto* labelled = new CSliderCtrlEdit;
    labelled->Create(dialog, 13, wxRect(130, 10, 180, 36), 0x5, "Size|P");
    labelled->SetRange(-50, 50);
    auto* bar = new CSliderCtrlBar;
    bar->Create(dialog, 14, wxRect(130, 60, 140, 20), 0x5);
    auto* button = new CBmpBtnClass;
    button->Create("", 0, wxRect(130, 90, 24, 24), dialog, 15);
    auto* swatch = new SwatchStandIn(dialog, 16);
    (void)swatch;

    // The float values 0.25 and 12.5 have exact binary forms, so the defaulted comparison needs no
    // tolerance.
    struct Members
    {
        float opacity = 0.25f;
        unsigned int count = 4321;
        uint8_t level = 200;
        float size = 12.5f;
        int angle = -7;
        int transparency = 77;
        int check = 0;
        uint32_t colour = 0x80FF2010;
        bool operator==(const Members&) const = default;
    };
    // One function serves both directions; the flag in the exchange decides whether members go to
    // the controls (false) or come back (true). The angle is left out because its control, 13,
    // already carries the size.
    auto exchange = [&](qm::DataExchange& dx, Members& m) {
        DDX_EditFloat(dx, 10, m.opacity);
        DDX_EditUInt(dx, 11, m.count);
        DDX_EditByte(dx, 12, m.level);
        DDX_SliderFloat(dx, 13, m.size);
        DDX_CSliderCtrlBarInt(dx, 14, m.transparency);
        DDX_BmpBtnCheck(dx, 15, m.check);
        DDX_ColorIconColor(dx, 16, m.colour);
    };
    Members in;
    qm::DataExchange load{dialog, false};
    exchange(load, in);
    // Each exchanged member starts out different from its loaded value, check being 1 against 0,
    // so a save that skips one is noticed.
    Members out{0, 0, 0, 0, 0, 0, 1, 0};
    qm::DataExchange save{dialog, true};
    exchange(save, out);
    // The angle was not exchanged, so it is copied to keep it out of the comparison.
    out.angle = in.angle;
    EXPECT_EQ(out, in);

    // The int form of the labelled slider goes through a float.
    int angle = -7;
    DDX_SliderInt(load, 13, angle);
    // Cleared so that -7 can come only from the control.
    angle = 0;
    DDX_SliderInt(save, 13, angle);
    EXPECT_EQ(angle, -7);
    // Saving truncates toward zero; values are clamped by the control.
    edit->SetRange(-10, 10);
    edit->SetFormat(5, 2);
    // The range has to be widened first, as the earlier 0 to 1 would clamp this value. Truncated,
    // -3.75 becomes -3; as unsigned it wraps and casts back to -3, and as a byte it is 256 - 3 =
    // 253.
    edit->SetValue(-3.75);
    unsigned int u = 0;
    uint8_t b = 0;
    DDX_EditUInt(save, 10, u);
    EXPECT_EQ(static_cast<int>(u), -3);
    DDX_EditByte(save, 10, b);
    EXPECT_EQ(b, 253);
    // Above the slider's maximum, so the control keeps 50.
    float big = 1000;
    DDX_SliderFloat(load, 13, big);
    EXPECT_EQ(labelled->GetValue(), 50);

    // A material travels whole.
    CMaterial material;
    material.m_kind = 1;
    material.m_color = 0xFF00FF00;
    DDX_ColorIconMaterial(load, 16, material);
    CMaterial back;
    DDX_ColorIconMaterial(save, 16, back);
    EXPECT_EQ(back.m_kind, 1);
    EXPECT_EQ(back.m_color, 0xFF00FF00u);
}

TEST(DataExchange, AMissingControlIsReportedAndTheMemberKept)
{
    ControlHost host;
    // Silences wx logging until the end of the test; it has to exist before the exchange that
    // misses its control.
    wxLogNull quiet;
    qm::DataExchange save{host.panel(), true};
    float value = 3.5f;
    DDX_EditFloat(save, 12345, value);
    EXPECT_EQ(value, 3.5f);
}

TEST(DialogUnits, InTheWindowFont)
{
    ControlHost host;
    const wxSize px = qm::DialogUnitsToPixels(host.panel(), wxSize(84, 11));
    // Font metrics differ between systems, so the expected pixels are worked out from the panel's
    // own font, and the base units get just a lower bound.
    const qm::DialogBaseUnits base = qm::DialogBaseUnitsOf(host.panel()->GetFont());
    EXPECT_GT(base.x, 2);
    EXPECT_GT(base.y, 6);
    EXPECT_EQ(px.x, qm::DialogUnitsToPixelsX(84, base));
    EXPECT_EQ(px.y, qm::DialogUnitsToPixelsY(11, base));
}

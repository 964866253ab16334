// The numeric edit on a display: key and character events as wx delivers
// them, drags and spin presses through scripted mouse sessions, spin timers
// on a hand-moved clock.
#include "ui/controls/edit_ctrl_wx.h"

#include "tests/support/scripted_drag_window.h"
#include "tests/ui/controls/control_test_support.h"
#include "tests/ui/controls/manual_clock.h"
#include "ui/controls/arrow_btn_ctrl_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_slider_bar_wx.h"
#include "ui/controls/numeric_edit_ctrl_wx.h"
#include "ui/controls/slider_math.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/image.h>

using qm::test::CommandLog;
using qm::test::ControlHost;
using qm::test::ScriptedDragWindow;

namespace {

constexpr int kEditId = 501;

struct EditFixture
{
    explicit EditFixture(long style, const wxRect& rect = wxRect(10, 10, 110, 24))
    {
        edit = new CEditCtrl;
        EXPECT_TRUE(edit->Create(style, rect, host.panel(), kEditId));
        other = new CEditCtrl;
        other->Create(0x500, wxRect(10, 60, 110, 24), host.panel(), kEditId + 1);
        log.probe = [this] { return edit->GetValue(); };
        log.attach(host.panel());
        ControlHost::settle();
    }
    CNumericEditCtrl* inner() const { return edit->GetInnerEdit(); }
    void selectAll()
    {
        qm::test::KeyDown(inner(), WXK_HOME);
        qm::test::KeyDown(inner(), WXK_END, true);
    }

    // The clock and the drag window outlive the controls that use them.
    qm::test::ManualClock clock;
    ScriptedDragWindow drag;
    ControlHost host;
    CEditCtrl* edit = nullptr;
    CEditCtrl* other = nullptr;
    CommandLog log;
};

const std::vector<int> kChangingEnd = {CCN_CHANGING, CCN_END};

} // namespace

TEST(EditCtrlWx, TypingFiveThenTabCommits)
{
    EditFixture f(0x500);
    f.inner()->SetFocus();
    ControlHost::settle();
    ASSERT_TRUE(f.inner()->HasFocus());
    f.selectAll();
    qm::test::TypeText(f.inner(), "5");
    EXPECT_EQ(f.log.codes(), std::vector<int>{CCN_CHANGING});
    // Tab moves the focus on; losing it commits the typed text.
    qm::test::KeyDown(f.inner(), WXK_TAB);
    ControlHost::settle();
    EXPECT_FALSE(f.inner()->HasFocus());
    EXPECT_EQ(f.log.codes(), (std::vector<int>{CCN_CHANGING, CCN_CHANGING, CCN_END}));
    EXPECT_EQ(f.log.values(), (std::vector<double>{5, 5, 5}));
    EXPECT_EQ(f.inner()->GetText(), "5");
    for (const auto& e : f.log.entries)
        EXPECT_EQ(e.id, kEditId);
}

TEST(EditCtrlWx, TypingAboveTheMaximumReportsClampedValues)
{
    EditFixture f(0x500);
    f.selectAll();
    qm::test::TypeText(f.inner(), "2000");
    EXPECT_EQ(f.log.values(), (std::vector<double>{2, 20, 200, 1000}));
    EXPECT_EQ(f.inner()->GetText(), "2000");
    qm::test::KillFocus(f.inner());
    EXPECT_EQ(f.inner()->GetText(), "1000");
    EXPECT_EQ(f.log.codes().back(), CCN_END);
    EXPECT_EQ(f.log.values().back(), 1000);
}

TEST(EditCtrlWx, HeldUpKeyBeginsStepsAndEnds)
{
    EditFixture f(0x500);
    for (int i = 0; i < 3; ++i)
        qm::test::KeyDown(f.inner(), WXK_UP); // auto-repeat sends key-downs
    qm::test::KeyUp(f.inner(), WXK_UP);
    EXPECT_EQ(f.log.codes(), (std::vector<int>{CCN_BEGIN, CCN_CHANGING, CCN_CHANGING, CCN_CHANGING, CCN_END}));
    EXPECT_EQ(f.log.values(), (std::vector<double>{0, 1, 2, 3, 3}));
    const qm::LineEdit& text = f.inner()->GetModel().edit();
    EXPECT_EQ(text.selectionStart(), 0);
    EXPECT_EQ(text.selectionEnd(), text.length());
    // Ended at the key's release, the steps are not committed again when
    // the focus goes (an owner would record the value twice).
    qm::test::KillFocus(f.inner());
    EXPECT_EQ(f.log.codes().size(), 5u);
}

TEST(EditCtrlWx, VerticalDragOutOfTheBoxSteps)
{
    EditFixture f(0x500);
    auto& drag = f.drag;
    f.edit->SetServices(qm::ControlServices{nullptr, &drag});
    drag.move({5, 4}).move({5, -1}).move({5, -2}).move({5, -3}).move({5, 8}).leftUp({5, 8});
    qm::test::PressLeft(f.inner(), wxPoint(5, 5));
    // The move inside selects text; leaving upwards begins; 6, 1, 2 and
    // -11 pixels give up, nothing, up, down.
    EXPECT_EQ(f.log.codes(), (std::vector<int>{CCN_BEGIN, CCN_CHANGING, CCN_CHANGING, CCN_CHANGING, CCN_END}));
    EXPECT_EQ(f.log.values(), (std::vector<double>{0, 1, 2, 1, 1}));
    EXPECT_EQ(drag.sessionsStarted, 1);
    EXPECT_FALSE(drag.captured);
}

TEST(EditCtrlWx, SpinButtonRepeatsAfterHalfASecondThenEveryThirtyMilliseconds)
{
    EditFixture f(0x1500);
    auto& clock = f.clock;
    auto& drag = f.drag;
    f.edit->SetServices(qm::ControlServices{&clock, &drag});
    f.log.probe = [&clock] { return static_cast<double>(clock.now()); };
    // The button is held for one second, then released over it.
    drag.onEvent = [&clock](const qm::MouseEvent& e) {
        if (e.kind == qm::MouseEventKind::LeftUp)
            clock.advance(1000);
    };
    drag.leftUp({2, 2});
    CArrowBtnCtrl* up = f.edit->GetArrow(0);
    ASSERT_NE(up, nullptr);
    qm::test::PressLeft(up, wxPoint(2, 2));

    std::vector<double> times = {0, 500};
    for (int t = 530; t <= 1000; t += 30)
        times.push_back(t);
    std::vector<int> codes(times.size(), CCN_CHANGING);
    codes.push_back(CCN_END); // on release (notify mask bit 2); a press sends no begin
    times.push_back(1000);
    EXPECT_EQ(f.log.codes(), codes);
    EXPECT_EQ(f.log.values(), times);
    EXPECT_EQ(f.edit->GetValue(), 18);
    EXPECT_FALSE(clock.running(f.edit, qm::kSpinUpTimer));
    // Ended at the release: nothing left for the focus loss to commit.
    qm::test::KillFocus(f.inner());
    EXPECT_EQ(f.log.codes(), codes);

    // The down button steps down; leaving it while held stops the repeat.
    f.log.entries.clear();
    drag.onEvent = [&clock](const qm::MouseEvent& e) {
        clock.advance(e.kind == qm::MouseEventKind::Move ? 100 : 1000);
    };
    drag.move({2, 200}).leftUp({2, 200});
    qm::test::PressLeft(f.edit->GetArrow(1), wxPoint(2, 2));
    EXPECT_EQ(f.edit->GetValue(), 17);
    EXPECT_EQ(f.log.codes(), (std::vector<int>{CCN_CHANGING, CCN_END}));
}

TEST(EditCtrlWx, PopupSliderMapsTheValueUnderTheCursor)
{
    EditFixture f(0x500);
    auto& drag = f.drag;
    f.edit->SetServices(qm::ControlServices{nullptr, &drag});
    f.edit->SetRange(0, 100);
    f.edit->SetValue(25);
    // The first move counts as none; the second moves the thumb 20 pixels.
    drag.move({100, 5}).move({120, 5}).leftUp({120, 5});
    f.edit->OpenPopupSlider(wxPoint(400, 300));
    const wxRect popup = f.edit->GetLastPopupRect();
    const wxRect screen = wxDisplay(0u).GetGeometry();
    EXPECT_EQ(popup.x, qm::PopupSliderLeft(400, 25, 0, 100, popup.width, screen.GetRight() + 1));
    EXPECT_EQ(popup.y, f.edit->ClientToScreen(wxPoint(0, f.edit->GetClientSize().y)).y);
    EXPECT_EQ(f.log.codes(), (std::vector<int>{CCN_CHANGING, CCN_CHANGING, CCN_END}));
    ASSERT_EQ(f.log.entries.size(), 3u);
    // The thumb's pixel puts the first report within one of 25.
    EXPECT_NEAR(f.log.values()[0], 25, 1);
    EXPECT_GT(f.log.values()[1], 25);
    EXPECT_EQ(f.log.values()[2], f.log.values()[1]);

    // At the minimum the popup's left end lies under the cursor, but not
    // closer than 10 pixels to the screen's edge.
    f.edit->SetValue(0);
    drag.leftUp({0, 0});
    f.edit->OpenPopupSlider(wxPoint(400, 300));
    EXPECT_EQ(f.edit->GetLastPopupRect().x, 400);
    drag.leftUp({0, 0});
    f.edit->OpenPopupSlider(wxPoint(3, 300));
    EXPECT_EQ(f.edit->GetLastPopupRect().x, 10);
}

TEST(EditCtrlWx, DropdownButtonOpensThePopupAndIsReleasedAfterIt)
{
    EditFixture f(0x500);
    auto& drag = f.drag;
    f.edit->SetServices(qm::ControlServices{nullptr, &drag});
    drag.move({10, 5}).move({40, 5}).leftUp({40, 5});
    CArrowBtnCtrl* button = f.edit->GetArrow(0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(f.edit->GetArrow(1), nullptr);
    qm::test::PressLeft(button, wxPoint(2, 2));
    EXPECT_EQ(f.log.codes(), (std::vector<int>{CCN_CHANGING, CCN_CHANGING, CCN_END}));
    EXPECT_GT(f.edit->GetValue(), 0);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsSelected());
}

TEST(EditCtrlWx, EmptyRangeMapsEveryPopupPositionToTheMinimum)
{
    EditFixture f(0x500);
    auto& drag = f.drag;
    f.edit->SetServices(qm::ControlServices{nullptr, &drag});
    f.edit->SetRange(5, 5);
    f.edit->SetValue(5);
    drag.move({0, 5}).move({30, 5}).move({90, 5}).leftUp({90, 5});
    f.edit->OpenPopupSlider(wxPoint(400, 300));
    EXPECT_EQ(f.edit->GetLastPopupRect().x, 400);
    EXPECT_EQ(f.log.values(), (std::vector<double>{5, 5, 5, 5}));
    EXPECT_EQ(f.log.codes().back(), CCN_END);
}

TEST(EditCtrlWx, SetValueClampsShowsAndReportsNothing)
{
    EditFixture f(0x500);
    f.edit->SetValue(5000);
    EXPECT_EQ(f.inner()->GetText(), "1000");
    f.edit->SetRange(0, 1);
    f.edit->SetFormat(3, 2);
    f.edit->SetStep(0.01);
    f.edit->SetValue(0.1234);
    EXPECT_EQ(f.inner()->GetText(), "0.12");
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), 0.12);
    double lo = 0;
    double hi = 0;
    f.edit->GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
    EXPECT_TRUE(f.log.entries.empty());
    qm::test::KeyDown(f.inner(), WXK_UP);
    EXPECT_EQ(f.inner()->GetText(), "0.13");
}

TEST(EditCtrlWx, TheEditingCtrlKeysStayInTheBoxAndTheOthersGoOn)
{
    // A key the box takes goes no further: Ctrl+A selects the number and
    // never reaches the menus' Select All.
    EditFixture f(0x500);
    f.edit->SetValue(256);
    auto ctrlKey = [&f](int code) {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.m_controlDown = true;
        e.SetEventObject(f.inner());
        return f.inner()->GetEventHandler()->ProcessEvent(e);
    };
    EXPECT_TRUE(ctrlKey('A'));
    EXPECT_TRUE(ctrlKey('C'));
    EXPECT_TRUE(ctrlKey('X'));
    EXPECT_EQ(f.inner()->GetText(), "");
    EXPECT_TRUE(ctrlKey('V'));
    EXPECT_TRUE(ctrlKey('V'));
    EXPECT_EQ(f.inner()->GetText(), "256256");
    EXPECT_TRUE(ctrlKey('Z'));
    EXPECT_EQ(f.inner()->GetText(), "256");
    // Typing then Ctrl+Z: the value comes back and nothing is committed.
    EXPECT_EQ(f.log.codes().back(), CCN_CHANGING);
    qm::test::KillFocus(f.inner());
    EXPECT_EQ(f.log.codes().back(), CCN_CHANGING);
    EXPECT_EQ(f.edit->GetValue(), 256.0);
    // The program's shortcuts pass on, and with nothing typed Ctrl+Z and
    // Ctrl+Y too: they are the picture's undo and redo then.
    for (int code : {'N', 'S', 'Y', 'G', 'Z'})
        EXPECT_FALSE(ctrlKey(code)) << static_cast<char>(code);
}

TEST(EditCtrlWx, NotifyMaskMessages)
{
    EditFixture f(0x500);
    EXPECT_EQ(f.edit->GetNotifyMask(), 7);
    f.edit->SetNotifyMask(1);
    EXPECT_EQ(f.edit->GetNotifyMask(), 1);
    int mask = 0;
    EXPECT_EQ(qm::SendControlMessage(f.edit, WM_EDIT_NOTIFYMASK, 5, &mask), 1);
    EXPECT_EQ(qm::SendControlMessage(f.inner(), WM_EDIT_NOTIFYMASK, 5, &mask), 0);
    EXPECT_EQ(mask, 0);
    // Key release with bit 2 clear: no end.
    qm::test::KeyDown(f.inner(), WXK_DOWN);
    qm::test::KeyUp(f.inner(), WXK_DOWN);
    EXPECT_EQ(f.log.codes(), (std::vector<int>{CCN_BEGIN, CCN_CHANGING}));
}

TEST(EditCtrlWx, AngleDialSetsTheValue)
{
    EditFixture f(0x2500, wxRect(10, 10, 110, 34));
    CEditSliderBar* dial = f.edit->GetDial();
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(f.edit->GetArrow(0), nullptr);
    f.edit->SetRange(0, 360);
    auto& drag = f.drag;
    f.edit->SetServices(qm::ControlServices{nullptr, &drag});
    const wxSize s = dial->GetClientSize();
    // Straight above the centre, then straight below it.
    drag.move({s.x / 2, s.y - 1}).leftUp({s.x / 2, s.y - 1});
    qm::test::PressLeft(dial, wxPoint(s.x / 2, 0));
    EXPECT_EQ(f.log.codes(), (std::vector<int>{CCN_CHANGING, CCN_CHANGING, CCN_END}));
    EXPECT_EQ(f.log.values(), (std::vector<double>{90, 270, 270}));
    EXPECT_NEAR(dial->GetAngle(), 270, 1e-4);
    f.edit->SetValue(45);
    EXPECT_EQ(dial->GetAngle(), 45);
    EXPECT_EQ(dial->GetRadius(), s.x / 2 - 5);
}

TEST(EditCtrlWx, SunkenFrameAroundTheBox)
{
    EditFixture f(0x500);
    const wxImage image = f.edit->RenderToBitmap().ConvertToImage();
    EXPECT_EQ(image.GetRed(0, 0), 0x98);
    EXPECT_EQ(image.GetRed(1, 1), 0x00);
    const wxSize s = f.edit->GetClientSize();
    EXPECT_EQ(image.GetRed(s.x - 2, s.y - 2), 0xFF);
    EXPECT_EQ(image.GetRed(s.x - 3, s.y - 3), 0xC0);
    // The box sits inside the frame: 2 pixels in at the left and top, 3 at
    // the right and bottom, and the dropdown button at the right end.
    const wxRect box = f.inner()->GetRect();
    EXPECT_EQ(box.x, 2);
    EXPECT_EQ(box.y, 2);
    EXPECT_EQ(box.GetBottom() + 1, s.y - 3);
    const wxRect button = f.edit->GetArrow(0)->GetRect();
    EXPECT_EQ(button.GetRight() + 1 + 1, s.x - 3); // buttons are floor(2h/3) - 1 wide
    EXPECT_EQ(box.GetRight() + 2, button.x);
}

TEST(EditCtrlWx, SpinStepsByTheStepInTheFormat)
{
    EditFixture f(0x1500);
    f.edit->SetRange(0, 1);
    f.edit->SetFormat(3, 2);
    f.edit->SetStep(0.01);
    f.edit->SetValue(0.25);
    auto& clock = f.clock;
    auto& drag = f.drag;
    f.edit->SetServices(qm::ControlServices{&clock, &drag});
    drag.leftUp({2, 2});
    qm::test::PressLeft(f.edit->GetArrow(0), wxPoint(2, 2));
    EXPECT_EQ(f.inner()->GetText(), "0.26");
    drag.leftUp({2, 2});
    qm::test::PressLeft(f.edit->GetArrow(1), wxPoint(2, 2));
    EXPECT_EQ(f.inner()->GetText(), "0.25");
}

// The three sliders on a display: clicks and drags through scripted mouse
// sessions, the records they send, the colour broadcast, the labelled
// slider's edit.
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include "tests/support/scripted_drag_window.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/numeric_edit_ctrl_wx.h"

#include <gtest/gtest.h>

#include <cmath>

using qm::test::CommandLog;
using qm::test::ControlHost;
using qm::test::NotifyLog;
using qm::test::ScriptedDragWindow;

namespace {

constexpr int kSliderId = 601;
using Records = std::vector<std::vector<uint8_t>>;

// Keeps just the payload bytes in order of arrival, so that a whole run of notifications compares
// in one expectation; codes and ids are checked separately.
Records records(const NotifyLog& log)
{
    Records out;
    for (const auto& e : log.entries)
        out.push_back(e.record);
    return out;
}

} // namespace

TEST(SliderCtrlBarWx, ClickOnTheTrackEndSetsTheMaximumAndEnds)
{
    ControlHost host;
    auto* slider = new CSliderCtrlBar;
    ASSERT_TRUE(slider->Create(host.panel(), kSliderId, wxRect(10, 10, 140, 24), 0x5));
    NotifyLog log;
    log.attach(host.panel(), {NTF_SLIDER_CHANGING, NTF_SLIDER_END});
    EXPECT_EQ(slider->GetTrack().start, 6);
    EXPECT_EQ(slider->GetTrack().end, 134);
    // Row 5 is above the thumb's bottom 9 rows of 24, so this press is a track click: it sets the
    // value and sends both records at once, with no drag.
    qm::test::PressLeft(slider, wxPoint(134, 5));
    EXPECT_EQ(slider->GetPos(), 255);
    EXPECT_EQ(log.codes(), (std::vector<int>{NTF_SLIDER_CHANGING, NTF_SLIDER_END}));
    EXPECT_EQ(records(log), (Records{{255}, {255}}));
    for (const auto& e : log.entries)
        EXPECT_EQ(e.id, kSliderId);
    // Beyond the track's ends the click lands on them.
    log.entries.clear();
    // Pixel 0 is left of the track start 6, so it is taken as 6 and gives the minimum.
    qm::test::PressLeft(slider, wxPoint(0, 5));
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_EQ(slider->GetThumbX(), 6);
}

// Each row is one drag begun on the thumb. Moves send CHANGING, and the end of the session sends
// END with the last value, whether it came by release or by loss of the capture. Moves off the
// track count as its nearer end: 500 gives 255 and -40 gives 0.
TEST(SliderCtrlBarWx, ThumbDragTable)
{
    struct Case
    {
        std::vector<int> moves; // pointer x of each move
        bool release;           // the script ends with a release (else the capture goes)
        // One entry per code: the first record byte, which is the slider's value.
        std::vector<uint8_t> values;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {{70, 134}, true, {127, 255, 255}, {NTF_SLIDER_CHANGING, NTF_SLIDER_CHANGING, NTF_SLIDER_END}},
        {{500, -40}, true, {255, 0, 0}, {NTF_SLIDER_CHANGING, NTF_SLIDER_CHANGING, NTF_SLIDER_END}},
        {{8}, false, {3, 3}, {NTF_SLIDER_CHANGING, NTF_SLIDER_END}},
        {{}, true, {0}, {NTF_SLIDER_END}},
    };
    for (const Case& c : cases) {
        // A new host and slider for each row, so that each drag starts with the thumb at the track
        // start and the value 0.
        ControlHost host;
        auto* slider = new CSliderCtrlBar;
        slider->Create(host.panel(), kSliderId, wxRect(10, 10, 140, 24), 0x5);
        ScriptedDragWindow drag;
        slider->SetServices(qm::ControlServices{nullptr, &drag});
        // The script must be filled before the press, because the press handler runs the whole
        // session before it returns.
        for (int x : c.moves)
            drag.move({x, 20});
        // The release is at x = 0, yet the first row still ends with 255: the release point does
        // not change the value, only the moves do.
        if (c.release)
            drag.leftUp({0, 20});
        NotifyLog log;
        log.attach(host.panel(), {NTF_SLIDER_CHANGING, NTF_SLIDER_END});
        // The thumb sits at the track start: its rectangle is x - 7 .. x + 7
        // and the bottom 9 rows.
        qm::test::PressLeft(slider, wxPoint(6, 24 - 5));
        EXPECT_EQ(log.codes(), c.codes);
        std::vector<uint8_t> values;
        for (const auto& e : log.entries)
            values.push_back(e.record.at(0));
        EXPECT_EQ(values, c.values);
        // However the session ended, neither the slider's drag state nor the capture may be left
        // behind.
        EXPECT_FALSE(slider->IsDragging());
        EXPECT_FALSE(drag.captured);
    }
}

TEST(SliderCtrlBarWx, SetPosClampsAndNotifiesNothing)
{
    ControlHost host;
    auto* slider = new CSliderCtrlBar;
    slider->Create(host.panel(), kSliderId, wxRect(10, 10, 140, 24), 0x5);
    NotifyLog log;
    // Attached before the first change, so that the empty log at the end covers SetPos and the
    // messages alike.
    log.attach(host.panel(), {NTF_SLIDER_CHANGING, NTF_SLIDER_END});
    slider->SetPos(300);
    EXPECT_EQ(slider->GetPos(), 255);
    EXPECT_EQ(slider->GetThumbX(), 134);
    // With wParam 0 this slider takes the new value itself as the argument; with 1 it writes the
    // value through an int pointer.
    qm::SendControlMessage(slider, WM_SLIDER_VALUE, 0, 64);
    int value = 0;
    EXPECT_EQ(qm::SendControlMessage(slider, WM_SLIDER_VALUE, 1, &value), 1);
    EXPECT_EQ(value, 64);
    // Any other wParam does nothing and answers 1.
    EXPECT_EQ(qm::SendControlMessage(slider, WM_SLIDER_VALUE, 7, 3), 1);
    EXPECT_EQ(slider->GetPos(), 64);
    EXPECT_TRUE(log.entries.empty());
}

TEST(SliderCtrlBarWx, EqualBoundsAndAnEmptyTrack)
{
    ControlHost host;
    auto* slider = new CSliderCtrlBar;
    slider->Create(host.panel(), kSliderId, wxRect(10, 10, 140, 24), 0x5);
    // Equal bounds are widened by raising the upper one by 1, so the slider's range is not left
    // empty.
    slider->SetRange(5, 5);
    int lo = 0;
    int hi = 0;
    slider->GetRange(lo, hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 6);

    // No wider than its thumb: every click and drag gives the minimum.
    auto* narrow = new CSliderCtrlBar;
    narrow->Create(host.panel(), kSliderId + 1, wxRect(10, 50, 12, 24), 0x5);
    narrow->SetRange(10, 20);
    ScriptedDragWindow drag;
    narrow->SetServices(qm::ControlServices{nullptr, &drag});
    NotifyLog log;
    log.attach(host.panel(), {NTF_SLIDER_CHANGING, NTF_SLIDER_END});
    qm::test::PressLeft(narrow, wxPoint(11, 2));
    // Queued after the first press, which is a track click and needs no session. The second press
    // lands on the thumb and runs this script.
    drag.move({40, 20}).leftUp({40, 20});
    qm::test::PressLeft(narrow, wxPoint(6, 20));
    EXPECT_EQ(narrow->GetPos(), 10);
    // Two records from the click, then two from the drag, a CHANGING and an END each time.
    EXPECT_EQ(records(log), (Records{{10}, {10}, {10}, {10}}));
}

TEST(SliderCtrlBarWx, KeysStepLikeClicks)
{
    ControlHost host;
    auto* slider = new CSliderCtrlBar;
    slider->Create(host.panel(), kSliderId, wxRect(10, 10, 140, 24), 0x5);
    NotifyLog log;
    log.attach(host.panel(), {NTF_SLIDER_CHANGING, NTF_SLIDER_END});
    qm::test::KeyDown(slider, WXK_RIGHT);
    qm::test::KeyDown(slider, WXK_PAGEUP);
    qm::test::KeyDown(slider, WXK_END);
    qm::test::KeyDown(slider, WXK_RIGHT); // already at the end: nothing
    EXPECT_EQ(slider->GetPos(), 255);
    // Each key that changes the value sends a CHANGING and END pair: 1, then 25 more for Page Up,
    // then the maximum. The last key adds no pair.
    EXPECT_EQ(records(log), (Records{{1}, {1}, {26}, {26}, {255}, {255}}));
}

TEST(SliderBarCtrlWx, ChannelRecordsAndTheColourBroadcast)
{
    ControlHost host;
    auto* red = new CSliderBarCtrl;
    ASSERT_TRUE(red->Create(host.panel(), kSliderId, wxRect(10, 10, 121, 16), 0x4));
    EXPECT_EQ(red->GetChannel(), 1);
    NotifyLog log;
    log.attach(host.panel(), {NTF_SLIDER_CHANGING, NTF_SLIDER_END});

    // The broadcast is built by hand and given straight to the control. Its record is the colour
    // as 32 bits, and the slider picks its own channel from it.
    qm::ControlNotifyEvent broadcast(qm::NotifyEventType(NTF_COLOR_BROADCAST), 0);
    broadcast.SetCode(NTF_COLOR_BROADCAST);
    std::vector<uint8_t> colour;
    // The four bytes differ, so reading the wrong one would show: channel 1 must take 0xFF, which
    // is 255, not 128, 32 or 16.
    qm::AppendRecordU32(colour, 0x80FF2010);
    broadcast.SetRecord(colour);
    red->GetEventHandler()->ProcessEvent(broadcast);
    EXPECT_EQ(red->GetPos(), 255);
    EXPECT_TRUE(log.entries.empty());

    // Thumb width 10: track 5 .. 116.
    qm::test::PressLeft(red, wxPoint(5, 12));
    // This slider's records carry two bytes, the value and then the channel, so a receiver can
    // tell which channel moved.
    EXPECT_EQ(records(log), (Records{{0, 1}, {0, 1}}));
    // 0x6 joins 0x2 and 0x4, and 0x4 alone is channel 1, so the order of the tests in
    // ChannelOfStyle decides its answer.
    for (long style : {0x2L, 0x8L, 0x10L, 0x6L}) {
        auto* s = new CSliderBarCtrl;
        s->Create(host.panel(), wxID_ANY, wxRect(10, 40, 121, 16), style);
        EXPECT_EQ(s->GetChannel(), qm::ChannelOfStyle(style));
    }
    EXPECT_EQ(qm::ChannelOfStyle(0x6), 0); // alpha is tested first
}

TEST(SliderCtrlEditWx, LabelUnitAndTheEditBesideTheUnit)
{
    ControlHost host;
    auto* plain = new CSliderCtrlEdit;
    ASSERT_TRUE(plain->Create(host.panel(), kSliderId, wxRect(10, 10, 180, 36), 0x5, "Size"));
    auto* aspect = new CSliderCtrlEdit;
    aspect->Create(host.panel(), kSliderId + 1, wxRect(10, 60, 180, 36), 0x5, "Aspect|%");
    // The text is split at the bar: the label is before it, the unit after it.
    EXPECT_EQ(aspect->GetLabelPart(), "Aspect");
    EXPECT_EQ(aspect->GetUnitPart(), "%");
    EXPECT_EQ(plain->GetLabelPart(), "Size");
    const wxRect plainEdit = plain->GetEdit()->GetRect();
    EXPECT_EQ(plainEdit.x, 180 - 55);
    // GetRight is the last pixel inside the rectangle, hence the + 1: the edit spans x = 125 up to
    // 172, 47 pixels.
    EXPECT_EQ(plainEdit.GetRight() + 1, 180 - 8);
    EXPECT_EQ(plainEdit.y, 36 - 32);
    EXPECT_EQ(plainEdit.height, 16);
    // Moved left by the unit's width and 3 pixels.
    EXPECT_LT(aspect->GetEdit()->GetRect().x, plainEdit.x - 3);
    // The inner edit has a fixed id of its own, the same in each labelled slider; what the slider
    // forwards to its parent carries the slider's id instead.
    EXPECT_EQ(aspect->GetEdit()->GetId(), qm::kSliderEditId);
    EXPECT_EQ(aspect->GetValue(), 0);
    EXPECT_EQ(aspect->GetEdit()->GetValue(), 0);
}

TEST(SliderCtrlEditWx, TypingIntoTheEditMovesTheThumbAndForwards)
{
    ControlHost host;
    auto* slider = new CSliderCtrlEdit;
    slider->Create(host.panel(), kSliderId, wxRect(10, 10, 180, 36), 0x5, "Aspect|%");
    slider->SetRange(0, 100);
    CommandLog log;
    // Reads the slider while a notification is being delivered, so the values show that the slider
    // already has the typed number when its parent hears of it.
    log.probe = [slider] { return slider->GetValue(); };
    log.attach(host.panel());
    CNumericEditCtrl* inner = slider->GetEdit()->GetInnerEdit();
    qm::test::KeyDown(inner, WXK_HOME);
    qm::test::KeyDown(inner, WXK_END, true);
    qm::test::TypeText(inner, "50");
    const qm::SliderTrackF track = slider->GetTrack();
    // Checked before the edit loses the focus: the thumb follows the typing and does not wait for
    // the entry to be finished. 50 of 0..100 is the middle of the track.
    EXPECT_FLOAT_EQ(slider->GetThumbX(), (track.start + track.end) / 2);
    qm::test::KillFocus(inner);
    EXPECT_EQ(log.codes(), (std::vector<int>{CCN_CHANGING, CCN_CHANGING, CCN_CHANGING, CCN_END}));
    // The digits give 5 and then 50; the remaining CHANGING and the END repeat the final 50.
    EXPECT_EQ(log.values(), (std::vector<double>{5, 50, 50, 50}));
    for (const auto& e : log.entries)
        EXPECT_EQ(e.id, kSliderId);
}

TEST(SliderCtrlEditWx, ClickAndDragNotificationsKeepTheEditInStep)
{
    ControlHost host;
    auto* slider = new CSliderCtrlEdit;
    slider->Create(host.panel(), kSliderId, wxRect(10, 10, 206, 36), 0x5, "Size|P");
    ScriptedDragWindow drag;
    slider->SetServices(qm::ControlServices{nullptr, &drag});
    // A new range leaves the thumb where it was (the middle of -100..100)
    // until the value is set.
    slider->SetRange(0, 100);
    EXPECT_FLOAT_EQ(slider->GetThumbX(), 103.0f);
    // Needed after SetRange, as the thumb left in the middle would be hit by the first press and
    // start a drag instead of a track click.
    slider->SetValue(0);
    CommandLog log;
    bool inStep = true;
    log.probe = [&] {
        // The edit shows the thumb's value with its 0 decimals.
        inStep = inStep && std::abs(slider->GetEdit()->GetValue() - slider->GetValue()) <= 0.5;
        return slider->GetValue();
    };
    log.attach(host.panel());
    // Track 6 .. 200: a click at 103 is the middle.
    qm::test::PressLeft(slider, wxPoint(103, 33));
    EXPECT_EQ(log.codes(), (std::vector<int>{CCN_BEGIN, CCN_CHANGING, CCN_END}));
    EXPECT_FLOAT_EQ(slider->GetValue(), 50.0f);

    // The drag window was installed all along, so the zero shows that a track click opens no
    // session.
    EXPECT_EQ(drag.sessionsStarted, 0);
    log.entries.clear();
    drag.move({150, 33}).move({300, 33}).leftUp({300, 33});
    // The same point as before, but the click has brought the thumb to 103, so this press takes
    // hold of it and runs the script. 300 is held to the track end 200, which gives 100.
    qm::test::PressLeft(slider, wxPoint(103, 33));
    EXPECT_EQ(log.codes(), (std::vector<int>{CCN_BEGIN, CCN_CHANGING, CCN_CHANGING, CCN_END}));
    EXPECT_FLOAT_EQ(slider->GetValue(), 100.0f);
    EXPECT_TRUE(inStep);
}

TEST(SliderCtrlEditWx, RangeAndValueMessages)
{
    ControlHost host;
    auto* slider = new CSliderCtrlEdit;
    slider->Create(host.panel(), kSliderId, wxRect(10, 10, 180, 36), 0x5, "Angle|A");
    slider->SetRange(5, 5);
    float lo = 0;
    float hi = 0;
    slider->GetRange(lo, hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 6);
    double elo = 0;
    double ehi = 0;
    // The edit must get the widened range as well, or it would limit typed numbers differently
    // from the thumb.
    slider->GetEdit()->GetRange(elo, ehi);
    EXPECT_EQ(elo, 5);
    EXPECT_EQ(ehi, 6);
    float value = 9;
    // Unlike the bar slider, this one takes a pointer to a float for setting too. 9 is above the
    // range and becomes 6 in both the slider and its edit.
    qm::SendControlMessage(slider, WM_SLIDER_VALUE, 0, &value);
    EXPECT_EQ(slider->GetValue(), 6);
    EXPECT_EQ(slider->GetEdit()->GetValue(), 6);
    float read = 0;
    EXPECT_EQ(qm::SendControlMessage(slider, WM_SLIDER_VALUE, 1, &read), 1);
    EXPECT_EQ(read, 6);
    EXPECT_EQ(qm::SendControlMessage(slider, WM_SLIDER_VALUE, 3, &read), 1);
}

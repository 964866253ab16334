// Bitmap buttons on a display: faces from picture files, press, click and
// long press through scripted mouse sessions and a hand-moved clock.
#include "ui/controls/bmp_btn_class_wx.h"

#include "platform/error_report.h"
#include "render/images/image_file.h"
#include "tests/support/scripted_drag_window.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/controls/control_test_support.h"
#include "tests/ui/controls/manual_clock.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/image.h>

using qm::test::ControlHost;
using qm::test::NotifyLog;
using qm::test::ScriptedDragWindow;

namespace {

constexpr int kButtonId = 701;

// A 20 x 20 opaque red picture with one clear pixel at (3, 3).
std::string writePicture(const qm::test::TempDir& dir)
{
    std::vector<uint32_t> pixels(20 * 20, 0xFFFF0000u);
    pixels[3 * 20 + 3] = 0;
    const std::string path = dir.file("pic.tga");
    CImageFile file;
    EXPECT_EQ(file.Save(path, 0, 0, 20, 20, pixels.data()), 1);
    return path;
}

struct ButtonFixture
{
    explicit ButtonFixture(long style)
    {
        picture = writePicture(dir);
        button = new CBmpBtnClass;
        EXPECT_TRUE(button->Create("Pen", style, wxRect(10, 10, 34, 34), host.panel(), kButtonId));
        button->SetImage(picture, true, wxString());
        button->SetCheck(0);
        button->SetServices(qm::ControlServices{&clock, &drag});
        log.attach(host.panel(), {NTF_BUTTON_CLICK, NTF_BUTTON_HOLD});
        host.panel()->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            if (e.GetId() == kButtonId)
                ++clicked;
        });
    }

    qm::test::TempDir dir;
    std::string picture;
    // The clock and the drag window outlive the controls that use them.
    qm::test::ManualClock clock;
    ScriptedDragWindow drag;
    ControlHost host;
    CBmpBtnClass* button = nullptr;
    NotifyLog log;
    int clicked = 0;
};

} // namespace

TEST(BmpBtnClassWx, FacesFromThePictureAndTheButtonShrinksToThem)
{
    ButtonFixture f(0);
    EXPECT_TRUE(f.button->HasFace());
    EXPECT_TRUE(f.button->IsFlat());
    // Picture plus a one-pixel margin.
    EXPECT_EQ(f.button->GetSize(), wxSize(22, 22));
    EXPECT_EQ(f.button->GetPosition(), wxPoint(10, 10));
    wxImage normal = f.button->RenderToBitmap().ConvertToImage();
    EXPECT_EQ(normal.GetRed(10, 10), 255);
    EXPECT_EQ(normal.GetGreen(10, 10), 0);
    // Checked with highlight: the selected face shows the highlight colour
    // through the picture's clear pixel.
    f.button->SetCheck(1);
    wxImage selected = f.button->RenderToBitmap().ConvertToImage();
    EXPECT_EQ(selected.GetRed(4, 4), 0xEA);
    EXPECT_EQ(selected.GetGreen(4, 4), 0xDD);
    EXPECT_EQ(selected.GetBlue(4, 4), 0x64);
    EXPECT_EQ(normal.GetRed(4, 4), qm::ControlFaceColour().Red());
    EXPECT_EQ(normal.GetBlue(4, 4), qm::ControlFaceColour().Blue());
}

TEST(BmpBtnClassWx, AMissingPictureIsReportedAndLeavesNoFace)
{
    std::vector<std::string> reports;
    qm::SetErrorSink([&](const std::string& m) { reports.push_back(m); });
    ControlHost host;
    auto* button = new CBmpBtnClass;
    button->Create("", 0, wxRect(10, 10, 34, 34), host.panel(), kButtonId);
    button->SetImage("/nonexistent/folder/none.tga", false, "tip");
    qm::SetErrorSink({});
    EXPECT_FALSE(button->HasFace());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(button->GetSize(), wxSize(34, 34));
}

TEST(BmpBtnClassWx, ClickTakesTheFocusTogglesAndNotifies)
{
    ButtonFixture f(0);
    // The focus in a field elsewhere: the press takes it, as a system
    // button's does (the field commits, the keys act where the user is).
    auto* elsewhere = new wxButton(f.host.panel(), wxID_ANY, "field", wxPoint(60, 10));
    elsewhere->SetFocus();
    ControlHost::settle();
    ASSERT_TRUE(elsewhere->HasFocus());
    f.drag.move({5, 5}).leftUp({5, 5});
    qm::test::PressLeft(f.button, wxPoint(5, 5));
    ControlHost::settle();
    EXPECT_TRUE(f.button->HasFocus());
    EXPECT_EQ(f.log.codes(), std::vector<int>{NTF_BUTTON_CLICK});
    EXPECT_EQ(f.clicked, 1);
    EXPECT_EQ(f.button->GetCheck(), 1);
    // Keyboard: Space clicks too.
    qm::test::KeyDown(f.button, WXK_SPACE);
    EXPECT_EQ(f.button->GetCheck(), 0);
    EXPECT_EQ(f.clicked, 2);
}

TEST(BmpBtnClassWx, ReleaseOutsideIsNoClick)
{
    ButtonFixture f(0);
    f.drag.move({50, 5}).leftUp({50, 5});
    qm::test::PressLeft(f.button, wxPoint(5, 5));
    EXPECT_TRUE(f.log.entries.empty());
    EXPECT_EQ(f.clicked, 0);
    EXPECT_EQ(f.button->GetCheck(), 0);
}

TEST(BmpBtnClassWx, LongPressSendsHoldAndSwallowsTheRelease)
{
    ButtonFixture f(qm::kBmpBtnStyleLongPress);
    f.drag.onEvent = [&](const qm::MouseEvent& e) {
        if (e.kind == qm::MouseEventKind::LeftUp)
            f.clock.advance(250);
    };
    f.drag.move({6, 6}).leftUp({6, 6});
    qm::test::PressLeft(f.button, wxPoint(5, 5));
    EXPECT_EQ(f.log.codes(), std::vector<int>{NTF_BUTTON_HOLD});
    EXPECT_EQ(f.clicked, 0);
    EXPECT_EQ(f.button->GetCheck(), 1);
    EXPECT_FALSE(f.clock.running(f.button, qm::kLongPressTimer));
}

TEST(BmpBtnClassWx, ShortPressOfALongPressButtonClicks)
{
    ButtonFixture f(qm::kBmpBtnStyleLongPress);
    f.drag.onEvent = [&](const qm::MouseEvent&) { f.clock.advance(150); };
    f.drag.leftUp({6, 6});
    qm::test::PressLeft(f.button, wxPoint(5, 5));
    EXPECT_EQ(f.log.codes(), std::vector<int>{NTF_BUTTON_CLICK});
    EXPECT_EQ(f.clicked, 1);
    // The timer is gone: later time brings no hold.
    f.clock.advance(1000);
    EXPECT_EQ(f.log.codes(), std::vector<int>{NTF_BUTTON_CLICK});
}

TEST(BmpBtnClassWx, LongPressAfterLeavingTheButtonIsNoHold)
{
    ButtonFixture f(qm::kBmpBtnStyleLongPress);
    // Moved off the button before the 200 ms pass, held there, released
    // back on it.
    f.drag.move({60, 60}).move({61, 61}).leftUp({5, 5});
    int moves = 0;
    f.drag.onEvent = [&](const qm::MouseEvent& e) {
        if (e.kind == qm::MouseEventKind::Move && ++moves == 2)
            f.clock.advance(250);
    };
    qm::test::PressLeft(f.button, wxPoint(5, 5));
    EXPECT_EQ(f.log.codes(), std::vector<int>{NTF_BUTTON_CLICK});
}

// The capture commands over scripted windows, grabber and overlay: the
// picture becomes one paint object with one undo step, the program's
// windows come back on every path, a screen that cannot be read says so and
// a cancelled pick says nothing; the pick itself on a scripted overlay.
#include "app/commands/screen_capture.h"

#include "app/commands/screen_pick.h"
#include "platform/error_report.h"
#include "scene/objects/painter_object.h"

#include "tests/support/scene_fixture.h"
#include "tests/support/scripted_drag_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using qm::Point;
using qm::Rect;
using qm::ScreenPickKind;

// Writes its calls into one log in the order they come, so a test that compares the whole log
// fails on a missing, repeated or swapped call. The read-failure test adds its own "report" entry
// to the same log.
class FakeWindows : public qm::CaptureWindows
{
public:
    void HideForCapture() override { log.push_back("hide"); }
    void ShowAfterCapture() override { log.push_back("show"); }
    std::vector<std::string> log;
};

// With error set, Grab fails with that text as the reason and leaves out untouched. With error
// empty it hands over a copy of shot, so a test can go on comparing against the original.
class FakeGrabber : public qm::ScreenGrabber
{
public:
    bool Grab(qm::ScreenShot& out, std::string& reason) override
    {
        ++grabs;
        if (!error.empty()) {
            reason = error;
            return false;
        }
        out = shot;
        return true;
    }
    qm::ScreenShot shot;
    std::string error;
    int grabs = 0;
};

// Answers with the pick a test has set and notes what it was asked. An empty kinds means the
// capture never got as far as the picker.
class FakePicker : public qm::ScreenPicker
{
public:
    qm::ScreenPick Pick(const qm::ScreenShot& shot, qm::CaptureKind kind) override
    {
        // The size kept here lets a test see that the whole 64 x 48 screen is offered for the
        // pick, not a part already cut out.
        shownSize = {shot.width, shot.height};
        kinds.push_back(kind);
        return pick;
    }
    qm::ScreenPick pick;
    Point shownSize;
    std::vector<qm::CaptureKind> kinds;
};

// A 64 x 48 screen: grey, with a red window at (10, 8)-(30, 20) over a
// blue one at (5, 5)-(50, 40).
qm::ScreenShot testScreen()
{
    qm::ScreenShot shot;
    shot.width = 64;
    shot.height = 48;
    // Pixels lie row by row, top row first, as 0xAARRGGBB. The index of (x, y) is y * 64 + x, so
    // (12, 10) is element 652.
    shot.pixels.assign(64 * 48, 0xFF808080u);
    // Right and bottom are exclusive: the red window covers x 10 to 29 and y 8 to 19, and (30, 20)
    // is already blue.
    auto paint = [&](const Rect& r, uint32_t color) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                shot.pixels[static_cast<size_t>(y * 64 + x)] = color;
    };
    paint(Rect{5, 5, 50, 40}, 0xFF0000FFu);
    // Red has to be painted after blue, because it lies inside the blue rectangle and would
    // otherwise be covered.
    paint(Rect{10, 8, 30, 20}, 0xFFFF0000u);
    // Frontmost window first, in step with the painting order above. The point (12, 10) is inside
    // both rectangles, and the pick cases expect the red one for it.
    shot.topLevels = {Rect{10, 8, 30, 20}, Rect{5, 5, 50, 40}};
    return shot;
}

// Does no range check, so x and y must lie inside the painter's buffer. The row length is the
// buffer's own width, not the 64 of the test screen.
uint32_t pixelAt(const CPainterObject& painter, int x, int y)
{
    const CPixelBuffer& pixels = painter.GetPixels();
    return pixels.Data()[y * pixels.Width() + x];
}

struct CaptureFixture
{
    // The grabber succeeds with the test screen unless a test sets its error. The picker's default
    // pick stands for a cancel.
    CaptureFixture() { grabber.shot = testScreen(); }
    // Returns what CaptureScreen returns, null when nothing was captured. It passes the fixture's
    // own picker, so a test with another picker has to call CaptureScreen itself.
    CPainterObject* capture(qm::CaptureKind kind)
    {
        return qm::CaptureScreen(kind, t.scene(), windows, grabber, picker);
    }

    qm::test::TestScene t;
    qm::test::ReportCapture reports;
    FakeWindows windows;
    FakeGrabber grabber;
    FakePicker picker;
};

TEST(ScreenCapture, DesktopBecomesOnePaintObjectWithOneUndoStep)
{
    CaptureFixture f;
    CPainterObject* painter = f.capture(qm::CaptureKind::Desktop);
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(f.t.scene().GetObjectCount(), 1);
    EXPECT_EQ(painter->GetPixels().Width(), 64);
    EXPECT_EQ(painter->GetPixels().Height(), 48);
    // The screen in its place, opaque.
    EXPECT_EQ(pixelAt(*painter, 0, 0), 0xFF808080u);
    // (12, 10) is inside both windows and shows the upper, red one, while (40, 30) is inside the
    // blue one alone. Together with the grey corner they would show up a shifted or mirrored
    // picture.
    EXPECT_EQ(pixelAt(*painter, 12, 10), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(*painter, 40, 30), 0xFF0000FFu);
    EXPECT_EQ(painter->m_selected, 1);
    // The windows went before the screen was read and came back after.
    EXPECT_EQ(f.windows.log, (std::vector<std::string>{"hide", "show"}));
    // A desktop capture takes the whole screen and must not ask the user for a pick.
    EXPECT_TRUE(f.picker.kinds.empty());
    EXPECT_TRUE(f.reports.m_reports.empty());

    // Undo takes the object out of the scene, so the checks through painter come before it. With
    // nothing left to undo afterwards, the capture recorded exactly one step.
    ASSERT_EQ(f.t.undo().Undo(), 1);
    EXPECT_EQ(f.t.scene().GetObjectCount(), 0);
    EXPECT_EQ(f.t.undo().CanUndo(), 0);
}

// Runs each pick through a whole capture and compares size and two corner pixels with the same
// place on a fresh test screen.
TEST(ScreenCapture, WindowAndRegionPicksTakeTheirPartOfTheScreen)
{
    struct Case
    {
        const char* name;
        qm::CaptureKind kind;
        // Filled in the order kind, point, rectangle. A window pick carries the clicked point and
        // leaves the rectangle empty, a region pick does the reverse, and {} is a cancel.
        qm::ScreenPick pick;
        // The part captured; empty for nothing.
        Rect taken;
    };
    // (60, 45) lies past the blue window's edges at 50 and 40, so it hits no window and nothing is
    // taken. The region (50, 40)-(90, 70) is cut at the screen's edge to (50, 40)-(64, 48), a
    // picture of 14 x 8.
    const Case cases[] = {
        {"click on the red window over the blue",
         qm::CaptureKind::Window,
         {ScreenPickKind::Window, {12, 10}, {}},
         Rect{10, 8, 30, 20}},
        {"click on the blue window beside the red",
         qm::CaptureKind::Window,
         {ScreenPickKind::Window, {40, 30}, {}},
         Rect{5, 5, 50, 40}},
        {"click on the bare screen", qm::CaptureKind::Window, {ScreenPickKind::Window, {60, 45}, {}}, Rect{}},
        {"region", qm::CaptureKind::Region, {ScreenPickKind::Region, {}, Rect{8, 6, 20, 16}}, Rect{8, 6, 20, 16}},
        {"region past the screen's edge",
         qm::CaptureKind::Region,
         {ScreenPickKind::Region, {}, Rect{50, 40, 90, 70}},
         Rect{50, 40, 64, 48}},
        {"cancelled", qm::CaptureKind::Region, {}, Rect{}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so the window log, the reports and the undo history start
        // empty.
        CaptureFixture f;
        f.picker.pick = c.pick;
        CPainterObject* painter = f.capture(c.kind);
        EXPECT_EQ(f.windows.log, (std::vector<std::string>{"hide", "show"})) << c.name;
        EXPECT_EQ(f.picker.shownSize, (Point{64, 48})) << c.name;
        // A cancel (or a click on no window) is the user's: nothing said.
        EXPECT_TRUE(f.reports.m_reports.empty()) << c.name;
        // An empty rectangle marks the cases that must leave no trace: no object returned, none in
        // the scene and no undo step.
        if (c.taken.isEmpty()) {
            EXPECT_EQ(painter, nullptr) << c.name;
            EXPECT_EQ(f.t.scene().GetObjectCount(), 0) << c.name;
            EXPECT_EQ(f.t.undo().CanUndo(), 0) << c.name;
            continue;
        }
        ASSERT_NE(painter, nullptr) << c.name;
        EXPECT_EQ(painter->GetPixels().Width(), c.taken.width()) << c.name;
        EXPECT_EQ(painter->GetPixels().Height(), c.taken.height()) << c.name;
        const qm::ScreenShot screen = testScreen();
        // The picture's first pixel must be the screen pixel at the part's left and top. For the
        // region (8, 6)-(20, 16) that is element 6 * 64 + 8 = 392, which is blue.
        EXPECT_EQ(pixelAt(*painter, 0, 0), screen.pixels[static_cast<size_t>(c.taken.top * 64 + c.taken.left)])
            << c.name;
        // The far corner is one less than right and bottom, as those are exclusive. In the same
        // region the picture's (11, 9) is the screen's (19, 15), which is red, so a wrong row
        // length or offset shows here.
        EXPECT_EQ(pixelAt(*painter, c.taken.width() - 1, c.taken.height() - 1),
                  screen.pixels[static_cast<size_t>((c.taken.bottom - 1) * 64 + c.taken.right - 1)])
            << c.name;
    }
}

// The order matters to the user: a message raised while the program's windows are hidden would
// come before they are back. The test runs every capture kind, since all three begin by reading
// the screen.
TEST(ScreenCapture, AScreenThatCannotBeReadIsReportedAfterTheWindowsAreBack)
{
    for (qm::CaptureKind kind : {qm::CaptureKind::Desktop, qm::CaptureKind::Window, qm::CaptureKind::Region}) {
        CaptureFixture f;
        f.grabber.error = "a Wayland session does not let programs read the screen";
        f.windows.log.clear();
        // The report comes once the windows show again.
        qm::SetErrorSink([&f](const std::string& text) {
            // The report goes into the windows' own log, which makes its place after "show"
            // comparable. The text is kept as well for the wording check below.
            f.windows.log.push_back("report");
            f.reports.m_reports.push_back(text);
        });
        EXPECT_EQ(f.capture(kind), nullptr);
        EXPECT_EQ(f.windows.log, (std::vector<std::string>{"hide", "show", "report"}));
        ASSERT_EQ(f.reports.m_reports.size(), 1u);
        // The grabber's reason is set into a full sentence that ends with a period, so a reason
        // should come without its own.
        EXPECT_EQ(f.reports.m_reports[0],
                  "The screen cannot be captured: a Wayland session does not let programs read the screen.");
        // Window and region captures stop at the failed read as well; there is no picture to pick
        // from.
        EXPECT_TRUE(f.picker.kinds.empty());
        EXPECT_EQ(f.t.scene().GetObjectCount(), 0);
    }
}

// The windows are already hidden when the picker runs, so an exception there must not skip the
// call that shows them. The exception itself still has to reach the caller.
TEST(ScreenCapture, ThePickerThrowingStillBringsTheWindowsBack)
{
    class ThrowingPicker : public qm::ScreenPicker
    {
    public:
        qm::ScreenPick Pick(const qm::ScreenShot&, qm::CaptureKind) override { throw std::bad_alloc(); }
    };
    CaptureFixture f;
    ThrowingPicker picker;
    EXPECT_THROW(qm::CaptureScreen(qm::CaptureKind::Region, f.t.scene(), f.windows, f.grabber, picker), std::bad_alloc);
    EXPECT_EQ(f.windows.log, (std::vector<std::string>{"hide", "show"}));
}

// Plays scripted mouse and key events into the overlay and checks the resulting pick. Kind,
// rectangle and point are compared in every case, so a field that should be empty is checked too.
TEST(ScreenPick, ClickDragAndCancelOnTheOverlay)
{
    struct Case
    {
        const char* name;
        std::function<void(qm::test::ScriptedDragWindow&)> script;
        qm::ScreenPick expected;
    };
    using W = qm::test::ScriptedDragWindow;
    const Case cases[] = {
        {"drag up and left comes back normalised",
         [](W& w) {
             // The press is the rectangle's lower right corner here. The result must still have
             // left below right and top below bottom: (50, 40)-(200, 150).
             w.move({200, 150}, 0).leftDown({200, 150}).move({120, 90}).move({50, 40}).leftUp({50, 40});
         },
         {ScreenPickKind::Region, {}, Rect{50, 40, 200, 150}}},
        {"drag down and right",
         [](W& w) {
             w.leftDown({10, 20}).move({30, 45}).leftUp({30, 45});
         },
         {ScreenPickKind::Region, {}, Rect{10, 20, 30, 45}}},
        {"a shaky click is a click",
         [](W& w) {
             // The release is 3 pixels from the press both ways, which still counts as a click.
             // The pick holds the press point (70, 80), not the release point (73, 77).
             w.leftDown({70, 80}).move({72, 79}).leftUp({73, 77});
         },
         {ScreenPickKind::Window, {70, 80}, {}}},
        {"escape before the press",
         [](W& w) {
             w.move({5, 5}, 0).keyDown(qm::kPickCancelKey);
         },
         {}},
        {"escape during the drag",
         [](W& w) {
             // A drag already under way gives no partial region once it is cancelled.
             w.leftDown({10, 10}).move({90, 90}).keyDown(qm::kPickCancelKey);
         },
         {}},
        {"right click",
         [](W& w) {
             w.leftDown({10, 10}).move({90, 90}).rightDown({90, 90});
         },
         {}},
        {"other keys do nothing",
         [](W& w) {
             // A drag of 4 x 7 pixels is already a region, which puts it just beyond the 3-pixel
             // wobble of the shaky click. The key before it neither ends nor changes the pick.
             w.keyDown('A').leftDown({1, 2}).move({5, 9}).leftUp({5, 9});
         },
         {ScreenPickKind::Region, {}, Rect{1, 2, 5, 9}}},
        {"a release without a press, then the capture lost",
         [](W& w) {
             // The release is ignored because no press came before it. The script then runs out,
             // and the pick ends as a cancel.
             w.leftUp({4, 4});
         },
         {}},
    };
    for (const Case& c : cases) {
        qm::test::ScriptedDragWindow overlay;
        c.script(overlay);
        const qm::ScreenPick pick = qm::PickOnScreen(overlay);
        EXPECT_EQ(pick.kind, c.expected.kind) << c.name;
        EXPECT_EQ(pick.rect, c.expected.rect) << c.name;
        EXPECT_EQ(pick.point, c.expected.point) << c.name;
        EXPECT_EQ(overlay.sessionsStarted, 1) << c.name;
        // The band is gone whatever the end.
        EXPECT_TRUE(overlay.current.empty()) << c.name;
    }
}

TEST(ScreenPick, TheBandFollowsThePointer)
{
    qm::test::ScriptedDragWindow overlay;
    overlay.leftDown({100, 100}).move({60, 70}).move({40, 30}).leftUp({40, 30});
    qm::PickOnScreen(overlay);
    // Two moves give two feedbacks; the press and the release add none.
    ASSERT_EQ(overlay.feedbacks.size(), 2u);
    const std::vector<Point> band = overlay.feedbacks.back().polylines.at(0);
    EXPECT_EQ(band.front(), (Point{100, 100}));
    // The corners run round the rectangle, so the third lies opposite the first. The band keeps
    // the press at the front even when the drag goes up and left, unlike the normalised result.
    EXPECT_EQ(band.at(2), (Point{40, 30}));
}

TEST(ScreenPick, CropKeepsThePixelsInsideTheScreen)
{
    const qm::ScreenShot shot = testScreen();
    // A rectangle wholly off the screen and an empty one both give an empty shot.
    EXPECT_TRUE(qm::CropScreenShot(shot, Rect{70, 70, 90, 90}).isEmpty());
    EXPECT_TRUE(qm::CropScreenShot(shot, Rect{}).isEmpty());
    // The part left of and above the screen is cut away, leaving (0, 0)-(12, 10). The last pixel,
    // (11, 9), is element 9 * 12 + 11 = 119 of the crop and lies in the red window.
    const qm::ScreenShot part = qm::CropScreenShot(shot, Rect{-5, -5, 12, 10});
    EXPECT_EQ(part.width, 12);
    EXPECT_EQ(part.height, 10);
    EXPECT_EQ(part.pixels[static_cast<size_t>(9 * 12 + 11)], 0xFFFF0000u);
    // A shot whose pixels do not fill it is not read past its end.
    qm::ScreenShot broken = shot;
    // Width and height still claim 64 x 48 while 10 pixels are left. The crop's last pixel would
    // be element 9 * 64 + 9 = 585, so the shot must be refused as a whole.
    broken.pixels.resize(10);
    EXPECT_TRUE(qm::CropScreenShot(broken, Rect{0, 0, 10, 10}).isEmpty());
}

} // namespace

// The point controls and the histogram on a display: drags through scripted
// mouse sessions, hit order, the release notification, what is drawn.
#include "ui/controls/histogram_ctrl_wx.h"
#include "ui/controls/light_ctrl_wx.h"

#include "geometry/raster/pixel_buffer.h"
#include "tests/support/scripted_drag_window.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/controls/control_ids.h"

#include <gtest/gtest.h>

#include <wx/image.h>

using qm::test::ControlHost;
using qm::test::NotifyLog;
using qm::test::ScriptedDragWindow;

namespace {

constexpr int kPointId = 1073;

// Puts a point control of either kind on a panel, with its mouse sessions scripted by drag and its
// release notifications logged. At 204 by 164 the handles move over pixels 2 to 202 and 2 to 162,
// with the centre at (102, 82). A test must fill the script before it calls press(), since the
// session replays it within that call.
template <class T> struct PointOnHost
{
    ControlHost host;
    T* ctrl = new T;
    ScriptedDragWindow drag;
    NotifyLog log;

    PointOnHost()
    {
        EXPECT_TRUE(ctrl->Create(host.panel(), kPointId, wxRect(10, 10, 204, 164), 0));
        ctrl->SetServices(qm::ControlServices{nullptr, &drag});
        log.attach(host.panel(), {NTF_POINT_RELEASED});
    }
    void press(qm::Point at) { qm::test::PressLeft(ctrl, wxPoint(at.x, at.y)); }
};

// The array parameters are plain pointers to the compiler, so the callers must supply kLightCount
// entries in each. The depth of 50 is the same for all lights; only x and y place a handle.
void lightsAt(CLight lights[kLightCount], const float xy[kLightCount][2], const int enabled[kLightCount])
{
    for (int i = 0; i < kLightCount; ++i) {
        lights[i].m_vector = CVector3(xy[i][0], xy[i][1], 50.0f);
        lights[i].m_enabled = enabled[i];
        lights[i].m_intensityRed = 1.0f;
        lights[i].m_intensityGreen = 1.0f;
        lights[i].m_intensityBlue = 1.0f;
    }
}

// Renders the control anew on each call, so the colour reflects its state at that moment and not
// what was last painted on the screen.
wxColour pixelAt(qm::CustomControl* c, qm::Point p)
{
    const wxImage image = c->RenderToBitmap().ConvertToImage();
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

} // namespace

TEST(ShadowEyeCtrlWx, CentredPointDragsToTheTopLeftCornerAndReportsTheRelease)
{
    PointOnHost<CShadowEyeCtrl> c;
    // The middle of the field stands for x = 0 and y = 4.5; its top left corner, reached below,
    // stands for -4 and 0.5, so y grows downwards.
    c.ctrl->SetPoint(CVector3(0.0f, 4.5f, 7.0f));
    const qm::Point centre = c.ctrl->GetPointPixel();
    EXPECT_EQ(centre, (qm::Point{102, 82}));
    // The point is drawn red on the black field.
    EXPECT_EQ(pixelAt(c.ctrl, centre), *wxRED);
    EXPECT_EQ(pixelAt(c.ctrl, {30, 140}), *wxBLACK);

    // Far past the corner: the point stops at the area's top left.
    c.drag.move({60, 50}).move({-80, -90}).leftUp({-80, -90});
    // The whole drag runs inside this call: the release has been handled when it returns.
    c.press(centre);
    EXPECT_EQ(c.ctrl->GetPointPixel(), (qm::Point{2, 2}));
    float x = 0, y = 0;
    c.ctrl->GetPoint(x, y);
    EXPECT_FLOAT_EQ(x, -4.0f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    // Two moves but one code: the owner hears of the release, not of the steps on the way.
    EXPECT_EQ(c.log.codes(), (std::vector<int>{NTF_POINT_RELEASED}));
    // No handle stays held after the release.
    EXPECT_EQ(c.ctrl->GetHit(), -1);
}

TEST(LightCtrlWx, HitOrderUnlitLightsAndPressesBesideEveryHandle)
{
    struct Case
    {
        const char* what;
        float lights[kLightCount][2];
        int enabled[kLightCount];
        qm::Point press;
        int moved;     // handle that follows the drag, -1 none
        bool notified; // NTF_POINT_RELEASED on release
    };
    // Handle 0 is the eye and handle i + 1 is lights[i]. A unit is 10 pixels across and 8 down
    // from the centre, so the light at (-5, -5) has its handle at 102 - 50 = 52, 82 - 40 = 42. The
    // last press, at (180, 150), is 28 pixels both ways from the nearest handle, (152, 122).
    const Case cases[] = {
        {"eye and light 1 together: the eye wins", {{0, 0}, {5, 5}, {-5, 5}}, {1, 1, 1}, {102, 82}, 0, true},
        {"an unlit light is hit and drags unseen", {{5, -5}, {-5, -5}, {5, 5}}, {1, 0, 1}, {52, 42}, 2, true},
        {"beside every handle nothing happens", {{5, -5}, {-5, -5}, {5, 5}}, {1, 1, 1}, {180, 150}, -1, false},
    };
    for (const Case& k : cases) {
        // A new control for each case, so the session count and the log start at zero.
        PointOnHost<CLightCtrl> c;
        CLight lights[kLightCount];
        lightsAt(lights, k.lights, k.enabled);
        c.ctrl->SetLights(lights, CVector3(0.0f, 0.0f, 100.0f));
        // Taken before the press, to show that the handles not dragged stay exactly where they
        // were.
        std::array<qm::Point, 4> before{};
        for (int i = 0; i < 4; ++i)
            before[static_cast<size_t>(i)] = c.ctrl->GetHandle(i);
        if (k.enabled[1] == 0) { // the unlit light 2 shows only the black field
            EXPECT_EQ(pixelAt(c.ctrl, c.ctrl->GetHandle(2)), *wxBLACK) << k.what;
        }
        c.drag.move({k.press.x + 20, k.press.y + 10}).leftUp({k.press.x + 20, k.press.y + 10});
        c.press(k.press);
        for (int i = 0; i < 4; ++i) {
            // The press is on the handle's own pixel, so the handle ends at the release point:
            // (52, 42) goes to (72, 52).
            const qm::Point expected =
                i == k.moved ? qm::Point{k.press.x + 20, k.press.y + 10} : before[static_cast<size_t>(i)];
            EXPECT_EQ(c.ctrl->GetHandle(i), expected) << k.what << " handle " << i;
        }
        // A press that hits no handle must not open a session at all; the scripted move is then
        // never played and no release is reported.
        EXPECT_EQ(c.drag.sessionsStarted, k.moved >= 0 ? 1 : 0) << k.what;
        EXPECT_EQ(c.log.codes().size(), k.notified ? 1u : 0u) << k.what;
    }
}

TEST(LightCtrlWx, ReadsLightsAndEyeBackInValueUnits)
{
    PointOnHost<CLightCtrl> c;
    CLight lights[kLightCount];
    // The lights and the eye take the four corners of the value range, where a wrong scale or a
    // swapped axis would show at once.
    const float xy[kLightCount][2] = {{-10, -10}, {10, 10}, {10, -10}};
    const int on[kLightCount] = {1, 1, 1};
    lightsAt(lights, xy, on);
    c.ctrl->SetLights(lights, CVector3(-10.0f, 10.0f, 3.0f));
    CLight back[kLightCount];
    float ex = 0, ey = 0;
    // The eye comes back as x and y only; its depth is not returned.
    c.ctrl->GetLights(back, ex, ey);
    for (int i = 0; i < kLightCount; ++i) {
        EXPECT_FLOAT_EQ(back[i].m_vector.x, xy[i][0]);
        EXPECT_FLOAT_EQ(back[i].m_vector.y, xy[i][1]);
    }
    EXPECT_FLOAT_EQ(ex, -10.0f);
    EXPECT_FLOAT_EQ(ey, 10.0f);
    // Light 1 white inside its red frame.
    const qm::Point l1 = c.ctrl->GetHandle(1);
    // Light 1 sits at the field's top left, pixel (2, 2), so the sample is taken inwards, to the
    // right and down.
    EXPECT_EQ(pixelAt(c.ctrl, {l1.x + 2, l1.y + 2}), *wxWHITE);
}

TEST(HistogramCtrlWx, GreyPictureShowsOneFullColumnAt128)
{
    ControlHost host;
    auto* h = new CHistogramCtrl;
    ASSERT_TRUE(h->Create(host.panel(), 1400, wxRect(10, 10, 268, 80), 0));
    CPixelBuffer grey(qm::Rect{0, 0, 40, 30});
    // Red, green and blue are all 0x80 = 128, so the whole picture falls into one bin: 40 * 30 =
    // 1200 pixels.
    grey.Fill(0xFF808080u);
    h->SetPixels(grey);
    ASSERT_TRUE(h->HasPixels());
    EXPECT_EQ(h->Bins()[128], 1200u);
    // 256 columns over 256 pixels (6 to 262): column 128 at x = 134, black
    // from top to bottom; its neighbours are the face.
    const wxImage image = h->RenderToBitmap().ConvertToImage();
    // The outermost rows, 0 and 79, are left out of the check. Both neighbours are tested so that
    // a column wider than one pixel fails too.
    for (int y = 1; y < 79; ++y) {
        ASSERT_EQ(image.GetRed(134, y), 0) << y;
        ASSERT_NE(image.GetRed(133, y), 0) << y;
        ASSERT_NE(image.GetRed(135, y), 0) << y;
    }
    // An empty buffer takes the picture away again.
    h->SetPixels(CPixelBuffer());
    EXPECT_FALSE(h->HasPixels());
}

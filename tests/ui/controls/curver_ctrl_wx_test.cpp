// The curve editor controls on a display: point drags and inserts through
// scripted mouse sessions, Delete, the guide of "TLCurverCtrl" and the
// notifications the owner hears.
#include "ui/controls/curver_ctrl_wx.h"

#include "tests/support/scripted_drag_window.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/controls/curver_geometry.h"

#include <gtest/gtest.h>

using qm::test::ControlHost;
using qm::test::NotifyLog;
using qm::test::ScriptedDragWindow;

namespace {

constexpr int kCurveId = 109;

CCurvePoints diagonal(bool withMiddle)
{
    // The middle point goes between the ends to keep the points in order of x. With the linear
    // setting the curve is a straight diagonal, so the midpoint between two points lies on it.
    CCurvePoints c;
    std::vector<CPointF> points{{0, 0}, {255, 255}};
    if (withMiddle)
        points.insert(points.begin() + 1, CPointF(128, 128));
    c.SetPoints(points.data(), static_cast<int>(points.size()));
    c.SetLimits(0, 255, 0, 255);
    c.SetLinear(1);
    return c;
}

struct CurveOnHost
{
    ControlHost host;
    // Owned by the host panel once created, hence no delete.
    CCurverCtrl* curve = new CCurverCtrl;
    ScriptedDragWindow drag;
    NotifyLog log;

    explicit CurveOnHost(bool withMiddle = true)
    {
        EXPECT_TRUE(curve->Create(host.panel(), kCurveId, wxRect(10, 10, 220, 130), 0, "Transparency"));
        curve->SetServices(qm::ControlServices{nullptr, &drag});
        curve->SetCurve(diagonal(withMiddle));
        // Attached last, so nothing sent during the setup can get into the log.
        log.attach(host.panel(), {qm::kCurveChangedCode});
    }
    wxPoint pointAt(int i) const
    {
        // The model holds its points in client pixels, not in curve values. The cast drops the
        // fraction: in a client area of 220 by 130 the middle point lies at about (110.4, 69.8)
        // and is pressed at (110, 69), so a hit relies on the control's grab tolerance.
        const CPointF p = curve->Model().m_points[i];
        return wxPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

} // namespace

TEST(CurverCtrlWx, DraggingAPointMovesItUpOrDownOnlyAndStopsAtThePlotEdge)
{
    CurveOnHost c;
    const wxPoint start = c.pointAt(1);
    // Taken from the model and not from the truncated start point, as the comparison after the
    // drag is against the exact x.
    const float x = c.curve->Model().m_points[1].x;
    const qm::Rect plot = c.curve->GetPlotRect();
    // Sideways and far above the plot; the release sends nothing more.
    c.drag.move({start.x + 30, start.y - 20}).move({start.x - 50, -400}).leftUp({0, -400});
    // The whole drag runs inside this call, so the script had to be queued before it. Two moves
    // give two notifications.
    qm::test::PressLeft(c.curve, start);
    EXPECT_EQ(c.curve->Model().m_selected, 1);
    EXPECT_FLOAT_EQ(c.curve->Model().m_points[1].x, x);
    EXPECT_FLOAT_EQ(c.curve->Model().m_points[1].y, static_cast<float>(plot.top));
    EXPECT_EQ(c.log.codes(), (std::vector<int>{qm::kCurveChangedCode, qm::kCurveChangedCode}));
    EXPECT_FALSE(c.curve->IsDragging());

    // The owner reads 255 back for the top edge.
    CCurvePoints back;
    c.curve->GetCurve(back);
    // The curve comes back in its own limits; setting the range rescales it to 0 to 255, where the
    // plot's top edge reads 255 and the untouched x reads 128 again.
    back.SetRange(0, 255, 0, 255);
    EXPECT_NEAR(back.m_points[1].y, 255.0f, 1e-3);
    EXPECT_NEAR(back.m_points[1].x, 128.0f, 1e-3);
}

TEST(CurverCtrlWx, ClickOnTheCurveInsertsAPointAndEmptySpaceDoesNothing)
{
    CurveOnHost c(false);
    const wxPoint a = c.pointAt(0);
    const wxPoint b = c.pointAt(1);
    const wxPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
    // A release without moves: the insert happens on the press, and no change is notified.
    c.drag.leftUp({mid.x, mid.y});
    qm::test::PressLeft(c.curve, mid);
    ASSERT_EQ(c.curve->Model().GetCount(), 3);
    EXPECT_EQ(c.curve->Model().m_selected, 1);
    EXPECT_EQ(c.drag.sessionsStarted, 1);
    EXPECT_TRUE(c.log.codes().empty());

    // Far from the curve and from every point: no selection, no capture.
    c.curve->Model().m_selected = -1;
    // The right end's x with the left end's y gives the bottom right corner, far off the diagonal.
    // No release is scripted, since no session may start.
    qm::test::PressLeft(c.curve, wxPoint(b.x - 10, a.y - 5));
    EXPECT_EQ(c.curve->Model().m_selected, -1);
    EXPECT_EQ(c.curve->Model().GetCount(), 3);
    EXPECT_EQ(c.drag.sessionsStarted, 1);
}

TEST(CurverCtrlWx, DeleteNeverRemovesTheEndPointsButAlwaysNotifies)
{
    struct Case
    {
        int selected;
        int countAfter;
    };
    // Of three points, 0 and 2 are the ends and stay, 1 goes and leaves two, and -1 means no
    // selection.
    const Case cases[] = {{0, 3}, {2, 3}, {1, 2}, {-1, 3}};
    for (const Case& k : cases) {
        CurveOnHost c;
        c.curve->Model().m_selected = k.selected;
        qm::test::KeyDown(c.curve, WXK_DELETE);
        EXPECT_EQ(c.curve->Model().GetCount(), k.countAfter) << k.selected;
        // The index is kept even after a deletion: selected 1 then designates the former last
        // point.
        EXPECT_EQ(c.curve->Model().m_selected, k.selected);
        EXPECT_EQ(c.log.codes(), (std::vector<int>{qm::kCurveChangedCode})) << k.selected;
    }
}

TEST(TLCurverCtrlWx, GuideDragStopsAtMaximumLessOneAndTheArrowReachesTheMaximum)
{
    ControlHost host;
    auto* curve = new CTLCurverCtrl;
    ASSERT_TRUE(curve->Create(host.panel(), kCurveId, wxRect(10, 10, 240, 120), 0, ""));
    ScriptedDragWindow drag;
    curve->SetServices(qm::ControlServices{nullptr, &drag});
    NotifyLog log;
    // Both codes are logged, so a guide drag that also changed the curve would show up as an extra
    // entry.
    log.attach(host.panel(), {qm::kCurveGuideCode, qm::kCurveChangedCode});
    const qm::Rect plot = curve->GetPlotRect();
    EXPECT_EQ(curve->GetGuideX(), plot.left);

    // Grab the guide at the left (away from the curve) and drag it past the right end.
    const int y = (plot.top + plot.bottom) / 2 + 30;
    drag.move({plot.left + 50, y}).move({plot.right + 400, y}).leftUp({plot.right + 400, y});
    qm::test::PressLeft(curve, wxPoint(plot.left + 1, y));
    EXPECT_EQ(curve->GetGuideValue(), 99);
    EXPECT_EQ(curve->GetGuideX(), plot.right - 1);
    ASSERT_EQ(log.codes(), (std::vector<int>{qm::kCurveGuideCode, qm::kCurveGuideCode}));
    // The value travels as a 32-bit number, low byte first.
    EXPECT_EQ(log.entries.back().record, (std::vector<uint8_t>{99, 0, 0, 0}));
    EXPECT_FALSE(curve->IsGuideDragging());

    log.entries.clear();
    // The first press takes the value from 99 to 100; the other two find it at the maximum and
    // change nothing.
    for (int i = 0; i < 3; ++i)
        qm::test::KeyDown(curve, WXK_RIGHT);
    EXPECT_EQ(curve->GetGuideValue(), 100);
    EXPECT_EQ(curve->GetGuideX(), plot.right - 1); // the arrow moves the value alone
    EXPECT_TRUE(log.entries.empty());

    // At the lower end the left arrow stops at 0 in the same way.
    curve->SetGuideValue(0);
    qm::test::KeyDown(curve, WXK_LEFT);
    EXPECT_EQ(curve->GetGuideValue(), 0);

    // A maximum of 1 puts the guide at the plot's left.
    curve->SetGuideMaximum(1);
    curve->SetGuideValue(5);
    EXPECT_EQ(curve->GetGuideX(), plot.left);
}

// The zoom steps, the scroll bars kept in step with the view (a table over
// a scripted window), the zoom tools' clicks and bands, the zoom panel's
// two buttons and the pan tool's drag, over the tool harness.
#include "tools/canvas_zoom.h"

#include "geometry/matrix3.h"
#include "geometry/scene_form.h"
#include "scene/scene.h"
#include "tests/support/scripted_viewport.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"
#include "tools/zoom_tools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qm::Point;
using qm::ScrollOrient;
using qm::test::SavedView;
using qm::test::ScriptedViewport;
using qm::test::ToolHarness;

// Checks canvas zooming and panning by running the tools and free functions against a scripted
// window and reading back the shared scene form. Each session sizes the canvas, attaches the
// window and resets the form's zoom, centre and pan, since that form is global and would carry
// over between tests. Pointer events are queued on the harness canvas before the press handler is
// called, because the handler consumes them while it runs. Results are then read from the form
// (zoom, pan, centre) and from the window (bar state and change counts).
struct ZoomSession
{
    // Stays the first member: it is built before the constructor body touches the shared form and
    // destroyed after the harness and the window.
    SavedView saved;
    ToolHarness h;
    ScriptedViewport window;

    explicit ZoomSession(int canvasWidth = 800, int canvasHeight = 600, float zoom = 1.0f)
    {
        const int size[2] = {canvasWidth, canvasHeight};
        h.scene().SetCanvasSize(size);
        h.context().SetViewport(&window);
        h.createTools();
        CSceneForm& form = *GetSceneForm();
        form.SetZoom(zoom);
        // Needs the canvas size set above: an 800 x 600 canvas puts the centre at (400, 300).
        qm::CentreZoomOnCanvas(form, h.scene());
        form.SetPanOffset(CPointF(0.0f, 0.0f));
    }
    CTool& tool(int id) { return *h.tools().GetToolById(id); }
    // Where a canvas point shows in the window.
    static CPointF onScreen(CPointF canvas)
    {
        CMatrix3 m;
        GetSceneForm()->GetViewMatrix(m);
        return m.Apply(canvas);
    }
};

TEST(CanvasZoom, StepsByTheTableBelowOneAndByWholeNumbersAbove)
{
    std::vector<float> in;
    // Each result is fed back as the next start, so the list holds ten successive steps and leaves
    // out the starting 0.0625.
    for (float z = 0.0625f; in.size() < 10;)
        in.push_back(z = qm::ZoomStepIn(z));
    EXPECT_EQ(in, (std::vector<float>{0.0833f, 0.125f, 0.167f, 0.25f, 0.333f, 0.5f, 0.667f, 1.0f, 2.0f, 3.0f}));
    std::vector<float> out;
    for (float z = 3.0f; out.size() < 3;)
        out.push_back(z = qm::ZoomStepOut(z));
    EXPECT_EQ(out, (std::vector<float>{2.0f, 1.0f, 0.667f}));

    // A zoom between steps goes to the nearest step on either side: 2.5 gives 3 or 2, not 3.5 or
    // 1.5. Stepping out stops at 0.01, while stepping in has no stop at 100.
    const struct
    {
        float zoom, in, out;
    } cases[] = {{2.5f, 3.0f, 2.0f},      {0.6f, 0.667f, 0.5f},   {0.9f, 1.0f, 0.667f},
                 {0.012f, 0.015f, 0.01f}, {0.01f, 0.015f, 0.01f}, {100.0f, 101.0f, 99.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(qm::ZoomStepIn(c.zoom), c.in) << c.zoom;
        EXPECT_EQ(qm::ZoomStepOut(c.zoom), c.out) << c.zoom;
    }
}

TEST(CanvasZoom, ScrollBarsFollowTheViewAndThePanFollowsTheBars)
{
    // A window of 800 x 600 with bars 15 thick; pan and positions before,
    // then the bars and the pan after.
    const struct
    {
        int canvasWidth, canvasHeight;
        float zoom;
        CPointF pan;
        // 1 sets the bars from the form's pan; 0 sets the pan from the bars' positions.
        int fromView;
        int hPos, vPos;
        bool hShown, vShown;
        int hAfter, vAfter;
        // The pan is relative to zooming about the canvas centre. For 400 x 300 at zoom 2 the left
        // edge lies at 200 - 2 * 200 + pan, so a pan of 200 puts it at 0. In the last row the
        // horizontal bar leaves 585 of height, and (585 - 300) / 2 = 142.5.
        CPointF panAfter;
        const char* what;
    } cases[] = {
        {400, 300, 1.0f, {-50, 70}, 1, 0, 0, false, false, 0, 0, {200, 150}, "small: centred, no bars"},
        {400, 300, 2.0f, {0, 0}, 1, 0, 0, false, false, 0, 0, {200, 150}, "exactly the window: no bars"},
        {2000, 1000, 1.0f, {-300, -100}, 1, 0, 0, true, true, 300, 100, {-300, -100}, "both bars from the view"},
        {2000, 1000, 1.0f, {50, -900}, 1, 0, 0, true, true, 0, 415, {0, -415}, "clamped to the range"},
        {2000, 1000, 1.0f, {-300, -100}, 0, 120, 30, true, true, 120, 30, {-120, -30}, "the pan from the bars"},
        {1000, 300, 1.0f, {-100, 0}, 1, 0, 0, true, false, 100, 0, {-100, 142.5f}, "wide: centred in the client"},
    };
    for (const auto& c : cases) {
        ZoomSession s(c.canvasWidth, c.canvasHeight, c.zoom);
        GetSceneForm()->SetPanOffset(c.pan);
        s.window.position[0] = c.hPos;
        s.window.position[1] = c.vPos;
        qm::UpdateCanvasScrollBars(s.window, s.h.scene(), c.fromView);
        EXPECT_EQ(s.window.shown[0], c.hShown) << c.what;
        EXPECT_EQ(s.window.shown[1], c.vShown) << c.what;
        // A hidden bar's position is not part of the contract, so it is compared only when shown.
        if (c.hShown) {
            EXPECT_EQ(s.window.position[0], c.hAfter) << c.what;
        }
        if (c.vShown) {
            EXPECT_EQ(s.window.position[1], c.vAfter) << c.what;
        }
        EXPECT_EQ(GetSceneForm()->GetPanOffset(), c.panAfter) << c.what;
        // One notification per update, even in the row where the pan ends as it began.
        EXPECT_EQ(s.window.viewChanges, 1) << c.what;
    }
    // The page loses the other bar's thickness.
    ZoomSession s(2000, 1000);
    qm::UpdateCanvasScrollBars(s.window, s.h.scene(), 1);
    EXPECT_EQ(s.window.range[0], 2000);
    // 800 - 15 across and 600 - 15 down; the second gives the 415 limit in the table, 1000 - 585.
    EXPECT_EQ(s.window.page[0], 785);
    EXPECT_EQ(s.window.page[1], 585);
}

TEST(CanvasZoom, ZoomInToolClicksStepAndABandFillsTheWindow)
{
    ZoomSession s;
    CTool& zoomIn = s.tool(qm::kToolZoomIn);
    // A click: one step in; Ctrl: one step out.
    s.h.canvas().leftUp({100, 100});
    zoomIn.OnLButtonDown(ToolHarness::press({100, 100}));
    EXPECT_EQ(GetSceneForm()->GetZoom(), 2.0f);
    zoomIn.OnLButtonDown(ToolHarness::press({100, 100}, qm::kMouseControl));
    EXPECT_EQ(GetSceneForm()->GetZoom(), 1.0f);
    EXPECT_EQ(s.window.zoomChanges, 2);

    // A band of 100 x 50 in a client area of 800 x 600: zoom x 1400 / 150,
    // its corner at the window's corner.
    s.h.canvas().move({150, 120}).move({200, 150}).leftUp({200, 150});
    zoomIn.OnLButtonDown(ToolHarness::press({100, 100}));
    // The factor is the sum of the client's sides over the sum of the band's: (800 + 600) / (100 +
    // 50), about 9.33.
    EXPECT_NEAR(GetSceneForm()->GetZoom(), 1400.0f / 150.0f, 1e-4f);
    // Before the band the canvas fitted the window at zoom 1, so the press point is also canvas
    // point (100, 100).
    const CPointF corner = ZoomSession::onScreen(CPointF(100, 100));
    EXPECT_NEAR(corner.x, 0.0f, 1.0f);
    EXPECT_NEAR(corner.y, 0.0f, 1.0f);
    EXPECT_TRUE(s.window.shown[0]);

    // A result above 100 stays at 100.
    GetSceneForm()->SetZoom(20.0f);
    s.h.canvas().move({200, 150}).leftUp({200, 150});
    zoomIn.OnLButtonDown(ToolHarness::press({100, 100}));
    EXPECT_EQ(GetSceneForm()->GetZoom(), qm::kMaxBandZoom);
}

TEST(CanvasZoom, ZoomOutStopsAtTheSmallestStep)
{
    ZoomSession s(800, 600, 0.01f);
    s.tool(qm::kToolZoomOut).OnLButtonDown(ToolHarness::press({10, 10}));
    EXPECT_EQ(GetSceneForm()->GetZoom(), 0.01f);
    // Ctrl with the zoom in tool is the other way to step out and must respect the same lower
    // limit.
    s.tool(qm::kToolZoomIn).OnLButtonDown(ToolHarness::press({10, 10}, qm::kMouseControl));
    EXPECT_EQ(GetSceneForm()->GetZoom(), 0.01f);
    GetSceneForm()->SetZoom(3.0f);
    s.tool(qm::kToolZoomOut).OnLButtonDown(ToolHarness::press({10, 10}));
    EXPECT_EQ(GetSceneForm()->GetZoom(), 2.0f);
    // The click at (10, 10) does not become the centre.
    EXPECT_EQ(GetSceneForm()->GetZoomCenter(), CPointF(400, 300)) << "zoomed about the canvas centre";
}

TEST(CanvasZoom, PanelButtonsShowActualSizeAndTheWholeCanvas)
{
    ZoomSession s(1000, 500);
    // Half the canvas width but its full height, so the width decides the fit: 500 / 1000 = 0.5.
    s.window.width = 500;
    s.window.height = 500;
    qm::ZoomActualSize(s.window, s.h.scene());
    EXPECT_EQ(s.window.zoomChanges, 0) << "already at 1";
    qm::ZoomFullScreen(s.window, s.h.scene());
    EXPECT_EQ(GetSceneForm()->GetZoom(), 0.5f);
    EXPECT_FALSE(s.window.shown[0]);
    EXPECT_FALSE(s.window.shown[1]);
    const CPointF corner = ZoomSession::onScreen(CPointF(0, 0));
    // At 0.5 the canvas is 250 high, leaving 250 spare, half of it above.
    EXPECT_EQ(corner, CPointF(0, 125)) << "centred";
    qm::ZoomActualSize(s.window, s.h.scene());
    EXPECT_EQ(GetSceneForm()->GetZoom(), 1.0f);
    // Full Screen and the second Actual Size count; the first call changed nothing.
    EXPECT_EQ(s.window.zoomChanges, 2);

    // A zoom centre moved elsewhere comes back to the canvas centre.
    for (bool full : {true, false}) {
        GetSceneForm()->SetZoomCenter(CPointF(10, 20));
        GetSceneForm()->SetZoom(3.0f);
        if (full)
            qm::ZoomFullScreen(s.window, s.h.scene());
        else
            qm::ZoomActualSize(s.window, s.h.scene());
        EXPECT_EQ(GetSceneForm()->GetZoomCenter(), CPointF(500, 250)) << (full ? "Full Screen" : "Actual Size");
    }
}

TEST(CanvasZoom, PanToolDragsTheViewUpToTheCanvasEdge)
{
    {
        // The whole canvas shows: nothing to drag.
        ZoomSession s(400, 300);
        EXPECT_EQ(s.tool(qm::kToolPan).OnLButtonDown(ToolHarness::press({10, 10})), 0);
        EXPECT_EQ(s.h.canvas().sessionsStarted, 0);
    }
    ZoomSession s(2000, 1000);
    CSceneForm& form = *GetSceneForm();
    form.SetPanOffset(CPointF(-300, -100) - form.GetZoomCenter().Scaled(0.0f));
    qm::UpdateCanvasScrollBars(s.window, s.h.scene(), 1);
    CTool& pan = s.tool(qm::kToolPan);
    // 500 right reaches past the left edge: the view stops there.
    s.h.canvas().move({300, 100}).move({600, 100}).leftUp({600, 100});
    EXPECT_EQ(pan.OnLButtonDown(ToolHarness::press({100, 100})), 1);
    // -300 + 500 would be 200, which is held at 0.
    EXPECT_EQ(form.GetPanOffset(), CPointF(0, -100));
    EXPECT_EQ(s.window.position[0], 0);
    s.h.canvas().move({0, 50}).leftUp({0, 50});
    pan.OnLButtonDown(ToolHarness::press({100, 100}));
    // Starts from the clamped pan, not the overshoot: 0 - 100 and -100 - 50. The bar positions are
    // the pan negated.
    EXPECT_EQ(form.GetPanOffset(), CPointF(-100, -150));
    EXPECT_EQ(s.window.position[0], 100);
    EXPECT_EQ(s.window.position[1], 150);

    // The pen's second button: one step from the press to the next event.
    s.h.canvas().move({80, 90});
    pan.OnPenAltDown(ToolHarness::press({100, 100}));
    EXPECT_EQ(form.GetPanOffset(), CPointF(-120, -160));
}

} // namespace

/*
 * Keeps the canvas window's zoom, zoom centre and pan offset in line with its two scroll bars. A
 * zoom change sets the zoom on the window's form, moves the zoom centre to the middle of the
 * canvas and then has the bars rebuilt from the new view; a pan does the same without touching
 * zoom or centre. These paths end in syncScrollBars, which turns the pan into bar positions or the
 * positions into a pan. ZoomToBand stands apart: it works on a copy of the form and leaves
 * applying the result to its caller.
 */
#include "tools/canvas_zoom.h"

#include "geometry/matrix3.h"
#include "geometry/scene_form.h"
#include "scene/scene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qm {
namespace {

// The zoom steps below 1, the last being 1 itself.
constexpr std::array<float, 15> kZoomSteps = {0.01f,  0.015f, 0.02f, 0.03f,  0.04f, 0.05f,  0.0625f, 0.0833f,
                                              0.125f, 0.167f, 0.25f, 0.333f, 0.5f,  0.667f, 1.0f};

Rect canvasOnScreen(const CSceneForm& form, const CScene& scene)
{
    int canvas[2] = {0, 0};
    scene.GetCanvasSize(canvas);
    return form.CanvasRectToScreen(Rect{0, 0, canvas[0], canvas[1]});
}

// One bar's range, page and position; the page loses the other bar's
// thickness when the other bar will show.
struct BarSetting
{
    int range = 0;
    int page = 0;
    int position = 0;
    bool show = false;
};

// The largest position and the visibility both follow from the shortened page: a canvas 1000 wide
// in an 800 window, with the other bar 16 thick and showing, gets page 784 and positions 0 to 216.
// The inner max keeps the upper bound from going negative, as std::clamp needs low not above high.
BarSetting barFor(int canvasExtent, int windowExtent, bool otherBarShows, int thickness, int position)
{
    BarSetting bar;
    bar.range = canvasExtent;
    bar.page = windowExtent - (otherBarShows ? thickness : 0);
    bar.position = std::clamp(position, 0, std::max(0, bar.range - bar.page));
    bar.show = bar.page < canvasExtent;
    return bar;
}

// The pan along one axis: a canvas narrower than the client area sits in
// its middle, a wider one where the bar says.
float panFor(int canvasExtent, int clientExtent, float z, int position)
{
    // The canvas edge lies at z plus the pan, so a 400 canvas in a 600 client area starts at 100,
    // and position 50 on a wider one puts the edge at -50.
    if (canvasExtent < clientExtent)
        return static_cast<float>(clientExtent - canvasExtent) * 0.5f - z;
    return -z - static_cast<float>(position);
}

// The client area is measured again after both bars are set, because a shown bar shrinks it. The
// pan is built in a local copy, so with storePan false the form and the edit frames stay
// untouched.
void syncScrollBars(CanvasViewport& window, CScene& scene, int fromView, bool storePan)
{
    CSceneForm& form = window.ViewForm();
    const Rect s = canvasOnScreen(form, scene);
    int windowWidth = 0;
    int windowHeight = 0;
    window.GetViewportWindowSize(windowWidth, windowHeight);
    CPointF pan = form.GetPanOffset();
    const CPointF z = form.GetZoomCenter().Scaled(1.0f - form.GetZoom());
    const int thickness = window.GetScrollBarThickness();

    // The negated left edge is the scroll position. Truncation drops part pixels: an edge at -10.6
    // gives position 10, and the pan stored later puts the edge at -10.
    const int hFromView = static_cast<int>(std::trunc(-z.x - pan.x));
    const BarSetting h = barFor(s.width(), windowWidth, windowHeight < s.height(), thickness,
                                fromView ? hFromView : window.GetScrollBarPosition(ScrollOrient::Horizontal));
    window.SetScrollBar(ScrollOrient::Horizontal, h.range, h.page, h.position, h.show);
    pan.x = panFor(s.width(), windowWidth, z.x, h.position);

    const int vFromView = static_cast<int>(std::trunc(-z.y - pan.y));
    const BarSetting v = barFor(s.height(), windowHeight, windowWidth < s.width(), thickness,
                                fromView ? vFromView : window.GetScrollBarPosition(ScrollOrient::Vertical));
    window.SetScrollBar(ScrollOrient::Vertical, v.range, v.page, v.position, v.show);
    // The bars now take their room out of the client area.
    int clientWidth = 0;
    int clientHeight = 0;
    window.GetViewportClientSize(clientWidth, clientHeight);
    pan.y = panFor(s.height(), clientHeight, z.y, v.position);
    // pan.x was worked out from the whole window width; once a bar has taken room, centring must
    // use the client width, with the position read back from the bar.
    if (clientWidth != windowWidth || clientHeight != windowHeight)
        pan.x = panFor(s.width(), clientWidth, z.x, window.GetScrollBarPosition(ScrollOrient::Horizontal));

    if (!storePan)
        return;
    form.SetPanOffset(pan);
    scene.RefreshEditFrames();
    window.ViewChanged();
}

void zoomChanged(CanvasViewport& window, CScene& scene)
{
    window.ZoomChanged();
    UpdateCanvasScrollBars(window, scene, 1);
}

} // namespace

// 0.5 steps to 0.667, 0.3 to 0.333, 1 to 2 and 2.5 to 3.
float ZoomStepIn(float zoom)
{
    if (zoom >= 1.0f)
        return std::floor(zoom) + 1.0f;
    for (float step : kZoomSteps)
        if (step > zoom)
            return step;
    return 1.0f;
}

// A fractional zoom above 1 first drops to its whole part, so 2.5 goes to 2, while 3 also goes to
// 2 and 1 goes to 0.667.
float ZoomStepOut(float zoom)
{
    if (zoom <= kMinStepZoom)
        return zoom;
    if (zoom > 1.0f) {
        const float whole = std::floor(zoom);
        return whole == zoom ? zoom - 1.0f : whole;
    }
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < zoom)
            return *it;
    return kMinStepZoom;
}

void UpdateCanvasScrollBars(CanvasViewport& window, CScene& scene, int fromView)
{
    syncScrollBars(window, scene, fromView, true);
}

void ShowCanvasScrollBars(CanvasViewport& window, CScene& scene)
{
    syncScrollBars(window, scene, 1, false);
}

void CentreZoomOnCanvas(CSceneForm& form, const CScene& scene)
{
    int canvas[2] = {0, 0};
    scene.GetCanvasSize(canvas);
    form.SetZoomCenter(CPointF(static_cast<float>(canvas[0]) * 0.5f, static_cast<float>(canvas[1]) * 0.5f));
}

void StepCanvasZoom(CanvasViewport& window, CScene& scene, bool zoomIn)
{
    CSceneForm& form = window.ViewForm();
    form.SetZoom(zoomIn ? ZoomStepIn(form.GetZoom()) : ZoomStepOut(form.GetZoom()));
    CentreZoomOnCanvas(form, scene);
    zoomChanged(window, scene);
}

BandZoom ZoomToBand(const CSceneForm& form, const Rect& band, int canvasWidth, int canvasHeight, int clientWidth,
                    int clientHeight)
{
    // Where the band's corner lies on the canvas, as a share of its size.
    CMatrix3 inverse;
    form.GetInverseViewMatrix(inverse);
    CPointF corner = inverse.Apply(CPointF(static_cast<float>(band.left), static_cast<float>(band.top)));
    corner.x = std::clamp(corner.x, 0.0f, static_cast<float>(canvasWidth));
    corner.y = std::clamp(corner.y, 0.0f, static_cast<float>(canvasHeight));
    const float fx = canvasWidth > 0 ? corner.x / static_cast<float>(canvasWidth) : 0.0f;
    const float fy = canvasHeight > 0 ? corner.y / static_cast<float>(canvasHeight) : 0.0f;

    BandZoom out;
    // The ratio of width plus height sets the zoom, so one side of the band may not fit exactly: a
    // 200 by 150 band in an 800 by 600 client area at zoom 1 gives 1400 / 350 = 4.
    out.zoom = std::min(kMaxBandZoom, form.GetZoom() * static_cast<float>(clientWidth + clientHeight) /
                                          static_cast<float>(band.width() + band.height()));
    // The new view zooms about the canvas centre, as every zoom change does.
    const CPointF centre(static_cast<float>(canvasWidth) * 0.5f, static_cast<float>(canvasHeight) * 0.5f);
    CSceneForm zoomed = form;
    zoomed.SetZoom(out.zoom);
    zoomed.SetZoomCenter(centre);
    const Rect s = zoomed.CanvasRectToScreen(Rect{0, 0, canvasWidth, canvasHeight});
    // gx and gy are the corner's distance from the canvas's top-left at the new zoom, and the pan
    // below puts that top-left at (-gx, -gy). On a canvas 1000 wide at zoom 4, a corner at 250
    // gives gx 1000.
    const float gx = std::max(0.0f, static_cast<float>(s.width()) * fx);
    const float gy = std::max(0.0f, static_cast<float>(s.height()) * fy);
    const CPointF z = centre.Scaled(1.0f - out.zoom);
    out.pan = CPointF(-z.x - gx, -z.y - gy);
    return out;
}

void ZoomActualSize(CanvasViewport& window, CScene& scene)
{
    CSceneForm& form = window.ViewForm();
    if (form.GetZoom() == 1.0f)
        return;
    form.SetZoom(1.0f);
    CentreZoomOnCanvas(form, scene);
    zoomChanged(window, scene);
}

void ZoomFullScreen(CanvasViewport& window, CScene& scene)
{
    int canvas[2] = {0, 0};
    scene.GetCanvasSize(canvas);
    if (canvas[0] <= 0 || canvas[1] <= 0)
        return;
    int width = 0;
    int height = 0;
    window.GetViewportWindowSize(width, height);
    const float zoom = std::min(static_cast<float>(width) / static_cast<float>(canvas[0]),
                                static_cast<float>(height) / static_cast<float>(canvas[1]));
    // A window without width or height gives zoom 0 and leaves the view as it was.
    if (!(zoom > 0.0f))
        return;
    CSceneForm& form = window.ViewForm();
    form.SetZoom(zoom);
    CentreZoomOnCanvas(form, scene);
    zoomChanged(window, scene);
}

bool IsWholeCanvasVisible(const CanvasViewport& window, const CScene& scene)
{
    const Rect s = canvasOnScreen(window.ViewForm(), scene);
    int width = 0;
    int height = 0;
    window.GetViewportClientSize(width, height);
    return s.width() <= width && s.height() <= height;
}

void PanCanvasBy(CanvasViewport& window, CScene& scene, int dx, int dy)
{
    CSceneForm& form = window.ViewForm();
    // The sync clamps the moved pan, so a drag past the canvas edge stops there and a centred
    // canvas returns to the middle.
    form.SetPanOffset(form.GetPanOffset() + CPointF(static_cast<float>(dx), static_cast<float>(dy)));
    UpdateCanvasScrollBars(window, scene, 1);
}

} // namespace qm

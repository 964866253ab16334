// The program's canvas under a real display: the renderer is created by the
// first paint and the frame shows the transparency checkerboard. Screenshots
// of the back buffer and of the screen are kept and their paths printed.
#include "app/canvas_wnd_wx.h"
#include "app/main_frame_wx.h"
#include "geometry/scene_form.h"
#include "platform/image/ximage.h"
#include "platform/mouse_session.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/object_views.h"
#include "scene/scene.h"
#include "scene/scene_services.h"
#include "tests/app/test_frame.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRgb = 0x00FFFFFFu;
constexpr uint32_t kCheckerGreyRgb = 0xD4D4D4u;
constexpr uint32_t kWhiteRgb = 0xFFFFFFu;

std::filesystem::path screenshotFolder()
{
    const char* home = std::getenv("HOME");
    std::filesystem::path folder = home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    folder /= "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

// Counts the cells of a w x h checkerboard of the given cell size whose
// centre pixel has the wrong colour; pixelAt(x, y) gives 0xRRGGBB.
template <typename PixelAt> int wrongCells(int width, int height, int cell, PixelAt pixelAt, int& cells)
{
    const int nx = qm::checkerCellCount(width, cell);
    const int ny = qm::checkerCellCount(height, cell);
    int wrong = 0;
    cells = nx * ny;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int x =
                static_cast<int>((qm::checkerEdge(0, width, nx, i) + qm::checkerEdge(0, width, nx, i + 1)) / 2);
            const int y =
                static_cast<int>((qm::checkerEdge(0, height, ny, j) + qm::checkerEdge(0, height, ny, j + 1)) / 2);
            const uint32_t expected = (i + j) % 2 == 0 ? kCheckerGreyRgb : kWhiteRgb;
            if (pixelAt(x, y) != expected)
                ++wrong;
        }
    return wrong;
}

// The picture covers the whole window at zoom 1 and shows the
// transparency checkerboard.
void wholeWindowPicture(CCanvasWnd* canvas)
{
    CScene* scene = GetScene();
    const wxSize client = canvas->GetClientSize() * canvas->GetContentScaleFactor();
    const int size[2] = {client.x, client.y};
    scene->SetCanvasSize(size);
    scene->GetSystemSet().m_showGrid = 1;
    CSceneForm* form = GetSceneForm();
    form->SetZoom(1.0f);
    form->SetPanOffset(CPointF(0.0f, 0.0f));
}

TEST(CanvasWnd, ShowsTheCheckerboardThroughTheRenderer)
{
    qm::test::TestFrame<> window;
    window.showAndPaint();
    CCanvasWnd* canvas = window.canvas;
    wholeWindowPicture(canvas);
    ASSERT_NE(canvas->GetRenderer(), nullptr) << "the first paint creates the renderer";
    EXPECT_GE(qm::maxTextureSize(), 1024);

    // The frame as painted, read from the back buffer before the swap.
    ASSERT_TRUE(canvas->RenderFrame());
    glFinish();
    const wxSize size = canvas->GetClientSize() * canvas->GetContentScaleFactor();
    const int w = size.x;
    const int h = size.y;
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    std::vector<uint32_t> bottomUp(static_cast<size_t>(w) * h);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint32_t> topDown(bottomUp.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(h - 1 - y) * w], w, &topDown[static_cast<size_t>(y) * w]);
    canvas->GetRenderer()->FinishAndSwap();

    int cells = 0;
    const int cell = canvas->GetRenderer()->GetCheckerCell();
    EXPECT_EQ(wrongCells(
                  w, h, cell, [&](int x, int y) { return topDown[static_cast<size_t>(y) * w + x] & kRgb; }, cells),
              0)
        << "of " << cells << " cells";
    EXPECT_GT(cells, 100);

    CxImage backBuffer;
    ASSERT_TRUE(backBuffer.CreateFromBgra32(w, h, reinterpret_cast<const uint8_t*>(topDown.data())));
    const std::filesystem::path backPath = screenshotFolder() / "canvas-back-buffer.png";
    ASSERT_TRUE(backBuffer.Save(backPath.c_str(), qm::kImageFormatPng)) << backBuffer.GetLastError();
    std::printf("canvas back buffer saved to %s\n", backPath.c_str());

    // What reached the screen, when ImageMagick is there to take it.
    const std::filesystem::path screenPath = screenshotFolder() / "canvas-screen.png";
    std::filesystem::remove(screenPath);
    wxYield();
    const std::string command = "import -window root '" + screenPath.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) == 0 && std::filesystem::exists(screenPath)) {
        std::printf("screen saved to %s\n", screenPath.c_str());
        CxImage screen;
        ASSERT_TRUE(screen.Load(screenPath.c_str(), qm::kImageFormatPng)) << screen.GetLastError();
        const wxPoint origin = canvas->ClientToScreen(wxPoint(0, 0));
        auto screenAt = [&](int x, int y) {
            const qm::RgbQuad c = screen.GetPixelColor(origin.x + x, screen.GetHeight() - 1 - (origin.y + y));
            return static_cast<uint32_t>(c.rgbRed) << 16 | static_cast<uint32_t>(c.rgbGreen) << 8 | c.rgbBlue;
        };
        EXPECT_EQ(wrongCells(w, h, cell, screenAt, cells), 0) << "on screen, of " << cells << " cells";
    } else {
        std::printf("ImageMagick import not available: no screen capture\n");
    }
}

// An edit's frame is drawn on the next turn of the event loop, once however
// many times the edit asked for it: not when the toolkit's frame clock next
// lets an invalidated window paint, which came up to 30 ms after the edit.
TEST(CanvasWnd, ARedrawIsDrawnOnceOnTheNextTurnOfTheLoop)
{
    qm::test::TestFrame<> window;
    window.showAndPaint();
    ASSERT_NE(window.canvas->GetRenderer(), nullptr);
    CScene* scene = GetScene();
    auto ellipse = std::make_unique<CElipseObject>();
    const qm::Rect box{0, 0, 60, 40};
    ellipse->Rebuild(&box);
    ellipse->Refresh();
    CGraphObject* object = ellipse.get();
    scene->AddObject(std::move(ellipse));
    for (int i = 0; i < 20; ++i)
        wxYield();
    qm::ObjectViews& views = scene->GetObjectViews();

    // Its pixels changed, and three edits of one turn ask for a frame.
    object->Invalidate(1);
    const uint64_t renders = views.renderCount();
    for (int i = 0; i < 3; ++i)
        window.canvas->Redraw();
    wxYield();
    EXPECT_EQ(views.renderCount(), renders + 1);
    for (int i = 0; i < 5; ++i)
        wxYield();
    EXPECT_EQ(views.renderCount(), renders + 1);

    // A frame still posted when the window goes is not drawn.
    object->Invalidate(1);
    window.canvas->Redraw();
    window.frame->DetachCanvas();
    window.canvas->Destroy();
    window.canvas = window.owner.canvas = nullptr;
    for (int i = 0; i < 5; ++i)
        wxYield();
    EXPECT_EQ(views.renderCount(), renders + 1);
}

// The canvas's renderer is the process's current one (texture uploads and
// the brush's GL passes draw on it) while the canvas lives, and is withdrawn
// with it.
TEST(CanvasWnd, ItsRendererIsTheCurrentOneWhileItLives)
{
    EXPECT_EQ(GetCurrentRenderer(), nullptr);
    {
        qm::test::TestFrame<> window;
        window.showAndPaint();
        ASSERT_NE(window.canvas->GetRenderer(), nullptr);
        EXPECT_EQ(GetCurrentRenderer(), window.canvas->GetRenderer());
    }
    EXPECT_EQ(GetCurrentRenderer(), nullptr);
}

// Drag feedback over the canvas is drawn inverting over a re-composed frame:
// the pixels under a horizontal line become the checkerboard's complement,
// every other dot (the stipple) and every other pixel stays as it was.
TEST(CanvasWnd, DrawsDragFeedbackInvertingOverTheFrame)
{
    qm::test::TestFrame<> window;
    window.showAndPaint();
    CCanvasWnd* canvas = window.canvas;
    ASSERT_NE(canvas->GetRenderer(), nullptr);
    wholeWindowPicture(canvas);
    auto* host = dynamic_cast<qm::GlFeedbackHost*>(canvas);
    ASSERT_NE(host, nullptr);

    constexpr int kLineY = 20;
    constexpr int kLineLeft = 10;
    constexpr int kLineRight = 90;
    qm::DragFeedback feedback;
    feedback.polylines.push_back({qm::Point{kLineLeft, kLineY}, qm::Point{kLineRight, kLineY}});
    ASSERT_TRUE(host->beginFeedbackFrame());
    qm::DrawFeedbackGl(feedback);
    glFinish();
    const int h = (canvas->GetClientSize() * canvas->GetContentScaleFactor()).y;
    std::vector<uint32_t> row(128);
    std::vector<uint32_t> below(128);
    glReadBuffer(GL_BACK);
    glReadPixels(0, h - 1 - kLineY, 128, 1, GL_BGRA, GL_UNSIGNED_BYTE, row.data());
    glReadPixels(0, h - 1 - (kLineY + 1), 128, 1, GL_BGRA, GL_UNSIGNED_BYTE, below.data());
    host->endFeedbackFrame();

    int inverted = 0;
    int plain = 0;
    for (int x = kLineLeft + 2; x < kLineRight - 2; ++x) {
        const uint32_t c = row[x] & kRgb;
        if (c == (~kCheckerGreyRgb & kRgb) || c == (~kWhiteRgb & kRgb))
            ++inverted;
        else if (c == kCheckerGreyRgb || c == kWhiteRgb)
            ++plain;
    }
    const int span = kLineRight - kLineLeft - 4;
    EXPECT_NEAR(inverted, span / 2, 2) << "the stipple inverts every other pixel";
    EXPECT_EQ(inverted + plain, span);
    for (int x = kLineLeft; x < kLineRight; ++x) {
        const uint32_t c = below[x] & kRgb;
        EXPECT_TRUE(c == kCheckerGreyRgb || c == kWhiteRgb) << "row below the line at x " << x;
    }
}

// Keeps what the program logs, debug lines too.
class LogLines : public wxLog
{
public:
    std::vector<std::string> lines;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text.utf8_string()); }
};

void settle()
{
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

qm::PointerState pointerOver(CCanvasWnd& canvas)
{
    qm::PointerState state;
    EXPECT_TRUE(canvas.GetPointerState(state));
    return state;
}

// Whether the pointer is over the canvas itself (the brush outline shows
// only then): not where another window lies over it. A frame that is being
// shown (a window manager shows it a moment later) has windows the toolkit
// has not made yet: the question must not measure them, which writes a
// debug line for each.
TEST(CanvasWnd, KnowsWhetherThePointerIsOverItWithoutMeasuringUnmadeWindows)
{
    qm::test::TestFrame<> window;
    window.showAndPaint();
    CCanvasWnd& canvas = *window.canvas;
    const wxSize size = canvas.GetClientSize();
    const wxPoint middle = canvas.ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    wxUIActionSimulator pointer;
    pointer.MouseMove(middle);
    settle();
    qm::PointerState state = pointerOver(canvas);
    EXPECT_TRUE(state.overWindow);
    EXPECT_EQ(state.client, (qm::Point{size.x / 2, size.y / 2}));

    auto* over = new wxFrame(nullptr, wxID_ANY, "over", middle - wxPoint(30, 30), wxSize(60, 60),
                             wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE);
    over->Show();
    settle();
    EXPECT_FALSE(pointerOver(canvas).overWindow) << "a window lies over the canvas there";
    over->Destroy();
    settle();

    auto* showing = new wxFrame(nullptr, wxID_ANY, "showing", wxPoint(0, 0), wxSize(200, 200));
    new wxPanel(new wxPanel(showing));
    showing->Show();
    settle();
    // What a frame is like between its Show and the window manager's
    // answer: shown, its windows not made yet.
    gtk_widget_unrealize(showing->GetHandle());
    LogLines log;
    wxLog* previous = wxLog::SetActiveTarget(&log);
    const wxLogLevel level = wxLog::GetLogLevel();
    wxLog::SetLogLevel(wxLOG_Max);
    state = pointerOver(canvas);
    wxLog::SetLogLevel(level);
    wxLog::SetActiveTarget(previous);
    EXPECT_TRUE(state.overWindow);
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    showing->Destroy();
    settle();
}

} // namespace

// Shut-down frees the renderer with the canvas window's context current and
// no GL error pending; no later paint makes a new one.
TEST(CanvasWnd, ReleasesItsGlResourcesWithNoErrorAndForGood)
{
    qm::test::TestFrame<> window;
    window.showAndPaint();
    CCanvasWnd* canvas = window.canvas;
    ASSERT_NE(canvas->GetRenderer(), nullptr);
    EXPECT_EQ(GetCurrentRenderer(), canvas->GetRenderer());

    EXPECT_EQ(canvas->ReleaseGl(), 0u);
    EXPECT_EQ(canvas->GetRenderer(), nullptr);
    EXPECT_EQ(GetCurrentRenderer(), nullptr);

    canvas->Refresh();
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_EQ(canvas->GetRenderer(), nullptr);
    EXPECT_FALSE(canvas->RenderFrame());
    EXPECT_EQ(canvas->ReleaseGl(), 0u);
}

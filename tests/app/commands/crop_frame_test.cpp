// The crop frame of "Load Part of Image": the preview's scale, the handle
// points, hit tests and pointer shapes, the drags (scripted) and the
// selection's round trips between preview and image pixels.

#include "app/commands/crop_frame.h"
#include "render/images/image_file.h"
#include "tests/support/captured_reports.h"
#include "tests/support/resident_memory.h"
#include "tests/support/scripted_drag_window.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using qm::CropCursor;
using qm::Point;
using qm::Rect;

TEST(CropFrame, HandlePointsAreCornersThenEdgeMidpoints)
{
    const auto p = GetFrameHandlePoints(Rect{-5, 0, 10, 7});
    const std::array<Point, 8> want = {Point{-5, 0}, Point{10, 0}, Point{10, 7}, Point{-5, 7},
                                       Point{2, 0},  Point{10, 3}, Point{2, 7},  Point{-5, 3}};
    EXPECT_EQ(p, want);
    // Truncated toward zero, not down.
    EXPECT_EQ(GetFrameHandlePoints(Rect{-7, -3, 0, 0})[4], (Point{-3, -3}));
}

TEST(CropFrame, PreviewScaleFollowsTheLongerSide)
{
    struct Case
    {
        int w, h, max;
        float scale;
        int pw, ph;
    };
    const Case cases[] = {
        {100, 50, 374, 1.0f, 100, 50},      // fits: shown as it is
        {374, 50, 374, 1.0f, 374, 50},      // a side equal to the maximum is scaled
        {1000, 500, 374, 0.374f, 374, 187}, // wide: the width rule
        {500, 1000, 374, 0.374f, 187, 374}, // tall: the height rule
        {800, 800, 400, 0.5f, 400, 400},    // square: the height rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        CCropFrame frame;
        frame.SetImageSize(c.w, c.h, c.max, c.max);
        EXPECT_FLOAT_EQ(frame.Scale(), c.scale);
        EXPECT_EQ(frame.PreviewWidth(), c.pw);
        EXPECT_EQ(frame.PreviewHeight(), c.ph);
        EXPECT_EQ(frame.GetSelection(), (Rect{0, 0, c.w, c.h}));
        EXPECT_EQ(frame.GetPreviewSelection(), (Rect{0, 0, c.pw, c.ph}));
    }
}

TEST(CropFrame, HitTestFindsHandlesFirstThenTheInside)
{
    CCropFrame frame;
    frame.SetImageSize(100, 60, 300, 300);
    frame.SetSelection(Rect{20, 10, 80, 50});
    int handle = 99;
    struct Case
    {
        Point at;
        int hit, handle;
    };
    const Case cases[] = {
        {{20, 10}, 1, 0}, {{24, 14}, 1, 0}, {{25, 10}, 1, -1}, {{80, 50}, 1, 2}, {{50, 10}, 1, 4},  {{80, 30}, 1, 5},
        {{50, 53}, 1, 6}, {{16, 30}, 1, 7}, {{50, 30}, 1, -1}, {{5, 5}, 0, -1},  {{90, 30}, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame.HitTest(c.at.x, c.at.y, handle), c.hit) << c.at.x << "," << c.at.y;
        EXPECT_EQ(handle, c.handle) << c.at.x << "," << c.at.y;
    }
    // The pointer shapes, in the host's client coordinates.
    frame.SetPreviewOrigin(100, 200);
    EXPECT_EQ(frame.CursorAt(120, 210), CropCursor::SizeNwSe);
    EXPECT_EQ(frame.CursorAt(180, 210), CropCursor::SizeNeSw);
    EXPECT_EQ(frame.CursorAt(150, 250), CropCursor::SizeNs);
    EXPECT_EQ(frame.CursorAt(120, 230), CropCursor::SizeWe);
    EXPECT_EQ(frame.CursorAt(150, 230), CropCursor::Move);
    EXPECT_EQ(frame.CursorAt(50, 230), CropCursor::Arrow);
}

TEST(CropFrame, DraggingAScaledFrameGivesImagePixels)
{
    CCropFrame frame;
    frame.SetImageSize(1000, 500, 250, 250); // scale 0.25, preview 250 x 125
    frame.SetPreviewOrigin(3, 60);
    ASSERT_EQ(frame.GetPreviewSelection(), (Rect{0, 0, 250, 125}));
    qm::test::ScriptedDragWindow window;
    int redraws = 0;
    // Handle 2 (right-bottom) pulled 50 left and 25 up, then released.
    window.move({3 + 225, 60 + 110}).move({3 + 200, 60 + 100}).leftUp({3 + 200, 60 + 100});
    frame.TrackHandle(window, 3 + 250, 60 + 125, [&redraws] { ++redraws; });
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(frame.GetPreviewSelection(), (Rect{0, 0, 200, 100}));
    EXPECT_EQ(frame.GetSelection(), (Rect{0, 0, 800, 400}));
    EXPECT_EQ(window.pending(), 0u);

    // The whole frame moved by its inside, even past the image's edge.
    window.move({3 + 100, 60 + 50}).move({3 + 10, 60 + 40}).rightDown({3 + 10, 60 + 40});
    frame.TrackHandle(window, 3 + 100, 60 + 50, {});
    EXPECT_EQ(frame.GetPreviewSelection(), (Rect{-90, -10, 110, 90}));
    EXPECT_EQ(frame.GetSelection(), (Rect{-360, -40, 440, 360}));

    // A press outside the frame starts no drag.
    const int sessions = window.sessionsStarted;
    frame.TrackHandle(window, 3 + 200, 60 + 120, {});
    EXPECT_EQ(window.sessionsStarted, sessions);
}

TEST(CropFrame, ACornerPulledPastTheOppositeOneSwapsTheEdges)
{
    CCropFrame frame;
    frame.SetImageSize(100, 100, 200, 200);
    frame.SetSelection(Rect{20, 20, 60, 60});
    frame.DragStep(0, 60, 50); // left-top to (80, 70)
    EXPECT_EQ(frame.GetPreviewSelection(), (Rect{60, 60, 80, 70}));
    EXPECT_EQ(frame.GetSelection(), (Rect{60, 60, 80, 70}));
    frame.DragStep(5, -30, 0); // the right edge
    EXPECT_EQ(frame.GetSelection(), (Rect{50, 60, 60, 70}));
}

TEST(CropFrame, TypedSizesKeepTheLeftAndTopEdges)
{
    CCropFrame frame;
    frame.SetImageSize(1000, 500, 250, 250);
    frame.SetSelection(Rect{100, 40, 500, 240});
    frame.SetSelectionSize(0, 100);
    EXPECT_EQ(frame.GetSelection(), (Rect{100, 40, 100, 140}));
    EXPECT_EQ(frame.GetPreviewSelection(), (Rect{25, 10, 25, 35}));
    EXPECT_EQ(frame.SelectionWidth(), 0);
    // Preview pixels round half away from zero both ways.
    frame.SetSelection(Rect{-2, 2, 6, 10});
    EXPECT_EQ(frame.GetPreviewSelection(), (Rect{-1, 1, 2, 3}));
}

TEST(CropFrame, LoadImageBuildsTheScaledPreviewAndReportsBadFiles)
{
    qm::test::TempDir dir;
    std::vector<uint32_t> pixels(400 * 100, 0xFF204060u);
    CImageFile file;
    ASSERT_EQ(file.Save(dir.file("wide.png"), 0, 0, 400, 100, pixels.data()), 1);
    CCropFrame frame;
    ASSERT_TRUE(frame.LoadImage(dir.file("wide.png"), 200, 200));
    EXPECT_EQ(frame.ImageWidth(), 400);
    EXPECT_EQ(frame.Preview().Width(), 200);
    EXPECT_EQ(frame.Preview().Height(), 50);
    EXPECT_EQ(frame.Preview().Data()[0], 0xFF204060u);
    EXPECT_EQ(frame.GetSelection(), (Rect{0, 0, 400, 100}));

    qm::test::CapturedReports reports;
    EXPECT_FALSE(frame.LoadImage(dir.file("gone.png"), 200, 200));
    EXPECT_TRUE(reports.messages.empty()) << "a missing file shows an empty preview";
    EXPECT_FALSE(frame.HasPreview());
    EXPECT_EQ(frame.GetSelection(), Rect{});
    qm::test::writeFileBytes(dir.file("bad.png"), {1, 2, 3});
    EXPECT_FALSE(frame.LoadImage(dir.file("bad.png"), 200, 200));
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0], dir.file("bad.png") + "cound not read!");
}

// "Load Part of Image" on a picture far larger than its preview: the preview
// is decoded down to its size (PNG rows streamed, a JPEG at a reduced size),
// never the whole picture (48 MB here), and still says the picture's size.
TEST(CropFrame, APreviewOfALargePictureNeverHoldsItWhole)
{
    constexpr int w = 4000, h = 3000;
    qm::test::TempDir dir;
    for (const char* name : {"large.png", "large.jpg"}) {
        SCOPED_TRACE(name);
        {
            std::vector<uint32_t> pixels(size_t(w) * h, 0xFF204060u);
            CImageFile file;
            ASSERT_EQ(file.Save(dir.file(name), 0, 0, w, h, pixels.data()), 1);
        }
        CCropFrame frame;
        const qm::test::ResidentPeak peak;
        ASSERT_TRUE(frame.LoadImage(dir.file(name), 200, 200));
        if (qm::test::residentMemoryMeasuredHere()) {
            EXPECT_LE(peak.growth(), 8.0 * 1024 * 1024) << "the preview held the picture";
        }
        EXPECT_EQ(frame.ImageWidth(), w);
        EXPECT_EQ(frame.ImageHeight(), h);
        EXPECT_EQ(frame.Preview().Width(), 200);
        EXPECT_EQ(frame.Preview().Height(), 150);
        EXPECT_EQ(frame.GetSelection(), (Rect{0, 0, w, h}));
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(frame.Preview().Data()[75 * 200 + 100] >> shift & 0xFF), int(0xFF204060u >> shift & 0xFF),
                        3);
    }
}

} // namespace

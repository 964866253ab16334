// The brush tool over the tool harness: strokes on a paint object from
// scripted drags (dabs, spacing across segments, undo and redo byte for
// byte, the selection area, the modified flag, Shift, fades, the pen), the
// stroke state's tables, and the tool's place in the palette and its file.
#include "tools/brush_tool.h"

#include "render/stamping/brush_stamping.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/scene.h"
#include "scene/scene_services.h"
#include "tests/support/palette_host_stub.h"
#include "tests/support/tool_harness.h"
#include "tools/absorb_tool.h"
#include "tools/brush_stroke.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace {

using qm::Point;
using qm::test::ToolHarness;
using Points = std::vector<Point>;

constexpr int kSide = 64;
constexpr uint32_t kBlank = 0x00000000u;

// A 64 x 64 transparent paint object whose buffer pixel (x, y) lies under
// the client point (x, y): the view is the identity and the object's
// rectangle is centred on its position (32, 32).
CPainterObject* addPainter(ToolHarness& h)
{
    CPixelBuffer px(qm::Rect{0, 0, kSide, kSide});
    px.Fill(kBlank);
    auto p = std::make_unique<CPainterObject>();
    p->CreateFromPixels(std::move(px));
    auto* painter = static_cast<CPainterObject*>(h.testScene().add(std::move(p)));
    painter->SetSelected(1);
    h.scene().SetModified(0);
    return painter;
}

struct BrushSession
{
    ToolHarness h;
    CBrushTool* tool = nullptr;
    CPainterObject* painter = nullptr;

    explicit BrushSession(float spacingPixels = 5.0f)
    {
        h.createTools();
        tool = dynamic_cast<CBrushTool*>(h.tools().GetToolById(qm::kToolBrush));
        painter = addPainter(h);
        // A one-pixel opaque dab every spacingPixels line points: each dab
        // shows as exactly one pixel.
        CPaintBrush& b = *tool->GetBrush();
        b.m_size = 1.0f;
        b.m_spacing = spacingPixels * 100.0f;
        b.FreeCache();
    }
    std::vector<uint32_t> pixels() const
    {
        const CPixelBuffer& p = painter->GetPixels();
        return std::vector<uint32_t>(p.Data(), p.Data() + p.PixelCount());
    }
    Points painted() const
    {
        Points out;
        const CPixelBuffer& p = painter->GetPixels();
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                if (p.Data()[y * p.Width() + x] != kBlank)
                    out.push_back(Point{x, y});
        return out;
    }
    CPainterObject* painterNow() { return dynamic_cast<CPainterObject*>(h.scene().GetObjectAt(0)); }
};

Points rowAt(int y, std::initializer_list<int> xs)
{
    Points out;
    for (int x : xs)
        out.push_back(Point{x, y});
    return out;
}

// Pressures the pen "sends", one per wait; none left ends the stroke.
class ScriptedPen : public qm::TabletInput
{
public:
    int Open(qm::CanvasWindow&, int) override { return 1; }
    bool WaitPressure(float& pressure, int timeoutMs) override
    {
        waits.push_back(timeoutMs);
        if (pressures.empty())
            return false;
        pressure = pressures.front();
        pressures.pop_front();
        return true;
    }
    std::deque<float> pressures;
    std::vector<int> waits;
};

} // namespace

TEST(BrushTool, TakesItsPlaceInThePaletteAndBecomesCurrent)
{
    ToolHarness h;
    h.createTools();
    CTool* tool = h.tools().GetToolById(qm::kToolBrush);
    ASSERT_NE(dynamic_cast<CBrushTool*>(tool), nullptr);
    EXPECT_TRUE(tool->IsBuilt());
    EXPECT_EQ(tool->m_editFlag, 1);
    EXPECT_EQ(dynamic_cast<CBrushTool*>(tool)->GetBrush()->m_size, qm::kBrushToolDefaultSize);
    const int index = h.tools().FindTool(qm::kToolBrush);
    ASSERT_GE(index, 0);
    h.tools().SetCurrentIndex(index);
    EXPECT_EQ(h.tools().GetCurrentTool(), tool);
    // The cross over the canvas and the tip's outline under the pointer.
    EXPECT_EQ(tool->SetCursor(h.canvas(), {5, 5}), 1);
    EXPECT_EQ(h.canvas().cursors.back(), qm::DragCursor::Cross);
    EXPECT_EQ(tool->OnMouseMove(h.canvas(), {40, 30}), 1);
    ASSERT_FALSE(h.canvas().current.empty());
    const qm::Rect outline = h.canvas().current.bounds();
    EXPECT_NEAR((outline.left + outline.right) / 2, 40, 2);
    EXPECT_NEAR(outline.width(), 30, 3);
}

TEST(BrushTool, KeepsItsBrushInItsDataFile)
{
    ToolHarness h;
    h.createTools();
    auto* tool = dynamic_cast<CBrushTool*>(h.tools().GetToolById(qm::kToolBrush));
    ASSERT_NE(tool, nullptr);
    tool->GetBrush()->m_size = 12.0f;
    tool->GetBrush()->m_spacing = 44.0f;
    h.tools().DeleteTools();
    h.createTools();
    tool = dynamic_cast<CBrushTool*>(h.tools().GetToolById(qm::kToolBrush));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetBrush()->m_size, 12.0f);
    EXPECT_EQ(tool->GetBrush()->m_spacing, 44.0f);
}

TEST(BrushTool, ADragPaintsSpacedDabsAsOneUndoStep)
{
    BrushSession s;
    const std::vector<uint32_t> before = s.pixels();
    // Two segments: the second measures its first spacing from the last
    // dab of the first (25), not from its own start (30).
    s.h.canvas().move({30, 20}).move({42, 20}).leftUp({42, 20});
    ASSERT_EQ(s.tool->OnLButtonDown(ToolHarness::press({10, 20})), 1);
    EXPECT_EQ(s.painted(), rowAt(20, {10, 15, 20, 25, 30, 35, 40}));
    const std::vector<uint32_t> after = s.pixels();
    EXPECT_EQ(s.h.scene().IsModified(), 1);
    EXPECT_EQ(s.painter->GetBeforeCapture(), nullptr);

    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.painterNow()->GetPixels().PixelCount(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.painterNow()->GetPixels().Data()));
    ASSERT_TRUE(s.h.testScene().undo().Redo());
    EXPECT_TRUE(std::equal(after.begin(), after.end(), s.painterNow()->GetPixels().Data()));
    // One step: a second undo takes the stroke away again, nothing more.
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.painterNow()->GetPixels().Data()));
}

TEST(BrushTool, AClickPaintsOneDab)
{
    BrushSession s;
    s.h.canvas().leftUp({12, 9});
    s.tool->OnLButtonDown(ToolHarness::press({12, 9}));
    EXPECT_EQ(s.painted(), (Points{{12, 9}}));
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_TRUE(s.painterNow()->GetPixels().Data()[9 * kSide + 12] == kBlank);
}

TEST(BrushTool, PaintsItsOwnColourWhateverTheColourWindowHolds)
{
    // As at start-up: the tools are made before the "Color And Texture"
    // window, which then comes with the colour the last run left in it.
    BrushSession s;
    auto stroke = [&s](int x) {
        s.h.canvas().leftUp({x, 9});
        s.tool->OnLButtonDown(ToolHarness::press({x, 9}));
        return s.pixels()[9 * kSide + x];
    };
    const uint32_t own = s.tool->GetBrush()->m_material.m_color;
    qm::test::PaletteHostStub window;
    window.material.m_color = 0xFFFF0000u;
    ASSERT_NE(own, window.material.m_color);
    EXPECT_EQ(stroke(10), own);
    // What the panel's "Color" gives the brush; the window changing after
    // it does not reach the brush.
    s.tool->GetBrush()->m_material.m_color = 0xFF0000FFu;
    s.tool->GetBrush()->FreeCache();
    window.material.m_color = 0xFF00C000u;
    EXPECT_EQ(stroke(20), 0xFF0000FFu);
    // The colour picker reaches the brush only with "Set the color as brush
    // tool color"; the window shows every pick.
    auto* picker = dynamic_cast<CAbsorbTool*>(s.h.tools().GetToolById(qm::kToolAbsorb));
    ASSERT_NE(picker, nullptr);
    picker->SetColor(0xFF112233u);
    EXPECT_EQ(stroke(30), 0xFF112233u);
    picker->m_toBrush = 0;
    picker->SetColor(0xFF445566u);
    EXPECT_EQ(window.material.m_color, 0xFF445566u);
    EXPECT_EQ(stroke(40), 0xFF112233u);

    // The next run: the brush comes back from its file, and a window that
    // holds another colour (made after the tools again) does not change it.
    s.h.tools().DeleteTools();
    qm::SetPaletteMaterialHost(nullptr);
    s.h.createTools();
    s.tool = dynamic_cast<CBrushTool*>(s.h.tools().GetToolById(qm::kToolBrush));
    ASSERT_NE(s.tool, nullptr);
    qm::SetPaletteMaterialHost(&window);
    window.material.m_color = 0xFFFF0000u;
    EXPECT_EQ(s.tool->GetBrush()->m_material.m_color, 0xFF112233u);
    EXPECT_EQ(stroke(50), 0xFF112233u);
}

TEST(BrushTool, MovesThatGoNowhereOrWithoutTheButtonPaintNothing)
{
    BrushSession s;
    s.h.canvas().move({10, 20}).move({30, 20}, 0).push(qm::MouseEventKind::KeyDown, {30, 20}).leftUp({30, 20});
    s.tool->OnLButtonDown(ToolHarness::press({10, 20}));
    // Only the click's dab: no move painted.
    EXPECT_EQ(s.painted(), (Points{{10, 20}}));
}

TEST(BrushTool, AStrokeOutsideTheSelectionChangesNothing)
{
    BrushSession s;
    CPointFArray ring;
    for (const CPointF& c : {CPointF(40, 40), CPointF(60, 40), CPointF(60, 60), CPointF(40, 60)})
        ring.Add(c);
    s.h.scene().GetSelectionArea().SetFromPathArray({ring});
    s.painter->UpdateSelectionMask();
    s.h.scene().SetModified(0);
    const std::vector<uint32_t> before = s.pixels();
    s.h.canvas().move({30, 10}).leftUp({30, 10});
    s.tool->OnLButtonDown(ToolHarness::press({5, 10}));
    EXPECT_EQ(s.pixels(), before);
    EXPECT_EQ(s.h.scene().IsModified(), 0);

    // Across the area only its inside takes paint.
    s.h.canvas().move({58, 50}).leftUp({58, 50});
    s.tool->OnLButtonDown(ToolHarness::press({30, 50}));
    EXPECT_EQ(s.painted(), rowAt(50, {40, 45, 50, 55}));
    EXPECT_EQ(s.h.scene().IsModified(), 1);
}

TEST(BrushTool, WithoutAPaintObjectItSaysSo)
{
    ToolHarness h;
    std::vector<std::string> texts;
    h.context().SetStatusTextSink([&texts](const std::string& t) { texts.push_back(t); });
    h.createTools();
    CTool* tool = h.tools().GetToolById(qm::kToolBrush);
    EXPECT_EQ(tool->OnLButtonDown(ToolHarness::press({5, 5})), 0);
    EXPECT_EQ(texts, std::vector<std::string>{qm::kNoPainterToPaintMessage});
    EXPECT_EQ(h.canvas().sessionsStarted, 0);
}

TEST(BrushTool, ShiftLocksTheStrokeToALine)
{
    BrushSession s(1.0f);
    // The first move (10, 2) chooses horizontal; later moves keep the row.
    s.h.canvas()
        .move({20, 22}, qm::kMouseLeftButton | qm::kMouseShift)
        .move({26, 30}, qm::kMouseLeftButton | qm::kMouseShift)
        .leftUp({26, 30});
    s.tool->OnLButtonDown(ToolHarness::press({10, 20}));
    for (const Point& p : s.painted())
        EXPECT_EQ(p.y, 20) << p.x;
    EXPECT_EQ(s.painted().size(), 16u);
}

TEST(BrushTool, LineModeKeepsOnlyTheLastLine)
{
    BrushSession s(1.0f);
    s.tool->m_lineMode = 1;
    s.h.canvas().move({20, 40}).move({30, 10}).leftUp({30, 10});
    s.tool->OnLButtonDown(ToolHarness::press({10, 10}));
    EXPECT_EQ(s.painted(), rowAt(10, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    for (size_t i = 0; i < s.painterNow()->GetPixels().PixelCount(); ++i)
        ASSERT_EQ(s.painterNow()->GetPixels().Data()[i], kBlank) << i;
}

// A line that ends off the object leaves the picture as it was and
// records nothing: undo takes back the stroke before it, and redo gives
// that stroke back without the line drawn and taken away on the way (redo
// once painted that line again).
TEST(BrushTool, ALineModeStrokeThatEndsOffTheObjectRecordsNothing)
{
    BrushSession s(1.0f);
    s.tool->m_lineMode = 1;
    const std::vector<uint8_t> start = s.h.testScene().bytes();
    s.h.canvas().move({20, 10}).leftUp({20, 10});
    s.tool->OnLButtonDown(ToolHarness::press({10, 10}));
    const std::vector<uint8_t> first = s.h.testScene().bytes();
    ASSERT_NE(first, start);

    s.h.canvas().move({40, 32}).move({-30, 32}).leftUp({-30, 32});
    s.tool->OnLButtonDown(ToolHarness::press({-8, 32}));
    EXPECT_EQ(s.h.testScene().bytes(), first);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.h.testScene().bytes(), start);
    ASSERT_TRUE(s.h.testScene().undo().Redo());
    EXPECT_EQ(s.h.testScene().bytes(), first);
    EXPECT_FALSE(s.h.testScene().undo().Redo());
}

TEST(BrushTool, APenStrokeFollowsThePacketsAndEndsWithoutOne)
{
    BrushSession s;
    ScriptedPen pen;
    pen.pressures = {1.0f, 1.0f};
    s.tool->SetTablet(&pen);
    // A key event carries no tip: after the second packet it ends the
    // stroke, and the move after it is never painted.
    s.h.canvas()
        .move({20, 20})
        .move({30, 20})
        .push(qm::MouseEventKind::KeyDown, {30, 20})
        .move({50, 20})
        .leftUp({50, 20});
    qm::CanvasInput press = ToolHarness::press({10, 20});
    press.hasPressure = true;
    press.pressure = 1.0f;
    press.device = qm::PenDevice::PenTip;
    s.tool->OnPenDown(press);
    EXPECT_EQ(s.painted(), rowAt(20, {10, 15, 20, 25}));
    EXPECT_EQ(pen.waits, (std::vector<int>{qm::kPenPacketWaitMs, qm::kPenPacketWaitMs, qm::kPenPacketWaitMs}));
    EXPECT_EQ(s.tool->GetBrush()->m_pressureActive, 0);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.painterNow()->GetPixels().Data()[20 * kSide + 15], kBlank);
}

TEST(BrushStroke, ShiftLockTable)
{
    struct Case
    {
        int dx, dy;
        qm::ShiftLock lock;
        Point constrained; // from last (100, 100)
    };
    const Case cases[] = {
        {10, 2, qm::ShiftLock::Horizontal, {110, 100}},  {-10, 3, qm::ShiftLock::Horizontal, {90, 100}},
        {2, 10, qm::ShiftLock::Vertical, {100, 110}},    {8, 7, qm::ShiftLock::Diagonal, {107, 107}},
        {-8, -7, qm::ShiftLock::Diagonal, {93, 93}},     {8, -7, qm::ShiftLock::AntiDiagonal, {107, 93}},
        {-7, 8, qm::ShiftLock::AntiDiagonal, {93, 107}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qm::chooseShiftLock(c.dx, c.dy), c.lock) << c.dx << "," << c.dy;
        EXPECT_EQ(qm::constrainToLock(c.lock, {100, 100}, {100 + c.dx, 100 + c.dy}), c.constrained)
            << c.dx << "," << c.dy;
    }
}

TEST(BrushStroke, PressureFadesInAndOut)
{
    // Alt: from 0 up by the fade-in step (thousandths) per step, capped at 1.
    qm::StrokePressure p;
    p.Reset(0.0f);
    p.StartFadeIn();
    p.Fade(400.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.Pair().start, 0.0f);
    EXPECT_FLOAT_EQ(p.Pair().end, 0.4f);
    p.Fade(400.0f, 0.0f);
    p.Fade(400.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.Current(), 1.0f);
    // Ctrl: a fade-in jumps to full and the fade-out takes over, stopping
    // once the step is no smaller than what is left.
    p.Reset(0.5f);
    p.StartFadeIn();
    p.StartFadeOut();
    EXPECT_FALSE(p.FadingIn());
    EXPECT_FLOAT_EQ(p.Current(), 1.0f);
    p.Fade(0.0f, 300.0f);
    p.Fade(0.0f, 300.0f);
    p.Fade(0.0f, 300.0f);
    EXPECT_NEAR(p.Current(), 0.1f, 1e-5f);
    p.Fade(0.0f, 300.0f);
    EXPECT_NEAR(p.Current(), 0.1f, 1e-5f);
}

TEST(BrushStroke, AStepBetweenDabsSavesAndUploadsNothing)
{
    BrushSession s(10.0f);
    qm::UndoStep step = qm::UndoStep::Pixels(*s.painter, qm::PixelStepMode::Strokes);
    qm::PixelCapture* before = s.painter->GetBeforeCapture();
    qm::BrushStroke stroke(*s.painter, *s.tool->GetBrush(), {10, 10}, 0, 0);
    s.tool->GetBrush()->PrepareStamp();
    // The first step lays the dabs at 10 and 20; the next ones fall short
    // of the next dab (30) and change nothing.
    EXPECT_FALSE(stroke.Step({25, 10}, false, {}).isEmpty());
    s.painter->SetTextureDirtyRect(qm::Rect{});
    const size_t pieces = before->GetPieces().size();
    EXPECT_TRUE(stroke.Step({27, 10}, false, {}).isEmpty());
    EXPECT_TRUE(stroke.Step({29, 10}, false, {}).isEmpty());
    EXPECT_EQ(before->GetPieces().size(), pieces);
    EXPECT_TRUE(s.painter->GetTextureDirtyRect().isEmpty());
    // The next dab's rectangle is the stamp's around it, nothing more.
    EXPECT_EQ(stroke.Step({31, 10}, false, {}), (qm::Rect{30, 10, 31, 11}));
    EXPECT_EQ(stroke.History().GetSize(), 5);
}

// The fill tool and the magic wand over the tool harness: a small paint
// object whose buffer pixel (x, y) lies under the window point (x, y).
#include "tools/fill_tool.h"
#include "tools/magic_wood_tool.h"

#include "geometry/matrix3.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/selection/selection_area.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using qm::Point;
using qm::test::ToolHarness;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kNearWhite = 0xFFF0F0F0u; // 15 from white
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;

// '.' white, ',' near white, '#' black: an 8 x 6 picture with a ring of
// black around a white hole, and a corner joined only diagonally.
const char* const kFixture[] = {
    "........", //
    ".#####..", //
    ".#..,#..", //
    ".#...#..", //
    ".#####.#", //
    "......#,", //
};

struct PaintSession
{
    ToolHarness h;
    CPainterObject* painter = nullptr;
    bool shiftHeld = false;

    PaintSession()
    {
        qm::SceneServices services = h.scene().GetServices();
        services.isShiftDown = [this] { return shiftHeld; };
        h.scene().SetServices(services);
        h.context().SetStatusTextSink([this](const std::string& t) { h.statusTexts.push_back(t); });
        h.createTools();
        CPixelBuffer px(qm::Rect{0, 0, 8, 6});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const char c = kFixture[y][x];
                px.Data()[y * 8 + x] = c == '#' ? kBlack : (c == ',' ? kNearWhite : kWhite);
            }
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        painter = static_cast<CPainterObject*>(h.testScene().add(std::move(p)));
        painter->SetSelected(1);
    }
    CFillTool* fill() { return dynamic_cast<CFillTool*>(h.tools().GetToolById(qm::kToolFill)); }
    CMagicWoodTool* wand() { return dynamic_cast<CMagicWoodTool*>(h.tools().GetToolById(qm::kToolMagicWood)); }
    CPainterObject* painterNow() { return dynamic_cast<CPainterObject*>(h.scene().GetObjectAt(0)); }
    // 'R' where the pixel is red, else the fixture's letters.
    std::string map()
    {
        std::string out;
        const CPixelBuffer& px = painterNow()->GetPixels();
        for (int y = 0; y < 6; ++y) {
            if (y)
                out += '|';
            for (int x = 0; x < 8; ++x) {
                const uint32_t p = px.Data()[y * 8 + x];
                out += p == kRed ? 'R' : (p == kBlack ? '#' : (p == kNearWhite ? ',' : (p == kWhite ? '.' : '?')));
            }
        }
        return out;
    }
    // The selection area over the pixels, '#' inside.
    std::string area()
    {
        std::string out;
        for (int y = 0; y < 6; ++y) {
            if (y)
                out += '|';
            for (int x = 0; x < 8; ++x)
                out += h.scene().GetSelectionArea().HitTest(Point{x, y}) ? '#' : '.';
        }
        return out;
    }
};

} // namespace

TEST(FillTool, FillsTheRegionWithinTheToleranceAsOneUndoStep)
{
    PaintSession s;
    CFillTool* fill = s.fill();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetTolerance(), qm::kDefaultFillTolerance);
    fill->SetFillColor(kRed);
    fill->SetTolerance(0);
    const std::string before = s.map();
    // Tolerance 0 leaves the near-white pixel; the corner pixel at (7, 5)
    // touches the outside only diagonally.
    ASSERT_EQ(fill->OnLButtonDown(ToolHarness::press({2, 2})), 1);
    EXPECT_EQ(s.map(), "........|.#####..|.#RR,#..|.#RRR#..|.#####.#|......#,");
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.map(), before);
    ASSERT_TRUE(s.h.testScene().undo().Redo());
    fill->SetTolerance(16);
    fill->OnLButtonDown(ToolHarness::press({0, 0}));
    EXPECT_EQ(s.map(), "RRRRRRRR|R#####RR|R#RR,#RR|R#RRR#RR|R#####R#|RRRRRR#,");
    // Each fill was one step: two undos give the picture back.
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.map(), before);
}

TEST(FillTool, TheSelectionAreaLimitsWhatChanges)
{
    PaintSession s;
    CFillTool* fill = s.fill();
    fill->SetFillColor(kRed);
    // The right half only; the region still spreads through the left.
    qm::test::selectCanvasRect(s.h.scene(), 4, 0, 8, 6);
    fill->OnLButtonDown(ToolHarness::press({0, 0}));
    EXPECT_EQ(s.map(), "....RRRR|.#####RR|.#..,#RR|.#...#RR|.#####R#|....RR#,");
}

TEST(FillTool, AClickBesideThePixelsChangesNothingAndNothingSelectedDoesNothing)
{
    PaintSession s;
    CFillTool* fill = s.fill();
    const std::string before = s.map();
    fill->OnLButtonDown(ToolHarness::press({20, 3}));
    EXPECT_EQ(s.map(), before);
    // Nor does it record a step: undo would seem to do nothing.
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());

    s.painter->SetSelected(0);
    EXPECT_EQ(fill->OnLButtonDown(ToolHarness::press({40, 40})), 0);
}

TEST(FillTool, KeepsColourAndToleranceInTheSettings)
{
    PaintSession s;
    s.fill()->SetFillColor(0x80123456u);
    s.fill()->SetTolerance(300);
    EXPECT_EQ(s.fill()->GetTolerance(), 255);
    s.wand()->SetTolerance(12);
    s.h.tools().DeleteTools();
    EXPECT_EQ(s.h.context().GetProfile().GetInt("Paint", "Fill Color Blure", -1), 0x56);
    s.h.createTools();
    EXPECT_EQ(s.fill()->GetFillColor(), 0x80123456u);
    EXPECT_EQ(s.fill()->GetTolerance(), 255);
    EXPECT_EQ(s.wand()->GetTolerance(), 12);
}

TEST(MagicWand, TheRegionBecomesTheAreaWithItsHolesCut)
{
    PaintSession s;
    CMagicWoodTool* wand = s.wand();
    ASSERT_NE(wand, nullptr);
    wand->SetTolerance(0);
    wand->OnLButtonDown(ToolHarness::press({0, 0}));
    // The outside white: the ring and its inside are cut out, and so is the
    // near-white corner.
    EXPECT_EQ(s.area(), "########|#.....##|#.....##|#.....##|#.....#.|######..");
    EXPECT_EQ(s.h.scene().GetSelectionArea().GetHoverOutline(), 0);
    // The ring's inside with Shift joins the area; without Shift it
    // replaces it.
    s.shiftHeld = true;
    wand->OnLButtonDown(ToolHarness::press({2, 3}, qm::kMouseShift));
    EXPECT_EQ(s.area(), "########|#.....##|#.##..##|#.###.##|#.....#.|######..");
    s.shiftHeld = false;
    wand->OnLButtonDown(ToolHarness::press({3, 1}));
    EXPECT_EQ(s.area(), "........|.#####..|.#...#..|.#...#..|.#####..|........");
    // One step per click.
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.area(), "########|#.....##|#.##..##|#.###.##|#.....#.|######..");
}

TEST(MagicWand, BesideThePixelsTheAreaEmptiesAndWithoutAPaintObjectItSaysSo)
{
    PaintSession s;
    s.wand()->OnLButtonDown(ToolHarness::press({0, 0}));
    s.wand()->OnLButtonDown(ToolHarness::press({30, 30}));
    EXPECT_TRUE(s.h.scene().GetSelectionArea().IsEmpty());
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_FALSE(s.h.scene().GetSelectionArea().IsEmpty());

    s.painter->SetSelected(0);
    EXPECT_EQ(s.wand()->OnLButtonDown(ToolHarness::press({40, 40})), 0);
    EXPECT_EQ(s.h.statusTexts.back(), "There is not selected painter object!");
}

TEST(MagicWand, TheAreaFollowsARotatedObject)
{
    PaintSession s;
    // A quarter turn about the object's centre (4, 3): buffer column x
    // shows at canvas row 3 - 4 + x.
    s.painter->m_transform.m_rotation = 90.0f;
    s.painter->Invalidate(1);
    ASSERT_FALSE(s.painter->IsUntransformed());
    s.wand()->SetTolerance(0);
    // Pressed on the buffer's corner point (3, 3), which only pixels of the
    // ring's inside (buffer 2..4 x 2..3) touch.
    CMatrix3 toCanvas;
    toCanvas.SetIdentity();
    s.painter->m_transform.GetMatrix(toCanvas);
    const CPointF seed = toCanvas.Apply(CPointF(-1.0f, 0.0f));
    s.wand()->OnLButtonDown(
        ToolHarness::press({static_cast<int>(std::lround(seed.x)), static_cast<int>(std::lround(seed.y))}));
    CSelectionArea& area = s.h.scene().GetSelectionArea();
    auto inside = [&](float bx, float by) {
        const CPointF c = toCanvas.Apply(CPointF(-4.0f + bx, -3.0f + by));
        return area.HitTest(Point{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y))}) != 0;
    };
    EXPECT_TRUE(inside(2.5f, 2.5f));
    EXPECT_TRUE(inside(3.5f, 3.5f));
    EXPECT_FALSE(inside(4.5f, 2.5f)); // the near-white pixel
    EXPECT_FALSE(inside(1.5f, 2.5f)); // the ring
    EXPECT_FALSE(inside(0.5f, 0.5f));
}

TEST(MagicWand, PixelCoordinatesOfMappedPoints)
{
    const std::pair<float, int> cases[] = {{0.0f, 0},  {0.9f, 0},   {1.0f, 1},   {-0.5f, 0},
                                           {-1.9f, 0}, {-2.0f, -1}, {-2.5f, -1}, {7.99f, 7}};
    for (auto [v, expected] : cases)
        EXPECT_EQ(qm::WandPixelCoordinate(v), expected) << v;
}

// The spray gun over the tool harness: dots on each tick of its timer inside
// the circle and the selection, denser with every tick, the transparent
// option, the buffer's edge, one undo step per press-and-hold, its settings
// between runs and the colour picker's colour.
#include "tools/gun_tool.h"

#include "geometry/raster/pixel_buffer.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "tests/support/tool_harness.h"
#include "tools/absorb_tool.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qm::Point;
using qm::test::ToolHarness;

// Side of the square buffer: valid coordinates run from 0 to 63, and pixel (x, y) has index y * 64
// + x.
constexpr int kSide = 64;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A selected, evenly filled paint object and the gun. The scene owns the object; painter only
// points at it and has to be fetched again after an undo.
struct GunSession
{
    ToolHarness h;
    CGunTool* gun = nullptr;
    CPainterObject* painter = nullptr;

    explicit GunSession(uint32_t fill = kWhite)
    {
        h.createTools();
        gun = dynamic_cast<CGunTool*>(h.tools().GetToolById(qm::kToolGun));
        CPixelBuffer px(qm::Rect{0, 0, kSide, kSide});
        px.Fill(fill);
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        painter = static_cast<CPainterObject*>(h.testScene().add(std::move(p)));
        painter->SetSelected(1);
        // Adding the object may mark the scene modified; cleared here so that a later IsModified()
        // can only come from the spray.
        h.scene().SetModified(0);
    }
    std::vector<uint32_t> pixels() const
    {
        // Returns a copy, so a snapshot taken before a press stays as it was while the gun writes
        // to the buffer.
        const CPixelBuffer& p = painter->GetPixels();
        return std::vector<uint32_t>(p.Data(), p.Data() + p.PixelCount());
    }
    // The pixels that differ from before.
    std::vector<Point> changed(const std::vector<uint32_t>& before) const
    {
        // Compares by value, so a pixel hit several times counts once. Index 1950 gives 1950 % 64
        // = 30 and 1950 / 64 = 30, the point (30, 30).
        std::vector<Point> out;
        const std::vector<uint32_t> now = pixels();
        for (int i = 0; i < kSide * kSide; ++i)
            if (now[i] != before[i])
                out.push_back(Point{i % kSide, i / kSide});
        return out;
    }
    // A press at pt held for ticks ticks of the timer there.
    void holdAt(Point pt, int ticks)
    {
        // The ticks and the release are queued before the press, because OnLButtonDown runs the
        // whole hold and returns only when it has ended.
        for (int i = 0; i < ticks; ++i)
            h.canvas().push(qm::MouseEventKind::Tick, pt, qm::kMouseLeftButton);
        h.canvas().leftUp(pt);
        gun->OnLButtonDown(ToolHarness::press(pt));
    }
};

bool insideCircle(Point p, Point centre, int size)
{
    // With size 20 the limit is 20 * 20 / 4 = 100: a dot 10 to the right of the centre passes with
    // 100, one 10 right and 1 down fails with 101.
    const int half = size / 2;
    const int dx = p.x - centre.x;
    const int dy = p.y - centre.y;
    return dx * dx + dy * dy <= size * size / 4 && p.x >= centre.x - half && p.y >= centre.y - half;
}

} // namespace

TEST(GunTool, SpraysOnEveryTickInsideItsCircleAsOneUndoStep)
{
    GunSession s;
    ASSERT_NE(s.gun, nullptr);
    // One cell for each pixel of the square round the circle: the default size 20 gives 20 * 20.
    EXPECT_EQ(s.gun->Cells().size(), 400u);
    const std::vector<uint32_t> before = s.pixels();
    // Moves alone spray nothing, nor does the press before the first tick.
    s.h.canvas().move({20, 20}).move({30, 30}).leftUp({30, 30});
    s.gun->OnLButtonDown(ToolHarness::press({10, 10}));
    EXPECT_EQ(s.pixels(), before);
    // The period is 130 less the degree, so the default degree of 20 ticks every 110 and a higher
    // degree ticks faster.
    EXPECT_EQ(s.h.canvas().tickInterval, 130 - 20);

    s.holdAt({30, 30}, 1);
    const std::vector<Point> once = s.changed(before);
    EXPECT_GT(once.size(), 10u);
    for (const Point& p : once) {
        EXPECT_TRUE(insideCircle(p, {30, 30}, 20)) << p.x << "," << p.y;
        EXPECT_EQ(s.painter->GetPixels().Data()[p.y * kSide + p.x], s.gun->m_color);
    }
    EXPECT_EQ(s.h.scene().IsModified(), 1);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    // The object in the scene after an undo need not be the one the pointer held, so it is looked
    // up again before its pixels are read.
    s.painter = dynamic_cast<CPainterObject*>(s.h.scene().GetObjectAt(0));
    EXPECT_EQ(s.pixels(), before);

    // Held longer, the spray grows denser; still one undo step.
    s.holdAt({30, 30}, 6);
    const std::vector<Point> six = s.changed(before);
    EXPECT_GT(six.size(), once.size());
    for (const Point& p : six)
        EXPECT_TRUE(insideCircle(p, {30, 30}, 20)) << p.x << "," << p.y;
    // A step per tick would leave five ticks of paint behind after this single undo.
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    s.painter = dynamic_cast<CPainterObject*>(s.h.scene().GetObjectAt(0));
    EXPECT_EQ(s.pixels(), before);
}

TEST(GunTool, FollowsThePointerAndStaysInsideTheBuffer)
{
    GunSession s;
    const std::vector<uint32_t> before = s.pixels();
    // Both circles hang over the edge: the first spans -9 to 11 each way, the second 52 to 72
    // across. A dot written past the right edge would wrap to the start of the next row and fall
    // outside both circles.
    s.h.canvas()
        .push(qm::MouseEventKind::Tick, {1, 1}, qm::kMouseLeftButton)
        .push(qm::MouseEventKind::Tick, {62, 40}, qm::kMouseLeftButton)
        .leftUp({62, 40});
    s.gun->OnLButtonDown(ToolHarness::press({1, 1}));
    bool nearCorner = false;
    bool nearRight = false;
    for (const Point& p : s.changed(before)) {
        EXPECT_TRUE(insideCircle(p, {1, 1}, 20) || insideCircle(p, {62, 40}, 20)) << p.x << "," << p.y;
        // The first circle ends at 11 and the second starts at x 52, y 30, so each flag can be set
        // by its own tick only.
        nearCorner |= p.x < 12 && p.y < 12;
        nearRight |= p.x > 50 && p.y > 28;
    }
    EXPECT_TRUE(nearCorner);
    EXPECT_TRUE(nearRight);
}

TEST(GunTool, DotsLandOnlyInsideTheSelection)
{
    GunSession s;
    CPointFArray ring;
    for (const CPointF& c : {CPointF(30, 0), CPointF(64, 0), CPointF(64, 64), CPointF(30, 64)})
        ring.Add(c);
    s.h.scene().GetSelectionArea().SetFromPathArray({ring});
    // The area was set directly on the scene, so the painter's mask is brought up to date by hand
    // before the spray.
    s.painter->UpdateSelectionMask();
    const std::vector<uint32_t> before = s.pixels();
    s.holdAt({30, 30}, 4);
    const std::vector<Point> dots = s.changed(before);
    // Without this check the loop below would pass even if nothing had been sprayed.
    EXPECT_FALSE(dots.empty());
    // The circle reaches left to x = 20, so an unlimited spray would show at 20 to 28; the bound
    // of 29 leaves one pixel for the edge of the area.
    for (const Point& p : dots)
        EXPECT_GE(p.x, 29) << p.x << "," << p.y;
}

TEST(GunTool, TheTransparentOptionKeepsEveryAlpha)
{
    GunSession s(0x80204060u);
    // The left half fully transparent.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < 30; ++x)
            s.painter->GetPixels().Data()[y * kSide + x] = 0;
    s.gun->m_transparent = 1;
    const std::vector<uint32_t> before = s.pixels();
    s.holdAt({30, 30}, 6);
    const std::vector<Point> dots = s.changed(before);
    EXPECT_FALSE(dots.empty());
    // The circle covers x 20 to 40, both halves. Pixels of alpha 0 must stay untouched, and the
    // others keep 0x80 although the gun's own colour is opaque.
    for (const Point& p : dots) {
        EXPECT_GE(p.x, 30);
        EXPECT_EQ(s.painter->GetPixels().Data()[p.y * kSide + p.x] >> 24, 0x80u);
    }
}

TEST(GunTool, WithoutAPaintObjectItSaysSo)
{
    ToolHarness h;
    h.createTools();
    CTool* gun = h.tools().GetToolById(qm::kToolGun);
    EXPECT_EQ(gun->OnLButtonDown(ToolHarness::press({5, 5})), 0);
    EXPECT_EQ(h.statusTexts, std::vector<std::string>{qm::kNoPainterToSprayMessage});
    // The press is turned down before any mouse session starts, so no queued events are needed
    // here.
    EXPECT_EQ(h.canvas().sessionsStarted, 0);
}

TEST(GunTool, KeepsItsSettingsAndTakesThePickedColour)
{
    ToolHarness h;
    h.createTools();
    auto* gun = dynamic_cast<CGunTool*>(h.tools().GetToolById(qm::kToolGun));
    EXPECT_EQ(gun->m_color, 0xFF00FF00u);
    gun->m_size = 33;
    gun->m_degree = 75;
    // Assigning the size leaves the cells as they were; ApplyOptions rebuilds them, 33 * 33 =
    // 1089.
    gun->ApplyOptions(nullptr);
    EXPECT_EQ(gun->Cells().size(), 33u * 33u);
    // The picker's colour goes to the gun.
    auto* picker = dynamic_cast<CAbsorbTool*>(h.tools().GetToolById(qm::kToolAbsorb));
    picker->SetColor(0xFF123456u);
    EXPECT_EQ(gun->m_color, 0xFF123456u);
    h.tools().DeleteTools();
    // Deleting the tools writes the settings; 0x56 is the blue byte of 0xFF123456. The default of
    // -1 is no byte value, so a missing entry fails.
    EXPECT_EQ(h.context().GetProfile().GetInt("Paint", "Gun Color Blure", -1), 0x56);
    h.createTools();
    // The old gun went with DeleteTools, so the pointer must be taken anew.
    gun = dynamic_cast<CGunTool*>(h.tools().GetToolById(qm::kToolGun));
    EXPECT_EQ(gun->m_size, 33);
    EXPECT_EQ(gun->m_degree, 75);
    EXPECT_EQ(gun->m_color, 0xFF123456u);
    EXPECT_EQ(gun->Cells().size(), 33u * 33u);
}

TEST(GunTool, StoredSizeAndDegreeAreHeldToThePanelsRanges)
{
    // A size of 0 would divide by zero in every spray; a degree over 130
    // would make the timer's period negative.
    struct Case
    {
        int storedSize, storedDegree, size, degree;
    };
    // Sizes are held to 10 to 64 and degrees to 5 to 90, which keeps the period between 40 and
    // 125; the last pair lies within both ranges and passes unchanged.
    const Case cases[] = {{0, 0, 10, 5}, {-7, -3, 10, 5}, {1000, 200, 64, 90}, {33, 75, 33, 75}};
    for (const Case& c : cases) {
        // A new harness for each case, with the profile written before createTools, because the
        // gun reads its settings as it is made.
        ToolHarness h;
        h.context().GetProfile().WriteInt("Paint", "Gun Size", c.storedSize);
        h.context().GetProfile().WriteInt("Paint", "Gun Degree", c.storedDegree);
        h.createTools();
        auto* gun = dynamic_cast<CGunTool*>(h.tools().GetToolById(qm::kToolGun));
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->m_size, c.size) << c.storedSize;
        EXPECT_EQ(gun->m_degree, c.degree) << c.storedDegree;
        EXPECT_EQ(gun->Cells().size(), static_cast<size_t>(c.size * c.size));
    }
}

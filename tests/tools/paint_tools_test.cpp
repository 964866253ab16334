// The paint tools over the area strokes (erase, blur and daub, light, clone,
// saturation) and the colour picker over the tool harness: a scripted
// stroke per tool changes the pixels it should and nothing else, one undo
// restores every byte, a stroke outside the selection changes nothing; the
// erase engine's dab rule and step count, the tone table, the tools'
// settings between runs, and where a picked colour goes.
#include "geometry/color_convert.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "tests/support/tool_harness.h"
#include "tools/absorb_tool.h"
#include "tools/area_tools.h"
#include "tools/erase_stroke.h"
#include "tools/erase_tool.h"
#include "tools/palette_table.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using qm::Point;
using qm::test::ToolHarness;

constexpr int kSide = 64;
// Brush size of the tests: a 9-pixel tip whose centre is fully inside.
constexpr float kTipSize = 9.0f;
// Farther than this from the stroke nothing may change.
constexpr int kReach = 8;

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// Opaque, red along x, green along y, blue a 4-pixel checker: every dab
// rule has something to change.
uint32_t patternAt(int x, int y)
{
    return argb(255, static_cast<uint32_t>(x * 3 + 30), static_cast<uint32_t>(y * 2 + 60),
                ((x / 4 + y / 4) % 2) ? 200u : 40u);
}

// A 64 x 64 paint object whose buffer pixel (x, y) lies under the client
// point (x, y) (identity view, the object centred on (32, 32)).
CPainterObject* addPainter(ToolHarness& h, int side = kSide)
{
    CPixelBuffer px(qm::Rect{0, 0, side, side});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            px.Data()[y * side + x] = patternAt(x, y);
    auto p = std::make_unique<CPainterObject>();
    p->CreateFromPixels(std::move(px));
    auto* painter = static_cast<CPainterObject*>(h.testScene().add(std::move(p)));
    painter->SetSelected(1);
    h.scene().SetModified(0);
    return painter;
}

std::vector<uint32_t> pixelsOf(const CPainterObject& p)
{
    const CPixelBuffer& px = p.GetPixels();
    return std::vector<uint32_t>(px.Data(), px.Data() + px.PixelCount());
}

float saturationOf(uint32_t p)
{
    float h = 0, s = 0, v = 0;
    RgbToHsv(static_cast<float>((p >> 16) & 0xFF) / 255.0f, static_cast<float>((p >> 8) & 0xFF) / 255.0f,
             static_cast<float>(p & 0xFF) / 255.0f, h, s, v);
    return s;
}

// Every pixel outside reach is as it was.
void expectSameOutside(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, const qm::Rect& reach)
{
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (x >= reach.left && x < reach.right && y >= reach.top && y < reach.bottom)
                continue;
            ASSERT_EQ(after[y * kSide + x], before[y * kSide + x]) << x << "," << y;
        }
    }
}

struct ToolCase
{
    const char* name;
    int id;
    // Settings before the stroke.
    std::function<void(CTool&)> setUp;
    // What a click at (30, 20) does to the pixel there.
    std::function<void(uint32_t before, uint32_t after)> clickCentre;
};

CPaintBrush& brushOf(CTool& t)
{
    return *t.GetBrush();
}

const std::vector<ToolCase>& toolCases()
{
    static const std::vector<ToolCase> cases = {
        {"erase", qm::kToolErease, [](CTool&) {},
         [](uint32_t, uint32_t after) {
             // Fully erased: transparent black whatever the colour was.
             EXPECT_EQ(after, 0u);
         }},
        {"blur", qm::kToolBlur, [](CTool& t) { dynamic_cast<CBlurTool&>(t).m_daub = 0; },
         [](uint32_t before, uint32_t after) {
             // (30, 20) has the other checker colour below it: its blue moves
             // toward it, red and green stay near (a smooth ramp).
             EXPECT_GT(after & 0xFF, before & 0xFF);
             EXPECT_LT(after & 0xFF, 200u);
             EXPECT_NEAR(static_cast<int>((after >> 16) & 0xFF), static_cast<int>((before >> 16) & 0xFF), 1);
         }},
        {"daub", qm::kToolBlur, [](CTool& t) { dynamic_cast<CBlurTool&>(t).m_daub = 1; },
         [](uint32_t before, uint32_t after) {
             // The first dab picks up what it lays down.
             EXPECT_EQ(after, before);
         }},
        {"light", qm::kToolLight,
         [](CTool& t) {
             auto& l = dynamic_cast<CLightTool&>(t);
             l.m_range = qm::kLightRangeMedium;
             l.m_degree = 100;
             l.m_bright = 1;
         },
         [](uint32_t before, uint32_t after) {
             // Medium at 100 %: every level up by 10, alpha kept.
             EXPECT_EQ(after, before + 0x000A0A0Au);
         }},
        {"clone", qm::kToolClone,
         [](CTool& t) {
             auto& c = dynamic_cast<CCloneTool&>(t);
             c.m_cloneMaterial = CMaterial();
             c.m_cloneMaterial.m_kind = kMaterialColor;
             c.m_cloneMaterial.m_color = 0xFF1020F0u;
             c.BuildTexture();
         },
         [](uint32_t, uint32_t after) { EXPECT_EQ(after, 0xFF1020F0u); }},
        {"saturation", qm::kToolSaturation,
         [](CTool& t) {
             auto& s = dynamic_cast<CSaturationTool&>(t);
             s.m_degree = 50;
             s.m_increase = 1;
         },
         [](uint32_t before, uint32_t after) {
             // Degree 50 adds 0.125 at full tip and mask weight.
             EXPECT_NEAR(saturationOf(after), saturationOf(before) + 0.125f, 0.01f);
             EXPECT_EQ(after >> 24, before >> 24);
         }},
    };
    return cases;
}

struct ToolSession
{
    ToolHarness h;
    CTool* tool = nullptr;
    CPainterObject* painter = nullptr;

    explicit ToolSession(const ToolCase& c)
    {
        h.createTools();
        tool = h.tools().GetToolById(c.id);
        if (CTool* group = tool; group && group->GetSubToolCount() > 0) {
            for (int i = 0; i < group->GetSubToolCount(); ++i)
                if (group->GetSubTool(i)->GetId() == c.id)
                    tool = group->GetSubTool(i);
        }
        painter = addPainter(h);
        CPaintBrush& b = brushOf(*tool);
        b.m_size = kTipSize;
        b.m_spacing = 20.0f;
        b.FreeCache();
        c.setUp(*tool);
    }
    CPainterObject* painterNow() { return dynamic_cast<CPainterObject*>(h.scene().GetObjectAt(0)); }
};

} // namespace

TEST(PaintTools, EachTakesItsPlaceInThePalette)
{
    ToolHarness h;
    h.createTools();
    for (const char* name :
         {"CEreaseTool", "CBlurTool", "CLightTool", "CCloneTool", "CSaturationTool", "CAbsorbTool"}) {
        const std::optional<qm::SubToolRow> row = qm::ToolRowOf(name);
        ASSERT_TRUE(row) << name;
        CTool* tool = h.tools().GetToolById(row->id);
        if (tool && tool->GetSubToolCount() > 0)
            for (int i = 0; i < tool->GetSubToolCount(); ++i)
                if (dynamic_cast<CNamedTool*>(tool->GetSubTool(i))->m_displayName == row->displayName)
                    tool = tool->GetSubTool(i);
        ASSERT_NE(tool, nullptr) << name;
        EXPECT_TRUE(tool->IsBuilt()) << name;
        EXPECT_EQ(tool->m_editFlag, row->editFlag) << name;
        EXPECT_EQ(dynamic_cast<CNamedTool*>(tool)->m_internalName, row->internalName) << name;
    }
}

TEST(PaintTools, AClickChangesThePixelUnderIt)
{
    for (const ToolCase& c : toolCases()) {
        SCOPED_TRACE(c.name);
        ToolSession s(c);
        const std::vector<uint32_t> before = pixelsOf(*s.painter);
        s.h.canvas().leftUp({30, 20});
        ASSERT_EQ(s.tool->OnLButtonDown(ToolHarness::press({30, 20})), 1);
        const std::vector<uint32_t> after = pixelsOf(*s.painter);
        c.clickCentre(before[20 * kSide + 30], after[20 * kSide + 30]);
        // Only around the dab.
        expectSameOutside(before, after, qm::Rect{30 - kReach, 20 - kReach, 31 + kReach, 21 + kReach});
    }
}

TEST(PaintTools, AStrokeChangesPixelsAlongItAndOneUndoRestoresEveryByte)
{
    for (const ToolCase& c : toolCases()) {
        SCOPED_TRACE(c.name);
        ToolSession s(c);
        const std::vector<uint32_t> before = pixelsOf(*s.painter);
        s.h.canvas().move({20, 30}).move({35, 30}).move({50, 32}).leftUp({50, 32});
        ASSERT_EQ(s.tool->OnLButtonDown(ToolHarness::press({10, 30})), 1);
        const std::vector<uint32_t> after = pixelsOf(*s.painter);
        int changedOnLine = 0;
        for (int x = 12; x <= 48; ++x)
            changedOnLine += after[30 * kSide + x] != before[30 * kSide + x] ? 1 : 0;
        EXPECT_GT(changedOnLine, 20);
        expectSameOutside(before, after, qm::Rect{10 - kReach, 30 - kReach, 51 + kReach, 33 + kReach});
        EXPECT_EQ(s.h.scene().IsModified(), 1);
        EXPECT_EQ(s.painter->GetBeforeCapture(), nullptr);

        ASSERT_TRUE(s.h.testScene().undo().Undo());
        EXPECT_EQ(pixelsOf(*s.painterNow()), before);
        ASSERT_TRUE(s.h.testScene().undo().Redo());
        EXPECT_EQ(pixelsOf(*s.painterNow()), after);
        // One step: the next undo takes the stroke away, nothing more.
        ASSERT_TRUE(s.h.testScene().undo().Undo());
        EXPECT_EQ(pixelsOf(*s.painterNow()), before);
        EXPECT_FALSE(s.h.testScene().undo().Undo());
    }
}

TEST(PaintTools, AStrokeOutsideTheSelectionChangesNothing)
{
    for (const ToolCase& c : toolCases()) {
        SCOPED_TRACE(c.name);
        ToolSession s(c);
        CPointFArray ring;
        for (const CPointF& p : {CPointF(40, 40), CPointF(60, 40), CPointF(60, 60), CPointF(40, 60)})
            ring.Add(p);
        s.h.scene().GetSelectionArea().SetFromPathArray({ring});
        s.painter->UpdateSelectionMask();
        s.h.scene().SetModified(0);
        const std::vector<uint32_t> before = pixelsOf(*s.painter);
        s.h.canvas().move({30, 10}).leftUp({30, 10});
        s.tool->OnLButtonDown(ToolHarness::press({5, 10}));
        EXPECT_EQ(pixelsOf(*s.painter), before);
        EXPECT_EQ(s.h.scene().IsModified(), 0);
    }
}

TEST(PaintTools, WithoutAPaintObjectNothingIsRecorded)
{
    for (const ToolCase& c : toolCases()) {
        SCOPED_TRACE(c.name);
        ToolHarness h;
        h.createTools();
        CTool* tool = h.tools().GetToolById(c.id);
        EXPECT_EQ(tool->OnLButtonDown(ToolHarness::press({5, 5})), 0);
        EXPECT_EQ(h.canvas().sessionsStarted, 0);
        EXPECT_FALSE(h.testScene().undo().Undo());
        // Only the blur tool says why.
        if (c.id == qm::kToolBlur)
            EXPECT_EQ(h.statusTexts, std::vector<std::string>{qm::kNoPainterToBlurMessage});
        else
            EXPECT_TRUE(h.statusTexts.empty());
    }
}

TEST(PaintTools, LineModeKeepsOnlyTheLastLine)
{
    for (const ToolCase& c : {toolCases()[0], toolCases()[3]}) {
        SCOPED_TRACE(c.name);
        ToolSession s(c);
        if (auto* erase = dynamic_cast<CEreaseTool*>(s.tool))
            erase->m_lineMode = 1;
        if (auto* light = dynamic_cast<CLightTool*>(s.tool))
            light->m_lineMode = 1;
        const std::vector<uint32_t> before = pixelsOf(*s.painter);
        s.h.canvas().move({20, 50}).move({40, 10}).leftUp({40, 10});
        s.tool->OnLButtonDown(ToolHarness::press({10, 10}));
        const std::vector<uint32_t> after = pixelsOf(*s.painter);
        // The first line (down to (20, 50)) is gone, the last one is there.
        for (int y = 25; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                ASSERT_EQ(after[y * kSide + x], before[y * kSide + x]) << x << "," << y;
        EXPECT_NE(after[10 * kSide + 25], before[10 * kSide + 25]);
        ASSERT_TRUE(s.h.testScene().undo().Undo());
        EXPECT_EQ(pixelsOf(*s.painterNow()), before);
    }
}

TEST(EraseDab, KeepFactorTable)
{
    struct Case
    {
        uint8_t mask, tip;
        uint32_t before, after;
    };
    const Case cases[] = {
        {255, 0, 0xFF123456u, 0x00000000u},                                     // erased to nothing: transparent black
        {128, 0, 0xFF123456u, 0x7F123456u},                                     // half selected: half the alpha
        {128, 0, 0x7F123456u, 0x3F123456u},                                     // and half again
        {255, 255, 0xFF123456u, 0xFF123456u},                                   // the tip keeps: untouched
        {128, 255, 0xC0123456u, 0xC0123456u}, {0, 0, 0xFF123456u, 0xFF123456u}, // protected
        {255, 128, 0x80FFFFFFu, 0x40FFFFFFu},                                   // colour kept while alpha is left
        {255, 1, 0x01ABCDEFu, 0x00000000u},
    };
    for (const Case& c : cases) {
        CMaskBuffer tip(1, 1);
        tip.Data()[0] = c.tip;
        uint32_t px = c.before;
        const uint8_t mask = c.mask;
        EraseDab(tip, Point{0, 0}, &px, &mask, 1, 1);
        EXPECT_EQ(px, c.after) << int(c.mask) << " " << int(c.tip) << " " << std::hex << c.before;
    }
}

TEST(EraseStroke, StampsAtEveryPixelStep)
{
    // A one-pixel tip erases exactly the pixel of each dab.
    CPaintBrush brush;
    brush.m_size = 1.0f;
    brush.BuildEraseTips();
    for (int first : {0, 1}) {
        CPixelBuffer px(qm::Rect{0, 0, 40, 8});
        px.Fill(0xFF808080u);
        EraseStroke(px, nullptr, brush, {10, 4}, {20, 4}, first, {});
        std::vector<int> erased;
        for (int x = 0; x < 40; ++x)
            if (px.Data()[4 * 40 + x] == 0)
                erased.push_back(x);
        // Ten line points from the start up to the end; the first segment's
        // extra dab falls on the start again.
        std::vector<int> expected;
        for (int x = 10; x < 20; ++x)
            expected.push_back(x);
        EXPECT_EQ(erased, expected) << first;
    }
}

TEST(EraseTool, AMoveBackToThePressBeforeAnyOtherLeavesNoDab)
{
    ToolSession s(toolCases()[0]);
    const std::vector<uint32_t> before = pixelsOf(*s.painter);
    s.h.canvas().move({30, 20}).leftUp({30, 20});
    s.tool->OnLButtonDown(ToolHarness::press({30, 20}));
    EXPECT_EQ(pixelsOf(*s.painter), before);
}

TEST(EraseTool, ThePensEraserEndErasesAtFullPressure)
{
    ToolSession s(toolCases()[0]);
    const std::vector<uint32_t> before = pixelsOf(*s.painter);
    s.h.canvas().move({20, 20}).move({40, 20}).leftUp({40, 20});
    qm::CanvasInput press = ToolHarness::press({10, 20});
    press.hasPressure = true;
    press.pressure = 0.2f;
    press.device = qm::PenDevice::Eraser;
    s.tool->OnPenAltDown(press);
    const std::vector<uint32_t> after = pixelsOf(*s.painter);
    for (int x = 10; x < 40; ++x)
        EXPECT_EQ(after[20 * kSide + x], 0u) << x;
    EXPECT_EQ(s.tool->GetBrush()->m_pressureActive, 0);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(pixelsOf(*s.painterNow()), before);
}

TEST(EraseTool, ALightPenPressureErasesANarrowerTrail)
{
    const auto trailWidth = [](float pressure) {
        ToolSession s(toolCases()[0]);
        s.tool->GetBrush()->m_size = 15.0f;
        s.h.canvas().move({40, 30}).leftUp({40, 30});
        qm::CanvasInput press = ToolHarness::press({20, 30});
        press.hasPressure = true;
        press.pressure = pressure;
        press.device = qm::PenDevice::PenTip;
        s.tool->OnPenDown(press);
        int erased = 0;
        for (int y = 0; y < kSide; ++y)
            erased += s.painter->GetPixels().Data()[y * kSide + 30] >> 24 < 128 ? 1 : 0;
        return erased;
    };
    const int full = trailWidth(1.0f);
    const int light = trailWidth(0.3f);
    EXPECT_GE(full, 12);
    EXPECT_GT(light, 0);
    EXPECT_LT(light, full);
}

TEST(LightTool, ToneTable)
{
    int table[256];
    // Medium, 100 %, brighter: every level up by 10 (10.5 truncated), capped.
    BuildToneTable(qm::kLightRangeMedium, 0.5f, table, 0);
    EXPECT_EQ(table[0], 10);
    EXPECT_EQ(table[100], 110);
    EXPECT_EQ(table[250], 255);
    BuildToneTable(qm::kLightRangeMedium, 0.5f, table, 1);
    EXPECT_EQ(table[5], 0);
    EXPECT_EQ(table[100], 90);
    // Dark, 100 %, darker: everything below c x 255 (about 42.5) is black.
    BuildToneTable(qm::kLightRangeDark, 0.5f, table, 1);
    EXPECT_EQ(table[42], 0);
    EXPECT_GT(table[43], 0);
    EXPECT_EQ(table[255], 255);
    // Bright, brighter: the bright tones move most, black stays.
    BuildToneTable(qm::kLightRangeBright, 0.5f, table, 0);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[120], 140);
    EXPECT_EQ(table[240], 255);
    // An unknown range maps everything to 0.
    BuildToneTable(7, 0.5f, table, 0);
    EXPECT_EQ(*std::max_element(table, table + 256), 0);
}

TEST(CloneTool, TheTextureFollowsThePaintObjectsSize)
{
    ToolSession s(toolCases()[4]);
    auto* clone = dynamic_cast<CCloneTool*>(s.tool);
    ASSERT_NE(clone->GetTexture(), nullptr);
    EXPECT_EQ(clone->GetTexture()->m_rect, s.painter->GetPixelRect());
    // Another paint object of another size: rebuilt at the next press.
    s.painter->SetSelected(0);
    CPainterObject* small = addPainter(s.h, 40);
    s.h.canvas().leftUp({20, 20});
    clone->OnLButtonDown(ToolHarness::press({20, 20}));
    EXPECT_EQ(clone->GetTexture()->m_rect, small->GetPixelRect());
    EXPECT_EQ(small->GetPixels().Data()[20 * 40 + 20], 0xFF1020F0u);
}

TEST(PaintTools, KeepTheirSettingsBetweenRuns)
{
    ToolHarness h;
    h.createTools();
    auto* blur = dynamic_cast<CBlurTool*>(h.tool(qm::kToolBlur));
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->m_degree, 50.0f);
    EXPECT_EQ(blur->m_daub, 1);
    blur->m_degree = 70.0f;
    blur->m_daub = 0;
    blur->GetBrush()->m_size = 21.0f;
    dynamic_cast<CSaturationTool*>(h.tool(qm::kToolSaturation))->m_degree = 30;
    dynamic_cast<CLightTool*>(h.tool(qm::kToolLight))->m_degree = 80;
    dynamic_cast<CEreaseTool*>(h.tool(qm::kToolErease))->GetBrush()->m_size = 33.0f;
    auto* clone = dynamic_cast<CCloneTool*>(h.tool(qm::kToolClone));
    clone->m_cloneMaterial = CMaterial();
    clone->m_cloneMaterial.m_color = 0xFF445566u;
    h.tools().DeleteTools();
    h.createTools();
    blur = dynamic_cast<CBlurTool*>(h.tool(qm::kToolBlur));
    EXPECT_EQ(blur->m_degree, 70.0f);
    EXPECT_EQ(blur->m_daub, 0);
    EXPECT_EQ(blur->GetBrush()->m_size, 21.0f);
    EXPECT_EQ(dynamic_cast<CSaturationTool*>(h.tool(qm::kToolSaturation))->m_degree, 30);
    EXPECT_EQ(dynamic_cast<CLightTool*>(h.tool(qm::kToolLight))->m_degree, 80);
    EXPECT_EQ(h.tool(qm::kToolErease)->GetBrush()->m_size, 33.0f);
    EXPECT_EQ(dynamic_cast<CCloneTool*>(h.tool(qm::kToolClone))->m_cloneMaterial.m_color, 0xFF445566u);
}

namespace {

// Stands in for the fill tool: takes the picked colour.
class ColourTakingTool : public CNamedTool, public qm::PickedColorTarget
{
public:
    explicit ColourTakingTool(const qm::SubToolRow& row) : CNamedTool(row) {}
    void SetPickedColor(uint32_t c) override { color = c; }
    uint32_t color = 0;
};

} // namespace

TEST(AbsorbTool, PicksTheScreenColourWhileTheButtonIsHeld)
{
    ToolHarness h;
    h.context().Registry().Register(
        "CFillTool", [](qm::ToolContext&) { return std::make_unique<ColourTakingTool>(*qm::ToolRowOf("CFillTool")); });
    std::vector<Point> asked;
    h.context().SetScreenColorReader([&asked](Point p) -> std::optional<uint32_t> {
        asked.push_back(p);
        if (p.x < 0)
            return std::nullopt;
        return static_cast<uint32_t>(0xAB000000u | p.x << 16 | p.y << 8 | 7);
    });
    h.createTools();
    auto* picker = dynamic_cast<CAbsorbTool*>(h.tools().GetToolById(qm::kToolAbsorb));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->m_color, 0xff00ff00u);
    auto* fill = dynamic_cast<ColourTakingTool*>(h.tools().GetToolById(qm::kToolFill));
    ASSERT_NE(fill, nullptr);
    CPaintBrush* brush = h.tools().GetToolById(qm::kToolBrush)->GetBrush();

    h.canvas().move({12, 13}).move({20, 21}).leftUp({99, 99});
    picker->OnLButtonDown(ToolHarness::press({5, 6}));
    // The press and each move; the release picks nothing. Always opaque.
    EXPECT_EQ(asked, (std::vector<Point>{{5, 6}, {12, 13}, {20, 21}}));
    EXPECT_EQ(picker->m_color, 0xFF141507u);
    EXPECT_EQ(brush->m_material.m_kind, kMaterialColor);
    EXPECT_EQ(brush->m_material.m_color, 0xFF141507u);
    EXPECT_EQ(fill->color, 0xFF141507u);

    // A pixel that cannot be read is white.
    h.canvas().leftUp({-3, 4});
    picker->OnLButtonDown(ToolHarness::press({-3, 4}));
    EXPECT_EQ(picker->m_color, 0xFFFFFFFFu);

    // With the flags cleared only the picker keeps the colour.
    picker->m_toBrush = picker->m_toFill = picker->m_toGun = 0;
    h.canvas().leftUp({1, 2});
    picker->OnLButtonDown(ToolHarness::press({1, 2}));
    EXPECT_EQ(picker->m_color, 0xFF010207u);
    EXPECT_EQ(brush->m_material.m_color, 0xFFFFFFFFu);
    EXPECT_EQ(fill->color, 0xFFFFFFFFu);
}

TEST(AbsorbTool, EveryPickReachesTheColourWindowAndTheLibraryTakesTheLastOnRelease)
{
    // Whatever the flags, the colour window shows the pick (it is shown at
    // the press); the library grows at the release only with its flag.
    struct Case
    {
        int toBrush, addToLibrary, libraryAdds;
    };
    for (const Case c : {Case{1, 1, 1}, Case{0, 1, 1}, Case{0, 0, 0}, Case{1, 0, 0}}) {
        ToolHarness h;
        std::vector<uint32_t> window;
        int shown = 0;
        std::vector<uint32_t> library;
        h.context().SetMaterialAccess([](CMaterial&) { return false; },
                                      [&window](const CMaterial& m) { window.push_back(m.m_color); });
        h.context().SetColorWindowAccess([&shown] { ++shown; },
                                         [&library, &window] { library.push_back(window.back()); });
        h.context().SetScreenColorReader(
            [](Point p) -> std::optional<uint32_t> { return static_cast<uint32_t>(p.x << 16 | p.y); });
        h.createTools();
        auto* picker = dynamic_cast<CAbsorbTool*>(h.tools().GetToolById(qm::kToolAbsorb));
        ASSERT_NE(picker, nullptr);
        picker->m_toBrush = c.toBrush;
        picker->m_addToLibrary = c.addToLibrary;
        h.canvas().move({3, 4}).leftUp({9, 9});
        picker->OnLButtonDown(ToolHarness::press({1, 2}));
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(window, (std::vector<uint32_t>{0xFF010002u, 0xFF030004u})) << c.toBrush;
        EXPECT_EQ(library.size(), static_cast<size_t>(c.libraryAdds));
        if (c.libraryAdds) {
            EXPECT_EQ(library.back(), 0xFF030004u);
        }
    }
}

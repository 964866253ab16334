// The paint tools' option panels on a display, each picked on the palette as
// a user would: every committed edit reaches its tool, "Daub Mode" hides the
// degree and keeps it, the clone's fill style survives a picked brush, the
// colour picker's flags route a pick to exactly the chosen tools and grow
// the library by one, and what the tools keep survives a restart.
#include "scene/tool_manager.h"
#include "tests/support/panel_input_wx.h"
#include "tests/support/tool_harness.h"
#include "tests/support/tool_palette_wx.h"
#include "tools/absorb_tool.h"
#include "tools/area_tools.h"
#include "tools/brush_tool.h"
#include "tools/color_tool_panels_wx.h"
#include "tools/erase_tool.h"
#include "tools/fill_tool.h"
#include "tools/gun_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/paint_tool_panels_wx.h"
#include "tools/tool_dlg_wx.h"
#include "tools/tool_ids.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qm::Point;
using qm::test::ToolHarness;

using qm::test::clickCheck;
using qm::test::commitSlider;
using qm::test::slider;

// Null stands both for a panel without a control of this id and for a control of another class.
// The layout test compares the result with null to prove that a box is missing, so the lookup
// itself asserts nothing.
wxCheckBox* check(wxWindow* panel, int id)
{
    return dynamic_cast<wxCheckBox*>(panel->FindWindow(id));
}

// Picks an item as a user would. wxChoice::SetSelection changes the shown item without sending an
// event, so the wxEVT_CHOICE event is built and sent by hand; without it the panel would never
// hear of the choice.
void chooseItem(wxWindow* panel, int id, int item)
{
    auto* choice = dynamic_cast<wxChoice*>(panel->FindWindow(id));
    // A failed ASSERT returns from this helper only, which is why the helper is void. The calling
    // test goes on and then also fails at its own expectation.
    ASSERT_NE(choice, nullptr) << id;
    choice->SetSelection(item);
    wxCommandEvent chosen(wxEVT_CHOICE, id);
    chosen.SetEventObject(choice);
    chosen.SetInt(item);
    // A command event that the choice does not handle itself travels up to its parent windows, so
    // a handler on the panel sees it with the control's id.
    choice->GetEventHandler()->ProcessEvent(chosen);
}

// A material dropped on a swatch, as the thumbnail grid's drop gives it.
void dropMaterial(wxWindow* panel, int id, const CMaterial& material)
{
    auto* swatch = dynamic_cast<CColorIconCtrl*>(panel->FindWindow(id));
    ASSERT_NE(swatch, nullptr) << id;
    // The swatch takes the material first and the parent is told afterwards, so that the swatch
    // already holds the new material when the panel reacts.
    swatch->SetMaterial(material);
    swatch->NotifyParentOfMaterial();
}

using Palette = qm::test::ToolPalette;
using Place = qm::test::ToolPlace;
constexpr Place kBlur = qm::test::kPlaceBlur;
constexpr Place kErease = qm::test::kPlaceErease;
constexpr Place kLight = qm::test::kPlaceLight;
constexpr Place kClone = qm::test::kPlaceClone;
constexpr Place kSaturation = qm::test::kPlaceSaturation;
constexpr Place kAbsorb = qm::test::kPlaceAbsorb;
constexpr Place kGun = qm::test::kPlaceGun;

// Table test: a row's edit function touches only the panel and its expect function reads only the
// tool, so a pass shows that the value went from the control to the tool.
TEST(PaintToolPanelsWx, EveryEditReachesItsTool)
{
    struct Case
    {
        const char* what;
        Place place;
        std::function<void(wxWindow* panel)> edit;
        std::function<void(CTool& tool)> expect;
    };
    // The fractional edits pin the conversion to whole numbers: 77.6 ends as 77 in the light tool
    // and 66.9 as 66 in the gun, so the fraction is dropped and not rounded. The check box rows
    // expect the opposite of the starting value, such as 1 to 0 for the blur's daub flag and 0 to
    // 1 for its line mode.
    const Case cases[] = {
        {"blur size", kBlur, [](wxWindow* p) { commitSlider(p, qm::kIdPaintSize, 41); },
         [](CTool& t) {
             EXPECT_EQ(t.GetBrush()->m_size, 41.0f);
             // A new size must leave the brush in the paint style and with a tip mask present.
             EXPECT_EQ(t.GetBrush()->m_style, kBrushStylePaint);
             EXPECT_NE(t.GetBrush()->GetTipMask(), nullptr);
         }},
        {"blur daub", kBlur, [](wxWindow* p) { clickCheck(p, qm::kIdPaintFlag); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CBlurTool&>(t).m_daub, 0); }},
        {"blur degree", kBlur, [](wxWindow* p) { commitSlider(p, qm::kIdPaintDegree, 80); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CBlurTool&>(t).m_degree, 80.0f); }},
        {"blur line", kBlur, [](wxWindow* p) { clickCheck(p, qm::kIdLineCheck); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CBlurTool&>(t).m_lineMode, 1); }},
        {"erase size", kErease, [](wxWindow* p) { commitSlider(p, qm::kIdPaintSize, 17); },
         [](CTool& t) {
             EXPECT_EQ(t.GetBrush()->m_size, 17.0f);
             // The erase tips follow the size.
             EXPECT_NE(t.GetBrush()->Cache().toneMask, nullptr);
         }},
        {"erase line", kErease, [](wxWindow* p) { clickCheck(p, qm::kIdLineCheck); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CEreaseTool&>(t).m_lineMode, 1); }},
        {"light range", kLight, [](wxWindow* p) { chooseItem(p, qm::kIdLightRange, 2); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CLightTool&>(t).m_range, 2); }},
        {"light degree", kLight, [](wxWindow* p) { commitSlider(p, qm::kIdPaintDegree, 77.6f); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CLightTool&>(t).m_degree, 77); }},
        {"light bright", kLight, [](wxWindow* p) { clickCheck(p, qm::kIdPaintFlag); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CLightTool&>(t).m_bright, 0); }},
        {"light size", kLight, [](wxWindow* p) { commitSlider(p, qm::kIdPaintSize, 9); },
         [](CTool& t) { EXPECT_EQ(t.GetBrush()->m_size, 9.0f); }},
        {"clone material", kClone,
         [](wxWindow* p) {
             CMaterial m;
             m.m_kind = kMaterialColor;
             m.m_color = 0xFF3060A0u;
             dropMaterial(p, qm::kIdCloneMaterial, m);
         },
         [](CTool& t) {
             // The cast is to a reference, so a tool of the wrong class throws std::bad_cast here
             // instead of giving a null pointer. The other expect functions that cast to a
             // reference behave the same way.
             auto& clone = dynamic_cast<CCloneTool&>(t);
             EXPECT_EQ(clone.m_cloneMaterial.m_kind, kMaterialColor);
             EXPECT_EQ(clone.m_cloneMaterial.m_color, 0xFF3060A0u);
         }},
        {"clone size", kClone, [](wxWindow* p) { commitSlider(p, qm::kIdPaintSize, 64); },
         [](CTool& t) { EXPECT_EQ(t.GetBrush()->m_size, 64.0f); }},
        {"saturation degree", kSaturation, [](wxWindow* p) { commitSlider(p, qm::kIdPaintDegree, 12); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CSaturationTool&>(t).m_degree, 12); }},
        {"saturation increase", kSaturation, [](wxWindow* p) { clickCheck(p, qm::kIdPaintFlag); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CSaturationTool&>(t).m_increase, 0); }},
        {"picker flag", kAbsorb, [](wxWindow* p) { clickCheck(p, qm::kIdAbsorbToFill); },
         [](CTool& t) {
             auto& picker = dynamic_cast<CAbsorbTool&>(t);
             EXPECT_EQ(picker.m_toFill, 0);
             // The four flags start at 1. One click clears the fill flag, and the sum of 3 shows
             // that the other three kept their value.
             EXPECT_EQ(picker.m_toBrush + picker.m_toGun + picker.m_addToLibrary, 3);
         }},
        {"gun size", kGun, [](wxWindow* p) { commitSlider(p, qm::kIdGunSize, 50); },
         [](CTool& t) {
             EXPECT_EQ(dynamic_cast<CGunTool&>(t).m_size, 50);
             // The gun keeps size times size cells, so size 50 must give 50 * 50 = 2500. This
             // catches a size that is stored without the cells being rebuilt to match.
             EXPECT_EQ(dynamic_cast<CGunTool&>(t).Cells().size(), 2500u);
         }},
        {"gun degree", kGun, [](wxWindow* p) { commitSlider(p, qm::kIdGunDegree, 66.9f); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CGunTool&>(t).m_degree, 66); }},
        {"gun transparent", kGun, [](wxWindow* p) { clickCheck(p, qm::kIdGunTransparent); },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CGunTool&>(t).m_transparent, 1); }},
        {"gun colour", kGun,
         [](wxWindow* p) {
             CMaterial m;
             m.m_kind = kMaterialColor;
             // The top byte is 0x80 and not 0xFF, so the comparison of the whole value also shows
             // that the alpha reaches the gun unchanged.
             m.m_color = 0x80112233u;
             dropMaterial(p, qm::kIdGunColor, m);
         },
         [](CTool& t) { EXPECT_EQ(dynamic_cast<CGunTool&>(t).m_color, 0x80112233u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new palette for each row gives the row its own tools and panel. The check box rows
        // depend on this, since a click toggles whatever state it finds.
        Palette pal;
        wxWindow* panel = pal.pick(c.place);
        // A failed ASSERT ends the whole test, so the rows after it do not run; a failed EXPECT in
        // a row lets the loop go on. The trace above names the row in either case.
        ASSERT_NE(panel, nullptr);
        CTool* tool = pal.tool(c.place.toolId);
        ASSERT_NE(tool, nullptr);
        c.edit(panel);
        c.expect(*tool);
    }
}

// Compares the panels' layouts. Degree, flag, range and material say whether the control exists at
// all, while lineShown says whether it is visible: the line check box exists on all five panels
// and is only hidden on three of them.
TEST(PaintToolPanelsWx, ControlsRangesAndHiddenLineFollowEachPanel)
{
    struct Case
    {
        Place place;
        bool degree, flag, range, material, lineShown;
        // Read only when flag is true, so the rows without a flag box leave it null.
        const char* flagText;
    };
    const Case cases[] = {
        {kBlur, true, true, false, false, true, "Daub Mode"},
        {kErease, false, false, false, false, true, nullptr},
        {kClone, false, false, false, true, false, nullptr},
        {kLight, true, true, true, false, false, "Bright"},
        {kSaturation, true, true, false, false, false, "Increase Saturation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place.toolId);
        Palette pal;
        wxWindow* panel = pal.pick(c.place);
        ASSERT_NE(panel, nullptr);
        float lo = 0, hi = 0;
        slider(panel, qm::kIdPaintSize)->GetRange(lo, hi);
        EXPECT_EQ(lo, 1.0f);
        EXPECT_EQ(hi, 255.0f);
        // Presence is compared with the table in both directions, so a degree slider on a panel
        // that should have none fails as well as a missing one.
        EXPECT_EQ(slider(panel, qm::kIdPaintDegree) != nullptr, c.degree);
        if (c.degree) {
            slider(panel, qm::kIdPaintDegree)->GetRange(lo, hi);
            EXPECT_EQ(lo, 1.0f);
            EXPECT_EQ(hi, 100.0f);
        }
        EXPECT_EQ(check(panel, qm::kIdPaintFlag) != nullptr, c.flag);
        if (c.flag) {
            EXPECT_EQ(check(panel, qm::kIdPaintFlag)->GetLabel(), c.flagText);
        }
        EXPECT_EQ(panel->FindWindow(qm::kIdLightRange) != nullptr, c.range);
        EXPECT_EQ(panel->FindWindow(qm::kIdCloneMaterial) != nullptr, c.material);
        // This has to be an ASSERT, because the next line dereferences the result.
        ASSERT_NE(check(panel, qm::kIdLineCheck), nullptr);
        EXPECT_EQ(check(panel, qm::kIdLineCheck)->IsShown(), c.lineShown);
        EXPECT_NE(panel->FindWindow(qm::kIdBrushPreview), nullptr);
        // The panel shows the tool's brush size.
        EXPECT_EQ(slider(panel, qm::kIdPaintSize)->GetValue(), pal.tool(c.place.toolId)->GetBrush()->m_size);
    }
}

TEST(PaintToolPanelsWx, UntickingDaubModeHidesTheDegreeAndKeepsIt)
{
    Palette pal;
    wxWindow* panel = pal.pick(kBlur);
    ASSERT_NE(panel, nullptr);
    auto* blur = dynamic_cast<CBlurTool*>(pal.tool(qm::kToolBlur));
    // A click only toggles, so the starting state is fixed first. From 1, the first click below
    // hides the degree and the second shows it again.
    ASSERT_EQ(blur->m_daub, 1);
    EXPECT_TRUE(slider(panel, qm::kIdPaintDegree)->IsShown());
    // The value 35 is committed while the slider is still visible. It must then be found both in
    // the tool and in the hidden slider, and still be in the tool after the slider returns.
    commitSlider(panel, qm::kIdPaintDegree, 35);
    clickCheck(panel, qm::kIdPaintFlag);
    EXPECT_EQ(blur->m_daub, 0);
    EXPECT_FALSE(slider(panel, qm::kIdPaintDegree)->IsShown());
    EXPECT_EQ(blur->m_degree, 35.0f);
    EXPECT_EQ(slider(panel, qm::kIdPaintDegree)->GetValue(), 35.0f);
    clickCheck(panel, qm::kIdPaintFlag);
    EXPECT_TRUE(slider(panel, qm::kIdPaintDegree)->IsShown());
    EXPECT_EQ(blur->m_degree, 35.0f);
}

TEST(PaintToolPanelsWx, APickedBrushTakesTheShapeAndKeepsTheClonesFillStyle)
{
    Palette pal;
    wxWindow* panel = pal.pick(kClone);
    ASSERT_NE(panel, nullptr);
    auto* clone = dynamic_cast<CCloneTool*>(pal.tool(qm::kToolClone));
    CMaterial texture;
    texture.m_kind = kMaterialColor;
    texture.m_color = 0xFF102030u;
    dropMaterial(panel, qm::kIdCloneMaterial, texture);
    // A copy, not a reference, taken before the event. A reference would follow the tool's brush,
    // and the comparison below would hold even if the picked brush had replaced the material.
    const CMaterial brushMaterial = clone->GetBrush()->m_material;

    // Size, style and colour are all set on the picked brush, but only the size of 23 may get
    // through. The chalk style and the red must not reach the clone's brush, and the dropped clone
    // material must stay as it was.
    CPaintBrush picked;
    picked.m_size = 23.0f;
    picked.m_style = kBrushStyleChalk;
    picked.m_material.m_color = 0xFFFF0000u;
    qm::ControlNotifyEvent event(qm::NotifyEventType(NTF_BRUSH_PICKED), 1);
    event.SetCode(NTF_BRUSH_PICKED);
    // The event carries a pointer to the local brush. ProcessEvent runs the handlers before it
    // returns, so the brush is still alive while they read it.
    event.SetPayload(&picked);
    panel->GetEventHandler()->ProcessEvent(event);

    EXPECT_EQ(clone->GetBrush()->m_size, 23.0f);
    EXPECT_EQ(clone->GetBrush()->m_style, kBrushStylePaint);
    EXPECT_EQ(clone->GetBrush()->m_material.m_color, brushMaterial.m_color);
    EXPECT_EQ(clone->m_cloneMaterial.m_color, 0xFF102030u);
    EXPECT_EQ(slider(panel, qm::kIdPaintSize)->GetValue(), 23.0f);
    EXPECT_EQ(dynamic_cast<CBrushDrawCtrl*>(panel->FindWindow(qm::kIdBrushPreview))->GetBrush().m_size, 23.0f);
}

TEST(PaintToolPanelsWx, ThePickersFlagsRouteTheColourToExactlyTheChosenTools)
{
    // Flags as the four check boxes leave them: library, brush, fill, gun.
    struct Case
    {
        bool library, brush, fill, gun;
    };
    // The two middle rows are opposites of each other, so each flag is seen both on and off in a
    // mixed setting. The first and last rows cover everything on and everything off.
    const Case cases[] = {{true, true, true, true}, {false, true, false, true}, {true, false, true, false},
                          {false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.library << c.brush << c.fill << c.gun);
        Palette pal;
        std::vector<uint32_t> window;
        int libraryAdds = 0;
        // The reading callback returns false and leaves its argument untouched; the writing one
        // records each colour it is given, so that the number of calls can be checked as well as
        // the value.
        pal.h.context().SetMaterialAccess([](CMaterial&) { return false; },
                                          [&window](const CMaterial& m) { window.push_back(m.m_color); });
        pal.h.context().SetColorWindowAccess([] {}, [&libraryAdds] { ++libraryAdds; });
        // The screen colour has a zero top byte, whereas the pick is expected as 0xFFABCDEF: the
        // tool has to make the colour opaque before handing it on.
        pal.h.context().SetScreenColorReader([](Point) -> std::optional<uint32_t> { return 0x00ABCDEFu; });
        wxWindow* panel = pal.pick(kAbsorb);
        ASSERT_NE(panel, nullptr);
        const std::pair<int, bool> flags[] = {{qm::kIdAbsorbToLibrary, c.library},
                                              {qm::kIdAbsorbToBrush, c.brush},
                                              {qm::kIdAbsorbToFill, c.fill},
                                              {qm::kIdAbsorbToGun, c.gun}};
        // The boxes start ticked, so only the unwanted ones are clicked. A click on a wanted one
        // would turn it off.
        for (const auto& [id, on] : flags)
            if (!on)
                clickCheck(panel, id);
        // These colours are read before the press, because a tool whose flag is off is expected to
        // keep exactly its earlier colour.
        const uint32_t brushBefore = pal.tool(qm::kToolBrush)->GetBrush()->m_material.m_color;
        const uint32_t gunBefore = dynamic_cast<CGunTool*>(pal.tool(qm::kToolGun))->m_color;
        auto* fill = dynamic_cast<CFillTool*>(pal.tool(qm::kToolFill));
        ASSERT_NE(fill, nullptr);
        const uint32_t fillBefore = fill->GetFillColor();

        // The release is scripted before the press, since the results are read as soon as
        // OnLButtonDown returns.
        pal.h.canvas().leftUp({8, 8});
        pal.tool(qm::kToolAbsorb)->OnLButtonDown(ToolHarness::press({8, 8}));
        const uint32_t picked = 0xFFABCDEFu;
        // The colour window gets the pick exactly once whatever the flags say, even with all four
        // off. The flags govern only the library and the three tools.
        EXPECT_EQ(window, std::vector<uint32_t>{picked});
        EXPECT_EQ(libraryAdds, c.library ? 1 : 0);
        EXPECT_EQ(pal.tool(qm::kToolBrush)->GetBrush()->m_material.m_color, c.brush ? picked : brushBefore);
        EXPECT_EQ(dynamic_cast<CGunTool*>(pal.tool(qm::kToolGun))->m_color, c.gun ? picked : gunBefore);
        EXPECT_EQ(fill->GetFillColor(), c.fill ? picked : fillBefore);
        // The panel's swatch shows the pick.
        auto* swatch = dynamic_cast<CColorIconCtrl*>(panel->FindWindow(qm::kIdAbsorbColor));
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->GetMaterial().m_color, picked);
    }
}

TEST(PaintToolPanelsWx, EditedSettingsSurviveARestart)
{
    {
        Palette pal;
        // The degree is set before Daub Mode is unticked, because unticking hides its slider. The
        // numbers in this block all differ, so a setting read back into the wrong tool or field
        // would show up.
        commitSlider(pal.pick(kBlur), qm::kIdPaintDegree, 64);
        clickCheck(pal.pick(kBlur), qm::kIdPaintFlag);
        commitSlider(pal.pick(kBlur), qm::kIdPaintSize, 19);
        commitSlider(pal.pick(kErease), qm::kIdPaintSize, 27);
        commitSlider(pal.pick(kLight), qm::kIdPaintDegree, 85);
        commitSlider(pal.pick(kSaturation), qm::kIdPaintDegree, 15);
        CMaterial m;
        m.m_kind = kMaterialColor;
        m.m_color = 0xFF0A0B0Cu;
        dropMaterial(pal.pick(kClone), qm::kIdCloneMaterial, m);
        commitSlider(pal.pick(kGun), qm::kIdGunSize, 44);
        commitSlider(pal.pick(kGun), qm::kIdGunDegree, 61);

        // The program ends: the tools write what they keep; a new run
        // builds them again from the same settings and data folder.
        pal.h.tools().DeleteTools();
        pal.h.createTools();
        // DeleteTools ended the earlier tool objects, so the tools are looked up again by id and
        // no pointer from before the restart is used.
        const auto tool = [&pal](int id) { return pal.tool(id); };
        auto* blur = dynamic_cast<CBlurTool*>(tool(qm::kToolBlur));
        EXPECT_EQ(blur->m_degree, 64.0f);
        EXPECT_EQ(blur->m_daub, 0);
        EXPECT_EQ(blur->GetBrush()->m_size, 19.0f);
        EXPECT_EQ(tool(qm::kToolErease)->GetBrush()->m_size, 27.0f);
        EXPECT_EQ(dynamic_cast<CLightTool*>(tool(qm::kToolLight))->m_degree, 85);
        EXPECT_EQ(dynamic_cast<CSaturationTool*>(tool(qm::kToolSaturation))->m_degree, 15);
        EXPECT_EQ(dynamic_cast<CCloneTool*>(tool(qm::kToolClone))->m_cloneMaterial.m_color, 0xFF0A0B0Cu);
        EXPECT_EQ(dynamic_cast<CGunTool*>(tool(qm::kToolGun))->m_size, 44);
        EXPECT_EQ(dynamic_cast<CGunTool*>(tool(qm::kToolGun))->m_degree, 61);
    }
}

} // namespace

// The "Color And Texture" window, its colour page and the swatch on a
// display: picks through scripted drags change the program's current
// material, what reaches a target swatch and when, the favourites, the
// swatch's own clicks and messages, and the window's settings.
#include "ui/color/color_and_texture_dlg_wx.h"

#include "platform/data_folder.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_drag_window.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/color/color_window_fixture.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/color/color_bar_ctrl_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_page_model.h"
#include "ui/color/color_page_wx.h"
#include "ui/color/color_picker_popup_wx.h"
#include "ui/color/gradient_bar_model.h"
#include "ui/color/palette_material.h"
#include "ui/color/vary_color_bar_wx.h"
#include "ui/color/vary_color_page_wx.h"
#include "ui/controls/color_ref.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/controls/numeric_edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <wx/app.h>

using qm::test::ControlHost;
using qm::test::NotifyLog;
using qm::test::ScriptedDragWindow;

namespace {

class ColorWindowWx : public qm::test::ColorWindowFixture
{
protected:
    CColorPage& page() { return *window().GetColorPage(); }

    // A click (or a double click) on favourite `index` of a page's grid.
    static void clickFavourite(CMaterialListPage& page, int index, bool twice = false)
    {
        CImageListCtrl* grid = page.GetList();
        const wxRect cell = grid->GetCellRect(index);
        const wxPoint at = cell.GetPosition() + wxPoint(2, 2);
        ScriptedDragWindow script;
        if (twice)
            script.leftUp({at.x, at.y}).doubleClick({at.x, at.y});
        script.leftUp({at.x, at.y});
        grid->SetServices(qm::ControlServices{nullptr, &script});
        qm::test::PressLeft(grid, at);
        if (twice)
            qm::test::PressLeft(grid, at);
        grid->SetServices(qm::ControlServices{});
    }

    // A press at `from` and a scripted drag through `moves` to a release.
    static void drag(qm::CustomControl* control, wxPoint from, std::initializer_list<qm::Point> moves)
    {
        ScriptedDragWindow script;
        qm::Point last{from.x, from.y};
        for (const qm::Point& p : moves) {
            script.move(p);
            last = p;
        }
        script.leftUp(last);
        control->SetServices(qm::ControlServices{nullptr, &script});
        qm::test::PressLeft(control, from);
        control->SetServices(qm::ControlServices{});
    }
};

uint32_t paletteColor()
{
    CMaterial m;
    m.m_color = 0x12345678;
    GetPaletteMaterial(m);
    return m.m_color;
}

} // namespace

TEST_F(ColorWindowWx, PickingInTheFieldChangesThePaletteMaterial)
{
    CColorAndTextureDlg& w = window();
    EXPECT_EQ(GetColorAndTextureDlg(), &w);
    EXPECT_EQ(paletteColor(), kDefaultMaterialColor);

    CColorPalCtrl* field = page().Field();
    const wxSize size = field->GetClientSize();
    drag(field, wxPoint(5, 5), {{size.x / 2, size.y / 4}, {size.x * 2 / 3, size.y / 3}});
    const uint32_t expected = 0xFF000000u | field->Model().ColorAt(size.x * 2 / 3, size.y / 3, size.x, size.y);
    EXPECT_NE(expected, kDefaultMaterialColor);
    EXPECT_EQ(page().GetColor(), expected);
    EXPECT_EQ(paletteColor(), expected);
    // The page's swatch, sliders and bar show it too.
    EXPECT_EQ(page().Swatch()->GetMaterial().m_color, expected);
    EXPECT_EQ(page().ChannelSlider(qm::kChannelRed)->GetPos(), int((expected >> 16) & 0xFF));
    EXPECT_EQ(page().ChannelEdit(qm::kChannelBlue)->GetValue(), double(expected & 0xFF));
}

TEST_F(ColorWindowWx, ABarPickKeepsTheAlphaAndAPlainPressPicks)
{
    page().SetColor(0x80FF0000);
    CColorBarCtrl* bar = page().Bar();
    const int height = bar->GetClientSize().y;
    // The value bar: a press at the bottom alone is black, alpha kept.
    drag(bar, wxPoint(3, height), {});
    EXPECT_EQ(page().GetColor(), 0x80000000u);
    EXPECT_EQ(paletteColor(), 0x80000000u);
}

TEST_F(ColorWindowWx, ChannelSliderReportsWhileDraggingAndChoosesOnRelease)
{
    ControlHost owner;
    NotifyLog log;
    log.attach(owner.panel(), {NTF_COLOR_CHANGING, NTF_MATERIAL});
    page().SetOwner(owner.panel());
    page().SetColor(0xFF000000);
    CSliderBarCtrl* red = page().ChannelSlider(qm::kChannelRed);
    const qm::SliderTrack track = red->GetTrack();
    // The thumb starts at 0; drag it to the middle of the track (128).
    const int middle = track.start + (track.end - track.start) * 128 / 255 + 1;
    ScriptedDragWindow script;
    script.move({middle, 5}).leftUp({middle, 5});
    red->SetServices(qm::ControlServices{nullptr, &script});
    qm::test::PressLeft(red, wxPoint(track.start, 2));
    red->SetServices(qm::ControlServices{});
    const uint32_t chosen = page().GetColor();
    EXPECT_EQ(chosen & 0xFF00FFFFu, 0xFF000000u);
    EXPECT_NEAR(int((chosen >> 16) & 0xFF), 128, 1);
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_EQ(log.entries.front().code, NTF_COLOR_CHANGING);
    EXPECT_EQ(log.entries.back().code, NTF_MATERIAL);
    EXPECT_EQ(log.entries.back().id, qm::kColorPageId);
    // Sub-kind 0 and the colour.
    EXPECT_EQ(log.entries.back().record, qm::RecordOf({0, chosen}));
    // The field and bar follow the page.
    EXPECT_NEAR(qm::HsvFromArgb(page().Field()->Model().ColorAt(
                                    page().Field()->Model().IndicatorX(), page().Field()->Model().IndicatorY(),
                                    page().Field()->GetClientSize().x, page().Field()->GetClientSize().y))
                    .h,
                0.0f, 1.0f);
    page().SetOwner(nullptr);
}

TEST_F(ColorWindowWx, TargetSwatchHearsOnlyFinishedChanges)
{
    CColorAndTextureDlg& w = window();
    auto* swatch = new CColorIconCtrl;
    ASSERT_TRUE(swatch->Create(m_host.panel(), 77, wxRect(20, 20, 40, 30), 0));
    NotifyLog log;
    log.attach(m_host.panel(), {NTF_MATERIAL, NTF_COLOR_CHANGING});
    qm::test::PressLeft(swatch, wxPoint(10, 10));
    EXPECT_EQ(w.GetTarget(), swatch);
    EXPECT_TRUE(w.IsShown());
    // The window lies at the swatch's top right corner.
    EXPECT_EQ(w.GetPosition().y, swatch->GetScreenRect().GetTop());
    EXPECT_EQ(w.GetPosition().x, swatch->GetScreenRect().GetRight() + 1);
    // It took the swatch's material.
    EXPECT_EQ(page().GetColor(), kDefaultMaterialColor);

    // While the field drags, only the page changes; the release sends.
    CColorPalCtrl* field = page().Field();
    ScriptedDragWindow script;
    std::vector<uint32_t> swatchDuringDrag;
    script.onEvent = [&](const qm::MouseEvent&) { swatchDuringDrag.push_back(swatch->GetMaterial().m_color); };
    script.move({30, 40}).move({60, 50}).leftUp({60, 50});
    field->SetServices(qm::ControlServices{nullptr, &script});
    qm::test::PressLeft(field, wxPoint(10, 10));
    field->SetServices(qm::ControlServices{});
    for (uint32_t c : swatchDuringDrag)
        EXPECT_EQ(c, kDefaultMaterialColor);
    EXPECT_EQ(swatch->GetMaterial().m_color, page().GetColor());
    ASSERT_EQ(log.codes(), (std::vector<int>{NTF_MATERIAL}));
    EXPECT_EQ(log.entries[0].id, 77);

    // A favourite applied by a double click goes to the swatch at once.
    clickFavourite(page(), 16, true); // pure red
    EXPECT_EQ(swatch->GetMaterial().m_color, 0xFFFF0000u);
    EXPECT_EQ(paletteColor(), 0xFFFF0000u);

    // A swatch that goes away leaves the window without a target.
    swatch->Destroy();
    EXPECT_EQ(w.GetTarget(), nullptr);
}

// Enter after a value typed into a channel: the target swatch shows it at
// once (not at the next edit), and the focus leaving the channel afterwards
// reports nothing again.
TEST_F(ColorWindowWx, AChannelTypedAndEnterReachTheTargetSwatchOnce)
{
    CColorAndTextureDlg& w = window();
    auto* swatch = new CColorIconCtrl;
    ASSERT_TRUE(swatch->Create(m_host.panel(), 77, wxRect(20, 20, 40, 30), 0));
    qm::test::PressLeft(swatch, wxPoint(10, 10));
    ASSERT_EQ(w.GetTarget(), swatch);
    NotifyLog log;
    log.attach(m_host.panel(), {NTF_MATERIAL});
    uint32_t expected = kDefaultMaterialColor;
    // Red, then green: the byte of channel c is (3 - c) bytes up.
    for (const auto& [channel, value] : {std::pair{1, 200u}, std::pair{2, 10u}}) {
        SCOPED_TRACE(channel);
        CNumericEditCtrl* box = page().ChannelEdit(channel)->GetInnerEdit();
        box->SetFocus();
        m_host.settle();
        qm::test::KeyDown(box, WXK_END);
        for (int i = 0; i < 3; ++i)
            qm::test::TypeKey(box, WXK_BACK, WXK_BACK);
        qm::test::TypeText(box, std::to_string(value).c_str());
        // Enter as the window's key hook sees it first.
        wxKeyEvent enter(wxEVT_CHAR_HOOK);
        enter.m_keyCode = WXK_RETURN;
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
        const int shift = 8 * (3 - channel);
        expected = (expected & ~(0xFFu << shift)) | (value << shift);
        EXPECT_EQ(swatch->GetMaterial().m_color, expected);
    }
    qm::test::KillFocus(page().ChannelEdit(2)->GetInnerEdit());
    EXPECT_EQ(log.codes(), (std::vector<int>{NTF_MATERIAL, NTF_MATERIAL}));
    EXPECT_EQ(swatch->GetMaterial().m_color, expected);
}

TEST_F(ColorWindowWx, WithoutATargetEditsStayInTheWindow)
{
    NotifyLog log;
    log.attach(m_host.panel(), {NTF_MATERIAL});
    drag(page().Field(), wxPoint(20, 20), {{40, 30}});
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(paletteColor(), page().GetColor());
}

TEST_F(ColorWindowWx, FavouritesAddSelectsAnExistingColour)
{
    const qm::FavouriteList& favourites = page().Favourites();
    ASSERT_EQ(favourites.Size(), 142u);
    EXPECT_EQ(page().GetList()->GetImageCount(), 142);
    page().SetColor(0xFF000000);
    page().AddCurrent();
    EXPECT_EQ(favourites.Size(), 142u);
    EXPECT_EQ(page().GetList()->GetSelection(), 15);
    page().SetColor(0xFF123456);
    page().AddCurrent();
    EXPECT_EQ(favourites.Size(), 143u);
    EXPECT_EQ(page().GetList()->GetImageCount(), 143);
    EXPECT_EQ(favourites.Items().back().m_color, 0xFF123456u);
    // Adding keeps the selection where it was.
    EXPECT_EQ(page().GetList()->GetSelection(), 15);
    // Kept in "Color.dat" for the next run.
    window().SaveSettings();
    qm::FavouriteList stored;
    ASSERT_EQ(stored.Load(qm::kColorFavouritesFile), 1);
    EXPECT_EQ(stored.Size(), 143u);
}

TEST_F(ColorWindowWx, SettingsComeBackInTheNextRun)
{
    window().SetMaterial([] {
        CMaterial m;
        m.m_color = 0xFF336699;
        return m;
    }());
    window().Move(123, 77);
    window().Show();
    wxYield();
    window().SaveSettings();
    m_window->Destroy();
    m_window = nullptr;
    wxYield();
    EXPECT_EQ(qm::GetPaletteMaterialHost(), nullptr);

    CColorAndTextureDlg& again = window();
    EXPECT_EQ(paletteColor(), 0xFF336699u);
    EXPECT_EQ(again.GetColorPage()->GetColor(), 0xFF336699u);
    EXPECT_TRUE(again.IsShown());

    // The close box hides it and the next run starts hidden.
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, again.GetId());
    close.SetEventObject(&again);
    again.GetEventHandler()->ProcessEvent(close);
    EXPECT_FALSE(again.IsShown());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadDataBlob(qm::kPaletteVisibleBlob, bytes));
    EXPECT_EQ(qm::ParsePaletteVisible(bytes), false);
}

TEST_F(ColorWindowWx, SwatchCornerBoxMakesTheMaterialTransparent)
{
    auto* swatch = new CColorIconCtrl;
    ASSERT_TRUE(swatch->Create(m_host.panel(), 78, wxRect(20, 20, 48, 32), qm::kSwatchStyleTransparentBox));
    NotifyLog log;
    log.attach(m_host.panel(), {NTF_MATERIAL});
    const wxPoint corner(48 - 6, 5);
    EXPECT_EQ(swatch->GetTipTextAt(corner), qm::kSwatchTransparentTip);
    wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
    down.SetPosition(corner);
    up.SetPosition(corner);
    swatch->GetEventHandler()->ProcessEvent(down);
    swatch->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(swatch->GetMaterial().m_color, 0u);
    EXPECT_EQ(log.codes(), (std::vector<int>{NTF_MATERIAL}));
    // The preview is the plain checkerboard.
    EXPECT_EQ(swatch->Preview()[0], qm::kCheckerDark);
    // The colour window did not open: the corner is not a click.
    EXPECT_TRUE(!m_window || !m_window->IsShown());
}

TEST_F(ColorWindowWx, SwatchMessagesAndRecordsByStyle)
{
    auto* plain = new CColorIconCtrl;
    plain->Create(m_host.panel(), 80, wxRect(10, 10, 30, 20), 0);
    auto* kept = new CColorIconCtrl;
    kept->Create(m_host.panel(), 81, wxRect(50, 10, 30, 20), qm::kSwatchStyleKeepKind);
    auto* colorOnly = new CColorIconCtrl;
    colorOnly->Create(m_host.panel(), 82, wxRect(90, 10, 30, 20), qm::kSwatchStyleColor);

    // DDX-style load and save of a transparent colour.
    CMaterial clear;
    clear.m_color = 0;
    qm::SendControlMessage(plain, WM_SWATCH_MATERIAL, 1, &clear);
    CMaterial back;
    qm::SendControlMessage(plain, WM_SWATCH_MATERIAL, 2, &back);
    EXPECT_EQ(back.m_color, 0u);

    // An image record: ignored by the swatch that keeps its kind.
    qm::MaterialRecord image;
    image.subKind = qm::kMaterialRecordImage;
    image.path = "/pics/c.png";
    qm::SendMaterialRecord(kept, nullptr, qm::kColorAndTextureDlgId, image);
    EXPECT_EQ(kept->GetMaterial().m_kind, kMaterialColor);
    qm::SendMaterialRecord(plain, nullptr, qm::kColorAndTextureDlgId, image);
    EXPECT_EQ(plain->GetMaterial().m_kind, kMaterialImage);

    // A colour swatch ignores clicks: the window stays hidden.
    window();
    qm::test::PressLeft(colorOnly, wxPoint(5, 5));
    EXPECT_FALSE(window().IsShown());
    EXPECT_EQ(window().GetTarget(), nullptr);
}

namespace {

// The record bytes of a gradient record: sub-kind 1, stop colour, index, phase.
std::vector<uint8_t> gradientRecord(uint32_t stopColor, int32_t index, int32_t phase)
{
    return qm::RecordOf({1, stopColor, static_cast<uint32_t>(index), static_cast<uint32_t>(phase)});
}

} // namespace

TEST_F(ColorWindowWx, GradientTabHandsTheRememberedGradientToTheTarget)
{
    CColorAndTextureDlg& w = window();
    auto* swatch = new CColorIconCtrl;
    ASSERT_TRUE(swatch->Create(m_host.panel(), 90, wxRect(20, 20, 40, 30), 0));
    qm::test::PressLeft(swatch, wxPoint(10, 10));
    ASSERT_EQ(w.GetTarget(), swatch);
    NotifyLog log;
    log.attach(m_host.panel(), {NTF_MATERIAL});

    w.SelectKind(kMaterialGradient);
    EXPECT_EQ(w.GetShownKind(), kMaterialGradient);
    EXPECT_EQ(swatch->GetMaterial().m_kind, kMaterialGradient);
    CVaryColor got;
    ASSERT_TRUE(swatch->GetMaterial().GetVaryColor(got));
    EXPECT_EQ(got, w.Model().RememberedGradient());
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].record, gradientRecord(0, -1, qm::kGradientHandedOver));
    CMaterial current;
    GetPaletteMaterial(current);
    EXPECT_EQ(current.m_kind, kMaterialGradient);

    // A stop only pressed is not forwarded; its release is.
    log.entries.clear();
    CVaryColorBar* bar = w.GetGradientPage()->Bar();
    const qm::Rect strip = qm::GradientBarModel::StripFor(bar->GetClientSize().x, bar->GetClientSize().y);
    const int stopX = qm::GradientBarModel::StopX(bar->Model().Stops()[1], strip);
    ScriptedDragWindow script;
    std::vector<size_t> seenDuringDrag;
    script.onEvent = [&](const qm::MouseEvent&) { seenDuringDrag.push_back(log.entries.size()); };
    script.move({stopX + 20, strip.bottom + 4}).leftUp({stopX + 20, strip.bottom + 4});
    bar->SetServices(qm::ControlServices{nullptr, &script});
    qm::test::PressLeft(bar, wxPoint(stopX, strip.bottom + 4));
    bar->SetServices(qm::ControlServices{});
    for (size_t n : seenDuringDrag)
        EXPECT_EQ(n, 0u);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].record, gradientRecord(bar->Model().Stops()[1].color, -1, qm::kGradientDragEnded));
    ASSERT_TRUE(swatch->GetMaterial().GetVaryColor(got));
    EXPECT_GT(got.m_positions[1], w.Model().RememberedGradient().m_positions[0]);
    EXPECT_EQ(got, w.Model().RememberedGradient());

    // Back to the colour tab: the target becomes a colour again.
    w.SelectKind(kMaterialColor);
    EXPECT_EQ(swatch->GetMaterial().m_kind, kMaterialColor);
}

TEST_F(ColorWindowWx, StopColourComesFromThePopupPicker)
{
    CColorAndTextureDlg& w = window();
    w.Show();
    w.SelectKind(kMaterialGradient);
    CVaryColorPage* page = w.GetGradientPage();
    CVaryColorBar* bar = page->Bar();
    // Pick stop 0 (press and release on its handle).
    const qm::Rect strip = qm::GradientBarModel::StripFor(bar->GetClientSize().x, bar->GetClientSize().y);
    ScriptedDragWindow script;
    script.leftUp({strip.left, strip.bottom + 4});
    bar->SetServices(qm::ControlServices{nullptr, &script});
    qm::test::PressLeft(bar, wxPoint(strip.left, strip.bottom + 4));
    bar->SetServices(qm::ControlServices{});
    ASSERT_EQ(bar->Model().Selection(), 0);

    // The stop swatch opens the popup under the window with the stop's colour.
    qm::test::PressLeft(page->StopSwatch(), wxPoint(5, 5));
    CColorPickerPopup* picker = w.FindColorPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->IsShown());
    EXPECT_EQ(picker->Page()->GetColor(), bar->Model().Stops()[0].color);
    EXPECT_EQ(picker->GetPosition().y, w.GetScreenRect().GetBottom() + 1);

    // A single click on a favourite in the popup sets the stop's colour and
    // the window's gradient.
    clickFavourite(*picker->Page(), 18); // pure green
    EXPECT_EQ(bar->Model().Stops()[0].color, 0xFF00FF00u);
    EXPECT_EQ(page->StopSwatch()->GetMaterial().m_color, 0xFF00FF00u);
    CMaterial current;
    GetPaletteMaterial(current);
    CVaryColor gradient;
    ASSERT_TRUE(current.GetVaryColor(gradient));
    EXPECT_EQ(gradient.m_colors[0], 0xFF00FF00u);
}

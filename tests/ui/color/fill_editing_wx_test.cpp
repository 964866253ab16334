// The image side of the colour window and the swatches' editors on a
// display: the "Image" tab and its favourites with a scripted image
// dialog, the swatches' image chooser and file switch, "Texture Effect
// Setup" and "Image Attribute Adjust" (live, and Cancel gives the material
// back byte for byte), favourites dragged onto swatches, and what the next
// run finds.
#include "ui/color/color_and_texture_dlg_wx.h"

#include "platform/archive.h"
#include "platform/command_ids_wx.h"
#include "platform/data_folder.h"
#include "platform/image/ximage.h"
#include "platform/version_record.h"
#include "render/effects/texture_effect_registry.h"
#include "tests/support/captured_reports.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/label_layout_wx.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_drag_window.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/color/color_window_fixture.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/color/color_bar_ctrl_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_page_wx.h"
#include "ui/color/image_attribute_dlg_wx.h"
#include "ui/color/image_file_choice.h"
#include "ui/color/image_texture_page_wx.h"
#include "ui/color/palette_material.h"
#include "ui/color/texture_effect_dlg_wx.h"
#include "ui/color/vary_color_page_wx.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"
#include "ui/effects/effect_pages_wx.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using qm::test::ControlHost;
using qm::test::NotifyLog;
using qm::test::ScriptedDragWindow;

namespace {

// The image dialog, scripted: each run hands out the next answer and keeps
// the request.
class ScriptedChooser : public qm::ImageFileChooser
{
public:
    ScriptedChooser() { qm::SetImageFileChooser(this); }
    ~ScriptedChooser() override { qm::SetImageFileChooser(nullptr); }

    std::optional<qm::ImageFileChoice> ChooseImageFiles(const qm::ImageFileRequest& request, wxWindow*) override
    {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        std::optional<qm::ImageFileChoice> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::vector<qm::ImageFileRequest> requests;
    std::vector<std::optional<qm::ImageFileChoice>> answers;
};

// The material's record under the program's own format: equal bytes, equal
// material.
std::vector<uint8_t> bytesOf(const CMaterial& material)
{
    qm::MemoryStream stream;
    {
        qm::ScopedFormatVersion own(qm::kFormatVersion);
        qm::Archive out(stream, qm::Archive::Mode::Store);
        CMaterial copy = material;
        copy.Serialize(out);
        out.flush();
    }
    return stream.bytes();
}

// Runs act on the modal dialog of type D once it shows (from inside its
// modal loop).
template <class D> void whenModal(std::function<void(D&)> act, int tries = 200)
{
    wxTheApp->CallAfter([act, tries] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<D*>(w); d && d->IsModal()) {
                act(*d);
                return;
            }
        if (tries > 0)
            whenModal<D>(act, tries - 1);
    });
}

void pressButton(wxDialog& dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

// What a released slider sends its dialog.
void releaseSlider(CSliderCtrlEdit* slider, float value)
{
    slider->SetValueAndEdit(value);
    wxCommandEvent end(qm::CommandNotifyEventType(CCN_END), slider->GetId());
    end.SetEventObject(slider);
    slider->GetParent()->GetEventHandler()->ProcessEvent(end);
}

class FillEditing : public qm::test::ColorWindowFixture
{
protected:
    FillEditing() { qm::SetTextureEffectPageFactory(&qm::CreateTextureEffectPage); }

    // A picture file in the temporary folder.
    std::string picture(const std::string& name, uint32_t argb, int width = 8, int height = 8)
    {
        const std::string path = m_dir.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, argb);
        CxImage image;
        EXPECT_TRUE(image.CreateFromBgra32(width, height, reinterpret_cast<const uint8_t*>(pixels.data())));
        EXPECT_TRUE(image.Save(path.c_str(), qm::kImageFormatPng));
        return path;
    }
    CColorIconCtrl* swatch(long style, int id = 77)
    {
        auto* s = new CColorIconCtrl;
        EXPECT_TRUE(s->Create(m_host.panel(), id, wxRect(20, 20, 60, 40), style));
        return s;
    }

    qm::test::ImageReaderScope m_reader;
    ScriptedChooser m_chooser;
};

} // namespace

TEST_F(FillEditing, ImageTabAddsSeveralFilesAndTheNextRunFindsThem)
{
    const std::string a = picture("pics/a.png", 0xFFFF0000);
    const std::string b = picture("pics/b.png", 0xFF00FF00);
    CColorAndTextureDlg& w = window();
    w.SelectKind(kMaterialImage);
    EXPECT_EQ(w.GetShownKind(), kMaterialImage);
    CImageTexturePage* page = w.GetImagePage();
    ASSERT_NE(page, nullptr);

    // "Add": several files at once, one of them gone; their folder is kept.
    m_chooser.answers.push_back(qm::ImageFileChoice{{a, m_dir.file("pics/gone.png"), b}, m_dir.file("pics")});
    wxCommandEvent add(wxEVT_MENU, qm::toolkitMenuId(qm::kFavouriteAddCommand));
    w.GetEventHandler()->ProcessEvent(add);
    ASSERT_EQ(m_chooser.requests.size(), 1u);
    EXPECT_TRUE(m_chooser.requests[0].multiple);
    EXPECT_EQ(m_chooser.requests[0].filterIndex, qm::kImageFilterJpg);
    ASSERT_EQ(page->Favourites().Size(), 2u);
    EXPECT_EQ(page->GetList()->GetImageCount(), 2);
    std::string path;
    ASSERT_TRUE(page->Favourites().Items()[1].GetImagePath(path));
    EXPECT_EQ(path, b);
    EXPECT_EQ(ReadTextBlob(qm::kImageFilePathBlob), m_dir.file("pics") + "/");
    // The thumbnails are drawn once the page is idle.
    page->DrawPendingThumbnails();
    EXPECT_FALSE(page->HasPendingThumbnails());

    // "...": one file becomes the path and the window's material.
    auto* target = swatch(0);
    qm::test::PressLeft(target, wxPoint(5, 5));
    ASSERT_EQ(w.GetTarget(), target);
    w.SelectKind(kMaterialImage); // the target became a colour swatch's colour
    m_chooser.answers.push_back(qm::ImageFileChoice{{a}, a});
    page->Browse();
    EXPECT_EQ(m_chooser.requests.back().defaultExtension, "*.tga");
    EXPECT_EQ(m_chooser.requests.back().initialFolder, m_dir.file("pics") + "/");
    EXPECT_EQ(page->GetPath(), a);
    EXPECT_EQ(page->PathEdit()->GetValue().utf8_string(), a);
    CMaterial current;
    GetPaletteMaterial(current);
    EXPECT_EQ(current.m_kind, kMaterialImage);
    ASSERT_TRUE(current.GetImagePath(path));
    EXPECT_EQ(path, a);
    // The target swatch shows the picture.
    EXPECT_EQ(target->GetMaterial().m_kind, kMaterialImage);
    EXPECT_EQ(target->Preview()[0], 0xFFFF0000u);

    // A double click on a favourite makes it the whole material.
    page->GetList()->SetSelection(1);
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    page->GetList()->GetEventHandler()->ProcessEvent(dclick);
    GetPaletteMaterial(current);
    ASSERT_TRUE(current.GetImagePath(path));
    EXPECT_EQ(path, b);
    EXPECT_EQ(target->Preview()[0], 0xFF00FF00u);

    // The next run: the same material, path and favourites.
    target->Destroy();
    restart();
    CColorAndTextureDlg& again = window();
    EXPECT_EQ(again.GetShownKind(), kMaterialImage);
    GetPaletteMaterial(current);
    ASSERT_TRUE(current.GetImagePath(path));
    EXPECT_EQ(path, b);
    EXPECT_EQ(again.GetImagePage()->GetPath(), b);
    ASSERT_EQ(again.GetImagePage()->Favourites().Size(), 2u);
}

TEST_F(FillEditing, ADamagedFavouritesFileStillOpensTheWindow)
{
    CMaterial favourite;
    favourite.m_kind = kMaterialImage;
    favourite.SetImagePath(picture("x.png", 0xFF0000FF));
    qm::FavouriteList list;
    list.Add(favourite);
    list.Add(favourite);
    ASSERT_EQ(list.Save(qm::kImageFavouritesFile), 1);
    const std::string file = GetDataDir() + qm::kImageFavouritesFile + ".dat";
    std::vector<uint8_t> bytes = qm::test::readFileBytes(file);
    ASSERT_GT(bytes.size(), 3u);
    bytes.erase(bytes.end() - 3, bytes.end()); // the second record cut short
    qm::test::writeFileBytes(file, bytes);
    qm::test::CapturedReports reports;
    CColorAndTextureDlg& w = window();
    ASSERT_NE(w.GetImagePage(), nullptr);
    EXPECT_EQ(w.GetImagePage()->Favourites().Size(), 1u);
    EXPECT_EQ(w.GetImagePage()->GetList()->GetImageCount(), 1);
    // Said once (the test's program folder has no button pictures: those
    // reports are not counted).
    const auto damaged = std::count_if(reports.messages.begin(), reports.messages.end(), [](const std::string& m) {
        return m.find(qm::kFavouritesDamagedText) != std::string::npos;
    });
    EXPECT_EQ(damaged, 1);
}

TEST_F(FillEditing, SwatchImageChooserStartsWhereTheStyleSaysAndKeepsTheFolder)
{
    const std::string t = picture("elsewhere/t.png", 0xFF808080);
    CColorIconCtrl* texture = swatch(0x44);
    NotifyLog log;
    log.attach(m_host.panel(), {NTF_MATERIAL});

    m_chooser.answers.push_back(qm::ImageFileChoice{{t}, t});
    qm::test::PressLeft(texture, wxPoint(5, 20));
    ASSERT_EQ(m_chooser.requests.size(), 1u);
    EXPECT_EQ(m_chooser.requests[0].initialFolder, m_dir.path() + "/Material/");
    EXPECT_EQ(m_chooser.requests[0].filterIndex, qm::kImageFilterPng);
    std::string path;
    ASSERT_TRUE(texture->GetMaterial().GetImagePath(path));
    EXPECT_EQ(path, t);
    EXPECT_EQ(ReadTextBlob(qm::kMaskFilePathBlob), m_dir.file("elsewhere") + "/");
    EXPECT_EQ(log.codes(), std::vector<int>{NTF_MATERIAL});

    // Cancelled: nothing changes, and the dialog still hears of it.
    qm::test::PressLeft(texture, wxPoint(5, 20));
    ASSERT_TRUE(texture->GetMaterial().GetImagePath(path));
    EXPECT_EQ(path, t);
    EXPECT_EQ(log.codes(), (std::vector<int>{NTF_MATERIAL, NTF_MATERIAL}));
}

TEST_F(FillEditing, RightButtonSwitchesOnlyAFileThatIsThere)
{
    struct Case
    {
        long style;
        bool fileThere;
        bool switches;
    };
    const Case cases[] = {
        {0x84, true, true},
        {0x84, false, false}, // a mask that is not there: nothing at all
        {0x44, false, true},  // textures the loader looks up by name switch anyway
        {0x804, false, true},
    };
    const std::string there = picture("Mask/m.png", 0xFF00FF00);
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + (c.fileThere ? " there" : " gone"));
        CColorIconCtrl* s = swatch(c.style, id++);
        s->SetImageFile(c.fileThere ? there : m_dir.file("Mask/gone.png"));
        NotifyLog log;
        log.attach(m_host.panel(), {NTF_MATERIAL});
        wxMouseEvent right(wxEVT_RIGHT_DOWN);
        right.SetPosition(wxPoint(5, 20));
        s->GetEventHandler()->ProcessEvent(right);
        EXPECT_EQ(s->IsCleared(), c.switches);
        EXPECT_EQ(log.entries.size(), c.switches ? 1u : 0u);
        s->Destroy();
    }
}

TEST_F(FillEditing, EffectSetupIsLiveAndCancelGivesTheMaterialBack)
{
    CColorIconCtrl* s = swatch(qm::kSwatchStyleEffectButton);
    CMaterial start;
    start.m_color = 0xFFA0703C;
    s->SetMaterial(start);
    const std::vector<uint8_t> before = bytesOf(s->GetMaterial());
    const std::vector<uint32_t> plain = s->Preview();
    // The corner button at the bottom right.
    ASSERT_NE(s->EffectButton(), nullptr);
    EXPECT_EQ(s->EffectButton()->GetId(), qm::kSwatchEffectButtonId);
    EXPECT_EQ(s->EffectButton()->GetRect(), wxRect(60 - 13, 40 - 13, 12, 12));
    NotifyLog log;
    log.attach(m_host.panel(), {NTF_MATERIAL});

    bool seenLive = false;
    whenModal<CTextureEffectDlg>([&](CTextureEffectDlg& d) {
        d.ChooseEffect(GetTextureEffectRegistry().IndexOf("Wood"));
        EXPECT_EQ(s->GetMaterial().m_effect.GetName(), "Wood");
        const std::vector<uint32_t> wood = s->Preview();
        EXPECT_NE(wood, plain);
        // A slider of the Wood page, moved and let go, shows at once.
        CSliderCtrlEdit* slider = nullptr;
        for (wxWindow* child : d.Page()->GetChildren())
            if (!slider)
                slider = dynamic_cast<CSliderCtrlEdit*>(child);
        ASSERT_NE(slider, nullptr);
        releaseSlider(slider, 60.0f);
        EXPECT_NE(s->Preview(), wood);
        seenLive = true;
        pressButton(d, wxID_CANCEL);
    });
    s->EditTextureEffect();
    EXPECT_TRUE(seenLive);
    EXPECT_EQ(bytesOf(s->GetMaterial()), before);
    EXPECT_EQ(s->Preview(), plain);
    // The dialog heard every step: the choice, the slider, the Cancel.
    EXPECT_EQ(log.entries.size(), 3u);

    // OK keeps the effect.
    whenModal<CTextureEffectDlg>([&](CTextureEffectDlg& d) {
        d.ChooseEffect(GetTextureEffectRegistry().IndexOf("Marble"));
        pressButton(d, wxID_OK);
    });
    s->EditTextureEffect();
    EXPECT_EQ(s->GetMaterial().m_effect.GetName(), "Marble");
}

TEST_F(FillEditing, ImageAttributesAreLiveAndCancelGivesThemBack)
{
    CColorIconCtrl* s = swatch(qm::kSwatchStyleImage);
    s->SetImageFile(picture("grey.png", 0xFF808080));
    const std::vector<uint8_t> before = bytesOf(s->GetMaterial());
    const std::vector<uint32_t> plain = s->Preview();
    NotifyLog log;
    log.attach(m_host.panel(), {NTF_MATERIAL});

    bool ran = false;
    whenModal<CImageAttributeDlg>([&](CImageAttributeDlg& d) {
        releaseSlider(dynamic_cast<CSliderCtrlEdit*>(d.FindWindow(qm::kImageBrightnessId)), 40.0f);
        EXPECT_FLOAT_EQ(s->GetMaterial().ImagePart()->m_adjustment.brightness, 40.0f);
        EXPECT_NE(s->Preview(), plain);
        d.FillStyleList()->SetSelection(6); // "Symmtry"
        wxCommandEvent choose(wxEVT_CHOICE, qm::kImageFillStyleListId);
        choose.SetEventObject(d.FillStyleList());
        d.FillStyleList()->GetEventHandler()->ProcessEvent(choose);
        EXPECT_EQ(s->GetMaterial().ImagePart()->m_adjustment.tilingMode, 6);
        ran = true;
        pressButton(d, wxID_CANCEL);
    });
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetPosition(wxPoint(5, 20));
    s->GetEventHandler()->ProcessEvent(right);
    EXPECT_TRUE(ran);
    EXPECT_EQ(bytesOf(s->GetMaterial()), before);
    EXPECT_EQ(s->Preview(), plain);
    // The slider, the fill style and the Cancel reached the swatch's dialog.
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].id, 77);
}

TEST_F(FillEditing, FavouritesDragOntoSwatchesThatTakeTheirKind)
{
    CColorAndTextureDlg& w = window();
    w.Show();
    ControlHost::settle();
    CColorPage* colors = w.GetColorPage();
    // Drags a favourite of a page's grid to the middle of a window.
    auto drag = [](CMaterialListPage& page, int index, wxWindow* onto) {
        CImageListCtrl* grid = page.GetList();
        const wxPoint from = grid->GetCellRect(index).GetPosition() + wxPoint(2, 2);
        const wxPoint to = grid->ScreenToClient(onto->GetScreenRect().GetPosition() + wxPoint(8, 8));
        ScriptedDragWindow script;
        script.move({from.x + 5, from.y + 5}).move({to.x, to.y}).leftUp({to.x, to.y});
        grid->SetServices(qm::ControlServices{nullptr, &script});
        qm::test::PressLeft(grid, from);
        grid->SetServices(qm::ControlServices{});
        return grid->LastDragOutcome();
    };

    // A colour favourite onto the page's own swatch: taken, and the page's
    // colour follows.
    colors->SetColor(0xFF000000);
    EXPECT_EQ(drag(*colors, 16, colors->Swatch()), qm::DragOutcome::Dropped);
    EXPECT_EQ(colors->Swatch()->GetMaterial().m_color, 0xFFFF0000u);
    EXPECT_EQ(colors->GetColor(), 0xFFFF0000u);

    // A gradient favourite onto the stop colour swatch: refused.
    w.SelectKind(kMaterialGradient);
    ControlHost::settle();
    CVaryColorPage* gradients = w.GetGradientPage();
    gradients->m_pageMaterial.m_kind = kMaterialGradient;
    gradients->m_pageMaterial.SetVaryColor(CVaryColor());
    gradients->AddCurrent();
    const int last = static_cast<int>(gradients->Favourites().Size()) - 1;
    gradients->GetList()->SetSelection(last);
    const uint32_t stop = gradients->StopSwatch()->GetMaterial().m_color;
    EXPECT_EQ(drag(*gradients, last, gradients->StopSwatch()), qm::DragOutcome::Dropped);
    EXPECT_EQ(gradients->StopSwatch()->GetMaterial().m_kind, kMaterialColor);
    EXPECT_EQ(gradients->StopSwatch()->GetMaterial().m_color, stop);
}

TEST_F(FillEditing, ColourPageRunsModallyBelowItsParent)
{
    uint32_t colour = 0xFF336699;
    wxPoint placed;
    whenModal<wxDialog>([&](wxDialog& d) {
        placed = d.GetPosition();
        auto* page = dynamic_cast<CColorPage*>(d.FindWindow(qm::kColorPageId));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsPopup());
        EXPECT_EQ(page->GetColor(), 0xFF336699u);
        page->SetColor(0x80FF0000);
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(CColorPage::DoModal(m_host.frame(), colour), wxID_CANCEL);
    EXPECT_EQ(colour, 0x80FF0000u);
    const wxRect parent = m_host.frame()->GetScreenRect();
    EXPECT_EQ(placed, wxPoint(parent.GetLeft(), parent.GetBottom() + 1));
    EXPECT_TRUE(m_host.frame()->IsEnabled());
}

TEST_F(FillEditing, EveryBuiltControlClassTakesItsPlaceInTheLibraryOrder)
{
    // The colour classes first, then the library's own: the order is the
    // library's all the same.
    qm::RegisterColorControlClasses();
    RegisterControlClasses();
    EXPECT_EQ(
        qm::RegisteredControlClasses(),
        (std::vector<std::string>{"BmpBtnClass", "ColorIconCtrl", "ColorPalCtrl", "ColorBarCtrl", "CSliderBarCtrl",
                                  "CurverCtrl", "VaryColorBar", "EditCtrl", "BrushDrawCtrl", "ImageListCtrl",
                                  "TLCurverCtrl", "LightCtrl", "CSliderCtrlBar", "ShadowEyeCtrl", "CSliderCtrlEdit",
                                  "HistogramCtrl"}));
    for (const char* name : {"ColorIconCtrl", "VaryColorBar", "ImageListCtrl"}) {
        wxWindow* w = qm::CreateControlByClass(name, m_host.panel(), 900, wxRect(5, 5, 120, 60), 0);
        EXPECT_NE(w, nullptr) << name;
        delete w;
    }
}

namespace {

// The program's reader, counting the image fills it reads.
class CountingReader : public qm::ImageReader
{
public:
    CountingReader() { qm::setImageReader(this); }
    ~CountingReader() override { qm::setImageReader(nullptr); }
    Result readTexture(const std::string& path, const std::vector<std::string>& folders, qm::LoadedImage& out) override
    {
        return m_files.readTexture(path, folders, out);
    }
    Result readFillImage(const std::string& path, qm::LoadedImage& out) override
    {
        ++fillReads;
        return m_files.readFillImage(path, out);
    }
    int fillReads = 0;

private:
    qm::ImageFileReader m_files;
};

} // namespace

TEST_F(FillEditing, SwatchRendersItsPreviewWhenItChangesNotWhenItPaints)
{
    CountingReader reader;
    CColorIconCtrl* s = swatch(qm::kSwatchStyleImage);
    s->SetImageFile(picture("p.png", 0xFF00FF00));
    EXPECT_EQ(reader.fillReads, 1);
    for (int i = 0; i < 3; ++i) {
        s->Refresh();
        s->Update();
        ControlHost::settle();
    }
    (void)s->GetTipText();
    EXPECT_EQ(reader.fillReads, 1);
    EXPECT_EQ(s->Preview()[0], 0xFF00FF00u);
    // A new size is a change.
    s->SetSize(wxSize(30, 30));
    EXPECT_EQ(reader.fillReads, 2);
    EXPECT_EQ(s->Preview().size(), 900u);
}

TEST_F(FillEditing, ThePopupNeverWritesOverTheWindowsColourFavourites)
{
    CColorAndTextureDlg& w = window();
    w.Show();
    auto* stop = swatch(qm::kSwatchStyleColor | qm::kSwatchStylePopupPicker);
    qm::test::PressLeft(stop, wxPoint(5, 5));
    ASSERT_NE(w.FindColorPicker(), nullptr);
    // A favourite added in the window after the popup read the list...
    w.GetColorPage()->SetColor(0xFF0A0B0C);
    w.GetColorPage()->AddCurrent();
    // ... is still in "Color.dat" when the popup, the window's child, goes
    // after the window has saved.
    restart();
    qm::FavouriteList stored;
    ASSERT_EQ(stored.Load(qm::kColorFavouritesFile), 1);
    EXPECT_GE(stored.IndexOfColor(0xFF0A0B0C), 0);
}

TEST_F(FillEditing, EveryPageAndEditorShowsItsLabelsWhole)
{
    window().Show();
    for (int kind : {kMaterialColor, kMaterialGradient, kMaterialImage}) {
        window().SelectKind(kind);
        wxYield();
        EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(window())), "") << "kind " << kind;
    }

    // "Texture Effect Setup" with each effect's page.
    CColorIconCtrl* s = swatch(qm::kSwatchStyleEffectButton);
    whenModal<CTextureEffectDlg>([&](CTextureEffectDlg& d) {
        const CTextureEffectRegistry& effects = GetTextureEffectRegistry();
        for (int i = 0; i < effects.GetCount(); ++i) {
            d.ChooseEffect(i);
            EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(d)), "") << effects.GetName(i);
        }
        pressButton(d, wxID_CANCEL);
    });
    s->EditTextureEffect();

    // "Image Attribute Adjust".
    CColorIconCtrl* image = swatch(qm::kSwatchStyleImage, 78);
    image->SetImageFile(picture("grey.png", 0xFF808080));
    whenModal<CImageAttributeDlg>([&](CImageAttributeDlg& d) {
        EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(d)), "");
        pressButton(d, wxID_CANCEL);
    });
    image->EditImageAttributes();
}

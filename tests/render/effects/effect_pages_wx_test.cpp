// The parameter pages under a real display, and one PNG swatch per effect
// (written to $HOME/swatches, their paths printed) for a look at the patterns.
#include "render/effects/effect_pages_wx.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/archive.h"
#include "platform/classic_rand.h"
#include "platform/image/ximage.h"
#include "render/effects/texture_effect_registry.h"
#include "render/effects/texture_generators.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The page's parent: keeps every notification it is sent.
class PageHost : public wxFrame
{
public:
    // The handler copies code, id and holder out of the event while it is being dispatched, so the
    // tests can look at them later. The three vectors grow together: entry n of each belongs to
    // the nth notification.
    PageHost() : wxFrame(nullptr, wxID_ANY, "texture effect pages")
    {
        Bind(qm::EVT_TEXTURE_EFFECT_CHANGED, [this](qm::TextureEffectEvent& event) {
            codes.push_back(event.GetNotifyCode());
            ids.push_back(event.GetId());
            holders.push_back(event.GetHolder());
        });
    }
    std::vector<int> codes;
    std::vector<int> ids;
    std::vector<CTextureEffectHolder> holders;
};

std::filesystem::path swatchFolder()
{
    // getenv returns null when HOME is unset, and building a path from null is undefined, so the
    // temporary directory stands in. create_directories accepts a folder that already exists and
    // throws if it cannot make one.
    const char* home = std::getenv("HOME");
    std::filesystem::path folder = home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    folder /= "swatches";
    std::filesystem::create_directories(folder);
    return folder;
}

// Sets every float parameter of the effect to a value of its own (a
// representable one inside the page ranges) and returns them in order.
void setDistinctValues(CTextureEffect& effect)
{
    // This first store only measures the effect. Each stored field takes four bytes, so a metal
    // effect gives 12 bytes and three fields, which then receive 12.5, 15.5 and 18.5.
    qm::MemoryStream stream;
    {
        qm::Archive out(stream, qm::Archive::Mode::Store);
        effect.Serialize(out);
    }
    const size_t floats = stream.bytes().size() / 4;
    qm::MemoryStream values;
    {
        qm::Archive out(values, qm::Archive::Mode::Store);
        for (size_t k = 0; k < floats; ++k) {
            // The seventh cellular field is the shape, an integer. Float bits written there would
            // be read back as a huge shape number, so a valid shape goes in instead.
            if (dynamic_cast<CCellularEffect*>(&effect) && k == 6)
                out.writeInt32(qm::kCellShapeTriangular);
            else
                out.writeFloat(12.5f + 3.0f * static_cast<float>(k));
        }
    }
    // Loading through the effect's own Serialize reaches the fields without naming them, so k
    // counts in archive order and not in member order.
    qm::Archive in(values, qm::Archive::Mode::Load);
    effect.Serialize(in);
}

} // namespace

TEST(TextureEffectRegistry, FillsTheComboBoxInRegistryOrder)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "combo");
    auto* combo = new wxComboBox(frame, wxID_ANY);
    // This entry must be gone after the fill; if the list were only appended to, the count would
    // be 8.
    combo->Append("stale entry");
    GetTextureEffectRegistry().FillComboBox(combo);
    const char* expected[] = {"NoEffect", "Cellular", "Marble", "Metal", "Scaratch", "Stone", "Wood"};
    ASSERT_EQ(combo->GetCount(), 7u);
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_EQ(combo->GetString(i).utf8_string(), expected[i]);
    // Top-level wx windows are released with Destroy and not with delete; the combo box goes with
    // its parent.
    frame->Destroy();
}

TEST(EffectPages, EveryPageShowsAndReturnsItsParameters)
{
    // Installed before the first CreateParamDialog call, so that the windows returned below can be
    // the wx pages the cast expects.
    qm::SetTextureEffectPageFactory(&qm::CreateTextureEffectPage);
    const CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    // Same order as the registry, because the loop index i picks both the effect kind and the page
    // id expected for it.
    const int pageIds[] = {qm::kNoEffectPageId,    qm::kCellularEffectPageId, qm::kMarbleEffectPageId,
                           qm::kMetalEffectPageId, qm::kScaratchEffectPageId, qm::kStoneEffectPageId,
                           qm::kWoodEffectPageId};
    for (int i = 0; i < registry.GetCount(); ++i) {
        SCOPED_TRACE(registry.GetName(i));
        auto* host = new PageHost();
        auto effect = registry.CreateByIndex(i);
        setDistinctValues(*effect);

        wxWindow* window = effect->CreateParamDialog(host);
        // CreateParamDialog hands out a plain wxWindow, while GetParams and OnParamChanged belong
        // to the page base class. The assertion guards the later uses of the pointer.
        auto* page = dynamic_cast<qm::EffectPageBase*>(window);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetParent(), host);
        EXPECT_EQ(page->GetId(), pageIds[i]);
        host->Show();

        // The values come back unchanged, and the controls show them.
        auto back = registry.CreateByIndex(i);
        // The second effect starts with the defaults, so it can equal the first one only if the
        // page writes the shown values into it.
        page->GetParams(*back);
        EXPECT_EQ(back->IsEqual(*effect), 1);
        std::vector<wxSpinCtrlDouble*> controls;
        // Children are listed in the order they were added, so the first spin control is taken to
        // show the first stored field, 12.5.
        for (wxWindow* child : page->GetChildren())
            if (auto* spin = dynamic_cast<wxSpinCtrlDouble*>(child))
                controls.push_back(spin);
        // Index 0 is NoEffect, which has no parameters and therefore no spin controls.
        if (i == 0) {
            EXPECT_TRUE(controls.empty());
        } else {
            ASSERT_FALSE(controls.empty());
            EXPECT_DOUBLE_EQ(controls[0]->GetValue(), 12.5);
        }

        // Reading the controls back (the change handler) keeps the values
        // and tells the parent with code 135 and the page's effect.
        page->OnParamChanged();
        // A count of exactly one also shows that creating, filling and showing the page sent
        // nothing. It is asserted because the next lines index the vectors.
        ASSERT_EQ(host->codes.size(), 1u);
        EXPECT_EQ(host->codes[0], 135);
        EXPECT_EQ(host->ids[0], pageIds[i]);
        EXPECT_EQ(host->holders[0].GetName(), registry.GetName(i));
        EXPECT_EQ(host->holders[0].GetEffect().IsEqual(*effect), 1);

        // A control's change event runs the same handler with the new value.
        if (!controls.empty()) {
            // SetValue changes the control without notifying anyone, so the event a user's edit
            // would cause is built by hand. The count of 2 below confirms that the handler ran
            // once.
            controls[0]->SetValue(40.0);
            wxSpinDoubleEvent event(wxEVT_SPINCTRLDOUBLE, controls[0]->GetId(), 40.0);
            event.SetEventObject(controls[0]);
            controls[0]->GetEventHandler()->ProcessEvent(event);
            ASSERT_EQ(host->codes.size(), 2u);
            // The original effect still holds 12.5 in its first field, so the holder sent with
            // 40.0 must differ from it.
            EXPECT_EQ(host->holders[1].GetEffect().IsEqual(*effect), 0);
            page->GetParams(*back);
            EXPECT_EQ(back->IsEqual(host->holders[1].GetEffect()), 1);
        }
        host->Destroy();
    }
}

TEST(EffectPages, CellularShapeListSelectsByIndex)
{
    auto* host = new PageHost();
    CCellularEffect effect;
    effect.m_shape = qm::kCellShapeHexagonal;
    auto* page = new CCellularEffectPage(host);
    page->SetParams(effect);
    auto* shape = dynamic_cast<wxChoice*>(page->FindWindow("Shape"));
    ASSERT_NE(shape, nullptr);
    // The shape number serves directly as the list index, so the order of the list entries has to
    // follow the shape constants.
    EXPECT_EQ(shape->GetSelection(), qm::kCellShapeHexagonal);
    EXPECT_EQ(shape->GetString(4), "Trangular");

    shape->SetSelection(qm::kCellShapeSquare);
    wxCommandEvent event(wxEVT_CHOICE, shape->GetId());
    event.SetEventObject(shape);
    shape->GetEventHandler()->ProcessEvent(event);
    ASSERT_EQ(host->holders.size(), 1u);
    // The downcast relies on the cellular page sending a holder of its own kind.
    EXPECT_EQ(static_cast<const CCellularEffect&>(host->holders[0].GetEffect()).m_shape, qm::kCellShapeSquare);
    host->Destroy();
}

TEST(EffectSwatches, WritesOnePngPerEffect)
{
    constexpr int kSize = 256;
    struct Swatch
    {
        const char* name;
        // Colours are packed as 0xAARRGGBB, here with full alpha.
        uint32_t base;
        std::function<void(CPixelBuffer&)> apply;
    };
    const Swatch swatches[] = {
        {"wood", 0xFFA0703Cu, [](CPixelBuffer& p) { CWoodEffect().Apply(p); }},
        {"marble", 0xFFB4B0A8u, [](CPixelBuffer& p) { CMarbleEffect().Apply(p); }},
        {"stone", 0xFF585450u, [](CPixelBuffer& p) { CStoneEffect().Apply(p); }},
        {"metal", 0xFF8C9096u,
         [](CPixelBuffer& p) {
             // A generator seeded on the spot makes the picture the same on each run, whatever
             // random numbers were drawn before.
             qm::ClassicRand rand(7);
             qm::ApplyMetal(CMetalEffect(), rand, p.Data(), p.Width(), p.Height(), p.Width());
         }},
        {"cellular", 0xFF283040u, [](CPixelBuffer& p) { CCellularEffect().Apply(p); }},
        // Larger, unstretched cells show the cell shapes themselves.
        {"cellular-square-cells", 0xFF283040u,
         [](CPixelBuffer& p) {
             CCellularEffect e;
             e.m_scale = 24.0f;
             e.m_stretch = 10.0f;
             e.m_shape = qm::kCellShapeRandom;
             e.Apply(p);
         }},
        {"scaratch", 0xFF3C3C40u,
         [](CPixelBuffer& p) {
             qm::ClassicRand rand(7);
             qm::ApplyScaratch(CScaratchEffect(), rand, p.Data(), p.Width(), p.Height(), p.Width());
         }},
    };
    for (const Swatch& s : swatches) {
        SCOPED_TRACE(s.name);
        CPixelBuffer pixels(qm::Rect{0, 0, kSize, kSize});
        pixels.Fill(s.base);
        s.apply(pixels);
        // Something happened, and not everywhere the same.
        int changed = 0;
        // The limits start crossed over, so the first pixel sets both. From then on hi is at least
        // lo and the unsigned difference below cannot wrap.
        uint32_t lo = 0xFF, hi = 0;
        for (size_t i = 0; i < pixels.PixelCount(); ++i) {
            changed += pixels.Data()[i] != s.base;
            // Shifting by 8 isolates green: the wood base 0xFFA0703C gives 0x70.
            lo = std::min(lo, (pixels.Data()[i] >> 8) & 0xFF);
            hi = std::max(hi, (pixels.Data()[i] >> 8) & 0xFF);
        }
        // 65536 / 10 is 6553 in integers, so at least 6554 pixels have to differ from the base.
        EXPECT_GT(changed, kSize * kSize / 10);
        EXPECT_GT(hi - lo, 10u);

        CxImage image;
        // On a little-endian machine a 0xAARRGGBB word lies in memory as blue, green, red, alpha,
        // the byte order this call takes.
        ASSERT_TRUE(image.CreateFromBgra32(kSize, kSize, reinterpret_cast<const uint8_t*>(pixels.Data())));
        const std::filesystem::path path = swatchFolder() / (std::string(s.name) + ".png");
        // The pixel checks above do not stop the test, so a pattern that fails them is still saved
        // for a look. A failed save ends the test and the swatches after it are not written.
        ASSERT_TRUE(image.Save(path.c_str(), qm::kImageFormatPng)) << image.GetLastError();
        std::printf("swatch %s: %s (green %u..%u)\n", s.name, path.c_str(), lo, hi);
    }
}

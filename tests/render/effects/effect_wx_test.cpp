// The effect list's combo box under a real display, and one PNG swatch per
// effect (written to $HOME/swatches, their paths printed) for a look at the
// patterns.
#include "render/effects/texture_effect_registry.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/classic_rand.h"
#include "platform/image/ximage.h"
#include "render/effects/texture_effects.h"
#include "render/effects/texture_generators.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

std::filesystem::path swatchFolder()
{
    // Without a HOME variable the pictures go under the system's temporary directory. Repeated
    // runs reuse the same folder and overwrite pictures of the same name.
    const char* home = std::getenv("HOME");
    std::filesystem::path folder = home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    folder /= "swatches";
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

TEST(TextureEffectRegistry, FillsTheComboBoxInRegistryOrder)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "combo");
    auto* combo = new wxComboBox(frame, wxID_ANY);
    // Put in first to show that FillComboBox replaces the old content instead of adding to it.
    combo->Append("stale entry");
    GetTextureEffectRegistry().FillComboBox(combo);
    const char* expected[] = {"NoEffect", "Cellular", "Marble", "Metal", "Scaratch", "Stone", "Wood"};
    // Asserted before the loop, because reading a string past the end of the list is an error in
    // wx.
    ASSERT_EQ(combo->GetCount(), 7u);
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_EQ(combo->GetString(i).utf8_string(), expected[i]);
    frame->Destroy();
}

TEST(EffectSwatches, WritesOnePngPerEffect)
{
    constexpr int kSize = 256;
    struct Swatch
    {
        const char* name;
        uint32_t base;
        // Takes the buffer by reference and works in place, so the entry's base colour has to be
        // filled in beforehand.
        std::function<void(CPixelBuffer&)> apply;
    };
    const Swatch swatches[] = {
        {"wood", 0xFFA0703Cu, [](CPixelBuffer& p) { CWoodEffect().Apply(p); }},
        {"marble", 0xFFB4B0A8u, [](CPixelBuffer& p) { CMarbleEffect().Apply(p); }},
        {"stone", 0xFF585450u, [](CPixelBuffer& p) { CStoneEffect().Apply(p); }},
        {"metal", 0xFF8C9096u,
         [](CPixelBuffer& p) {
             // The metal and scratch generators take their random source as an argument; a fixed
             // seed keeps their swatches repeatable from run to run.
             qm::ClassicRand rand(7);
             // The last argument is the distance between rows in pixels. It equals the width here
             // because the buffer's rows follow each other without gaps.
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
        // One flat colour per swatch means that any pixel unlike s.base is the work of the effect,
        // which is what the loop below counts.
        pixels.Fill(s.base);
        s.apply(pixels);
        // Something happened, and not everywhere the same.
        int changed = 0;
        uint32_t lo = 0xFF, hi = 0;
        for (size_t i = 0; i < pixels.PixelCount(); ++i) {
            // The comparison adds 1 for a changed pixel and 0 for an untouched one.
            changed += pixels.Data()[i] != s.base;
            lo = std::min(lo, (pixels.Data()[i] >> 8) & 0xFF);
            hi = std::max(hi, (pixels.Data()[i] >> 8) & 0xFF);
        }
        EXPECT_GT(changed, kSize * kSize / 10);
        // Green has to span more than ten levels. An effect that merely shifted the whole buffer
        // by one amount would pass the count above but fail here.
        EXPECT_GT(hi - lo, 10u);

        CxImage image;
        // The pixel words are handed over as raw bytes, with blue first on a little-endian
        // machine.
        ASSERT_TRUE(image.CreateFromBgra32(kSize, kSize, reinterpret_cast<const uint8_t*>(pixels.Data())));
        const std::filesystem::path path = swatchFolder() / (std::string(s.name) + ".png");
        ASSERT_TRUE(image.Save(path.c_str(), qm::kImageFormatPng)) << image.GetLastError();
        std::printf("swatch %s: %s (green %u..%u)\n", s.name, path.c_str(), lo, hi);
    }
}

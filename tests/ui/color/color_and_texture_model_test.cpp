// The colour window's data: kind switches with the remembered gradient and
// path, what reaches the target, "Material.dat" and the placement blobs.
#include "ui/color/color_and_texture_model.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "tests/support/palette_host_stub.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "ui/color/material_record.h"
#include "ui/color/palette_material.h"

#include <gtest/gtest.h>

namespace {

// Builds a gradient running from a to b over the whole range 0 to 1. Two stops have one midpoint
// between them, so only m_midpoints[0] is set; entries past m_count keep what the constructor gave
// them.
CVaryColor twoStops(uint32_t a, uint32_t b)
{
    CVaryColor g;
    g.m_count = 2;
    g.m_colors[0] = a;
    g.m_colors[1] = b;
    g.m_positions[0] = 0.0f;
    g.m_positions[1] = 1.0f;
    g.m_midpoints[0] = 0.5f;
    return g;
}

} // namespace

TEST(ColorAndTextureModel, SwitchingToGradientHandsTheRememberedGradientToTheTarget)
{
    qm::ColorAndTextureModel model;
    CMaterial gradientMaterial;
    gradientMaterial.m_kind = kMaterialGradient;
    gradientMaterial.SetVaryColor(twoStops(0xFF112233, 0xFF445566));
    // Setting a gradient material also stores its gradient as the remembered one. This has to come
    // before the colour material below, which carries no gradient to remember.
    model.SetMaterial(gradientMaterial);
    EXPECT_EQ(model.RememberedGradient(), twoStops(0xFF112233, 0xFF445566));

    // A colour material has no gradient: switching gives it the remembered one.
    CMaterial color;
    color.m_color = 0xFF00FF00;
    model.SetMaterial(color);
    model.SwitchKind(kMaterialGradient);
    EXPECT_EQ(model.Material().m_kind, kMaterialGradient);
    CVaryColor got;
    ASSERT_TRUE(model.Material().GetVaryColor(got));
    EXPECT_EQ(got, twoStops(0xFF112233, 0xFF445566));
    qm::MaterialRecord record;
    // The record describes the material as the target should receive it. A tab switch sends the
    // whole gradient, so no single stop is named and stopIndex is -1.
    ASSERT_TRUE(model.TargetRecord(record));
    EXPECT_EQ(record.subKind, qm::kMaterialRecordGradient);
    EXPECT_EQ(record.phase, qm::kGradientHandedOver);
    EXPECT_EQ(record.stopIndex, -1);
    EXPECT_EQ(record.gradient, got);

    // Back to the colour tab: the colour is still the one set.
    model.SwitchKind(kMaterialColor);
    // The same record is reused, so TargetRecord must replace the gradient sub-kind left from the
    // call above.
    ASSERT_TRUE(model.TargetRecord(record));
    EXPECT_EQ(record.subKind, qm::kMaterialRecordColor);
    EXPECT_EQ(record.color, 0xFF00FF00u);
    // Four bytes of sub-kind 0, then the colour with its low byte first: 0xFF00FF00 becomes 00 FF
    // 00 FF. Nothing of the gradient follows.
    EXPECT_EQ(record.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0x00, 0xFF, 0x00, 0xFF}));
}

TEST(ColorAndTextureModel, ImageTabTakesTheRememberedPath)
{
    qm::ColorAndTextureModel model;
    qm::MaterialRecord image;
    image.subKind = qm::kMaterialRecordImage;
    image.path = "/pics/wood.png";
    model.SwitchKind(kMaterialImage);
    EXPECT_TRUE(model.TakePageRecord(image));
    EXPECT_EQ(model.RememberedPath(), "/pics/wood.png");
    // Leaving the image tab and returning must restore the path from the model's memory, since no
    // new page record arrives in between.
    model.SwitchKind(kMaterialColor);
    model.SwitchKind(kMaterialImage);
    EXPECT_TRUE(model.Material().GetImagePathIfImage("/pics/wood.png"));
    // Kinds past the three tabs change nothing.
    model.SwitchKind(7);
    EXPECT_EQ(model.Material().m_kind, kMaterialImage);
}

TEST(ColorAndTextureModel, PickedGradientStopIsNotForwarded)
{
    qm::ColorAndTextureModel model;
    model.SwitchKind(kMaterialGradient);
    qm::MaterialRecord stop;
    stop.subKind = qm::kMaterialRecordGradient;
    stop.gradient = twoStops(0xFF000000, 0xFFFFFFFF);
    stop.phase = qm::kGradientStopPicked;
    // The result tells whether the change goes on to the target. Picking a stop alone gives false;
    // the end of a drag gives true.
    EXPECT_FALSE(model.TakePageRecord(stop));
    stop.phase = qm::kGradientDragEnded;
    EXPECT_TRUE(model.TakePageRecord(stop));
    qm::MaterialRecord color;
    color.color = 0xFF102030;
    EXPECT_TRUE(model.TakePageRecord(color));
    // The colour goes in, the kind stays.
    EXPECT_EQ(model.Material().m_kind, kMaterialGradient);
    EXPECT_EQ(model.Material().m_color, 0xFF102030u);
}

TEST(ColorAndTextureModel, MaterialFileRoundTripsAndRefusesShortFiles)
{
    qm::test::TempDir dir;
    // Points the program folder at the temporary one, so Save and Load use a "Material.dat" of
    // this test's own. Declared after dir, it ends before the folder is removed.
    qm::test::AppDirScope scope(dir.path());
    qm::ColorAndTextureModel saved;
    CMaterial material;
    material.m_kind = kMaterialGradient;
    material.m_color = 0x7F010203;
    material.SetVaryColor(twoStops(0xFFAA0000, 0xFF00BB00));
    saved.SetMaterial(material);
    // The detour through the image tab stores a path, and the switch back makes the gradient
    // current. The one file must then carry both, whichever kind is shown.
    saved.SwitchKind(kMaterialImage);
    qm::MaterialRecord image;
    image.subKind = qm::kMaterialRecordImage;
    image.path = "/pics/stone.jpg";
    saved.TakePageRecord(image);
    saved.SwitchKind(kMaterialGradient);
    ASSERT_EQ(saved.Save(), 1);

    qm::ColorAndTextureModel loaded;
    ASSERT_EQ(loaded.Load(), 1);
    EXPECT_EQ(loaded.Material().m_kind, kMaterialGradient);
    EXPECT_EQ(loaded.Material().m_color, 0x7F010203u);
    EXPECT_EQ(loaded.RememberedGradient(), twoStops(0xFFAA0000, 0xFF00BB00));
    EXPECT_EQ(loaded.RememberedPath(), "/pics/stone.jpg");
    EXPECT_TRUE(loaded.Material().IsEqual(saved.Material()));

    // Cut short: refused, nothing changes.
    const std::string file = GetDataDir() + "Material.dat";
    std::vector<uint8_t> bytes = qm::test::readFileBytes(file);
    // Guards the erase below: with fewer than six bytes, end() - 6 would lie before the start.
    ASSERT_GT(bytes.size(), 8u);
    bytes.erase(bytes.end() - 6, bytes.end());
    qm::test::writeFileBytes(file, bytes);
    // A new model holds the defaults, so a half-applied load would show up as 0x7F010203 or a
    // path.
    qm::ColorAndTextureModel fresh;
    EXPECT_EQ(fresh.Load(), 0);
    EXPECT_EQ(fresh.Material().m_color, kDefaultMaterialColor);
    EXPECT_EQ(fresh.RememberedPath(), "");
}

TEST(ColorAndTextureModel, PlacementBlobsOfTheWrongLengthAreIgnored)
{
    EXPECT_EQ(qm::ParsePaletteVisible(qm::PaletteVisibleBytes(true)), true);
    // An empty optional does not equal false, so this also proves that the blob was accepted.
    EXPECT_EQ(qm::ParsePaletteVisible(qm::PaletteVisibleBytes(false)), false);
    EXPECT_FALSE(qm::ParsePaletteVisible({1, 0, 0, 0, 0, 0, 0, 0}).has_value());
    EXPECT_FALSE(qm::ParsePaletteVisible({}).has_value());
    // The negative left edge checks that the sign survives the trip through bytes.
    const qm::Rect rect{-20, 30, 400, 600};
    const std::optional<qm::Rect> back = qm::ParsePaletteRect(qm::PaletteRectBytes(rect));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->left, -20);
    EXPECT_EQ(back->bottom, 600);
    EXPECT_FALSE(qm::ParsePaletteRect({1, 2, 3}).has_value());
}

TEST(PaletteMaterial, ReadsLeaveTheCallersMaterialWhileThereIsNoWindow)
{
    CMaterial mine;
    mine.m_color = 0xFF0000FF;
    GetPaletteMaterial(mine);
    EXPECT_EQ(mine.m_color, 0xFF0000FFu);
    SetPaletteMaterial(mine); // goes nowhere, no crash

    {
        // The stub acts as the window for this block only; leaving the braces takes it away again.
        qm::test::PaletteHostStub host;
        host.material.m_color = 0xFF00FF00;
        GetPaletteMaterial(mine);
        EXPECT_EQ(mine.m_color, 0xFF00FF00u);
        CMaterial picked;
        picked.m_color = 0xFF123456;
        SetPaletteMaterial(picked);
        EXPECT_EQ(host.material.m_color, 0xFF123456u);
    }
    // The window gone: reads leave the caller's material again.
    GetPaletteMaterial(mine);
    // Still the green read from the stub, not the 0xFF123456 set afterwards, so nothing of the
    // departed window is read.
    EXPECT_EQ(mine.m_color, 0xFF00FF00u);
}

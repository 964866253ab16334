/*
 * Tests the material as data: what a record keeps, when two materials are equal, how they are
 * copied and blended, and how image colours are adjusted. The record tests turn a material into
 * bytes with storeRecord, cut those bytes or write them by hand where they need old, damaged or
 * unknown data, and read them back with loadRecord. The format version in force during loading
 * decides which fields are expected, so it is set in a scope around the load. The last test checks
 * the separate texture reference record by its byte layout.
 */
#include "render/material/material.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/archive.h"
#include "platform/version_record.h"
#include "render/effects/texture_effect_registry.h"
#include "render/material/texture_ref.h"

#include "tests/support/archive_round_trip.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using qm::test::loadRecord;
using qm::test::storeRecord;

CMaterial imageMaterial(const std::string& path)
{
    CMaterial m;
    m.m_kind = kMaterialImage;
    m.SetImagePath(path);
    return m;
}

// Callers dereference the result at once, so an effect must be registered under this name. The
// object lives until the end of the statement that builds the holder from it.
std::unique_ptr<CTextureEffect> wood()
{
    return GetTextureEffectRegistry().CreateByName("Wood");
}

} // namespace

TEST(Material, DefaultsAreAColourWithoutParts)
{
    CMaterial m;
    EXPECT_EQ(m.m_kind, kMaterialColor);
    EXPECT_EQ(m.m_color, 0xffaf8f00u);
    EXPECT_EQ(m.m_effect.GetName(), "NoEffect");
    // The optional parts start out null, so code that reads one has to test for it or create it
    // first.
    EXPECT_FALSE(m.m_extraPart || m.m_texturePart || m.m_patternPart);
    CPatternPart pattern;
    EXPECT_EQ(pattern.m_placement.m_position, CPointF(0.5f, 0.5f));
    EXPECT_EQ(pattern.m_kind, kPartPattern);
}

// Which fields survive a store and load under each format version.
TEST(Material, VersionGatesDecideTheAdjustmentAndTheEffect)
{
    struct Case
    {
        int version;
        bool adjustment;
        bool effect;
    };
    // Each gate is tried on both sides: the adjustment appears between 29 and 30, the effect
    // between 60 and 61.
    const Case cases[] = {{29, false, false}, {30, true, false}, {60, true, false}, {61, true, true}, {62, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CMaterial m = imageMaterial("/x/a.png");
        m.ImagePart()->m_adjustment.hue = 25.0f;
        m.ImagePart()->m_adjustment.tilingMode = 3;
        m.m_effect = CTextureEffectHolder(*wood());
        m.m_texturePart = std::make_unique<CTexturePart>();
        m.m_texturePart->m_scale = 2.5f;
        // The record does not carry this path: after loading, the scale is back but the path is
        // empty.
        m.m_texturePart->m_path = "/lost.png";
        // The bytes are stored before the older version is set, so each case starts from the same
        // full layout and is then cut down to match its version.
        std::vector<uint8_t> bytes = storeRecord(m);
        // Older data has neither the adjustment nor the holder: cut them off
        // the way an older writer would not have written them.
        const qm::ScopedFormatVersion version(c.version);
        // The effect holder is the last thing in the record. Storing an equal holder by itself
        // gives the number of bytes to drop from the end.
        if (!c.effect) {
            CTextureEffectHolder h(*wood());
            qm::MemoryStream s;
            qm::Archive ar(s, qm::Archive::Mode::Store);
            h.Serialize(ar);
            // The archive is flushed before the stream's bytes are taken, so that the count covers
            // the whole holder.
            ar.flush();
            bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(s.takeBytes().size()), bytes.end());
        }
        // These 28 bytes are the tail only once the holder is gone, so this cut has to come
        // second. No case lacks the adjustment but keeps the effect.
        if (!c.adjustment)
            bytes.erase(bytes.end() - 28, bytes.end());
        CMaterial back;
        loadRecord(back, bytes);
        EXPECT_EQ(back.m_kind, kMaterialImage);
        ASSERT_TRUE(back.ImagePart());
        EXPECT_EQ(back.ImagePart()->m_path, "/x/a.png");
        // A field the version does not have comes back as its default, zero here, and the texture
        // part that is read along with it stays intact.
        EXPECT_EQ(back.ImagePart()->m_adjustment.hue, c.adjustment ? 25.0f : 0.0f);
        EXPECT_EQ(back.ImagePart()->m_adjustment.tilingMode, c.adjustment ? 3 : 0);
        EXPECT_EQ(back.m_effect.GetName(), c.effect ? "Wood" : "NoEffect");
        ASSERT_TRUE(back.m_texturePart);
        EXPECT_EQ(back.m_texturePart->m_scale, 2.5f);
        EXPECT_EQ(back.m_texturePart->m_path, "");
    }
}

TEST(Material, UnknownExtraPartKindReadsNoFurtherPartBytes)
{
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        ar.writeInt32(kMaterialGradient);
        ar.writeUInt32(0xff102030u);
        // Two parts are marked absent and the third present; the kind of that part follows its
        // mark.
        ar.writeInt32(0);
        ar.writeInt32(0);
        ar.writeInt32(1);
        ar.writeInt32(9); // no such part
        // The holder comes straight after the unknown kind. A loader that tried to read a body for
        // that part would eat into these bytes.
        CTextureEffectHolder().Serialize(ar);
        ar.flush();
    }
    CMaterial m;
    loadRecord(m, stream.takeBytes());
    EXPECT_EQ(m.m_kind, kMaterialGradient);
    EXPECT_EQ(m.m_color, 0xff102030u);
    EXPECT_FALSE(m.m_extraPart);
}

TEST(Material, ShortRecordThrowsAndLeavesTheMaterial)
{
    CMaterial m = imageMaterial("/keep.png");
    std::vector<uint8_t> bytes = storeRecord(m);
    // Cutting the end makes the load fail late, after most of the record has been read.
    bytes.erase(bytes.end() - 6, bytes.end());
    CMaterial target;
    // The target holds a gradient while the record holds an image, so a load that replaced the
    // part before failing would lose the gradient.
    target.SetVaryColor(CVaryColor());
    EXPECT_THROW(loadRecord(target, bytes), qm::ArchiveError);
    EXPECT_TRUE(target.GradientPart());
}

TEST(Material, GradientAndPatternPartsRoundTrip)
{
    CMaterial m;
    m.m_kind = kMaterialGradient;
    CVaryColor g;
    g.m_count = 3;
    g.m_colors[1] = 0xff123456u;
    g.m_angle = 12.0f;
    m.SetVaryColor(g);
    // SetVaryColor creates the part that is dereferenced here. The second gradient is a separate
    // field, which GetVaryColor does not return.
    m.GradientPart()->m_second.m_frequency = 4;
    m.m_patternPart = std::make_unique<CPatternPart>();
    m.m_patternPart->m_scale = 0.25f;
    m.m_patternPart->m_placement.m_rotation = 30.0f;
    CMaterial back;
    loadRecord(back, storeRecord(m));
    CVaryColor out;
    ASSERT_EQ(back.GetVaryColor(out), 1);
    EXPECT_EQ(out.m_count, 3);
    EXPECT_EQ(out.m_colors[1], 0xff123456u);
    EXPECT_EQ(back.GradientPart()->m_second.m_frequency, 4);
    ASSERT_TRUE(back.m_patternPart);
    EXPECT_EQ(back.m_patternPart->m_scale, 0.25f);
    EXPECT_EQ(back.m_patternPart->m_placement.m_rotation, 30.0f);
    // IsEqual skips the second gradient, as EqualityCases shows, so this line could not replace
    // the frequency check above.
    EXPECT_EQ(back.IsEqual(m), 1);
}

TEST(Material, EqualityCases)
{
    struct Case
    {
        const char* name;
        CMaterial a;
        CMaterial b;
        int equal;
    };
    std::vector<Case> cases;
    auto colour = [](uint32_t c) {
        CMaterial m;
        m.m_color = c;
        return m;
    };
    auto gradient = [](uint32_t first, int secondFrequency) {
        CMaterial m;
        m.m_kind = kMaterialGradient;
        m.m_color = first; // not compared for gradients
        CVaryColor g;
        g.m_colors[0] = first;
        m.SetVaryColor(g);
        m.GradientPart()->m_second.m_frequency = secondFrequency;
        return m;
    };
    cases.push_back({"same colour", colour(1), colour(1), 1});
    cases.push_back({"other colour", colour(1), colour(2), 0});
    // Both have the same m_color, so the kind alone makes them differ.
    cases.push_back({"other kind", colour(1), gradient(1, 1), 0});
    cases.push_back({"second gradient ignored", gradient(5, 1), gradient(5, 7), 1});
    cases.push_back({"first gradient compared", gradient(5, 1), gradient(6, 1), 0});
    cases.push_back({"same image", imageMaterial("/a.png"), imageMaterial("/a.png"), 1});
    cases.push_back({"path case", imageMaterial("/a.png"), imageMaterial("/A.png"), 0});
    CMaterial flipped = imageMaterial("/a.png");
    flipped.ImagePart()->m_adjustment.verticalFlip = 1;
    cases.push_back({"adjustment", imageMaterial("/a.png"), flipped, 0});
    // An image material without its extra part counts as equal to one that has a path.
    CMaterial noPart;
    noPart.m_kind = kMaterialImage;
    cases.push_back({"no extra part", noPart, imageMaterial("/b.png"), 1});
    CMaterial withEffect = colour(1);
    withEffect.m_effect = CTextureEffectHolder(*wood());
    cases.push_back({"effect", colour(1), withEffect, 0});
    // The kind is switched to image while the gradient part stays, so the kinds agree and the
    // parts do not.
    CMaterial imageWithGradient = gradient(1, 1);
    imageWithGradient.m_kind = kMaterialImage;
    cases.push_back({"different part kinds", imageWithGradient, imageMaterial("/a.png"), 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared both ways, because a missing part or a different part kind could be noticed
        // from one side only.
        EXPECT_EQ(c.a.IsEqual(c.b), c.equal);
        EXPECT_EQ(c.b.IsEqual(c.a), c.equal);
    }
}

TEST(Material, CopyIsDeep)
{
    CMaterial m = imageMaterial("/a.png");
    m.ImagePart()->m_source = {1, 2, 3, 4};
    m.m_texturePart = std::make_unique<CTexturePart>();
    m.m_texturePart->m_path = "/t.png";
    m.m_effect = CTextureEffectHolder(*wood());
    CMaterial copy;
    // Assignment copies the texture part's path too, although a stored record drops it. The source
    // is changed afterwards, so a shared part would show up in the copy.
    copy = m;
    m.ImagePart()->m_path = "/changed.png";
    m.m_texturePart->m_path = "/changed.png";
    EXPECT_EQ(copy.ImagePart()->m_path, "/a.png");
    EXPECT_EQ(copy.ImagePart()->m_source.bottom, 4);
    EXPECT_EQ(copy.m_texturePart->m_path, "/t.png");
    EXPECT_EQ(copy.m_effect.GetName(), "Wood");
    copy = copy; // self-assignment keeps everything
    EXPECT_EQ(copy.ImagePart()->m_path, "/a.png");
}

TEST(Material, ImagePathAndGradientAccessors)
{
    CMaterial m;
    m.m_kind = kMaterialGradient;
    m.SetVaryColor(CVaryColor());
    m.SetImagePath("/x.png"); // a gradient material loses its gradient
    std::string path;
    // GetImagePath looks at the part and ignores the kind. GetImagePathIfImage also needs the
    // image kind, and returns 1 only when the stored path equals the one passed in.
    EXPECT_EQ(m.GetImagePath(path), 1);
    EXPECT_EQ(path, "/x.png");
    CVaryColor g;
    EXPECT_EQ(m.GetVaryColor(g), 0);
    EXPECT_EQ(m.GetImagePathIfImage("/x.png"), 0); // kind is still 1
    m.m_kind = kMaterialImage;
    EXPECT_EQ(m.GetImagePathIfImage("/x.png"), 1);
    EXPECT_EQ(m.GetImagePathIfImage("/y.png"), 0);
    m.SetImagePath("/y.png"); // kind 2 keeps its image part
    EXPECT_EQ(m.GetImagePathIfImage("/y.png"), 1);
}

TEST(Material, InterpolateByKinds)
{
    CMaterial a, b, out;
    a.m_color = 0xff000000u;
    b.m_color = 0xff0000ffu;
    InterpolateMaterial(a, b, out, 0.5f);
    // A channel is a + (int)(t * (b - a)), and the cast drops the fraction: 0 + (int)127.5 is 127,
    // 0x7f.
    EXPECT_EQ(out.m_color, 0xff00007fu);

    CMaterial g;
    g.m_kind = kMaterialGradient;
    CVaryColor stops;
    stops.m_count = 2;
    stops.m_colors[0] = 0xffffffffu;
    stops.m_colors[1] = 0xffffffffu;
    g.SetVaryColor(stops);
    // A colour blended with a gradient acts as a gradient whose stops all have that colour.
    InterpolateMaterial(a, g, out, 0.5f);
    EXPECT_EQ(out.m_kind, kMaterialGradient);
    CVaryColor result;
    ASSERT_EQ(out.GetVaryColor(result), 1);
    EXPECT_EQ(result.m_colors[0], 0xff7f7f7fu);
    InterpolateMaterial(g, a, out, 0.5f);
    ASSERT_EQ(out.GetVaryColor(result), 1);
    // Because the cast cuts towards zero, the result leans to the first material: white to black
    // gives 128, black to white gave 127.
    EXPECT_EQ(result.m_colors[1], 0xff808080u); // 255 + (int)(0.5 * -255)

    CMaterial image = imageMaterial("/a.png");
    // Images are not blended: the first one is kept, even at 0.9 of the way to the second.
    InterpolateMaterial(image, imageMaterial("/b.png"), out, 0.9f);
    EXPECT_EQ(out.GetImagePathIfImage("/a.png"), 1);
}

TEST(Material, InterpolateChangesOnlyTheFirstGradient)
{
    auto gradient = [](uint32_t first, uint32_t second) {
        CMaterial m;
        m.m_kind = kMaterialGradient;
        CVaryColor g;
        g.m_count = 2;
        g.m_colors[0] = g.m_colors[1] = first;
        m.SetVaryColor(g);
        CVaryColor s;
        s.m_count = 3;
        s.m_colors[0] = s.m_colors[1] = s.m_colors[2] = second;
        s.m_angle = 30.0f;
        // Set directly, since SetVaryColor fills the first gradient. The different count, angle
        // and colours make it easy to tell whose second gradient ended up in the result.
        m.GradientPart()->m_second = s;
        return m;
    };
    CMaterial black;
    black.m_color = 0xff000000u;
    const CMaterial white = gradient(0xffffffffu, 0xff112233u);
    const CMaterial grey = gradient(0xff808080u, 0xff445566u);
    struct Case
    {
        const char* name;
        // The cases hold references, so the materials must be locals that outlive the table.
        const CMaterial& a;
        const CMaterial& b;
        const CMaterial& secondFrom; // the material whose second gradient stays
        uint32_t firstStop;
    };
    // Between two gradients the second one comes from the first material; against a colour it
    // comes from whichever side is a gradient. White to grey gives 255 + (int)(0.5 * -127) = 192,
    // 0xc0.
    const Case cases[] = {
        {"colour to gradient", black, white, white, 0xff7f7f7fu},
        {"gradient to colour", white, black, white, 0xff808080u},
        {"gradient to gradient", white, grey, white, 0xffc0c0c0u},
    };
    for (const Case& c : cases) {
        CMaterial out;
        InterpolateMaterial(c.a, c.b, out, 0.5f);
        ASSERT_TRUE(out.GradientPart()) << c.name;
        EXPECT_EQ(out.GradientPart()->m_gradient.m_colors[0], c.firstStop) << c.name;
        EXPECT_EQ(out.GradientPart()->m_second, c.secondFrom.GradientPart()->m_second) << c.name;
    }
}

TEST(Material, AdjustImageColorsTable)
{
    struct Case
    {
        const char* name;
        // These are fractions, not percent, and hue counts half turns: 1.0 is 180 degrees and 120
        // / 180 is a third of a circle.
        float brightness, hue, saturation, contrast;
        uint32_t in, out;
    };
    // Alpha passes through unchanged. Darkening red by half halves its saturation as well as its
    // value, giving 0x80 against 0x40. Removing saturation keeps the value, so red turns white,
    // not grey. Grey has hue 0, so full saturation turns it red.
    const Case cases[] = {
        {"none", 0, 0, 0, 0, 0x80123456u, 0x80123456u},
        {"darker", -0.5f, 0, 0, 0, 0xffff0000u, 0xff804040u},
        {"brighter", 0.5f, 0, 0, 0, 0xff000000u, 0xff808080u},
        {"hue half turn", 0, 1.0f, 0, 0, 0x40ff0000u, 0x4000ffffu},
        {"hue third", 0, 120.0f / 180.0f, 0, 0, 0xffff0000u, 0xff00ff00u},
        {"desaturate", 0, 0, -1.0f, 0, 0xffff0000u, 0xffffffffu},
        {"saturate grey", 0, 0, 1.0f, 0, 0xff808080u, 0xff800000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPixelBuffer src(qm::Rect{0, 0, 1, 1});
        src.Fill(c.in);
        CPixelBuffer dst(qm::Rect{0, 0, 1, 1});
        qm::ImageAdjustment adj;
        adj.brightness = c.brightness;
        adj.hue = c.hue;
        adj.saturation = c.saturation;
        adj.contrast = c.contrast;
        EXPECT_EQ(AdjustImageColors(&dst, &src, &adj), 1);
        EXPECT_EQ(dst.Data()[0], c.out);
    }
    qm::ImageAdjustment adj;
    CPixelBuffer px(qm::Rect{0, 0, 1, 1});
    // A null target or adjustment is refused with 0, where success returns 1.
    EXPECT_EQ(AdjustImageColors(nullptr, &px, &adj), 0);
    EXPECT_EQ(AdjustImageColors(&px, &px, nullptr), 0);
}

TEST(Material, ContrastSpreadsAroundTheMeanValue)
{
    // Two pixels are needed: a single one is its own mean, so contrast could not move it.
    CPixelBuffer src(qm::Rect{0, 0, 2, 1});
    src.Data()[0] = 0xff404040u; // value 0.25
    src.Data()[1] = 0xffc0c0c0u; // value 0.75, mean 0.5
    CPixelBuffer dst(qm::Rect{0, 0, 2, 1});
    qm::ImageAdjustment adj;
    adj.contrast = 1.0f; // doubles the distance to the mean
    AdjustImageColors(&dst, &src, &adj);
    EXPECT_EQ(dst.Data()[0], 0xff000000u);
    // In bytes the mean is 128, so the pixels go to 128 - 2 * 64 = 0 and 128 + 2 * 64 = 256, which
    // is capped at 255.
    EXPECT_EQ(dst.Data()[1], 0xffffffffu);
}

TEST(TextureRef, RecordOrderAndDefaults)
{
    CTextureRef ref;
    EXPECT_EQ(ref.m_enabled, 1);
    EXPECT_EQ(ref.m_contrast, 0.5f);
    EXPECT_EQ(ref.m_scale, 100.0f);
    ref.m_path = "/t.png";
    ref.m_enabled = 0;
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        ref.Serialize(ar);
        ar.flush();
    }
    std::vector<uint8_t> bytes = stream.takeBytes();
    // Four bytes of contrast, one length byte, the six characters of the path, and four each for
    // the two remaining fields make 19. Unlike a material's texture part, this record does keep
    // the path.
    ASSERT_EQ(bytes.size(), 4u + 1u + 6u + 4u + 4u);
    EXPECT_EQ(bytes[4], 6); // the path's length follows the contrast
    qm::MemoryStream in(bytes);
    qm::Archive ar(in, qm::Archive::Mode::Load);
    CTextureRef back;
    back.Serialize(ar);
    EXPECT_EQ(back.m_path, "/t.png");
    EXPECT_EQ(back.m_enabled, 0);
}

/*
 * Checks the effect parameter records: their constructed defaults, byte layout, loading, cloning,
 * blending and the shading of a single light. Most tests fill an object, turn it into bytes with
 * storeRecord, and bring it back either through read, which has the class chosen from a kind
 * number, or through loadRecord, which fills an object the test has built itself. That difference
 * matters, because values absent from a record keep what construction gave them. The expectSame
 * helpers then compare field by field. The tests share no state, and the format version is changed
 * only inside scoped guards.
 */
#include "render/shading/effect_params.h"

#include "platform/archive.h"
#include "platform/version_record.h"

#include "tests/support/archive_round_trip.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using qm::test::loadRecord;
using qm::test::storedBytes;
using qm::test::storeRecord;

// The kind comes from the caller and selects the class; it is separate from any kind stored inside
// the bytes, so the two may disagree. The bytes are taken by value, so a caller can go on using
// its own vector.
std::unique_ptr<CEffectParams> read(int kind, std::vector<uint8_t> bytes)
{
    return qm::test::readBytes(std::move(bytes), [kind](qm::Archive& ar) { return qm::readEffectParams(ar, kind); });
}

void expectSameLight(const CLight& a, const CLight& b)
{
    EXPECT_EQ(a.m_enabled, b.m_enabled);
    EXPECT_EQ(a.m_type, b.m_type);
    EXPECT_TRUE(a.m_vector == b.m_vector);
    EXPECT_EQ(a.m_intensityRed, b.m_intensityRed);
    EXPECT_EQ(a.m_intensityGreen, b.m_intensityGreen);
    EXPECT_EQ(a.m_intensityBlue, b.m_intensityBlue);
}

// Floats are compared exactly, since storing and loading must not change a bit. A field added to
// CLightSetup has to be added here too, or its loss in a round trip goes unnoticed by the tests
// that use this helper.
void expectSameSetup(const CLightSetup& a, const CLightSetup& b)
{
    EXPECT_EQ(a.m_kind, b.m_kind);
    EXPECT_EQ(a.m_profile, b.m_profile);
    EXPECT_EQ(a.m_reserved, b.m_reserved);
    EXPECT_EQ(a.m_depth, b.m_depth);
    EXPECT_EQ(a.m_shininess, b.m_shininess);
    EXPECT_TRUE(a.m_eye == b.m_eye);
    EXPECT_EQ(a.m_lightAngle, b.m_lightAngle);
    EXPECT_EQ(a.m_ambientColor, b.m_ambientColor);
    for (int i = 0; i < kLightCount; ++i)
        expectSameLight(a.m_lights[i], b.m_lights[i]);
}

// The values are chosen to differ from the constructed defaults, so that a field skipped by a load
// shows up: depth 70 against 90, shininess 12 against 30.
CLightSetup oddSetup(int kind)
{
    CLightSetup s(kind);
    s.m_profile = 3;
    s.m_reserved = 9;
    s.m_depth = 70.0f;
    s.m_shininess = 12.0f;
    s.m_eye = CVector3(0.25f, 0.75f, 50.0f);
    s.m_lightAngle = 8.0f;
    s.m_ambientColor = 0x80102030;
    s.m_lights[0].m_enabled = 0;
    // This flips the default for kinds 2 and 4; a setup of kind 3 already has its third light on.
    s.m_lights[2].m_enabled = 1;
    s.m_lights[1].m_type = 1;
    s.m_lights[1].m_vector = CVector3(-3.0f, 2.0f, 10.0f);
    s.m_lights[2].m_intensityGreen = 0.9f;
    return s;
}

} // namespace

TEST(EffectParams, DefaultsByKind)
{
    const CBevelParams bevel;
    EXPECT_EQ(bevel.m_kind, 1);
    EXPECT_EQ(bevel.m_height, 5);
    EXPECT_EQ(bevel.m_direction, 45);
    EXPECT_EQ(bevel.m_softness, 3);
    EXPECT_EQ(bevel.m_color, 0xffffff00u);
    EXPECT_EQ(bevel.m_bright, 0);

    const CLight light;
    EXPECT_EQ(light.m_type, 2);
    EXPECT_TRUE(light.m_vector == CVector3(0, 0, 1));
    EXPECT_FLOAT_EQ(light.m_intensityRed, 0.75f);

    struct Case
    {
        int kind;
        int profile;
        float y1, y2;
        int enabled3;
    };
    // Kind 3 is the odd one out: its profile is 1, its first two lights both sit at y = -8, and
    // its third light is on.
    for (const Case c : {Case{2, 0, 0.0f, 1.0f, 0}, Case{3, 1, -8.0f, -8.0f, 1}, Case{4, 0, 0.0f, 1.0f, 0}}) {
        const CLightSetup s(c.kind);
        EXPECT_EQ(s.m_kind, c.kind);
        EXPECT_EQ(s.m_profile, c.profile);
        EXPECT_FLOAT_EQ(s.m_depth, 90.0f);
        EXPECT_FLOAT_EQ(s.m_shininess, 30.0f);
        EXPECT_TRUE(s.m_eye == CVector3(0.5f, 0.5f, 100.0f));
        EXPECT_FLOAT_EQ(s.m_lightAngle, 30.0f);
        EXPECT_EQ(s.m_ambientColor, 0xffa0a0a0u);
        EXPECT_TRUE(s.m_lights[0].m_vector == CVector3(0.5f, c.y1, 1000.0f));
        EXPECT_TRUE(s.m_lights[1].m_vector == CVector3(0.5f, c.y2, 1000.0f));
        EXPECT_TRUE(s.m_lights[2].m_vector == CVector3(0.5f, 0.5f, 1000.0f));
        EXPECT_EQ(s.m_lights[0].m_enabled, 1);
        EXPECT_EQ(s.m_lights[1].m_enabled, 1);
        EXPECT_EQ(s.m_lights[2].m_enabled, c.enabled3);
        for (const CLight& l : s.m_lights)
            EXPECT_FLOAT_EQ(l.m_intensityBlue, 0.5f);
    }

    const CEffectParams5 p5;
    EXPECT_EQ(p5.m_kind, 5);
    EXPECT_EQ(p5.m_profile, 0);
    EXPECT_FLOAT_EQ(p5.m_spare, 35.0f);
    EXPECT_TRUE(p5.m_gradient == CVaryColor());
    const CEffectParams7 p7;
    EXPECT_EQ(p7.m_kind, 7);
    EXPECT_FLOAT_EQ(p7.m_reach, 12.0f);
}

TEST(EffectParams, BevelRecordLayout)
{
    // Kind 6 uses the same class as kind 1, so the number has to survive the trip for the two to
    // be told apart.
    CBevelParams b(6);
    b.m_height = -2;
    b.m_bright = 1;
    b.m_direction = 300;
    b.m_softness = 7;
    b.m_color = 0x01020304;
    const auto bytes = storeRecord(b);
    // This pins the order on disk, where the bright flag comes third, between height and
    // direction. All six values differ, so two swapped fields cannot cancel out.
    const auto expected = storedBytes([](qm::Archive& ar) { ar << 6 << -2 << 1 << 300 << 7 << 0x01020304u; });
    EXPECT_EQ(bytes, expected);
    auto back = read(6, bytes);
    auto* bb = dynamic_cast<CBevelParams*>(back.get());
    ASSERT_NE(bb, nullptr);
    EXPECT_EQ(bb->m_kind, 6);
    EXPECT_EQ(bb->m_height, -2);
    EXPECT_EQ(bb->m_bright, 1);
    EXPECT_EQ(bb->m_direction, 300);
    EXPECT_EQ(bb->m_softness, 7);
    EXPECT_EQ(bb->m_color, 0x01020304u);
}

TEST(EffectParams, LightSetupRoundTripsAtEveryKind)
{
    for (int kind : {2, 3, 4}) {
        CLightSetup s = oddSetup(kind);
        // The size is 40 + 96 = 136 bytes. A light takes eight four-byte values: flag, type, three
        // vector parts and three intensities.
        const auto bytes = storeRecord(s);
        // kind, profile, reserved, depth, shininess, eye, angle, colour; 3 lights of 32 bytes.
        EXPECT_EQ(bytes.size(), 4u * 10 + 3 * 32);
        auto back = read(kind, bytes);
        auto* sb = dynamic_cast<CLightSetup*>(back.get());
        ASSERT_NE(sb, nullptr);
        expectSameSetup(*sb, s);
    }
}

TEST(EffectParams, OldLightRecordsKeepTheirConstructedFlags)
{
    // Before format version 56 a light record ends after its intensities.
    const CLightSetup source = oddSetup(3);
    // Written by hand without the enabled flags, so each light takes 28 bytes instead of 32.
    auto oldBytes = storedBytes([&](qm::Archive& ar) {
        ar << source.m_kind << source.m_profile << source.m_reserved << source.m_depth << source.m_shininess;
        WriteVector3(ar, source.m_eye);
        ar << source.m_lightAngle << source.m_ambientColor;
        for (const CLight& l : source.m_lights) {
            ar << l.m_type;
            WriteVector3(ar, l.m_vector);
            ar << l.m_intensityRed << l.m_intensityGreen << l.m_intensityBlue;
        }
    });
    struct Case
    {
        int constructedKind;
        int enabled[3];
    };
    // Both cases load the same record of kind 3, yet the flags stay those of the kind the target
    // was built with. The source's own flags, 0, 1, 1, match neither row, so they cannot have
    // leaked in.
    for (const Case c : {Case{3, {1, 1, 1}}, Case{2, {1, 1, 0}}}) {
        qm::ScopedFormatVersion old(55);
        CLightSetup s(c.constructedKind);
        EXPECT_EQ(loadRecord(s, oldBytes), 0u);
        EXPECT_EQ(s.m_kind, 3);
        EXPECT_TRUE(s.m_lights[1].m_vector == CVector3(-3.0f, 2.0f, 10.0f));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.m_lights[i].m_enabled, c.enabled[i]) << c.constructedKind << " light " << i;
    }
    {
        // From version 56 the flags are read.
        qm::ScopedFormatVersion v56(56);
        // Kind 2 starts with flags 1, 1, 0, so the 0 and 1 expected below for the first and third
        // light can come only from the record.
        CLightSetup s(2);
        CLightSetup copy = source;
        EXPECT_EQ(loadRecord(s, storeRecord(copy)), 0u);
        EXPECT_EQ(s.m_lights[0].m_enabled, 0);
        EXPECT_EQ(s.m_lights[2].m_enabled, 1);
    }
}

TEST(EffectParams, KindIsReadTwiceAndTheRecordsOwnWins)
{
    CLightSetup emboss(4);
    // Asking for kind 2 while the record says 4 works because both use CLightSetup; the stored
    // kind then overwrites the requested one.
    auto made = read(2, storeRecord(emboss));
    EXPECT_EQ(made->m_kind, 4);
    // The lit kinds are made as "3D Style" and only then given their kind.
    auto drill = qm::createEffectParams(3);
    EXPECT_EQ(drill->m_kind, 3);
    // CLightSetup(3) would have this light on. The factory's object has it off, so the two ways of
    // making kind 3 are not interchangeable.
    EXPECT_EQ(dynamic_cast<CLightSetup&>(*drill).m_lights[2].m_enabled, 0);

    // A gradient profile record has no kind of its own.
    CEffectParams5 p5;
    p5.m_profile = 2;
    p5.m_reserved = 4;
    p5.m_spare = 1.5f;
    p5.m_gradient.m_count = 2;
    p5.m_gradient.m_colors[1] = 0x12345678;
    const auto bytes = storeRecord(p5);
    const auto gradientBytes = storedBytes([&](qm::Archive& ar) { p5.m_gradient.Serialize(ar); });
    // The 12 bytes are profile, reserved and spare, four each, with the gradient straight after
    // them.
    ASSERT_EQ(bytes.size(), 12 + gradientBytes.size());
    // The first byte is the low byte of the profile, 2; a leading kind would have put 5 here.
    EXPECT_EQ(bytes[0], 2);
    auto back = read(5, bytes);
    auto* b5 = dynamic_cast<CEffectParams5*>(back.get());
    ASSERT_NE(b5, nullptr);
    EXPECT_EQ(b5->m_kind, 5);
    EXPECT_EQ(b5->m_profile, 2);
    EXPECT_EQ(b5->m_reserved, 4);
    EXPECT_EQ(b5->m_spare, 1.5f);
    EXPECT_TRUE(b5->m_gradient == p5.m_gradient);

    CEffectParams none;
    EXPECT_EQ(storeRecord(none).size(), 4u);
    EXPECT_EQ(read(0, storeRecord(none))->m_kind, 0);
}

TEST(EffectParams, TubeLightComesBackWithTheDefaultLight)
{
    CEffectParams7 p;
    p.m_values[1] = 5;
    p.m_reach = 3.0f;
    // The light gets values unlike the defaults, to show that they are lost: the 20-byte record
    // has no room for a light, and loading leaves the constructed one.
    p.m_light.m_enabled = 1;
    p.m_light.m_vector = CVector3(1, 2, 3);
    const auto bytes = storeRecord(p);
    EXPECT_EQ(bytes.size(), 20u);
    auto back = read(7, bytes);
    auto* b7 = dynamic_cast<CEffectParams7*>(back.get());
    ASSERT_NE(b7, nullptr);
    EXPECT_EQ(b7->m_values[1], 5);
    EXPECT_EQ(b7->m_reach, 3.0f);
    expectSameLight(b7->m_light, CLight());
}

TEST(EffectParams, CorruptRecordsAreRefused)
{
    qm::MemoryStream s(std::vector<uint8_t>{0, 0, 0, 0});
    qm::Archive ar(s, qm::Archive::Mode::Load);
    // An unknown kind is reported in two ways: reading throws, while the factory returns null,
    // which its callers have to check.
    EXPECT_THROW(qm::readEffectParams(ar, 8), qm::ArchiveError);
    EXPECT_EQ(qm::createEffectParams(-1), nullptr);

    CEffectParams5 p5;
    auto bytes = storeRecord(p5);
    // Offset 12 is where the gradient begins, after the three four-byte fields. A gradient with a
    // single stop is refused.
    bytes[12] = 1; // stop count 1
    bytes[13] = 0;
    EXPECT_THROW(read(5, bytes), qm::ArchiveError);

    CLightSetup setup(2);
    auto cut = storeRecord(setup);
    cut.erase(cut.end() - 1, cut.end());
    // The target has kind 4 and the cut record kind 2, so a load that assigned fields before
    // running out of bytes would be seen in the comparison. A failed load must leave the target as
    // it was.
    CLightSetup target(4);
    EXPECT_THROW(loadRecord(target, cut), qm::ArchiveError);
    expectSameSetup(target, CLightSetup(4));
}

TEST(EffectParams, CloneKeepsClassAndFields)
{
    std::vector<std::unique_ptr<CEffectParams>> records;
    records.push_back(std::make_unique<CEffectParams>());
    auto bevel = std::make_unique<CBevelParams>(1);
    bevel->m_softness = 11;
    records.push_back(std::move(bevel));
    records.push_back(std::make_unique<CLightSetup>(oddSetup(4)));
    auto p5 = std::make_unique<CEffectParams5>();
    p5->m_spare = 2.0f;
    records.push_back(std::move(p5));
    auto p7 = std::make_unique<CEffectParams7>();
    p7->m_reach = 4.0f;
    records.push_back(std::move(p7));
    for (auto& r : records) {
        auto c = r->Clone();
        // typeid on the dereferenced pointers gives the dynamic class, so a clone sliced to the
        // base would fail here.
        EXPECT_EQ(typeid(*c), typeid(*r));
        // Comparing stored bytes covers only what a record holds; the light of CEffectParams7 is
        // not among it.
        EXPECT_EQ(storeRecord(*c), storeRecord(*r));
    }
}

TEST(EffectParams, InterpolationNeedsMatchingKinds)
{
    CBevelParams a(1);
    a.m_height = 10;
    a.m_direction = 0;
    a.m_softness = 3;
    a.m_color = 0xff000000;
    CBevelParams b(1);
    b.m_height = 5;
    b.m_direction = 90;
    b.m_softness = 4;
    b.m_color = 0xffffffff;
    b.m_bright = 1;
    CBevelParams out(1);
    // 7 is the value of neither input, so finding it afterwards shows that blending leaves this
    // field alone.
    out.m_bright = 7;
    out.Interpolate(a, b, 0.3f);
    // Each side is truncated before adding: 1.5 and 7 give 8.
    EXPECT_EQ(out.m_height, 1 + 7); // (int)(5 * 0.3) + (int)(10 * 0.7)
    EXPECT_EQ(out.m_direction, 27);
    EXPECT_EQ(out.m_softness, 1 + 2);
    // Each colour channel runs from 0 to 255: 255 * 0.3 = 76.5, cut to 76, is 0x4c. Alpha is 0xff
    // at both ends and stays so.
    EXPECT_EQ(out.m_color, 0xff4c4c4cu);
    EXPECT_EQ(out.m_bright, 7);

    // "Concave Convex" with "3D Style": nothing changes.
    CLightSetup light(2);
    CBevelParams untouched(1);
    untouched.Interpolate(a, light, 0.5f);
    EXPECT_EQ(storeRecord(untouched), storeRecord(*std::make_unique<CBevelParams>(1)));
    CLightSetup lit(2);
    lit.Interpolate(light, a, 0.5f);
    expectSameSetup(lit, CLightSetup(2));

    CLightSetup la = oddSetup(2);
    CLightSetup lb(2);
    // The target starts as kind 4 and takes kind 2 from the first input, so it need not match the
    // inputs beforehand.
    CLightSetup lo(4);
    lo.Interpolate(la, lb, 0.25f);
    EXPECT_EQ(lo.m_kind, 2);
    EXPECT_EQ(lo.m_profile, la.m_profile);
    // The third argument weighs the second input: 22.5 + 52.5 = 75.
    EXPECT_FLOAT_EQ(lo.m_depth, 90.0f * 0.25f + 70.0f * 0.75f);
    EXPECT_FLOAT_EQ(lo.m_eye.z, 100.0f * 0.25f + 50.0f * 0.75f);
    EXPECT_FLOAT_EQ(lo.m_lights[1].m_vector.x, 0.5f * 0.25f - 3.0f * 0.75f);
    EXPECT_FLOAT_EQ(lo.m_lights[2].m_intensityGreen, 0.5f * 0.25f + 0.9f * 0.75f);
    EXPECT_EQ(lo.m_lights[0].m_enabled, 0); // taken from a

    CEffectParams5 pa;
    CEffectParams5 pb;
    pb.m_gradient.m_count = 3;
    pb.m_profile = 3;
    CEffectParams5 po;
    po.Interpolate(pa, pb, 0.5f);
    // The stop count is the second input's, while the profile below stays the first's.
    EXPECT_EQ(po.m_gradient.m_count, 3);
    EXPECT_EQ(po.m_profile, 0);

    CEffectParams7 t;
    // Even when the classes do not match, the first input's kind is taken over. The mismatched
    // cases above cannot show this, because there the target already had that kind.
    t.Interpolate(CEffectParams(0), a, 0.5f);
    EXPECT_EQ(t.m_kind, 0);
}

TEST(EffectParams, LightShadeMixesDiffuseAndHighlight)
{
    CLight l;
    l.m_vector = CVector3(0, 0, 1);
    const CVector3 up(0, 0, 1);
    // For the first colour below, red is 100 * 0.75 + 60 = 135, or 0x87, while green and blue get
    // just the highlight's 60, or 0x3c. Alpha passes through unchanged.
    const CVector3 origin(0, 0, 0);
    // Facing the light: c * 0.75 + 80 * 0.75 per channel.
    EXPECT_EQ(l.Shade(origin, up, 0x80640000), 0x80870000u + 0x3c3cu);
    // From behind only the highlight remains; bright channels saturate.
    l.m_vector = CVector3(0, 0, -1);
    EXPECT_EQ(l.Shade(origin, up, 0xff64c800), 0xff3c3c3cu);
    l.m_vector = CVector3(0, 0, 1);
    // At full intensity red would reach 255 + 80 = 335, which must stop at 255 and not wrap round
    // to 79.
    l.m_intensityRed = 1.0f;
    EXPECT_EQ(l.Shade(origin, up, 0x00ff0000) & 0x00ff0000u, 0x00ff0000u);
    // A normal facing away sees neither.
    EXPECT_EQ(l.Shade(origin, CVector3(0, 0, -1), 0xff646464), 0xff000000u);
}

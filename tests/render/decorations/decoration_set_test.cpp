// The decoration set and its six kinds: records (byte layouts, version gate,
// refused records), copies, reordering, tweening and the current decoration
// kept in the data folder.
#include "render/decorations/decoration_set.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/version_record.h"
#include "tests/support/archive_round_trip.h"
#include "tests/support/current_decoration_scope.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using qm::test::loadRecord;
using qm::test::storeRecord;

// Reads four bytes in the machine's own byte order. memcpy is used because the offset need not be
// aligned for an int32_t. Nothing checks the range here, so callers need offset + 4 <=
// bytes.size().
int32_t int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// The writing counterpart of int32At: the value goes to the end as four bytes in the machine's own
// order, so a record can be put together field by field.
void appendInt32(std::vector<uint8_t>& bytes, int32_t v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
}

// One decoration of every kind with every own field away from its default.
CDecorationSet makeFullSet()
{
    // The decorations go in by ascending kind, face 0 to pipe 5, so each index equals its kind.
    // RecordRoundTripsEveryKind relies on that, and other tests pick decorations by index, such as
    // the lit face at 0.
    CDecorationSet set;
    auto face = std::make_unique<CFaceDecoration>();
    face->m_softness = 3;
    face->m_material.m_color = 0xff112233;
    auto lit = std::make_unique<CLightSetup>(kEffect3DStyle);
    lit->m_depth = 40.0f;
    face->m_effect = std::move(lit);
    set.Add(std::move(face));

    auto edge = std::make_unique<CEdgeDecoration>();
    edge->m_edgeType = kEdgeBorder;
    edge->m_width = 5.5f;
    // Enabled is 1 by default, so a 0 that comes back must have been read from the record.
    edge->m_enabled = 0;
    set.Add(std::move(edge));

    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_shadowType = kShadowCast;
    shadow->m_distance = 7.0f;
    shadow->m_angle = 30.0f;
    shadow->m_castPoint = CVector3(0.25f, 0.75f, 4.0f);
    shadow->m_effect = std::make_unique<CBevelParams>(kEffectConcaveConvex);
    set.Add(std::move(shadow));

    auto frame = std::make_unique<CFrameDecoration>();
    frame->m_marginLeft = 1;
    frame->m_marginTop = 2;
    frame->m_marginRight = 3;
    frame->m_marginBottom = 4;
    frame->m_width = 6;
    frame->m_cornerRadius = 0;
    frame->m_clipToFrame = 0;
    set.Add(std::move(frame));

    auto brush = std::make_unique<CBrushDecoration>();
    brush->m_brushMode = kBrushModeOuter;
    brush->m_brush.m_size = 33.0f;
    brush->m_effect = std::make_unique<CEffectParams5>();
    set.Add(std::move(brush));

    auto pipe = std::make_unique<CPipeDecoration>();
    pipe->m_width = 12.0f;
    pipe->m_effect = std::make_unique<CEffectParams7>();
    set.Add(std::move(pipe));

    // A fresh set has the flag at 1. With 0 here, a load or an assignment that skips the flag
    // shows up.
    set.SetEdgeFlag(0);
    set.GetMaterial().m_color = 0x80FFFFFF;
    set.GetMaskTexture().m_contrast = 0.25f;
    set.GetMaterialTexture().m_scale = 50.0f;
    return set;
}

TEST(DecorationSet, DefaultsOfEveryKind)
{
    CShadowDecoration shadow;
    EXPECT_EQ(shadow.m_softness, 6);
    EXPECT_EQ(shadow.m_material.m_color, 0xff000000u);
    EXPECT_EQ(shadow.m_shadowType, kShadowDrop);
    EXPECT_FLOAT_EQ(shadow.m_angle, 315.0f);
    CFrameDecoration frame;
    EXPECT_EQ(frame.m_material.m_color, 0xff9f6f00u);
    EXPECT_EQ(frame.m_marginLeft + frame.m_marginTop + frame.m_marginRight + frame.m_marginBottom, 32);
    EXPECT_EQ(frame.m_clipToFrame, 1);
    CEdgeDecoration edge;
    EXPECT_EQ(edge.m_edgeType, kEdgeOuter);
    EXPECT_FLOAT_EQ(edge.m_width, 3.0f);
    EXPECT_EQ(CBrushDecoration().m_brushMode, kBrushModeAll);
    EXPECT_FLOAT_EQ(CPipeDecoration().m_width, 8.0f);
    CFaceDecoration face;
    EXPECT_EQ(face.m_softness, 0);
    EXPECT_EQ(face.m_enabled, 1);
    EXPECT_EQ(face.EffectKind(), kEffectNone);
    EXPECT_EQ(face.m_material.m_color, 0xff000000u);

    CDecorationSet set;
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetEdgeFlag(), 1);
    // The set's background starts at colour 0, alpha included, whereas a decoration's own material
    // starts as opaque black.
    EXPECT_EQ(set.GetMaterial().m_color, 0u);
    EXPECT_EQ(set.GetMaterial().m_kind, kMaterialColor);
}

// Stores, loads and stores again. Equal bytes alone would miss a field that is neither written nor
// read, so single fields are checked against the values from makeFullSet as well.
TEST(DecorationSet, RecordRoundTripsEveryKind)
{
    CDecorationSet set = makeFullSet();
    const std::vector<uint8_t> bytes = storeRecord(set);

    CDecorationSet back;
    // loadRecord returns the number of bytes left unread; 0 means the reader used up the whole
    // record.
    EXPECT_EQ(loadRecord(back, bytes), 0u);
    EXPECT_EQ(storeRecord(back), bytes);

    // Stops the test on a wrong count, since GetAt gives null past the end and the lines below
    // dereference its result.
    ASSERT_EQ(back.GetCount(), kDecorationKindCount);
    for (int i = 0; i < kDecorationKindCount; ++i)
        EXPECT_EQ(back.GetAt(i)->GetKind(), i);
    EXPECT_EQ(back.GetAt(0)->EffectKind(), kEffect3DStyle);
    // The cast to a reference throws if the loaded effect is of another class, so a wrong type
    // fails the test instead of being read as a light setup.
    EXPECT_FLOAT_EQ(dynamic_cast<CLightSetup&>(*back.GetAt(0)->m_effect).m_depth, 40.0f);
    EXPECT_EQ(back.GetAt(1)->m_enabled, 0);
    const auto& shadow = dynamic_cast<const CShadowDecoration&>(*back.GetAt(2));
    EXPECT_EQ(shadow.m_castPoint, CVector3(0.25f, 0.75f, 4.0f));
    const auto& frame = dynamic_cast<const CFrameDecoration&>(*back.GetAt(3));
    EXPECT_EQ(frame.m_marginBottom, 4);
    EXPECT_EQ(frame.m_width, 6);
    const auto& brush = dynamic_cast<const CBrushDecoration&>(*back.GetAt(4));
    EXPECT_EQ(brush.m_brushMode, kBrushModeOuter);
    EXPECT_FLOAT_EQ(brush.m_brush.m_size, 33.0f);
    EXPECT_EQ(back.GetEdgeFlag(), 0);
    EXPECT_FLOAT_EQ(back.GetMaskTexture().m_contrast, 0.25f);
    EXPECT_FLOAT_EQ(back.GetMaterialTexture().m_scale, 50.0f);
}

// Pins the order of the fields in the bytes. A round trip can't do that, because a store and a
// load that swap the same two fields still agree with each other.
TEST(DecorationSet, BrushAndFrameRecordLayouts)
{
    // The base record's length, from a face with the same base fields.
    CFaceDecoration face;
    const size_t baseLength = storeRecord(face).size();

    CBrushDecoration brush;
    brush.m_brushMode = kBrushModeInner;
    const std::vector<uint8_t> b = storeRecord(brush);
    // Code that took the first integer of a brush record for its kind would get the mode instead.
    EXPECT_EQ(int32At(b, 0), kBrushModeInner); // the mode comes before the kind
    EXPECT_EQ(int32At(b, 4), kDecorationBrush);

    CFrameDecoration frame;
    frame.m_width = 11;
    frame.m_cornerRadius = 12;
    frame.m_clipToFrame = 0;
    frame.m_marginLeft = 21;
    frame.m_marginTop = 22;
    frame.m_marginRight = 23;
    frame.m_marginBottom = 24;
    const std::vector<uint8_t> f = storeRecord(frame);
    // The frame adds seven int32 fields, 28 bytes, after the base record. The size must hold
    // before the loop, because int32At doesn't check its offset.
    ASSERT_EQ(f.size(), baseLength + 7 * 4);
    // Width, corner radius, clip flag, then the left, top, right and bottom margins. The values
    // all differ, so two swapped fields can't pass.
    const int32_t expected[] = {11, 12, 0, 21, 22, 23, 24};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(int32At(f, baseLength + 4 * static_cast<size_t>(i)), expected[i]) << i;
}

// Builds a version 43 set record by hand, loads it, then splices in the flag and loads it as
// version 44. Both loads must use up every byte, which shows that the flag is read in one case and
// not looked for in the other.
TEST(DecorationSet, EdgeFlagOnlyFromVersion44)
{
    // An old set record: no decorations, the background as old data holds it
    // (without the fields of later versions), no edge flag, two references.
    CMaterial background;
    background.m_color = 0x11223344;
    const std::vector<uint8_t> full = storeRecord(background);
    size_t oldMaterialLength;
    {
        qm::ScopedFormatVersion old(43);
        CMaterial probe;
        // Read as version 43, the current record leaves the later fields over, and subtracting
        // them gives the length of the old part. If 12 of 100 bytes were left, the old part would
        // be the first 88. This works because the later fields stand at the end.
        oldMaterialLength = full.size() - loadRecord(probe, full);
    }
    CTextureRef mask;
    mask.m_contrast = 0.75f;
    CTextureRef material;

    std::vector<uint8_t> record;
    // A decoration count of 0, so the background follows at once.
    appendInt32(record, 0);
    record.insert(record.end(), full.begin(), full.begin() + static_cast<long>(oldMaterialLength));
    // Remembers where the flag belongs, right after the background, for the version 44 record
    // below.
    const size_t flagAt = record.size();
    // The order matters: the mask reference is read first, then the material reference.
    for (CTextureRef* ref : {&mask, &material}) {
        const auto b = storeRecord(*ref);
        record.insert(record.end(), b.begin(), b.end());
    }

    {
        qm::ScopedFormatVersion old(43);
        CDecorationSet set;
        // Set to 0 beforehand, so the 1 expected below proves that loading old data resets the
        // flag instead of leaving it alone.
        set.SetEdgeFlag(0);
        EXPECT_EQ(loadRecord(set, record), 0u);
        EXPECT_EQ(set.GetEdgeFlag(), 1);
        EXPECT_EQ(set.GetMaterial().m_color, 0x11223344u);
        // Would come out wrong if the reader took the first four bytes of the mask reference for a
        // flag.
        EXPECT_FLOAT_EQ(set.GetMaskTexture().m_contrast, 0.75f);
    }
    {
        // Version 44 data carries the flag between background and textures.
        qm::ScopedFormatVersion gate(44);
        std::vector<uint8_t> withFlag(record.begin(), record.begin() + static_cast<long>(flagAt));
        // The fresh set below starts with the flag at 1, so the 0 can come only from these bytes.
        appendInt32(withFlag, 0);
        withFlag.insert(withFlag.end(), record.begin() + static_cast<long>(flagAt), record.end());
        CDecorationSet set;
        EXPECT_EQ(loadRecord(set, withFlag), 0u);
        EXPECT_EQ(set.GetEdgeFlag(), 0);
        EXPECT_FLOAT_EQ(set.GetMaskTexture().m_contrast, 0.75f);
    }
}

// Each damaged record must throw ArchiveError and leave the target's decorations and flag
// untouched, however far the reading got before the fault was found.
TEST(DecorationSet, RefusedRecordsLeaveTheSetAsItWas)
{
    CDecorationSet good = makeFullSet();
    const std::vector<uint8_t> bytes = storeRecord(good);

    // Comes to 20. The kind appears twice: the set writes it ahead of each decoration, and the
    // face's own record starts with it again.
    const size_t effectKindAt = 4 + 4 + 3 * 4; // count, kind, then kind, softness, enabled

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = bytes;
        // Kinds run from 0 to 5, so 6 is the first one past the end. The first decoration is a
        // face, kind 0, so changing the low byte is enough.
        b[4] = 6; // the first decoration's kind
        cases.push_back({"decoration kind 6", b});
        b[4] = 0xFF; // -1 as a little-endian int32
        b[5] = b[6] = b[7] = 0xFF;
        cases.push_back({"decoration kind -1", b});
    }
    {
        std::vector<uint8_t> b = bytes;
        // One past the last effect kind, 7. The upper three bytes are already 0.
        b[effectKindAt] = 8;
        cases.push_back({"effect kind 8", b});
    }
    // The data ends inside the last texture reference, after all six decorations have been read. A
    // loader that filled the set as it went would have changed it by then.
    cases.push_back({"cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)});
    {
        std::vector<uint8_t> b;
        // Claims 2147483647 decorations with no data behind them. The loader must answer with
        // ArchiveError, not with a failed allocation for that many entries.
        appendInt32(b, 0x7FFFFFFF);
        cases.push_back({"count past the data", b});
    }

    for (const Case& c : cases) {
        CDecorationSet set;
        // One pipe and a flag of 0 differ from a fresh set, and the count differs from the six in
        // the record, so both a cleared set and a half-loaded one are noticed.
        set.Add(std::make_unique<CPipeDecoration>());
        set.SetEdgeFlag(0);
        EXPECT_THROW(loadRecord(set, c.bytes), qm::ArchiveError) << c.name;
        ASSERT_EQ(set.GetCount(), 1) << c.name;
        EXPECT_EQ(set.GetAt(0)->GetKind(), kDecorationPipe) << c.name;
        EXPECT_EQ(set.GetEdgeFlag(), 0) << c.name;
    }
}

TEST(DecorationSet, TexturePathsAreLookedUpBesideTheProgram)
{
    qm::test::TempDir dir;
    // The override holds for the whole process, so it has to be undone at the end of the test.
    qm::SetAppDirOverride(dir.path());
    std::filesystem::create_directories(dir.path() + "/Mask");
    // The temporary stream closes at the end of the statement, so the file is there before the
    // load looks for it. Its content is no image; the lookup is satisfied by the file being there.
    std::ofstream(dir.path() + "/Mask/grain.png") << "x";

    CDecorationSet set;
    // Loading keeps the last folder and the file name and looks for them under the program folder:
    // Mask/grain.png exists there, Material/gone.png doesn't, and its path becomes empty.
    set.GetMaskTexture().m_path = "C:\\Old\\Mask\\grain.png";
    set.GetMaterialTexture().m_path = "C:\\Old\\Material\\gone.png";
    const std::vector<uint8_t> bytes = storeRecord(set);
    // Stored as held.
    EXPECT_NE(
        std::search(bytes.begin(), bytes.end(), set.GetMaskTexture().m_path.begin(), set.GetMaskTexture().m_path.end()),
        bytes.end());

    CDecorationSet back;
    loadRecord(back, bytes);
    EXPECT_EQ(std::filesystem::path(back.GetMaskTexture().m_path),
              std::filesystem::path(dir.path() + "/Mask/grain.png"));
    EXPECT_EQ(back.GetMaterialTexture().m_path, "");
    // The checks above are EXPECTs, which let the test run on, so a failed one still reaches this
    // line.
    qm::test::restoreOwnProgramFolder();
}

// Assignment takes over decorations, current index, edge flag and background, but the target keeps
// its two texture references. Code that wants a full copy must assign those itself.
TEST(DecorationSet, AssignmentClonesDecorationsAndKeepsOwnTextures)
{
    CDecorationSet source = makeFullSet();
    source.SetCurrent(3);
    source.GetMaskTexture().m_path = "a.png";

    CDecorationSet target;
    target.GetMaskTexture().m_path = "mine.png";
    target.GetMaterialTexture().m_contrast = 0.9f;
    target.Add(std::make_unique<CFaceDecoration>());
    target = source;

    ASSERT_EQ(target.GetCount(), source.GetCount());
    EXPECT_EQ(target.GetCurrent(), 3);
    EXPECT_EQ(target.GetEdgeFlag(), 0);
    EXPECT_EQ(target.GetMaterial().m_color, source.GetMaterial().m_color);
    EXPECT_EQ(target.GetMaskTexture().m_path, "mine.png");
    EXPECT_FLOAT_EQ(target.GetMaterialTexture().m_contrast, 0.9f);
    for (int i = 0; i < source.GetCount(); ++i) {
        EXPECT_NE(target.GetAt(i), source.GetAt(i));
        // The edge and the frame were given no effect, yet their pointers must differ too, so a
        // decoration without a style still holds an effect object of its own.
        EXPECT_NE(target.GetAt(i)->m_effect.get(), source.GetAt(i)->m_effect.get());
    }
    // Deep: editing the copy leaves the source alone.
    dynamic_cast<CLightSetup&>(*target.GetAt(0)->m_effect).m_depth = 1.0f;
    EXPECT_FLOAT_EQ(dynamic_cast<CLightSetup&>(*source.GetAt(0)->m_effect).m_depth, 40.0f);
    // Both records stay byte-identical apart from the texture references.
    target.GetMaskTexture() = source.GetMaskTexture();
    // With the textures copied and the depth put back, any remaining difference in the bytes would
    // be something the assignment lost.
    target.GetMaterialTexture() = source.GetMaterialTexture();
    dynamic_cast<CLightSetup&>(*target.GetAt(0)->m_effect).m_depth = 40.0f;
    EXPECT_EQ(storeRecord(target), storeRecord(source));
}

// Index 0 is the back-most decoration. MoveUp swaps with the index below, MoveDown with the index
// above, and a move past either end changes nothing.
TEST(DecorationSet, ReorderingAndRenderOrder)
{
    CDecorationSet set;
    for (int kind : {kDecorationFace, kDecorationEdge, kDecorationShadow})
        set.Add(qm::createDecoration(kind));
    auto kinds = [&set] {
        std::vector<int> k;
        for (int i = 0; i < set.GetCount(); ++i)
            k.push_back(set.GetAt(i)->GetKind());
        return k;
    };

    set.MoveUp(0); // already back-most
    EXPECT_EQ(kinds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(set.MoveDown(2), 2); // already front-most
    EXPECT_EQ(kinds(), (std::vector<int>{0, 1, 2}));
    set.MoveUp(2);
    EXPECT_EQ(kinds(), (std::vector<int>{0, 2, 1}));
    // MoveDown returns the index it was given, not the new position: the face went from 0 to 1,
    // and the result is 0.
    EXPECT_EQ(set.MoveDown(0), 0);
    EXPECT_EQ(kinds(), (std::vector<int>{2, 0, 1}));

    // An index equal to the count is allowed and appends. The frame then goes in at 0, which turns
    // {2, 0, 1, 5} into {3, 2, 0, 1, 5}.
    set.InsertAt(3, qm::createDecoration(kDecorationPipe));
    set.InsertAt(0, qm::createDecoration(kDecorationFrame));
    set.InsertAt(9, qm::createDecoration(kDecorationBrush)); // out of range: ignored
    EXPECT_EQ(kinds(), (std::vector<int>{3, 2, 0, 1, 5}));
    EXPECT_EQ(set.RemoveAt(1), 1);
    EXPECT_EQ(kinds(), (std::vector<int>{3, 0, 1, 5}));

    std::vector<CDecoration*> order;
    // The list runs the other way from the indices, front-most first. It holds the set's own
    // objects, not copies.
    set.GetDecorations(order);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.front(), set.GetAt(3));
    EXPECT_EQ(order.back(), set.GetAt(0));
    EXPECT_EQ(set.GetAt(4), nullptr);
}

TEST(DecorationSet, UsesFileTestsFillImagesOnly)
{
    CDecorationSet set;
    set.Add(std::make_unique<CFaceDecoration>());
    set.GetMaskTexture().m_path = "/pics/mask.png";
    // The mask texture doesn't count as a use of the file; the image materials of a decoration and
    // of the background do.
    EXPECT_EQ(set.UsesFile("/pics/mask.png"), 0);

    set.GetAt(0)->m_material.m_kind = kMaterialImage;
    set.GetAt(0)->m_material.SetImagePath("/pics/wood.png");
    EXPECT_EQ(set.UsesFile("/pics/wood.png"), 1);
    EXPECT_EQ(set.UsesFile("/pics/other.png"), 0);

    set.GetMaterial().m_kind = kMaterialImage;
    set.GetMaterial().SetImagePath("/pics/back.png");
    EXPECT_EQ(set.UsesFile("/pics/back.png"), 1);
}

TEST(DecorationSet, InterpolationBlendsKindsOnlyWithTheirOwnKind)
{
    CEdgeDecoration a, b, out;
    a.m_softness = 3;
    b.m_softness = 10;
    a.m_width = 2.0f;
    b.m_width = 6.0f;
    // The last argument is the weight of the second input: 2 x 0.75 + 6 x 0.25 = 3 for the width.
    out.Interpolate(a, b, 0.25f);
    // (int)(10 x 0.25) + (int)(3 x 0.75) = 2 + 2
    EXPECT_EQ(out.m_softness, 4);
    EXPECT_FLOAT_EQ(out.m_width, 3.0f);

    CFrameDecoration fa, fb, fout;
    fa.m_width = 3;
    fb.m_width = 9;
    fa.m_cornerRadius = 0;
    fb.m_cornerRadius = 5;
    fout.Interpolate(fa, fb, 0.5f);
    // Each product is cut to an integer before the sum: (int)(9 x 0.5) + (int)(3 x 0.5) = 4 + 1. A
    // blend rounded at the end would give 6.
    EXPECT_EQ(fout.m_width, 4 + 1);
    EXPECT_EQ(fout.m_cornerRadius, 2);

    CShadowDecoration sa, sb, sout;
    sb.m_distance = 12.0f;
    sb.m_castPoint = CVector3(1.5f, 0.5f, 0.0f);
    sout.Interpolate(sa, sb, 0.5f);
    // The first shadow is left at its defaults, so its distance of 2 enters the blend: 2 x 0.5 +
    // 12 x 0.5 = 7.
    EXPECT_FLOAT_EQ(sout.m_distance, 7.0f);
    EXPECT_EQ(sout.m_castPoint, CVector3(1.0f, 0.5f, 5.0f));

    // Mixed kinds: only the base blends; the pipe keeps its width.
    CPipeDecoration pipe;
    pipe.m_width = 20.0f;
    CFaceDecoration face;
    face.m_softness = 8;
    pipe.Interpolate(face, b, 0.5f);
    EXPECT_FLOAT_EQ(pipe.m_width, 20.0f);
    EXPECT_EQ(pipe.m_softness, 5 + 4);

    // Into one of the inputs.
    a.Interpolate(a, b, 1.0f);
    // With weight 1 the second input comes out whole, also when the result overwrites the first:
    // (int)(10 x 1) + (int)(3 x 0) = 10 for the softness.
    EXPECT_FLOAT_EQ(a.m_width, 6.0f);
    EXPECT_EQ(a.m_softness, 10);
}

// Points the program folder at a temporary directory, so the current decoration is loaded and
// saved there. TearDown runs before the members are destroyed, so the override is gone before the
// directory object is.
class CurrentDecorationTest : public ::testing::Test
{
protected:
    void SetUp() override { qm::SetAppDirOverride(m_dir.path()); }
    void TearDown() override { qm::test::restoreOwnProgramFolder(); }
    qm::test::TempDir m_dir;
    // The loads and assignments below replace the process's set.
    qm::test::CurrentDecorationScope m_current;
};

// Whatever is wrong with the file, loading must end with one default face, not with an empty set
// or with what was there before.
TEST_F(CurrentDecorationTest, StartsAsOneFaceWithoutAUsableFile)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes; // empty: no file
    };
    CDecorationSet empty;
    const std::vector<Case> cases = {
        {"no file", {}},
        {"damaged", {1, 0, 0, 0, 9, 0}},
        {"no decoration", storeRecord(empty)},
    };
    for (const Case& c : cases) {
        // Clears away the file of the case before; removing a file that doesn't exist is no error.
        std::filesystem::remove(qm::currentDecorationPath());
        if (!c.bytes.empty())
            qm::test::writeFileBytes(qm::currentDecorationPath(), c.bytes);
        // Six decorations beforehand, so the single face below can't be a leftover.
        CurrentDecoration() = makeFullSet();
        LoadCurrentDecoration();
        ASSERT_EQ(CurrentDecoration().GetCount(), 1) << c.name;
        EXPECT_EQ(CurrentDecoration().GetAt(0)->GetKind(), kDecorationFace) << c.name;
        // Tells the default face from the one in makeFullSet, which has softness 3.
        EXPECT_EQ(CurrentDecoration().GetAt(0)->m_softness, 0) << c.name;
    }
    // Loading, failed loads included, must leave the process's format version as it was, or later
    // records would be read by the wrong version's rules.
    EXPECT_EQ(qm::CurrentFormatVersion(), qm::kFormatVersion);
}

TEST_F(CurrentDecorationTest, SavedAtExitComesBackAtStart)
{
    CDecorationSet set = makeFullSet();
    set.GetMaskTexture().m_contrast = 0.125f;
    CurrentDecoration() = set;
    // Assigning a set leaves the target's texture references alone, so they are copied one by one;
    // the byte comparison at the end needs them equal.
    CurrentDecoration().GetMaskTexture() = set.GetMaskTexture();
    CurrentDecoration().GetMaterialTexture() = set.GetMaterialTexture();
    ASSERT_EQ(SaveCurrentDecoration(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() + "/Data/Current Zarez"));

    // Empties the set in memory, so the decorations counted below must come from the file.
    CurrentDecoration().RemoveAll();
    LoadCurrentDecoration();
    EXPECT_EQ(CurrentDecoration().GetCount(), kDecorationKindCount);
    EXPECT_FLOAT_EQ(CurrentDecoration().GetMaskTexture().m_contrast, 0.125f);
    EXPECT_EQ(storeRecord(CurrentDecoration()), storeRecord(set));
}

// An empty set is ignored, so the current decoration keeps its six entries. A set with content
// replaces them with clones, and the caller's set keeps its own objects.
TEST_F(CurrentDecorationTest, SetCurrentDecorationIgnoresEmptySets)
{
    CurrentDecoration() = makeFullSet();
    SetCurrentDecoration(CDecorationSet());
    EXPECT_EQ(CurrentDecoration().GetCount(), kDecorationKindCount);

    CDecorationSet one;
    one.Add(std::make_unique<CPipeDecoration>());
    SetCurrentDecoration(one);
    ASSERT_EQ(CurrentDecoration().GetCount(), 1);
    EXPECT_NE(CurrentDecoration().GetAt(0), one.GetAt(0));
    EXPECT_EQ(CurrentDecoration().GetAt(0)->GetKind(), kDecorationPipe);
}

} // namespace

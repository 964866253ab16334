/*
 * Checks the text style as data: its defaults, its copies, its binary record and the
 * Text_Attrib.dat file that holds the same bytes. store writes the current layout, while oldRecord
 * writes the layout of a given format version field by field. The record carries no version
 * number, so load announces one through ScopedFormatVersion before reading, and it must be the
 * version the bytes were written for. Damaged input is expected to throw from ReadTextStyle, but
 * to come back as 0 from LoadTextAttrib.
 */
#include "platform/archive.h"
#include "platform/data_folder.h"
#include "platform/version_record.h"
#include "scene/text/text_style.h"

#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

CPathNode node(float x, float y, int32_t smooth, int32_t selected)
{
    CPathNode n{};
    n.m_anchor = CPointF(x, y);
    // The two controls sit at different offsets from the anchor, so points read in the wrong order
    // show up: the node at (10, 20) has its out control at (13, 24).
    n.m_inControl = CPointF(x - 1, y - 2);
    n.m_outControl = CPointF(x + 3, y + 4);
    n.m_smooth = smooth;
    n.m_selected = selected;
    return n;
}

// Each scalar field set here differs from its default, so a field that is skipped on reading shows
// up as the default value. Width and height differ too, which exposes a swap of the two.
CTextStyle sampleStyle()
{
    CTextStyle s;
    s.m_text = "Line one\nzwei";
    s.m_pitch = 7.5f;
    s.m_lineDistance = -3.0f;
    s.m_orientation = 1;
    s.m_alignment = 3;
    s.m_font.m_face = "DejaVu Serif";
    s.m_font.m_width = 40;
    s.m_font.m_height = 50;
    s.m_font.m_italic = 1;
    s.m_font.m_bold = 1;
    s.m_symbolInput = 1;
    s.m_rotateAlongArc = 0;
    s.m_arcOrder = 1;
    s.m_arrangeMode = 4;
    s.m_arrangePath.Add(node(1, 2, 1, 1));
    s.m_arrangePath.Add(node(10, 20, 0, 0));
    return s;
}

std::vector<uint8_t> store(const CTextStyle& s)
{
    qm::MemoryStream stream;
    {
        // The archive lives in its own block so that it is destroyed before the bytes are taken
        // out of the stream.
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        WriteTextStyle(ar, s);
    }
    return stream.takeBytes();
}

// Reads under the version; the record must be used up exactly.
CTextStyle load(std::vector<uint8_t> bytes, int version, CTextStyle into = CTextStyle())
{
    qm::ScopedFormatVersion scoped(version);
    qm::MemoryStream stream(std::move(bytes));
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    ReadTextStyle(ar, into);
    // Bytes left over would mean that the reader missed something the writer stored, and whatever
    // follows the record in a longer stream would then be read from the wrong place.
    EXPECT_EQ(ar.remaining(), 0u);
    return into;
}

// A record as a program of the given format version wrote it.
std::vector<uint8_t> oldRecord(const CTextStyle& s, int version)
{
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        ar.writeString(s.m_text);
        ar.writeFloat(s.m_pitch);
        ar.writeFloat(s.m_lineDistance);
        ar.writeInt32(s.m_orientation);
        ar.writeInt32(s.m_alignment);
        WriteFontSpec(ar, s.m_font);
        // Up to version 6 the record ends with the font. Version 7 adds the symbol flag, version
        // 22 the arrangement fields and the nodes, and version 57 a selected flag at the end of
        // each node, which grows from 28 to 32 bytes.
        if (version > 6)
            ar.writeInt32(s.m_symbolInput);
        if (version > 21) {
            ar.writeInt32(s.m_rotateAlongArc);
            ar.writeInt32(s.m_arcOrder);
            ar.writeInt32(s.m_arrangeMode);
            ar.writeInt32(s.m_arrangePath.GetSize());
            for (const CPathNode& n : s.m_arrangePath) {
                ar.writeInt32(n.m_smooth);
                WritePointF(ar, n.m_anchor);
                WritePointF(ar, n.m_inControl);
                WritePointF(ar, n.m_outControl);
                if (version > 56)
                    ar.writeInt32(n.m_selected);
            }
        }
    }
    return stream.takeBytes();
}

} // namespace

// Fields that an old record lacks keep these values when it is read into a new style, so changing
// a default also changes what old records load as.
TEST(TextStyle, DefaultsAreMotionInArial)
{
    const CTextStyle s;
    EXPECT_EQ(s.m_text, "Motion");
    EXPECT_EQ(s.m_pitch, 5.0f);
    EXPECT_EQ(s.m_lineDistance, 0.0f);
    EXPECT_EQ(s.m_orientation, 0);
    EXPECT_EQ(s.m_alignment, 0);
    EXPECT_EQ(s.m_font.m_face, "Arial");
    EXPECT_EQ(s.m_font.m_width, 144);
    EXPECT_EQ(s.m_font.m_height, 144);
    EXPECT_EQ(s.m_font.m_italic, 0);
    EXPECT_EQ(s.m_font.m_bold, 0);
    EXPECT_EQ(s.m_symbolInput, 0);
    EXPECT_EQ(s.m_rotateAlongArc, 1);
    EXPECT_EQ(s.m_arcOrder, 0);
    EXPECT_EQ(s.m_arrangeMode, 0);
    EXPECT_EQ(s.m_arrangePath.GetSize(), 0);
}

TEST(TextStyle, CopiesAreDeep)
{
    CTextStyle a = sampleStyle();
    CTextStyle b;
    b = a;
    EXPECT_TRUE(a == b);
    // Only one coordinate of one node changes, so the last check also shows that comparing styles
    // looks into the path and not just at its size.
    b.m_arrangePath[0].m_anchor.x = 99.0f;
    EXPECT_EQ(a.m_arrangePath[0].m_anchor.x, 1.0f);
    EXPECT_FALSE(a == b);
}

TEST(TextStyle, RecordHoldsEveryFieldInOrder)
{
    // The sample's text takes 13 bytes and its face name 12, so the parts add up to 14 + 16 + 29 +
    // 20 + 64 = 143 bytes.
    const CTextStyle s = sampleStyle();
    const std::vector<uint8_t> bytes = store(s);
    // text, pitch, distance, orientation, alignment, font (face + 4 ints),
    // symbol, rotate, order, mode, count, two nodes of 4 + 24 + 4 bytes.
    EXPECT_EQ(bytes.size(), (1 + s.m_text.size()) + 4 + 4 + 4 + 4 + (1 + 12 + 16) + 4 + 4 + 4 + 4 + 4 + 2 * 32);
    EXPECT_TRUE(load(bytes, qm::kFormatVersion) == s);
}

TEST(TextStyle, ReadsTheFieldsEachFormatVersionHas)
{
    const CTextStyle full = sampleStyle();
    // The versions stand in pairs on both sides of each layout change: 6 and 7, 21 and 22, 56 and
    // 57.
    for (int version : {1, 6, 7, 21, 22, 56, 57, qm::kFormatVersion}) {
        SCOPED_TRACE(version);
        const CTextStyle read = load(oldRecord(full, version), version);
        const CTextStyle defaults;
        EXPECT_EQ(read.m_text, full.m_text);
        EXPECT_EQ(read.m_font.m_face, full.m_font.m_face);
        EXPECT_EQ(read.m_font.m_height, full.m_font.m_height);
        EXPECT_EQ(read.m_alignment, full.m_alignment);
        EXPECT_EQ(read.m_symbolInput, version > 6 ? full.m_symbolInput : defaults.m_symbolInput);
        EXPECT_EQ(read.m_arrangeMode, version > 21 ? full.m_arrangeMode : 0);
        EXPECT_EQ(read.m_arcOrder, version > 21 ? full.m_arcOrder : defaults.m_arcOrder);
        EXPECT_EQ(read.m_rotateAlongArc, version > 21 ? full.m_rotateAlongArc : defaults.m_rotateAlongArc);
        ASSERT_EQ(read.m_arrangePath.GetSize(), version > 21 ? 2 : 0);
        if (version > 21) {
            EXPECT_EQ(read.m_arrangePath[1].m_outControl, CPointF(13, 24));
            EXPECT_EQ(read.m_arrangePath[0].m_smooth, 1);
            // A version 56 record has no selected flag, so the node reads as unselected although
            // the sample's first node is selected.
            EXPECT_EQ(read.m_arrangePath[0].m_selected, version > 56 ? 1 : 0);
        }
    }
}

TEST(TextStyle, OldRecordsLeaveLaterFieldsAtTheirValues)
{
    CTextStyle into = sampleStyle();
    CTextStyle stored;
    stored.m_text = "old";
    // The record is read over a filled style this time. Version 6 stops before the symbol flag, so
    // that flag stays 1 as in the target, not 0 as in the style that was stored.
    const CTextStyle read = load(oldRecord(stored, 6), 6, into);
    EXPECT_EQ(read.m_text, "old");
    EXPECT_EQ(read.m_symbolInput, into.m_symbolInput);
    EXPECT_EQ(read.m_arrangeMode, into.m_arrangeMode);
    EXPECT_EQ(read.m_arrangePath.GetSize(), 2);
}

TEST(TextStyle, DamagedRecordsThrowAndChangeNothing)
{
    const CTextStyle before = sampleStyle();
    std::vector<uint8_t> good = store(before);
    // The node count sits right before the nodes.
    const size_t countAt = good.size() - 2 * 32 - 4;
    // Overwrites only the four count bytes, lowest byte first, and keeps the nodes behind them:
    // 1000000 becomes 40 42 0F 00 in hex, far more nodes than the two that follow.
    auto withCount = [&](int32_t n) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i)
            b[countAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i));
        return b;
    };
    std::vector<uint8_t> nan = good;
    const float q = std::numeric_limits<float>::quiet_NaN();
    // The count starts at byte 75 of the 143. Skipping its 4 bytes and the first node's 4-byte
    // smooth flag leads to byte 83.
    std::memcpy(&nan[countAt + 4 + 4], &q, 4); // first node's anchor x
    // The last two records are cut short: one loses the final byte of the last selected flag, the
    // other ends after the length byte and four of the 13 text bytes.
    std::vector<std::vector<uint8_t>> damaged = {withCount(-1), withCount(1000000), nan,
                                                 std::vector<uint8_t>(good.begin(), good.end() - 1),
                                                 std::vector<uint8_t>(good.begin(), good.begin() + 5)};
    for (const auto& bytes : damaged) {
        CTextStyle style = before;
        qm::ScopedFormatVersion scoped(qm::kFormatVersion);
        qm::MemoryStream stream(bytes);
        qm::Archive ar(stream, qm::Archive::Mode::Load);
        EXPECT_THROW(ReadTextStyle(ar, style), qm::ArchiveError);
        EXPECT_TRUE(style == before);
    }
}

TEST(TextStyle, NonLatinTextRoundTripsThroughTheRecord)
{
    CTextStyle s;
    s.m_text = "中文 café\nÀ";
    const std::vector<uint8_t> bytes = store(s);
    // The wide form: 0xFF, 0xFFFE, then the UTF-16 length.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes[2], 0xFF);
    // The length counts UTF-16 units, not the 15 bytes of the UTF-8 string: 2 + 1 for the first
    // word and the space, 4 for "café", 1 for the line feed and 1 for the last letter.
    EXPECT_EQ(bytes[3], 9);
    EXPECT_EQ(load(bytes, qm::kFormatVersion).m_text, s.m_text);
    // ASCII stays in the single-byte form of older files.
    EXPECT_EQ(store(CTextStyle())[0], 6);
}

TEST(TextStyle, TextAttribDataFileKeepsTheStyle)
{
    qm::test::TempDir dir;
    qm::SetAppDirOverride(dir.path());
    CTextStyle loaded;
    // No file has been saved yet: the answer is 0 and the style keeps its defaults.
    EXPECT_EQ(qm::LoadTextAttrib(loaded), 0);
    EXPECT_TRUE(loaded == CTextStyle());

    const CTextStyle saved = sampleStyle();
    ASSERT_EQ(qm::SaveTextAttrib(saved), 1);
    // The file is the bare record, with no header or version in front of it, so a change to the
    // record layout changes this file as well.
    EXPECT_EQ(qm::test::readFileBytes(GetDataDir() + "Text_Attrib.dat"), store(saved));
    ASSERT_EQ(qm::LoadTextAttrib(loaded), 1);
    EXPECT_TRUE(loaded == saved);

    // A damaged file loads as absent and leaves the style alone.
    auto bytes = qm::test::readFileBytes(GetDataDir() + "Text_Attrib.dat");
    // The cut falls inside the last node's selected flag, so nearly the whole style can be read
    // before the data runs out.
    bytes.erase(bytes.end() - 3, bytes.end());
    qm::test::writeFileBytes(GetDataDir() + "Text_Attrib.dat", bytes);
    // The damaged file still begins with the sample's text, so a loader that filled the caller's
    // style field by field would fail the comparison with the defaults.
    CTextStyle kept;
    EXPECT_EQ(qm::LoadTextAttrib(kept), 0);
    EXPECT_TRUE(kept == CTextStyle());
    qm::test::restoreOwnProgramFolder();
}

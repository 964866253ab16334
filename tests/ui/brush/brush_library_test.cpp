// The brush library's sets: switching saves and loads, Remove keeps two,
// Replace keeps the name, an unreadable set file is not written over.
#include "ui/brush/brush_library.h"

#include "platform/version_record.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "ui/brush/brush_page_rules.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Runs the brush library against real set files in a temporary folder, then checks the percent and
// style rules used by the editor's Base page. The fixture's order matters: the folder is made
// first, the program folder is pointed at it, and only then is the library built; they go in
// reverse. Tests append numbered brushes with fill() and switch sets, since switching is what
// writes the old set and reads the new one.
struct LibraryFixture
{
    qm::test::TempDir dir;
    qm::test::AppDirScope app{dir.path()};
    qm::BrushLibrary library;

    // Adds to the current set. Names and sizes follow the loop index, so fill(3) gives b0, b1 and
    // b2 with sizes 10, 11 and 12, and a test can tell which brush it has.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            CPaintBrush b;
            char name[16];
            std::snprintf(name, sizeof name, "b%d", i); // GCC 12 warns falsely (-Wrestrict) on "b" + std::string
            b.m_name = name;
            b.m_size = static_cast<float>(10 + i);
            library.Append(b);
        }
    }
};

} // namespace

TEST(BrushLibrary, StartsOnTheDefaultSetAndSwitchesSaveAndLoad)
{
    LibraryFixture f;
    EXPECT_EQ(f.library.CurrentSetName(), kBrushSetDefault);
    EXPECT_TRUE(f.library.LoadCurrentSet()); // no file: an empty set
    EXPECT_EQ(f.library.Count(), 0);
    f.fill(3);
    // Switching writes the three brushes to the Default file before the FX set, still without a
    // file, comes up empty.
    EXPECT_TRUE(f.library.SwitchTo(kBrushSetFX));
    EXPECT_EQ(f.library.Count(), 0);
    f.fill(4);
    EXPECT_TRUE(f.library.SwitchTo(kBrushSetDefault));
    ASSERT_EQ(f.library.Count(), 3);
    EXPECT_EQ(f.library.Brushes()[2].m_name, "b2");
    EXPECT_TRUE(f.library.SwitchTo(kBrushSetFX));
    EXPECT_EQ(f.library.Count(), 4);
    // A set is also found by its menu command id; an id that belongs to no set gives null.
    ASSERT_NE(qm::FindBrushSet(32986), nullptr);
    EXPECT_STREQ(qm::FindBrushSet(32986)->fileName, kBrushSetPhotoshop);
    EXPECT_EQ(qm::FindBrushSet(32770), nullptr);
}

TEST(BrushLibrary, RemoveIsRefusedAtTwoAndReplaceKeepsTheName)
{
    LibraryFixture f;
    f.fill(3);
    // Refused for the index alone, as three brushes are still above the minimum. The later refusal
    // has a valid index and fails because only two are left.
    EXPECT_FALSE(f.library.Remove(7));
    EXPECT_TRUE(f.library.Remove(0));
    EXPECT_EQ(f.library.Brushes()[0].m_name, "b1");
    EXPECT_FALSE(f.library.CanRemove());
    EXPECT_FALSE(f.library.Remove(0));
    EXPECT_EQ(f.library.Count(), 2);

    CPaintBrush other;
    other.m_name = "other";
    other.m_size = 99.0f;
    // The last argument chooses whether the old name stays. The size is taken over either way.
    EXPECT_TRUE(f.library.Replace(1, other, true));
    EXPECT_EQ(f.library.Brushes()[1].m_name, "b2");
    EXPECT_EQ(f.library.Brushes()[1].m_size, 99.0f);
    EXPECT_TRUE(f.library.Replace(1, other, false));
    EXPECT_EQ(f.library.Brushes()[1].m_name, "other");
    EXPECT_TRUE(f.library.Rename(0, "renamed"));
    EXPECT_EQ(f.library.Brushes()[0].m_name, "renamed");
    EXPECT_FALSE(f.library.Rename(2, "x"));
}

TEST(BrushLibrary, AnUnreadableSetFileIsKeptUntilTheSetIsChanged)
{
    LibraryFixture f;
    const std::string path = qm::BrushLibrary::SetPath(kBrushSetDefault);
    const std::vector<uint8_t> damaged = {0x05, 0x00, 0x00, 0x00, 0x01, 0x02};
    qm::test::writeFileBytes(path, damaged);
    // A missing file loads as an empty set and succeeds; an unreadable one also leaves the set
    // empty but fails. That difference is what keeps the empty list from being saved over the
    // user's file.
    EXPECT_FALSE(f.library.LoadCurrentSet());
    EXPECT_EQ(f.library.Count(), 0);
    EXPECT_TRUE(f.library.SwitchTo(kBrushSetAir)); // saving the unread set writes nothing
    EXPECT_EQ(qm::test::readFileBytes(path), damaged);
    f.library.SwitchTo(kBrushSetDefault);
    f.fill(1); // the user's own change is saved
    f.library.SaveCurrentSet();
    // Reading the file directly needs the format version set around it, just as the window tests
    // set it around their saves.
    const qm::ScopedFormatVersion format(qm::kDataFileFormatVersion);
    CBrushSet read;
    EXPECT_EQ(LoadBrushList(read, path), 1);
    EXPECT_EQ(read.GetSize(), 1);
}

TEST(BrushPageRules, WholePercentsDoNotDrift)
{
    struct Case
    {
        float fraction;
        int shown;
        float stored;
    };
    const Case cases[] = {{0.29f, 29, 0.29f}, {0.555f, 56, 0.56f}, {0.456f, 46, 0.46f}, {1.0f, 100, 1.0f}, {0.0f, 0, 0.0f}};
    for (const Case& c : cases) {
        float f = c.fraction;
        for (int round = 0; round < 3; ++round) {
            const int percent = qm::WholePercent(f);
            EXPECT_EQ(percent, c.shown) << c.fraction;
            // The rounded value goes into the next round. 0.456 shows 46 and becomes 0.46, which
            // must show 46 again.
            f = qm::FractionOfPercent(percent);
        }
        EXPECT_FLOAT_EQ(f, c.stored) << c.fraction;
    }
}

TEST(BrushPageRules, StyleShowsItsFields)
{
    struct Case
    {
        int style;
        bool density;
        bool distribute;
    };
    const Case cases[] = {{kBrushStylePaint, false, false}, {kBrushStyleBristle, true, true},
                          {kBrushStyleChalk, true, false},  {kBrushStyleOilPaint, true, false},
                          {kBrushStyleCharCoal, true, false}};
    for (const Case& c : cases) {
        const qm::BrushStyleFields fields = qm::FieldsForBrushStyle(c.style);
        EXPECT_EQ(fields.density, c.density) << c.style;
        EXPECT_EQ(fields.distribute, c.distribute) << c.style;
    }
    // The names table is indexed by the style constant, so its order must follow theirs.
    EXPECT_STREQ(qm::kBrushStyleNames[kBrushStyleCharCoal], "CharCoal");
}

// Importing Photoshop brush files into the library: tip pictures and
// brushes, and damaged files that must leave the library and the tip files
// as they were.
#include "ui/brush/abr_import.h"

#include "platform/data_folder.h"
#include "platform/image/ximage.h"
#include "platform/version_record.h"
#include "tests/support/abr_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "ui/brush/brush_library.h"

#include <gtest/gtest.h>

#include <filesystem>

using qm::test::AbrTipSpec;

namespace {

// A program folder of the test's own with a default set of three brushes.
struct ImportFixture
{
    // The order of these members matters: the program folder is set to the temporary directory
    // before the library is made, and is released before the directory goes.
    qm::test::TempDir dir;
    qm::test::AppDirScope app{dir.path()};
    qm::BrushLibrary library;

    ImportFixture()
    {
        CBrushSet set;
        for (int i = 0; i < 3; ++i) {
            set.emplace_back();
            set.back().m_name = "Default " + std::to_string(i);
        }
        // Brush lists are written under the data file format version, and the tests set the same
        // version before they read one back.
        const qm::ScopedFormatVersion format(qm::kDataFileFormatVersion);
        SaveBrushList(set, qm::BrushLibrary::SetPath(kBrushSetDefault));
        // Comes after the save, so that the library starts with the three brushes just written.
        library.LoadCurrentSet();
    }
    std::string writeAbr(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // A name used before is overwritten, which lets a test put other bytes behind a path it
        // already holds.
        const std::string path = dir.file(name);
        qm::test::writeFileBytes(path, bytes);
        return path;
    }
    std::string tipFolder(const std::string& abrName) const
    {
        // The folder carries the file's whole name, extension and case included, and ends in a
        // slash so that a tip's name can be appended directly.
        return dir.path() + "/BrushTexture/Photoshop_Brush_" + abrName + "/";
    }
};

std::vector<std::string> names(const qm::BrushLibrary& library)
{
    std::vector<std::string> out;
    for (const CPaintBrush& b : library.Brushes())
        out.push_back(b.m_name);
    return out;
}

} // namespace

TEST(AbrImport, Version1TipsBecomeGreyGifsAndNamedBrushes)
{
    ImportFixture f;
    // The computed brush has no picture and is passed over, so three records give two brushes.
    const std::vector<AbrTipSpec> specs = {{.computed = true}, {.width = 9, .height = 5, .seed = 3},
                                           {.width = 300, .height = 200, .runLength = true, .seed = 7}};
    const std::string path = f.writeAbr("soft.abr", qm::test::makeAbrV12(1, specs).bytes);
    int shown = 0;
    const qm::AbrImportReport report =
        qm::ImportAbrIntoLibrary(f.library, path, [&](const CPaintBrush&) { ++shown; });
    EXPECT_EQ(report.imported, 2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(f.library.CurrentSetName(), kBrushSetPhotoshop);
    // Skipped records still count in the numbering: the second record becomes the brush "Brush_2",
    // and its tip, counted from zero, is Brush_1.gif.
    EXPECT_EQ(names(f.library), (std::vector<std::string>{"Brush_2", "Brush_3"}));
    EXPECT_NE(report.Message().find("2 brushes imported"), std::string::npos) << report.Message();

    const std::string folder = f.tipFolder("soft.abr");
    EXPECT_FALSE(std::filesystem::exists(folder + "Brush_0.gif"));
    // n is both the record's index in specs and the number in the tip's file name.
    for (int n : {1, 2}) {
        const AbrTipSpec& spec = specs[static_cast<size_t>(n)];
        CxImage gif;
        ASSERT_TRUE(gif.Load((folder + "Brush_" + std::to_string(n) + ".gif").c_str(), qm::kImageFormatGif)) << n;
        EXPECT_TRUE(gif.IsGrayScale());
        ASSERT_EQ(gif.GetWidth(), spec.width);
        ASSERT_EQ(gif.GetHeight(), spec.height);
        const std::vector<uint8_t> grey = qm::test::tipPixels(spec.width, spec.height, spec.seed);
        // CxImage counts rows from the bottom while the tip's pixels start at the top: in the tip
        // 5 high, row 0 is compared with image row 4.
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x)
                ASSERT_EQ(gif.GetPixelIndex(x, spec.height - 1 - y), grey[static_cast<size_t>(y) * spec.width + x]);
    }

    const CPaintBrush& small = f.library.Brushes()[0];
    EXPECT_EQ(small.m_shapeTexture.m_path, folder + "Brush_1.gif");
    // Size 7 equals the mean of the tip's sides, 9 and 5; for the 300 x 200 tip that mean would be
    // 250, beyond the limit checked below.
    EXPECT_EQ(small.m_size, 7.0f);
    EXPECT_EQ(small.m_spacing, 50.0f);
    EXPECT_EQ(small.m_tipShape, kTipRectangular);
    // Both ends of the curve, at 0 and at 255, hold 255, so it is flat.
    EXPECT_EQ(small.m_transparencyCount, 2);
    EXPECT_EQ(small.m_transparencyPoints[0], CPointF(0, 255));
    EXPECT_EQ(small.m_transparencyPoints[1], CPointF(255, 255));
    // A 300 x 200 tip makes a brush of size 128 at most.
    EXPECT_EQ(f.library.Brushes()[1].m_size, 128.0f);

    // The Photoshop set is on disk; the default set kept its brushes.
    const qm::ScopedFormatVersion format(qm::kDataFileFormatVersion);
    CBrushSet saved;
    ASSERT_EQ(LoadBrushList(saved, qm::BrushLibrary::SetPath(kBrushSetPhotoshop)), 1);
    EXPECT_EQ(saved.GetSize(), 2);
    // Loading into the list that already holds two brushes must replace them: the count is 3, not
    // 5.
    ASSERT_EQ(LoadBrushList(saved, qm::BrushLibrary::SetPath(kBrushSetDefault)), 1);
    EXPECT_EQ(saved.GetSize(), 3);
}

TEST(AbrImport, Version6Sub2NamesBrushesFromOne)
{
    ImportFixture f;
    const std::string path =
        f.writeAbr("v6.ABR", qm::test::makeAbrV6(2, {{.seed = 1}, {.runLength = true, .seed = 2}, {.seed = 3}}).bytes);
    const qm::AbrImportReport report = qm::ImportAbrIntoLibrary(f.library, path, {});
    EXPECT_EQ(report.imported, 3);
    // With no computed brush among the records all three are kept; brush names count from one and
    // tip files from zero.
    EXPECT_EQ(names(f.library), (std::vector<std::string>{"Brush_1", "Brush_2", "Brush_3"}));
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(std::filesystem::exists(f.tipFolder("v6.ABR") + "Brush_" + std::to_string(n) + ".gif"));

    // The same file again: the same tips overwritten, only its brushes kept.
    qm::ImportAbrIntoLibrary(f.library, path, {});
    EXPECT_EQ(names(f.library), (std::vector<std::string>{"Brush_1", "Brush_2", "Brush_3"}));
}

TEST(AbrImport, AFileThatGivesNothingLeavesTheLibraryAndTheTipsAlone)
{
    ImportFixture f;
    // An earlier import of the same file name, and the set it left.
    const std::string path = f.writeAbr("pack.abr", qm::test::makeAbrV6(1, {{.seed = 4}, {.seed = 5}}).bytes);
    qm::ImportAbrIntoLibrary(f.library, path, {});
    // The import made the Photoshop set current. Going back to the default set lets the checks
    // below notice a failed import that switches sets.
    f.library.SwitchTo(kBrushSetDefault);
    const std::vector<uint8_t> tipBefore = qm::test::readFileBytes(f.tipFolder("pack.abr") + "Brush_0.gif");
    const std::vector<uint8_t> setBefore =
        qm::test::readFileBytes(qm::BrushLibrary::SetPath(kBrushSetPhotoshop));
    // Two empty reads would compare equal and prove nothing, so the earlier tip must really be
    // there.
    ASSERT_FALSE(tipBefore.empty());

    // Seeds other than those of the first import give other pixels, so a tip written by mistake
    // would differ from tipBefore.
    qm::test::AbrFile broken = qm::test::makeAbrV6(1, {{.seed = 9}, {.seed = 8}});
    // The file stores numbers high byte first, so these two bytes make the low half of the bottom
    // edge 0x7FF0, which is 32752.
    broken.bytes[broken.records[0].rectangle + 11] = 0xF0; // bottom far below the top: a huge tip
    broken.bytes[broken.records[0].rectangle + 10] = 0x7F;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"damaged in its first record", broken.bytes, "damaged at brush record 1"},
        {"unknown version", {0x00, 0x07, 0x00, 0x00}, "version 7"},
        {"empty", {}, "damaged"},
    };
    for (const Case& c : cases) {
        // The same file name leads to the same tip folder, so a failed import has the earlier tips
        // within reach.
        f.writeAbr("pack.abr", c.bytes);
        int shown = 0;
        const qm::AbrImportReport report =
            qm::ImportAbrIntoLibrary(f.library, path, [&](const CPaintBrush&) { ++shown; });
        EXPECT_EQ(report.imported, 0) << c.name;
        EXPECT_EQ(shown, 0) << c.name;
        EXPECT_NE(report.Message().find(c.says), std::string::npos) << report.Message();
        EXPECT_NE(report.Message().find("as they were"), std::string::npos) << report.Message();
        EXPECT_EQ(f.library.CurrentSetName(), kBrushSetDefault) << c.name;
        EXPECT_EQ(f.library.Count(), 3) << c.name;
        EXPECT_EQ(qm::test::readFileBytes(f.tipFolder("pack.abr") + "Brush_0.gif"), tipBefore) << c.name;
        EXPECT_EQ(qm::test::readFileBytes(qm::BrushLibrary::SetPath(kBrushSetPhotoshop)), setBefore) << c.name;
    }

    const qm::AbrImportReport missing = qm::ImportAbrIntoLibrary(f.library, f.dir.file("none.abr"), {});
    // A file that cannot be opened is reported apart from one that opens but gives no brushes.
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(f.library.Count(), 3);
}

TEST(AbrImport, DamageInTheThirdRecordKeepsTheFirstTwoAndSaysWhere)
{
    ImportFixture f;
    qm::test::AbrFile file = qm::test::makeAbrV12(2, {{.seed = 1}, {.seed = 2}, {.runLength = true, .seed = 3}});
    // Row counts are signed 16-bit numbers, high byte first, so 0x80 in the first byte sets the
    // sign. Only this record is run-length coded and has such counts; index 2 is record 3 in the
    // message.
    file.bytes[file.records[2].rowCounts] = 0x80; // a negative row byte count
    const std::string path = f.writeAbr("cut.abr", file.bytes);
    const qm::AbrImportReport report = qm::ImportAbrIntoLibrary(f.library, path, {});
    // Damage after good records does not undo them, unlike damage in the first record, which
    // leaves nothing to import.
    EXPECT_EQ(report.imported, 2);
    EXPECT_EQ(names(f.library), (std::vector<std::string>{"Brush_1", "Brush_2"}));
    EXPECT_NE(report.Message().find("damaged at brush record 3"), std::string::npos) << report.Message();
    EXPECT_NE(report.Message().find("Nothing after it"), std::string::npos) << report.Message();
}

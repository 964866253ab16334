// The favourite-style library's data and rules: "Favorate.Sys" read and
// written in grid order, damaged files keeping the sets read whole, Remove
// refused at two, Apply as one undo step and never on a kind without styles.
#include "ui/favourite/favourite_styles.h"

#include "platform/archive.h"
#include "platform/file_bytes.h"
#include "render/decorations/decoration.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/star_object.h"
#include "ui/favourite/favourite_ids.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A set told apart by its face colour.
CDecorationSet setOf(uint32_t face)
{
    CDecorationSet set;
    auto fill = std::make_unique<CFaceDecoration>();
    fill->m_material.m_color = face;
    set.Add(std::move(fill));
    return set;
}

// Looks at the last decoration in the set and gives 0 when that is not a face. No colour used in
// these tests is 0, so a 0 cannot pass for a match.
uint32_t faceOf(const CDecorationSet& set)
{
    auto* face = dynamic_cast<CFaceDecoration*>(set.GetAt(set.GetCount() - 1));
    return face ? face->m_material.m_color : 0;
}

std::vector<uint32_t> facesIn(const qm::FavouriteStyles& styles)
{
    std::vector<uint32_t> faces;
    for (int i = 0; i < styles.Count(); ++i)
        faces.push_back(faceOf(styles.At(i)));
    return faces;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector.
std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Truncating matters because the damaged cases reuse one path, and a shorter file must not keep
// the tail of a longer one. The stream closes on return, so the bytes are written before Load
// opens the file.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(FavouriteStyles, MissingFileIsEmptyAndEditsAreWrittenInGridOrder)
{
    qm::test::TestScene t;
    const std::string path = t.folder() + "/" + qm::kFavouriteStyleFile;
    qm::FavouriteStyles styles;
    EXPECT_EQ(styles.Load(path), qm::FavouriteRead::Missing);
    EXPECT_EQ(styles.Count(), 0);
    ASSERT_TRUE(styles.Save(path));
    EXPECT_EQ(fileBytes(path), (std::vector<uint8_t>{0, 0, 0, 0})); // the count 0

    for (uint32_t face : {0xFF0000AAu, 0xFF00BB00u, 0xFFCC0000u})
        styles.Add(setOf(face));
    EXPECT_TRUE(styles.Replace(1, setOf(0xFF123456u)));
    // With three sets the valid indices are 0 to 2, so 3 is refused and nothing is appended.
    EXPECT_FALSE(styles.Replace(3, setOf(1)));
    // Allowed because three sets are left at this point. It drops the first and moves the others
    // down, so the replaced set is now at index 0.
    EXPECT_TRUE(styles.Remove(0));
    // Two left: Remove is refused, whatever the index.
    EXPECT_FALSE(styles.Remove(0));
    EXPECT_FALSE(styles.Remove(1));
    ASSERT_TRUE(styles.Save(path));

    qm::FavouriteStyles again;
    EXPECT_EQ(again.Load(path), qm::FavouriteRead::Complete);
    // The replaced colour comes first and the third set added comes second, which is the grid
    // order after the removal. The refused calls left no trace in the file.
    EXPECT_EQ(facesIn(again), (std::vector<uint32_t>{0xFF123456u, 0xFFCC0000u}));
}

TEST(FavouriteStyles, DamagedFilesKeepTheSetsReadWhole)
{
    qm::test::TestScene t;
    const std::string path = t.folder() + "/" + qm::kFavouriteStyleFile;
    qm::FavouriteStyles styles;
    for (uint32_t face : {0xFF000001u, 0xFF000002u, 0xFF000003u})
        styles.Add(setOf(face));
    ASSERT_TRUE(styles.Save(path));
    const std::vector<uint8_t> whole = fileBytes(path);
    // The file is a count of 4 bytes followed by the sets. The three differ only in colour, so
    // each takes a third of the rest.
    const size_t setBytes = (whole.size() - 4) / 3;

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        qm::FavouriteRead read;
        std::vector<uint32_t> faces;
    };
    // Keeps the count, two whole sets and half of the third, so the count still says 3 while only
    // two sets can be read.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(4 + 2 * setBytes + setBytes / 2));
    std::vector<uint8_t> huge = whole;
    // Byte 3 is the high byte of the little-endian count, so 3 becomes 0x7F000003, or 2130706435.
    huge[3] = 0x7F; // a count of two thousand million
    std::vector<uint8_t> negative = whole;
    // The same byte set to 0xFF makes the count 0xFF000003, which is -16777213 as a signed number.
    negative[3] = 0xFF;
    // A bad count leaves the library empty even though three whole sets follow it. Only a cut
    // further on keeps the sets before it.
    const Case cases[] = {
        {"cut inside the third set", cut, qm::FavouriteRead::Damaged, {0xFF000001u, 0xFF000002u}},
        {"a count the file cannot hold", huge, qm::FavouriteRead::Damaged, {}},
        {"a negative count", negative, qm::FavouriteRead::Damaged, {}},
        {"shorter than a count", {1, 0}, qm::FavouriteRead::Damaged, {}},
        {"whole", whole, qm::FavouriteRead::Complete, {0xFF000001u, 0xFF000002u, 0xFF000003u}},
    };
    for (const Case& c : cases) {
        writeBytes(path, c.bytes);
        // A new library for each case, so no set from an earlier load can be counted.
        qm::FavouriteStyles read;
        EXPECT_EQ(read.Load(path), c.read) << c.what;
        EXPECT_EQ(facesIn(read), c.faces) << c.what;
    }
}

TEST(FavouriteStyles, ApplyIsOneUndoStepAndNothingOnKindsWithoutStyles)
{
    qm::test::TestScene t;
    CScene& scene = t.scene();
    auto star = std::make_unique<CStarObject>();
    star->SetSize(40.0f);
    star->SetParameters(0.5f, 5, 0.0f, 0.0f, 1);
    CGraphObject* vector = t.add(std::move(star));
    const CDecorationSet style = setOf(0xFF00FF00u);

    // Nothing selected: nothing applied, nothing recorded.
    EXPECT_FALSE(qm::ApplyFavouriteStyle(scene, style));
    EXPECT_FALSE(t.undo().CanUndo());

    // A group takes no style.
    scene.SelectAll();
    auto group = std::make_unique<CCompoundObject>();
    EXPECT_EQ(group->GetKindName(), "Compound");
    EXPECT_FALSE(qm::KindTakesStyle("Compound"));
    EXPECT_FALSE(qm::KindTakesStyle("Painter"));
    EXPECT_TRUE(qm::KindTakesStyle("Text"));
    // Drops the star that SelectAll picked, so the group added next is the only object selected
    // when the style is applied.
    scene.ClearSelection();
    CGraphObject* compound = t.add(std::move(group));
    compound->SetSelected(1);
    const std::vector<uint8_t> before = t.bytes();
    EXPECT_FALSE(qm::ApplyFavouriteStyle(scene, style));
    EXPECT_FALSE(t.undo().CanUndo());
    EXPECT_EQ(t.bytes(), before);

    // The star: its look changes in one step, and undo brings it back.
    compound->SetSelected(0);
    vector->SetSelected(1);
    const std::vector<uint8_t> plain = t.bytes();
    EXPECT_TRUE(qm::ApplyFavouriteStyle(scene, style));
    EXPECT_EQ(faceOf(vector->GetDecorationSet()), 0xFF00FF00u);
    // Without this check the comparison after the undo would also pass if applying had changed
    // nothing.
    EXPECT_NE(t.bytes(), plain);
    ASSERT_TRUE(t.undo().CanUndo());
    EXPECT_TRUE(t.undo().Undo());
    EXPECT_EQ(t.bytes(), plain);
    // One undo empties the history, so applying recorded a single step and adding or selecting the
    // objects recorded none.
    EXPECT_FALSE(t.undo().CanUndo());
}

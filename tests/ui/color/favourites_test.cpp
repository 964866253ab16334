// The fill favourites without a window: their file (round trip and damage)
// and their thumbnails.
#include "ui/color/favourite_list.h"
#include "ui/color/favourite_thumbnail.h"

#include "platform/data_folder.h"
#include "tests/support/captured_reports.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "ui/color/color_ids.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exercises the favourites list and its thumbnail renderer directly, with no window involved. The
// file tests run in a temporary program folder: they save a list, read the raw bytes back,
// sometimes alter them, and load the result into a second list for comparison. The remaining tests
// work purely in memory, checking index limits, colour lookup and rendered pixel values.
constexpr const char* kFile = "ImageTexture";

CMaterial imageFavourite(const std::string& path, float brightness)
{
    CMaterial m;
    m.m_kind = kMaterialImage;
    m.SetImagePath(path);
    // The image part is dereferenced unchecked, so the path has to be set first.
    m.ImagePart()->m_adjustment.brightness = brightness;
    return m;
}

class FavouritesFile : public ::testing::Test
{
protected:
    std::string path() const { return GetDataDir() + kFile + ".dat"; }
    std::vector<uint8_t> stored() const { return qm::test::readFileBytes(path()); }
    // The file as written, then changed.
    void rewrite(const std::function<void(std::vector<uint8_t>&)>& change)
    {
        std::vector<uint8_t> bytes = stored();
        change(bytes);
        qm::test::writeFileBytes(path(), bytes);
    }
    // The file starts with a 32-bit record count in native byte order; the buffer must hold at
    // least those four bytes.
    static void setCount(std::vector<uint8_t>& bytes, int32_t count) { std::memcpy(bytes.data(), &count, 4); }

    // Declared before m_appDir, which takes its path: members are built in this order and
    // destroyed in reverse, so the folder outlives the scope that points at it.
    qm::test::TempDir m_dir;
    qm::test::AppDirScope m_appDir{m_dir.path()};
};

} // namespace

TEST_F(FavouritesFile, RoundTripsByteForByte)
{
    qm::FavouriteList list;
    list.Add(imageFavourite("/pics/a.png", 10));
    list.Add(imageFavourite("/pics/\xC3\xA9t\xC3\xA9.jpg", -20)); // a wide string
    CMaterial gradient;
    gradient.m_kind = kMaterialGradient;
    gradient.SetVaryColor(CVaryColor());
    list.Add(gradient);
    ASSERT_EQ(list.Save(kFile), 1);
    const std::vector<uint8_t> first = stored();

    qm::FavouriteList back;
    ASSERT_EQ(back.Load(kFile), 1);
    ASSERT_EQ(back.Size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(back.Items()[i].IsEqual(list.Items()[i]), 1) << i;
    ASSERT_EQ(back.Save(kFile), 1);
    // Comparing the bytes also covers anything in a record that IsEqual does not look at.
    EXPECT_EQ(stored(), first);
}

TEST_F(FavouritesFile, DamageKeepsWhatWasReadWhole)
{
    qm::FavouriteList list;
    // Each entry gets its own path and brightness, so a swapped or repeated record would fail the
    // comparison.
    for (int i = 0; i < 3; ++i)
        list.Add(imageFavourite("/pics/" + std::to_string(i) + ".png", float(i)));
    ASSERT_EQ(list.Save(kFile), 1);
    const size_t whole = stored().size();
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        size_t kept;
    };
    // An impossible count yields nothing even though three good records follow it, while a count
    // of 4 still yields those three before the data runs out. Cutting 6 bytes damages only the
    // third record, leaving two.
    const Case cases[] = {
        {"negative count", [](std::vector<uint8_t>& b) { setCount(b, -1); }, 0},
        {"a count the file cannot hold", [](std::vector<uint8_t>& b) { setCount(b, 0x7FFFFFFF); }, 0},
        {"a count just past what is there", [](std::vector<uint8_t>& b) { setCount(b, 4); }, 3},
        {"the last record cut short", [whole](std::vector<uint8_t>& b) { b.resize(whole - 6); }, 2},
        {"only the count", [](std::vector<uint8_t>& b) { b.resize(4); }, 0},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left a damaged file behind, so each one starts from a whole file
        // again.
        ASSERT_EQ(list.Save(kFile), 1);
        rewrite(c.damage);
        // A fresh capture per case keeps the expected count at one message.
        qm::test::CapturedReports reports;
        qm::FavouriteList back;
        back.Add(imageFavourite("/old.png", 0)); // replaced by what the file gives
        EXPECT_EQ(back.Load(kFile), 0);
        ASSERT_EQ(back.Size(), c.kept);
        for (size_t i = 0; i < c.kept; ++i)
            EXPECT_EQ(back.Items()[i].IsEqual(list.Items()[i]), 1);
        // The user hears what happened (a missing file says nothing).
        ASSERT_EQ(reports.messages.size(), 1u);
        EXPECT_NE(reports.messages[0].find(qm::kFavouritesDamagedText), std::string::npos);
        EXPECT_NE(reports.messages[0].find(std::to_string(c.kept) + qm::kFavouritesKeptText), std::string::npos);
    }
    std::remove(path().c_str());
    qm::test::CapturedReports reports;
    qm::FavouriteList none;
    // A missing file returns 0 just as a damaged one does; only the absence of a report tells them
    // apart.
    EXPECT_EQ(none.Load(kFile), 0);
    EXPECT_TRUE(reports.messages.empty());
}

TEST(FavouriteList, KeepsTwoAndFindsColours)
{
    qm::FavouriteList list;
    list.SetColors({0xFF000000, 0x80FF0000, 0xFF00FF00});
    EXPECT_EQ(list.IndexOfColor(0x80FF0000), 1);
    EXPECT_EQ(list.IndexOfColor(0x12345678), -1);
    EXPECT_FALSE(list.Remove(5));
    // Leaves 0x80FF0000 and 0xFF00FF00, so index 2 is now past the end and index 1 is the last
    // valid one.
    EXPECT_TRUE(list.Remove(0));
    EXPECT_FALSE(list.Remove(0)); // two left
    EXPECT_FALSE(list.Replace(2, CMaterial()));
    EXPECT_TRUE(list.Replace(1, CMaterial()));
    EXPECT_EQ(list.At(1)->m_color, kDefaultMaterialColor);
    EXPECT_EQ(list.At(-1), nullptr);
}

TEST(FavouriteThumbnail, SizeFollowsTheGridAndColumns)
{
    const qm::ThumbnailSize size = qm::FavouriteThumbnailSize(215, 89, 4);
    // Narrower than a plain quarter of the width, since 215 / 4 would give 53.
    EXPECT_EQ(size.width, 50);
    EXPECT_EQ(size.height, 22);
}

TEST(FavouriteThumbnail, LaysTheFavouriteOverTheCheckerboard)
{
    CMaterial halfRed;
    halfRed.m_color = 0x80FF0000;
    // Alpha 0x80 lets about half of the cell through: green and blue come out as 2 over dark and
    // 0x7D over light, and the result is opaque.
    const std::vector<uint32_t> pixels = qm::RenderFavouriteThumbnail(halfRed, 16, 16);
    EXPECT_EQ(pixels[0], 0xFF810202u); // over a dark cell
    EXPECT_EQ(pixels[2], 0xFFFC7D7Du); // over a light cell
    // A gradient or image favourite without its part, and the effect of a
    // colour favourite, show nothing of their own.
    CMaterial bare;
    bare.m_kind = kMaterialGradient;
    EXPECT_EQ(qm::RenderFavouriteThumbnail(bare, 16, 16)[0], qm::kCheckerDark);
    CMaterial gradient;
    gradient.m_kind = kMaterialGradient;
    CVaryColor g;
    g.m_count = 2;
    // Equal stops make the gradient one flat blue, so the first and last of the 256 pixels must
    // match whatever its direction.
    g.m_colors[0] = g.m_colors[1] = 0xFF0000FF;
    g.m_positions[1] = 1.0f;
    gradient.SetVaryColor(g);
    const std::vector<uint32_t> blue = qm::RenderFavouriteThumbnail(gradient, 16, 16);
    EXPECT_EQ(blue[0], 0xFF0000FFu);
    EXPECT_EQ(blue[255], 0xFF0000FFu);
}

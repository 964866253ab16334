// The sub-tool menu: entries with their pictures, the check mark of the
// current one, ownership of the item records.
#include "ui/controls/menu_xp_wx.h"

#include "render/images/image_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/image.h>

namespace {

std::string writeIcon(const qm::test::TempDir& dir)
{
    std::vector<uint32_t> pixels(24 * 24, 0xFF3366CCu);
    const std::string path = dir.file("T_CURVE.tga");
    CImageFile file;
    file.Save(path, 0, 0, 24, 24, pixels.data());
    return path;
}

} // namespace

TEST(MenuXP, EntriesCarryTheirPictureAndTheCheckMark)
{
    qm::test::TempDir dir;
    const std::string icon = writeIcon(dir);
    CMenuXP menu;
    menu.AppendItem(CMenuXP::kChecked, CMenuXPItem::FromPicture(40000, "Curve Tool", icon));
    menu.AppendItem(0, CMenuXPItem::FromPicture(40001, "Free Line Tool", icon));
    menu.AppendItem(CMenuXP::kGrayed, CMenuXPItem::FromPicture(40002, "Shape Tool", icon));
    EXPECT_EQ(menu.GetMenuItemCount(), 3u);
    const CMenuXPItem* first = menu.FindItemData(40000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_signature, qm::kMenuXPSignature);
    EXPECT_EQ(first->m_text, "Curve Tool");
    EXPECT_EQ(first->m_image.GetSize(), wxSize(24, 24));
    EXPECT_TRUE(first->m_highlightImage.IsOk());
    EXPECT_EQ(menu.FindItemData(123), nullptr);
    ASSERT_NE(menu.FindEntry(40002), nullptr);
    EXPECT_FALSE(menu.FindEntry(40002)->IsEnabled());
    EXPECT_TRUE(menu.FindEntry(40001)->IsEnabled());
    EXPECT_EQ(menu.FindEntry(40001)->GetItemLabelText(), "Free Line Tool");
    EXPECT_EQ(menu.FindEntry(7), nullptr);

    // The icon column: 2h by h with h = 28; the square of the current entry
    // at the left, the picture 2 pixels into the right half.
    const wxImage checked = CMenuXP::EntryBitmap(*first, true).ConvertToImage();
    const wxImage plain = CMenuXP::EntryBitmap(*first, false).ConvertToImage();
    ASSERT_EQ(checked.GetSize(), wxSize(56, 28));
    EXPECT_EQ(checked.GetAlpha(14, 14), 255);
    EXPECT_EQ(checked.GetRed(14, 14), 0);
    EXPECT_EQ(checked.GetAlpha(11, 11), 255);
    EXPECT_EQ(checked.GetAlpha(10, 10), 0);
    EXPECT_EQ(checked.GetAlpha(17, 17), 0);
    EXPECT_EQ(plain.GetAlpha(14, 14), 0);
    EXPECT_EQ(plain.GetRed(30, 2), 0x33);
    EXPECT_EQ(plain.GetBlue(53, 25), 0xCC);
    EXPECT_EQ(plain.GetAlpha(29, 2), 0);
    EXPECT_TRUE(menu.FindEntry(40000)->GetBitmap().IsOk());
}

TEST(MenuXP, AnUnreadablePictureLeavesTheEntryWithoutImages)
{
    auto item = CMenuXPItem::FromPicture(40000, "Missing", "/nonexistent/T_NONE.tga");
    EXPECT_FALSE(item->m_image.IsOk());
    EXPECT_FALSE(item->m_highlightImage.IsOk());
    // The column keeps the icon size.
    EXPECT_EQ(CMenuXP::EntryBitmap(*item, true).GetSize(), wxSize(40, 20));
}

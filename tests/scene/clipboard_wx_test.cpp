// The system clipboard under a real display: three objects copied and
// pasted through the private format, bitmaps both ways, and private data
// that another program could have put there refused whole.
#include "scene/clipboard_wx.h"

#include "platform/archive.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>

namespace {

using qm::test::TestScene;

} // namespace

TEST(SystemClipboard, ThreeObjectsCopiedAndPastedWithThreeUndoSteps)
{
    // The format is registered before the first copy or paste that goes through it.
    RegisterGraphClipboardFormat();
    TestScene t;
    CScene& s = t.scene();
    t.addFixed(20, 20, 10, 8, 0xFF102030u);
    t.addFixed(40, 30, 6, 6, 0xFF405060u);
    t.addFixed(60, 40, 4, 12, 0xFF708090u);
    s.SelectAll();
    qm::Clipboard& clipboard = qm::SystemClipboard();
    ASSERT_EQ(s.CopySelection(clipboard, 0, 0, 0), 1);
    {
        // The session sits in its own block, so it has ended before the scene is handed the
        // clipboard again below.
        qm::ClipboardSession session(clipboard);
        ASSERT_TRUE(session.isOpen());
        EXPECT_TRUE(clipboard.HasPrivateData());
    }
    // The content size is that of the first object added, 10 x 8, not the extent of all three.
    EXPECT_EQ(s.GetClipboardContentSize(clipboard), (qm::ClipboardSize{10, 8}));
    ASSERT_EQ(s.PasteFromClipboard(clipboard), 3);
    ASSERT_EQ(s.GetObjectCount(), 6);
    // The pasted objects are the selection now, as the originals were.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.GetObjectAt(i)->m_selected, 0) << i;
        // Selecting the originals again keeps the selection flag from being a difference when the
        // records are compared.
        s.GetObjectAt(i)->SetSelected(1);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(qm::SameRecord(*s.GetObjectAt(i), *s.GetObjectAt(i + 3))) << i;
    // Each pasted object is its own undo step, so the count falls 6, 5, 4, 3; after that nothing
    // is left to undo, as neither adding the originals nor copying recorded a step.
    for (int left = 5; left >= 3; --left) {
        ASSERT_TRUE(t.undo().Undo());
        EXPECT_EQ(s.GetObjectCount(), left);
    }
    EXPECT_FALSE(t.undo().CanUndo());
}

TEST(SystemClipboard, BitmapsBothWays)
{
    TestScene t;
    CScene& s = t.scene();
    qm::Clipboard& clipboard = qm::SystemClipboard();
    // Six different colours, so a flipped row or swapped channel would show in the comparison.
    const qm::ClipboardBitmap bitmap{
        3, 2, {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFFAABBCCu, 0xFFDDEEFFu, 0xFF000000u}};
    {
        qm::ClipboardSession session(clipboard);
        ASSERT_TRUE(session.isOpen());
        ASSERT_TRUE(clipboard.SetBitmap(bitmap));
    }
    EXPECT_EQ(s.GetClipboardContentSize(clipboard), (qm::ClipboardSize{3, 2}));
    ASSERT_EQ(s.PasteFromClipboard(clipboard), 1);
    auto* p = dynamic_cast<CPainterObject*>(s.GetObjectAt(0));
    ASSERT_NE(p, nullptr);
    // The bitmap is placed around the origin with whole-number halves: 3 / 2 gives left -1 and
    // right 2, 2 / 2 gives top -1 and bottom 1.
    EXPECT_EQ(p->GetPixelRect(), (qm::Rect{-1, -1, 2, 1}));
    EXPECT_EQ(std::vector<uint32_t>(p->GetPixels().Data(), p->GetPixels().Data() + 6), bitmap.pixels);
}

TEST(SystemClipboard, DamagedPrivateDataPastesNothing)
{
    RegisterGraphClipboardFormat();
    TestScene t;
    CScene& s = t.scene();
    t.addFixed(20, 20);
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        // The data breaks off after an integer, the string "Fixed" and one more integer.
        ar.writeInt32(2);
        ar.writeString("Fixed");
        ar.writeInt32(10);
        ar.flush();
    }
    qm::Clipboard& clipboard = qm::SystemClipboard();
    {
        qm::ClipboardSession session(clipboard);
        ASSERT_TRUE(session.isOpen());
        ASSERT_TRUE(clipboard.SetPrivateData(stream.bytes()));
    }
    const std::vector<uint8_t> before = t.bytes();
    // The capture must exist before the paste, so that the single report of the refusal is
    // counted.
    qm::test::ReportCapture reports;
    EXPECT_EQ(s.PasteFromClipboard(clipboard), 0);
    EXPECT_EQ(reports.m_reports.size(), 1u);
    EXPECT_EQ(t.bytes(), before);
    EXPECT_FALSE(t.undo().CanUndo());
}

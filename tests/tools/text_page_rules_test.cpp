// What the text pages decide without a window: the alignment index, the
// symbol list's characters, "Text_Attrib" kept under the program's own
// format version, one undo step per applied edit of a selected "Text" (none
// for a "Painter"), and the arrangement page's enable and circle rules.
#include "tools/text_page_rules.h"

#include "geometry/interaction/path_frame.h"
#include "platform/data_folder.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/text/text_ids.h"
#include "platform/version_record.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The scene takes ownership of the text, and the returned pointer is just a view of it. The text
// is selected because the page rules act on the selection.
CTextObject* addText(qm::test::TestScene& ts, int arrangeMode = qm::kArrangeStraight)
{
    CTextStyle style;
    style.m_font.m_width = 48;
    style.m_font.m_height = 48;
    style.m_arrangeMode = arrangeMode;
    auto made = std::make_unique<CTextObject>();
    made->SetTextStyle(style);
    auto* text = static_cast<CTextObject*>(ts.add(std::move(made)));
    text->SetSelected(1);
    return text;
}

// Compares anchors and incoming controls exactly, with no tolerance. Other node fields, such as
// m_selected, do not count as a difference.
bool samePath(const CPathNodeArray& a, const CPathNodeArray& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i].m_anchor != b[i].m_anchor || a[i].m_inControl != b[i].m_inControl)
            return false;
    return true;
}

} // namespace

TEST(TextPageRules, AlignmentIndexIsAlignmentPlusFourTimesOrientation)
{
    // The index packs two fields: the quotient by 4 is the orientation and the remainder the
    // alignment. Index 6, for example, gives orientation 1 and alignment 2, and packs back to 6.
    for (int index = 0; index < qm::kAlignmentButtonCount; ++index) {
        CTextStyle style;
        qm::SetAlignmentIndex(style, index);
        EXPECT_EQ(style.m_orientation, index / 4) << index;
        EXPECT_EQ(style.m_alignment, index % 4) << index;
        EXPECT_EQ(qm::AlignmentIndexOf(style), index);
    }
    // "Vertical Center align".
    CTextStyle style;
    qm::SetAlignmentIndex(style, 5);
    EXPECT_EQ(style.m_orientation, qm::kTextVertical);
    EXPECT_EQ(style.m_alignment, qm::kTextAlignCentre);
    // An index past the buttons is ignored and the style keeps its 5. Split like the others, 8
    // would have given orientation 2.
    qm::SetAlignmentIndex(style, 8);
    EXPECT_EQ(qm::AlignmentIndexOf(style), 5);
}

TEST(TextPageRules, SymbolLinesAreTheCodesFrom33)
{
    struct Case
    {
        int line;
        std::string text;
    };
    const Case cases[] = {{0, "!"}, {32, "A"}, {94, "\x7F"}, {95, "\xC2\x80"}, {222, "\xC3\xBF"}, {223, ""}, {-1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(qm::SymbolText(c.line), c.text) << c.line;
        // Empty text cannot be turned back into a line, as both 223 and -1 produce it.
        if (!c.text.empty()) {
            EXPECT_EQ(qm::SymbolLineOf(c.text), c.line);
        }
    }
    // A space is code 32, one below the first line. Empty text and a character above 255 have no
    // line either, and all three answer -1.
    EXPECT_EQ(qm::SymbolLineOf(" "), -1);
    EXPECT_EQ(qm::SymbolLineOf(""), -1);
    EXPECT_EQ(qm::SymbolLineOf("\xE4\xB8\xAD"), -1);
}

TEST(TextPageRules, TextAttribKeepsTheStyleUnderTheProgramsOwnVersion)
{
    qm::test::TestScene ts;
    const std::string file = GetDataDir() + "Text_Attrib.dat";
    CTextStyle saved;
    saved.m_text = "\xE4\xB8\xAD\xE6\x96\x87 Motion";
    saved.m_font.m_face = "WenQuanYi Micro Hei";
    saved.m_font.m_width = 96;
    saved.m_arrangeMode = qm::kArrangeArc;
    // A path with two nodes, one of them selected, puts the part of the style that varies in
    // length through the round trip as well.
    saved.m_arrangePath.SetSize(2);
    saved.m_arrangePath[1].m_selected = 1;
    {
        // An old project open: the file still takes every field.
        qm::ScopedFormatVersion old(20);
        ASSERT_EQ(qm::SaveTextAttrib(saved), 1);
    }
    CTextStyle loaded;
    {
        // Loading runs under the old version too, so neither direction may let the open project's
        // version decide which fields are in the file.
        qm::ScopedFormatVersion old(20);
        ASSERT_EQ(qm::LoadTextAttrib(loaded), 1);
    }
    EXPECT_TRUE(loaded == saved);

    // Missing, cut short anywhere or garbage: the defaults.
    const std::vector<uint8_t> whole = qm::test::readFileBytes(file);
    // The cuts cover an empty file, two short beginnings, the middle and a file that lacks just
    // its last byte.
    const size_t cuts[] = {0, 1, 5, whole.size() / 2, whole.size() - 1};
    for (size_t cut : cuts) {
        qm::test::writeFileBytes(file, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        CTextStyle style;
        // A failed load returns 0 and must leave the defaults, not the fields read before the data
        // ran out. The saved width was 96, so finding 144 here shows that nothing of it leaked
        // through.
        EXPECT_EQ(qm::LoadTextAttrib(style), 0) << cut;
        EXPECT_EQ(style.m_text, "Motion");
        EXPECT_EQ(style.m_font.m_face, "Arial");
        EXPECT_EQ(style.m_font.m_width, 144);
        EXPECT_EQ(style.m_font.m_height, 144);
    }
    // With the file gone, the next load takes the missing-file path, and no saved style stays
    // behind in the data folder.
    std::filesystem::remove(file);
    CTextStyle none;
    EXPECT_EQ(qm::LoadTextAttrib(none), 0);
    EXPECT_TRUE(none == CTextStyle());
}

TEST(TextPageRules, AnAppliedEditIsOneUndoStepThatKeepsTheArrangement)
{
    qm::test::TestScene ts;
    CTextObject* text = addText(ts, qm::kArrangeArc);
    // Copied by value, because the edit below changes the text's own style.
    CTextStyle before = text->TextStyle();
    // Two empty paths would compare as equal, so the path check further down needs at least one
    // node to mean anything.
    ASSERT_GT(before.m_arrangePath.GetSize(), 0);

    // The page sets a text and a width but never the arc or its path. Applying the style must fill
    // those in from the selected text instead of overwriting them.
    CTextStyle page;
    page.m_text = "Motionx";
    page.m_font.m_width = 64;
    ASSERT_TRUE(qm::ApplyPageStyleToSelection(ts.scene(), page));
    EXPECT_EQ(text->TextStyle().m_text, "Motionx");
    EXPECT_EQ(text->TextStyle().m_font.m_width, 64);
    EXPECT_EQ(text->TextStyle().m_arrangeMode, qm::kArrangeArc);
    EXPECT_TRUE(samePath(text->TextStyle().m_arrangePath, before.m_arrangePath));
    // The page's style takes the text's arrangement too.
    EXPECT_EQ(page.m_arrangeMode, qm::kArrangeArc);

    // One step: a single undo brings the text back.
    ASSERT_TRUE(ts.undo().Undo());
    // The text is looked up again by index, because an undo need not hand back the same object
    // that the old pointer refers to.
    auto* back = dynamic_cast<CTextObject*>(ts.scene().GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->TextStyle() == before);
    // A second undo finds nothing, so the edit made exactly one step and adding the text in the
    // setup made none.
    EXPECT_FALSE(ts.undo().Undo());

    // A "Painter" selected: nothing changes and no step is kept.
    qm::test::TestScene other;
    CGraphObject* painter = other.add(std::make_unique<CPainterObject>());
    painter->SetSelected(1);
    const auto bytes = other.bytes();
    EXPECT_FALSE(qm::ApplyPageStyleToSelection(other.scene(), page));
    EXPECT_EQ(other.bytes(), bytes);
    EXPECT_FALSE(other.undo().Undo());
}

TEST(TextPageRules, ArrangementEnablesFollowTheArrangementAndTheNodes)
{
    struct Case
    {
        int arrangement;
        bool nodes;
        bool pens, remove, chars;
    };
    // Straight (0) enables nothing and the circle (1) just the character buttons, whether or not
    // nodes are selected. From 2 to 6 the pen modes are on and the character buttons off, and
    // deleting also needs a selected node.
    const Case cases[] = {
        {0, false, false, false, false}, {0, true, false, false, false}, {1, false, false, false, true},
        {1, true, false, false, true},   {2, false, true, false, false}, {2, true, true, true, false},
        {3, true, true, true, false},    {4, false, true, false, false}, {5, true, true, true, false},
        {6, false, true, false, false},  {6, true, true, true, false},
    };
    for (const Case& c : cases) {
        const qm::ArrangeEnables e = qm::ArrangeEnablesFor(c.arrangement, c.nodes);
        EXPECT_EQ(e.penModes, c.pens) << c.arrangement << " " << c.nodes;
        EXPECT_EQ(e.deletePoints, c.remove) << c.arrangement << " " << c.nodes;
        EXPECT_EQ(e.charButtons, c.chars) << c.arrangement << " " << c.nodes;
    }
}

TEST(TextPageRules, ThePathGoesAcrossTheCircleAndTotalBecomesModifyOnIt)
{
    struct Case
    {
        int from, to, penMode;
        bool pathKept;
        int penAfter;
    };
    // The path is dropped when exactly one of the two arrangements is the circle (1), so 2 to 1
    // and 1 to 3 lose it while 2 to 4 and 1 to 1 keep it. The pen rule looks at the target alone:
    // Total becomes Modify whenever the target is the circle, even from 1 to 1, and pen mode 2
    // stays 2.
    const Case cases[] = {
        {2, 1, qm::kEditTransform, false, qm::kEditSelectNodes}, // curve to circle: Total to Modify
        {1, 3, qm::kEditTransform, false, qm::kEditTransform},   // from the circle
        {2, 4, qm::kEditTransform, true, qm::kEditTransform},    // curve to curve keeps the path
        {2, 1, 2, false, 2},
        {1, 1, qm::kEditTransform, true, qm::kEditSelectNodes},
    };
    for (const Case& c : cases) {
        qm::test::TestScene ts;
        CTextObject* text = addText(ts, c.from);
        // A path of the text's own, moved off its default.
        CTextStyle style = text->TextStyle();
        ASSERT_GT(style.m_arrangePath.GetSize(), 0);
        // Moving one anchor by 7 makes the path differ from the default, so a kept path can be
        // told from one that was rebuilt.
        style.m_arrangePath[0].m_anchor.x += 7.0f;
        text->SetTextStyle(style);
        const CPathNodeArray path = text->TextStyle().m_arrangePath;
        // The second field arrives as the arc order and the third as the arrangement. The call
        // returns the pen mode to use from then on, which may differ from the one passed in.
        const int pen = qm::ApplyArrangeFields(*text, {0, 1, c.to}, c.penMode);
        EXPECT_EQ(pen, c.penAfter) << c.from << "->" << c.to;
        EXPECT_EQ(text->TextStyle().m_arrangeMode, c.to);
        EXPECT_EQ(text->TextStyle().m_arcOrder, 1);
        EXPECT_EQ(samePath(text->TextStyle().m_arrangePath, path), c.pathKept) << c.from << "->" << c.to;
    }
}

/*
 * Drives the numeric edit model without a window and checks the text it shows, the value it holds
 * and the reports it sends. Edit joins a model to a list of notes, each taken inside the callback,
 * so a test sees the state the owner would see at that moment. Typing, key steps and drags report
 * changes as they go, and a commit closes them with an end. Many tests clear the notes halfway, so
 * that only the reports of the next action count.
 */
#include "ui/controls/numeric_edit_model.h"

#include "ui/controls/control_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the owner hears: the message, the value and the text at that moment.
struct Note
{
    int message;
    double value;
    std::string text;
    // Compares the doubles exactly, so an expected value must be the very number the model
    // reports.
    bool operator==(const Note&) const = default;
};

// The callback holds this, so an Edit must stay where it was built: a copy's model would go on
// writing to the first one's notes.
struct Edit
{
    qm::NumericEditModel model;
    std::vector<Note> notes;
    Edit()
    {
        model.setNotify([this](int m) { notes.push_back({m, model.value(), model.edit().text()}); });
        // Set after the callback is in place, so a report sent for text set by the program would
        // show up in notes.
        model.setValueText(0);
    }
    void type(const std::string& s)
    {
        for (char c : s)
            model.typeChar(c);
    }
};

// Lets gtest print a note in words when a comparison fails; it has to share Note's namespace to be
// found.
std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << "{" << n.message << ", " << n.value << ", \"" << n.text << "\"}";
}

} // namespace

TEST(NumericEditModel, CreationAndProgramTextReportNothing)
{
    Edit e;
    EXPECT_EQ(e.model.edit().text(), "0");
    // No range was set, so the model's own maximum of 1000 applies, to the text as well as to the
    // value.
    e.model.setValueText(5000);
    EXPECT_EQ(e.model.edit().text(), "1000");
    EXPECT_EQ(e.model.value(), 1000);
    EXPECT_TRUE(e.notes.empty());
}

TEST(NumericEditModel, TypingThenFocusLossCommits)
{
    Edit e;
    // With the whole text selected, the typed 5 replaces the "0" instead of joining it.
    e.model.editForNavigation().selectAll();
    e.type("5");
    e.model.commitOnFocusLoss();
    // The first change comes from the key, the second change and the end from the commit.
    const std::vector<Note> expected = {
        {WM_VALUE_CHANGING, 5, "5"},
        {WM_VALUE_CHANGING, 5, "5"},
        {WM_VALUE_END, 5, "5"},
    };
    EXPECT_EQ(e.notes, expected);
    EXPECT_FALSE(e.model.modified());
}

TEST(NumericEditModel, TypingCommittedBeforeAnotherActionIsNotCommittedAgainByTheFocusLoss)
{
    // A click elsewhere commits first; the focus loss that follows it, and
    // a second commit, find nothing left: the owner hears one end.
    Edit e;
    e.model.editForNavigation().selectAll();
    e.type("30");
    e.notes.clear();
    e.model.commitTyping();
    e.model.commitTyping();
    e.model.commitOnFocusLoss();
    EXPECT_EQ(e.notes, (std::vector<Note>{{WM_VALUE_CHANGING, 30, "30"}, {WM_VALUE_END, 30, "30"}}));
    // Nothing typed: nothing to commit.
    Edit untouched;
    untouched.model.commitTyping();
    EXPECT_TRUE(untouched.notes.empty());
    // Steps by key, ended at the key's release, are committed: only a mask
    // without the release's end leaves them to the next commit.
    for (const int mask : {7, 5}) {
        // 5 is 7 without the 2 that stands for the key's release. The steps send reports of their
        // own, so only the growth after the count is checked: none with 7, two with 5.
        Edit stepped;
        stepped.model.setNotifyMask(mask);
        stepped.model.keyStepDown(true);
        stepped.model.keyStepUp();
        const size_t reported = stepped.notes.size();
        stepped.model.commitTyping();
        EXPECT_EQ(stepped.notes.size() - reported, mask == 7 ? 0u : 2u) << mask;
    }
}

TEST(NumericEditModel, TypedValuesAboveTheMaximumAreClampedButShownAsTyped)
{
    Edit e;
    e.model.editForNavigation().selectAll();
    e.type("2000");
    // One report for each digit typed; the ASSERT guards the indexing below. The values run 2, 20,
    // 200 and then 1000, since 2000 is clamped while the text keeps what was typed until the
    // commit.
    ASSERT_EQ(e.notes.size(), 4u);
    EXPECT_EQ(e.notes[0].value, 2);
    EXPECT_EQ(e.notes[1].value, 20);
    EXPECT_EQ(e.notes[2].value, 200);
    EXPECT_EQ(e.notes[3].value, 1000);
    EXPECT_EQ(e.model.edit().text(), "2000");
    e.model.commitOnFocusLoss();
    EXPECT_EQ(e.model.edit().text(), "1000");
    EXPECT_EQ(e.notes.back(), (Note{WM_VALUE_END, 1000, "1000"}));
}

TEST(NumericEditModel, NotifyMaskDecidesWhichCommitsEnd)
{
    struct Case
    {
        int mask;
        bool focusEnd;
        bool keyEnd;
        bool dragEnd;
    };
    // The mask is a sum: 1 lets a focus loss end, 2 a key's release, 4 a drag's release.
    const Case cases[] = {{7, true, true, true},
                          {0, false, false, false},
                          {1, true, false, false},
                          {2, false, true, false},
                          {4, false, false, true}};
    for (const Case& c : cases) {
        Edit e;
        e.model.setNotifyMask(c.mask);
        // Looks at the last note only, so the notes are cleared before each action; otherwise an
        // earlier end could pass for the new one.
        auto ended = [&] { return !e.notes.empty() && e.notes.back().message == WM_VALUE_END; };
        e.type("3");
        e.model.commitOnFocusLoss();
        EXPECT_EQ(ended(), c.focusEnd) << c.mask;
        e.notes.clear();
        e.model.keyStepDown(true);
        e.model.keyStepUp();
        EXPECT_EQ(ended(), c.keyEnd) << c.mask;
        e.notes.clear();
        e.model.dragPress(5);
        e.model.dragMove(-3, 10);
        e.model.dragRelease();
        EXPECT_EQ(ended(), c.dragEnd) << c.mask;
        // Enter and '/' end whatever the mask.
        e.notes.clear();
        e.type("1");
        e.model.commitOnEnter();
        EXPECT_TRUE(ended()) << c.mask;
        e.notes.clear();
        e.type("/");
        EXPECT_TRUE(ended()) << c.mask;
    }
}

TEST(NumericEditModel, HeldUpKeyBeginsOnceStepsAndEndsSelectingAll)
{
    Edit e;
    // Three downs without an up are one held key: one begin with the value before the first step,
    // then a change for each down.
    for (int i = 0; i < 3; ++i)
        e.model.keyStepDown(true);
    e.model.keyStepUp();
    const std::vector<Note> expected = {
        {WM_VALUE_BEGIN, 0, "0"},    {WM_VALUE_CHANGING, 1, "1"}, {WM_VALUE_CHANGING, 2, "2"},
        {WM_VALUE_CHANGING, 3, "3"}, {WM_VALUE_END, 3, "3"},
    };
    EXPECT_EQ(e.notes, expected);
    EXPECT_EQ(e.model.edit().selectionStart(), 0);
    EXPECT_EQ(e.model.edit().selectionEnd(), 1);
}

TEST(NumericEditModel, StepsStopAtTheLimitsAndFollowTheFormat)
{
    Edit e;
    e.model.setRange(0, 1);
    e.model.setFormat(3, 2);
    e.model.setStep(0.3);
    e.model.setValueText(0.5);
    // 0.50 + 0.3 gives 0.80; the next step would give 1.10 and stops at 1.00. A single step down
    // from there would show 0.70, so the 5 has to count for more than one step to reach 0.00.
    e.model.stepUp(1);
    EXPECT_EQ(e.model.edit().text(), "0.80");
    e.model.stepUp(1);
    EXPECT_EQ(e.model.edit().text(), "1.00");
    e.model.stepDown(5);
    EXPECT_EQ(e.model.edit().text(), "0.00");
    // The value is the number shown.
    e.model.setValueText(0.1234);
    EXPECT_DOUBLE_EQ(e.model.value(), 0.12);
}

TEST(NumericEditModel, SlashResetsToZeroOrToAPositiveMinimum)
{
    Edit e;
    e.type("42");
    e.model.typeChar('/');
    EXPECT_EQ(e.model.edit().text(), "0");
    EXPECT_EQ(e.notes.back().message, WM_VALUE_END);
    // Zero now lies outside the range, so the reset goes to the minimum of 5.
    e.model.setRange(5, 10);
    e.model.typeChar('/');
    EXPECT_EQ(e.model.edit().text(), "5");
}

TEST(NumericEditModel, FilterKeepsTheTextNumeric)
{
    Edit e;
    e.model.editForNavigation().selectAll();
    e.type("1..2");
    EXPECT_EQ(e.model.edit().text(), "1.2");
    e.model.editForNavigation().setText("12");
    e.model.editForNavigation().moveCaret(1, false);
    e.type("-");
    EXPECT_EQ(e.model.edit().text(), "12");
    // The same '-' that was refused between the digits is taken at the start of the text.
    e.model.editForNavigation().moveCaret(0, false);
    e.type("-");
    EXPECT_EQ(e.model.edit().text(), "-12");
}

TEST(NumericEditModel, ClipboardKeysCutAndPasteThroughTheFilter)
{
    Edit e;
    e.model.setFormat(6, 2);
    e.model.setValueText(12.5);
    e.model.editForNavigation().select(0, 2);
    EXPECT_EQ(e.model.selectedText(), "12");
    e.model.cutSelection();
    EXPECT_EQ(e.model.edit().text(), ".50");
    EXPECT_TRUE(e.model.modified());
    // Pasted as if typed: letters and a second '.' are dropped, and '/'
    // does not reset the value.
    e.model.editForNavigation().moveCaret(0, false);
    // The 4 goes in before ".50" and the rest is dropped. The last report being a change shows
    // that the '/' did not commit either, as a typed one would.
    e.model.paste("4a/.");
    EXPECT_EQ(e.model.edit().text(), "4.50");
    EXPECT_EQ(e.model.value(), 4.5);
    EXPECT_EQ(e.notes.back().message, WM_VALUE_CHANGING);
    // Nothing selected: a cut takes nothing.
    e.model.cutSelection();
    EXPECT_EQ(e.model.edit().text(), "4.50");
}

TEST(NumericEditModel, CtrlZTakesBackTheTypingSinceTheBoxWroteItsOwnText)
{
    Edit e;
    e.model.setValueText(30);
    e.model.editForNavigation().selectAll();
    e.type("12");
    e.notes.clear();
    EXPECT_TRUE(e.model.revertTyping());
    // Reported like typing, so an owner that follows the value follows it
    // back; the number is selected, and nothing is left to commit.
    EXPECT_EQ(e.notes, (std::vector<Note>{{WM_VALUE_CHANGING, 30, "30"}}));
    EXPECT_EQ(e.model.edit().selectionEnd() - e.model.edit().selectionStart(), 2);
    EXPECT_FALSE(e.model.modified());
    e.model.commitOnFocusLoss();
    EXPECT_EQ(e.notes.size(), 1u);

    // After a commit, and after a step, there is no typing to take back:
    // the key is the picture's undo.
    e.type("7");
    e.model.commitOnEnter();
    e.notes.clear();
    EXPECT_FALSE(e.model.revertTyping());
    e.model.stepUp(1);
    e.notes.clear();
    EXPECT_FALSE(e.model.revertTyping());
    EXPECT_TRUE(e.notes.empty());
    EXPECT_EQ(e.model.value(), 8);
}

TEST(NumericEditModel, VerticalDragStepsOncePerMoveOfTwoPixels)
{
    Edit e;
    e.model.dragPress(5);
    EXPECT_FALSE(e.model.dragMove(3, 10)); // inside: text selection
    // The lower edge, y = 10 at a height of 10, still counts as inside.
    EXPECT_FALSE(e.model.dragMove(10, 10));
    EXPECT_TRUE(e.model.dragMove(-1, 10)); // above: the drag starts, d = 6
    // d is measured from the last move that stepped, not from the last move: -2 is 1 pixel above
    // -1 and does nothing, while -3 is 2 above -1 and steps. The distance sets only the direction,
    // so 33 pixels down are still one step, and the value runs 1, 2, 1.
    EXPECT_TRUE(e.model.dragMove(-2, 10)); // d = 1: nothing
    EXPECT_TRUE(e.model.dragMove(-3, 10)); // d = 2: up
    EXPECT_TRUE(e.model.dragMove(30, 10)); // d = -33: one step down
    e.model.dragRelease();
    const std::vector<int> messages = {WM_VALUE_BEGIN, WM_VALUE_CHANGING, WM_VALUE_CHANGING, WM_VALUE_CHANGING,
                                       WM_VALUE_END};
    std::vector<int> got;
    for (const Note& n : e.notes)
        got.push_back(n.message);
    EXPECT_EQ(got, messages);
    EXPECT_EQ(e.model.value(), 1);
}

TEST(NumericEditModel, FocusLossEndsADragWithoutAReport)
{
    Edit e;
    e.model.dragPress(5);
    e.model.dragMove(-5, 10);
    const size_t before = e.notes.size();
    e.model.dragCancel();
    // The release that arrives after the cancel must find no drag to end, so the count of notes
    // stays the same.
    e.model.dragRelease();
    EXPECT_FALSE(e.model.dragging());
    EXPECT_EQ(e.notes.size(), before);
}

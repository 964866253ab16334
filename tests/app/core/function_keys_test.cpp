// The function keys' table and the rule that only the first key-down of a
// press acts, the keys that edit the picture refused while the scene is
// busy, and the wheel's notches summed from smooth-scroll fractions.
#include "app/core/app_ids.h"
#include "app/core/function_keys.h"
#include "app/core/wheel_notches.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(FunctionKeys, EveryRowHasItsOwnKeyAndTheEditingRowsAreTheSceneChangingCommands)
{
    std::set<int> keys;
    std::set<int> editing;
    for (const qm::FunctionKeyRow& row : qm::functionKeyRows()) {
        EXPECT_TRUE(keys.insert(row.key).second) << "F" << row.key;
        EXPECT_EQ(qm::functionKeyCommand(row.key), row.command);
        if (row.editsScene)
            editing.insert(row.key);
    }
    // F6, F7, F8, F10 and F12 change the picture; the window toggles do not.
    EXPECT_EQ(editing, (std::set<int>{6, 7, 8, 10, 12}));
    for (int none : {1, 9, 11})
        EXPECT_EQ(keys.count(none), 0u) << "F" << none;
}

TEST(FunctionKeys, OnlyTheFirstKeyDownOfAPressActs)
{
    struct Case
    {
        const char* name;
        // Positive: key-down of that key; negative: its key-up; 0: the
        // program loses the keyboard.
        std::vector<int> events;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"held F5 repeats", {5, 5, 5, -5}, {qm::kCmdViewObjectList}},
        {"two presses", {5, -5, 5, -5}, {qm::kCmdViewObjectList, qm::kCmdViewObjectList}},
        {"another key between repeats", {5, 12, 5, -12, -5}, {qm::kCmdViewObjectList, qm::kCmdNewEmptyPaintObject}},
        {"focus lost while held", {10, 0, 10}, {qm::kCmdConvertToPaintObject, qm::kCmdConvertToPaintObject}},
        {"no-command keys", {1, 9, 11, -1, -9, -11}, {}},
    };
    for (const Case& c : cases) {
        qm::FunctionKeyTracker keys;
        std::vector<int> ran;
        for (int e : c.events) {
            if (e > 0) {
                if (const int command = qm::functionKeyAction(keys, e, false))
                    ran.push_back(command);
            } else if (e < 0) {
                keys.release(-e);
            } else {
                keys.forgetAll();
            }
        }
        EXPECT_EQ(ran, c.commands) << c.name;
    }
}

TEST(FunctionKeys, WhileTheSceneIsBusyOnlyTheWindowTogglesAct)
{
    for (const qm::FunctionKeyRow& row : qm::functionKeyRows()) {
        qm::FunctionKeyTracker keys;
        EXPECT_EQ(qm::functionKeyAction(keys, row.key, true), row.editsScene ? 0 : row.command) << "F" << row.key;
        // Refused, the key is still down: its repeats stay quiet once the
        // scene is free again.
        EXPECT_EQ(qm::functionKeyAction(keys, row.key, false), 0) << "F" << row.key;
    }
}

TEST(FunctionKeys, KeysWhoseReleaseWentUnseenAreForgottenOnceUp)
{
    qm::FunctionKeyTracker keys;
    EXPECT_TRUE(keys.press(7));
    EXPECT_TRUE(keys.press(5));
    // A drag's loop took F7's key-up; F5 is still held.
    keys.forgetReleased([](int n) { return n == 7; });
    EXPECT_FALSE(keys.isDown(7));
    EXPECT_TRUE(keys.isDown(5));
    EXPECT_TRUE(keys.press(7));
    EXPECT_FALSE(keys.press(0));
    EXPECT_FALSE(keys.press(13));
}

TEST(WheelNotches, WholeNotchesStepAndFractionsAddUp)
{
    struct Case
    {
        const char* name;
        std::vector<int> rotations;
        int delta;
        std::vector<int> notches;
    };
    const Case cases[] = {
        {"one notch each", {120, -120, 120}, 120, {1, -1, 1}},
        {"two notches at once", {240}, 120, {2}},
        {"smooth fractions", {40, 40, 40, 40}, 120, {0, 0, 1, 0}},
        {"a turn back drops the fraction", {100, -30, -90}, 120, {0, 0, -1}},
        {"no delta counts as 120", {120}, 0, {1}},
        {"large rotation", {1200000}, 120, {10000}},
    };
    for (const Case& c : cases) {
        qm::WheelNotchCounter counter;
        std::vector<int> got;
        for (int r : c.rotations)
            got.push_back(counter.add(r, c.delta));
        EXPECT_EQ(got, c.notches) << c.name;
    }
}

} // namespace

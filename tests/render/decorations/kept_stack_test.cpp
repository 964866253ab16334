// The kept walk of a decorated render: where the next render may start,
// which masks it may take, the bounds on what the shapes' stacks hold.
#include "render/decorations/kept_stack.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Steps with the records and shapes given as letters, every stacked state
// kept unless missing names a step.
std::shared_ptr<qm::KeptStack> stackOf(const std::string& records, const std::string& shapes, size_t missing = 99)
{
    auto stack = std::make_shared<qm::KeptStack>();
    for (size_t i = 0; i < records.size(); ++i) {
        qm::KeptStep step;
        step.record = bytesOf(records.substr(i, 1));
        step.shapeKey = bytesOf(shapes.substr(i, 1));
        step.mask = std::make_shared<qm::KeptMask>();
        if (i != missing)
            step.accumulated = std::make_shared<qm::KeptPixels>();
        stack->steps.push_back(step);
    }
    return stack;
}

std::vector<qm::StepKeys> keysOf(const std::string& records, const std::string& shapes, const std::string& afresh)
{
    std::vector<qm::StepKeys> keys(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        keys[i].record = bytesOf(records.substr(i, 1));
        keys[i].shapeKey = bytesOf(shapes.substr(i, 1));
        keys[i].startsAfresh = afresh[i] == 'y';
    }
    return keys;
}

} // namespace

TEST(KeptStack, ResumesAtTheFirstChangeWhereTheWalkCanStartAgain)
{
    struct Case
    {
        const char* name;
        std::string records, shapes, afresh;
        size_t missing; // the step whose stacked pixels were not kept
        size_t start;
    };
    // The last render drew "abcd" with shapes "wxyz".
    const Case cases[] = {
        {"nothing changed", "abcd", "wxyz", "yyyy", 99, 4},
        {"the third changed", "abCd", "wxyz", "yyyy", 99, 2},
        {"the first changed", "Abcd", "wxyz", "yyyy", 99, 0},
        {"one more at the back", "abcde", "wxyzv", "yyyyy", 99, 4},
        {"the last one deleted", "abc", "wxy", "yyy", 99, 3},
        {"the changed one reads what the one before left", "abCd", "wxyz", "yyny", 99, 1},
        {"and so does that one", "abCd", "wxyz", "ynny", 99, 0},
        {"the state before the change was not kept", "abCd", "wxyz", "yyyy", 1, 1},
    };
    const auto last = stackOf("abcd", "wxyz");
    for (const Case& c : cases) {
        const auto stack = c.missing < 99 ? stackOf("abcd", "wxyz", c.missing) : last;
        EXPECT_EQ(qm::ResumePosition(stack.get(), keysOf(c.records, c.shapes, c.afresh)), c.start) << c.name;
    }
    EXPECT_EQ(qm::ResumePosition(nullptr, keysOf("abcd", "wxyz", "yyyy")), 0u);

    // A changed fill keeps the shape and its mask; a changed shape does not.
    const auto keys = keysOf("abCD", "wxyZ", "yyyy");
    EXPECT_TRUE(qm::MaskIsKept(*last, keys, 2));
    EXPECT_FALSE(qm::MaskIsKept(*last, keys, 3));
    EXPECT_FALSE(qm::MaskIsKept(*last, keysOf("abcde", "wxyzv", "yyyyy"), 4));
}

TEST(KeptStack, BuffersKeepTheirCoveredPartAndComeBackWhole)
{
    CMaskBuffer mask(0, 0, 30, 20);
    mask.Data()[5 * 30 + 7] = 9;
    mask.Data()[12 * 30 + 21] = 200;
    const auto kept = qm::KeptMask::Of(mask);
    EXPECT_EQ(kept->box, (qm::Rect{7, 5, 22, 13}));
    EXPECT_EQ(kept->bytes.size(), 15u * 8u);
    CMaskBuffer back(0, 0, 30, 20);
    back.Fill(77);
    kept->RestoreInto(back);
    EXPECT_EQ(0, std::memcmp(back.Data(), mask.Data(), mask.ByteCount()));
    EXPECT_TRUE(qm::KeptMask::Of(CMaskBuffer(0, 0, 4, 4))->box.isEmpty());

    CPixelBuffer pixels(qm::Rect{0, 0, 10, 6});
    pixels.Fill(0);
    pixels.Data()[2 * 10 + 3] = 0x80102030u;
    const auto stacked = qm::KeptPixels::Of(pixels, qm::Rect{2, 1, 5, 4});
    EXPECT_EQ(stacked->pixels.size(), 9u);
    CPixelBuffer again(qm::Rect{0, 0, 10, 6});
    again.Fill(0xFFFFFFFFu);
    stacked->RestoreInto(again);
    EXPECT_TRUE(again.IsSamePixels(pixels));
}

TEST(KeptStack, StacksStayWithinTheirCountAndBytes)
{
    auto sized = [](size_t bytes) {
        auto stack = std::make_shared<qm::KeptStack>();
        stack->frame.resize(bytes);
        return stack;
    };
    qm::KeptStacks stacks(2, 1000);
    stacks.Keep(1, sized(300));
    stacks.Keep(2, sized(300));
    EXPECT_EQ(stacks.Bytes(), 600u);
    // A third shape: the one kept longest ago goes.
    stacks.Keep(3, sized(300));
    EXPECT_EQ(stacks.Find(1), nullptr);
    EXPECT_NE(stacks.Find(2), nullptr);
    // A new stack of a shape replaces its old one.
    stacks.Keep(2, sized(500));
    EXPECT_EQ(stacks.Size(), 2u);
    EXPECT_EQ(stacks.Bytes(), 800u);
    // Over the bytes: older ones go first; one larger than all is not kept.
    stacks.Keep(4, sized(600));
    EXPECT_EQ(stacks.Find(3), nullptr);
    EXPECT_EQ(stacks.Find(2), nullptr);
    EXPECT_EQ(stacks.Bytes(), 600u);
    stacks.Keep(5, sized(1001));
    EXPECT_EQ(stacks.Find(5), nullptr);
    EXPECT_NE(stacks.Find(4), nullptr);
    stacks.Forget(4);
    EXPECT_EQ(stacks.Size(), 0u);
    EXPECT_EQ(stacks.Bytes(), 0u);

    // Buffers shared between steps count once.
    auto shared = std::make_shared<qm::KeptMask>();
    shared->bytes.resize(100);
    qm::KeptStack stack;
    stack.steps.resize(3);
    for (qm::KeptStep& s : stack.steps)
        s.mask = s.outer = shared;
    EXPECT_EQ(stack.Bytes(), 100u);
}

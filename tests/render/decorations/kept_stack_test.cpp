// The kept stack of a decorated render: where the next render may start,
// which masks it may take, the bounds on what the shapes' stacks hold.
#include "render/decorations/kept_stack.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/large_blocks.h"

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

// A render snapshots its walk as it goes. A poster's snapshot (tens of
// megabytes) made of fresh memory cost the first edits after a picture
// opened as much again as the render, on a virtual machine: it must take
// the pages that the render's own freed buffers left, as the render's
// buffers do, and give them back there when the stack goes during a render.
TEST(KeptStack, SnapshotsTakeThePagesARenderFreed)
{
    CPixelBuffer pixels(qm::Rect{0, 0, 2000, 1000});
    pixels.Fill(0x80402010u);
    CMaskBuffer mask(0, 0, 3000, 2000);
    mask.Fill(0);
    mask.Data()[3 * 3000 + 2] = 1;
    mask.Data()[1990 * 3000 + 2990] = 255;
    // Made before the render: its buffers would take the kept pages too.
    CPixelBuffer back(qm::Rect{0, 0, 2000, 1000});
    back.Fill(0);
    CMaskBuffer maskBack(0, 0, 3000, 2000);
    maskBack.Fill(0);
    constexpr size_t kMB = size_t(1) << 20;
    qm::DropKeptLargeBlocks();
    {
        const qm::LargeBlockReuse render;
        qm::NewLargeBlock<uint8_t>(16 * kMB).reset();
        const size_t freed = qm::KeptLargeBlockBytes();
        ASSERT_GE(freed, 16 * kMB);

        auto stacked = qm::KeptPixels::Of(pixels, qm::Rect{0, 0, 2000, 1000});
        auto kept = qm::KeptMask::Of(mask);
        EXPECT_LE(qm::KeptLargeBlockBytes() + 14 * kMB, freed) << "a snapshot took fresh memory";
        stacked->RestoreInto(back);
        EXPECT_TRUE(back.IsSamePixels(pixels));
        kept->RestoreInto(maskBack);
        EXPECT_EQ(0, std::memcmp(maskBack.Data(), mask.Data(), mask.ByteCount()));

        stacked.reset();
        kept.reset();
        EXPECT_EQ(qm::KeptLargeBlockBytes(), freed) << "a snapshot's pages left the render's";
    }
    qm::DropKeptLargeBlocks();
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
    const auto nothing = qm::KeptMask::Of(CMaskBuffer(0, 0, 4, 4));
    EXPECT_TRUE(nothing->box.isEmpty());
    CMaskBuffer cleared(0, 0, 4, 4);
    cleared.Fill(5);
    nothing->RestoreInto(cleared);
    EXPECT_EQ(std::vector<uint8_t>(cleared.Data(), cleared.Data() + 16), std::vector<uint8_t>(16, 0));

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
    // frame letter: which frame the stack was made in.
    auto sized = [](size_t bytes, char frame) {
        auto stack = std::make_shared<qm::KeptStack>();
        stack->frame.assign(bytes, static_cast<uint8_t>(frame));
        return stack;
    };
    auto frameOf = [](size_t bytes, char frame) { return std::vector<uint8_t>(bytes, static_cast<uint8_t>(frame)); };
    qm::KeptStacks stacks(3, 1000);
    stacks.Keep(1, sized(300, 'a'));
    stacks.Keep(1, sized(200, 'b'));
    stacks.Keep(2, sized(300, 'a'));
    EXPECT_EQ(stacks.Bytes(), 800u);
    // One shape keeps one stack per frame; its frames are found apart.
    EXPECT_NE(stacks.Find(1, frameOf(300, 'a')), nullptr);
    EXPECT_NE(stacks.Find(1, frameOf(200, 'b')), nullptr);
    EXPECT_EQ(stacks.Find(1, frameOf(300, 'c')), nullptr);
    EXPECT_EQ(stacks.Find(3, frameOf(300, 'a')), nullptr);
    // A new stack of a shape in a frame it has replaces the old one there.
    stacks.Keep(1, sized(300, 'a'));
    EXPECT_EQ(stacks.Size(), 3u);
    EXPECT_EQ(stacks.Bytes(), 800u);
    // A fourth: the one used longest ago goes (shape 2's; shape 1's were
    // found since).
    stacks.Keep(3, sized(100, 'a'));
    EXPECT_FALSE(stacks.Holds(2));
    EXPECT_NE(stacks.Find(1, frameOf(200, 'b')), nullptr);
    EXPECT_EQ(stacks.Bytes(), 600u);
    // Over the bytes: those used longest ago go until it fits (shape 1's
    // 'a', then shape 3's); one larger than all is not kept.
    stacks.Keep(4, sized(800, 'a'));
    EXPECT_EQ(stacks.Find(1, frameOf(300, 'a')), nullptr);
    EXPECT_FALSE(stacks.Holds(3));
    EXPECT_NE(stacks.Find(1, frameOf(200, 'b')), nullptr);
    EXPECT_EQ(stacks.Bytes(), 1000u);
    stacks.Keep(5, sized(1001, 'a'));
    EXPECT_FALSE(stacks.Holds(5));
    stacks.Forget(4);
    stacks.Forget(1);
    EXPECT_EQ(stacks.Size(), 0u);
    EXPECT_EQ(stacks.Bytes(), 0u);

    // Buffers shared between steps count once.
    auto shared = std::make_shared<qm::KeptMask>();
    shared->bytes.sizeForWriting(100);
    qm::KeptStack stack;
    stack.steps.resize(3);
    for (qm::KeptStep& s : stack.steps)
        s.mask = s.outer = shared;
    EXPECT_EQ(stack.Bytes(), 100u);
}

// A render makes room for the stack it builds as it copies: the stacks used
// longest ago go first (the last walk of another frame among them), never
// the one it draws from; past the share it stops (false), and it keeps the
// stacked pixels only within half the share. A smaller share drops stacks
// at once.
TEST(KeptStack, RoomForANewStackDropsTheOldestButNeverTheOneInUse)
{
    auto sized = [](size_t bytes, char frame) {
        auto stack = std::make_shared<qm::KeptStack>();
        stack->frame.assign(bytes, static_cast<uint8_t>(frame));
        return stack;
    };
    qm::KeptStacks stacks(3, 1000);
    const auto inUse = sized(300, 'b');
    stacks.Keep(1, sized(300, 'a'));
    stacks.Keep(1, inUse);
    stacks.Keep(2, sized(200, 'a'));
    EXPECT_TRUE(stacks.MakeRoom(200, inUse.get()));
    EXPECT_EQ(stacks.Size(), 3u);
    // 400 more: shape 1's stack of frame 'a' (used longest ago) goes.
    EXPECT_TRUE(stacks.MakeRoom(400, inUse.get()));
    EXPECT_EQ(stacks.Size(), 2u);
    EXPECT_EQ(stacks.Find(1, std::vector<uint8_t>(300, 'a')), nullptr);
    // 600 more: shape 2's goes too; the one in use stays, so 800 do not fit.
    EXPECT_TRUE(stacks.MakeRoom(600, inUse.get()));
    EXPECT_FALSE(stacks.MakeRoom(800, inUse.get()));
    EXPECT_EQ(stacks.Size(), 1u);
    EXPECT_EQ(stacks.Bytes(), 300u);
    // Pixels only within half the share, whatever room is left.
    EXPECT_TRUE(stacks.MakeRoomForPixels(500, inUse.get()));
    EXPECT_FALSE(stacks.MakeRoomForPixels(501, nullptr));
    EXPECT_EQ(stacks.Size(), 1u);
    // A smaller share: what does not fit goes now.
    stacks.Keep(2, sized(200, 'a'));
    stacks.SetByteLimit(250);
    EXPECT_EQ(stacks.ByteLimit(), 250u);
    EXPECT_LE(stacks.Bytes(), 250u);
    EXPECT_FALSE(stacks.Holds(1));
    EXPECT_TRUE(stacks.Holds(2));
}

// What a step's snapshot copies is counted before it copies: the masks'
// covered boxes, the stacked pixels at four bytes each; a shared buffer
// counts nothing.
TEST(KeptStack, AStepsCopiesAreCountedBeforeTheyAreMade)
{
    CMaskBuffer mask(0, 0, 10, 6);
    mask.Data()[2 * 10 + 3] = 9;
    mask.Data()[4 * 10 + 6] = 9;
    EXPECT_EQ(qm::coverageBox(mask), (qm::Rect{3, 2, 7, 5}));
    qm::StepCopies copies;
    copies.mask = qm::coverageBox(mask);
    copies.frameClip = qm::Rect{};
    EXPECT_EQ(copies.MaskBytes(), 12u);
    copies.pixels = qm::Rect{0, 0, 2, 5};
    EXPECT_EQ(copies.Bytes(), 12u + 40u);
    const auto kept = qm::KeptMask::Of(mask, *copies.mask);
    EXPECT_EQ(kept->bytes.size(), copies.MaskBytes());
    CMaskBuffer again(0, 0, 10, 6);
    again.Fill(7);
    kept->RestoreInto(again);
    EXPECT_EQ(0, std::memcmp(again.Data(), mask.Data(), mask.ByteCount()));
}

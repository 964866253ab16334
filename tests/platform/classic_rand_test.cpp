/*
 * Checks that ClassicRand repeats the C library's known sequence, stays in range, and that
 * discard(n) ends in the same state as n draws.
 */
#include "platform/classic_rand.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ClassicRand, FollowsTheClassicSequence)
{
    // The first draws of the C library's generator from its default seed 1.
    qm::ClassicRand rand;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(rand.next(), value);

    // Every value stays within 15 bits.
    qm::ClassicRand other(0xDEADBEEFu);
    for (int i = 0; i < 1000; ++i) {
        const int v = other.next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, qm::ClassicRand::kMax);
    }
}

TEST(ClassicRand, DiscardJumpsLikeDrawing)
{
    // Zero must leave the state alone.
    const uint64_t counts[] = {0, 1, 2, 7, 1000, 123457, 4000000};
    for (uint64_t n : counts) {
        qm::ClassicRand drawn(77);
        for (uint64_t i = 0; i < n; ++i)
            drawn.next();
        qm::ClassicRand jumped(77);
        jumped.discard(n);
        // Compares the states because equal 15-bit draws could come from different states.
        EXPECT_EQ(jumped.state(), drawn.state()) << n;
    }
}

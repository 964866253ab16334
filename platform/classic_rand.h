#pragma once
// The classic 15-bit linear congruential generator (state * 214013 +
// 2531011, output bits 16..30). Procedural patterns are defined in terms of
// its sequence, so a fixed seed gives the same pattern on every platform;
// glibc's rand() has another range and sequence and must not stand in for it.

#include <cstdint>

namespace qm {

class ClassicRand
{
public:
    static constexpr int kMax = 32767;
    static constexpr uint32_t kMultiplier = 214013u;
    static constexpr uint32_t kIncrement = 2531011u;

    // The C library starts from seed 1 when nobody seeds it.
    explicit ClassicRand(uint32_t seed = 1) : m_state(seed) {}

    void seed(uint32_t seed) { m_state = seed; }
    uint32_t state() const { return m_state; }

    // 0 .. kMax.
    int next()
    {
        m_state = m_state * kMultiplier + kIncrement;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }
    // next() / 32767, the unit draw the pattern generators use.
    float nextUnit() { return static_cast<float>(next()) / static_cast<float>(kMax); }

    // Skips n draws in O(log n) steps, so rows of a pattern can start their
    // part of the sequence on separate threads.
    void discard(uint64_t n);

private:
    uint32_t m_state;
};

// The program-wide sequence that effects without their own seed draw from.
// UI thread only.
ClassicRand& processRand();

} // namespace qm

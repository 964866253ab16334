// The least-recently-used rule that the renders' memories share.
#include "platform/least_used.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Entry
{
    int id;
    size_t bytes;
    uint64_t used;
};

// Keeps the order of the entries, so the comparison below also proves that the survivors are not
// reordered.
std::vector<int> idsOf(const std::vector<Entry>& entries)
{
    std::vector<int> ids;
    for (const Entry& e : entries)
        ids.push_back(e.id);
    return ids;
}

} // namespace

TEST(LeastUsed, DropsTheOldestUntilOneMoreFits)
{
    // Entries 1..4 of 100 bytes, used in the order 3, 1, 4, 2.
    const std::vector<Entry> start{{1, 100, 2}, {2, 100, 4}, {3, 100, 1}, {4, 100, 3}};
    const struct
    {
        const char* what;
        // With 250 bytes incoming and a limit of 500, 400 + 250 is too much; dropping 3 leaves
        // 550, dropping 1 leaves 450, which fits, so 2 and 4 stay. Reaching a limit exactly is
        // allowed: 400 + 100 = 500 drops nothing.
        size_t capacity, byteLimit, incoming;
        // A spared entry is passed over even when it is the oldest. If it alone remains, dropping
        // ends there, although the incoming bytes still do not fit.
        int spared; // 0: none
        std::vector<int> left;
    } cases[] = {
        {"room already", 5, 500, 100, 0, {1, 2, 3, 4}},         {"one entry too many", 4, 1000, 10, 0, {1, 2, 4}},
        {"bytes for 250 more", 10, 500, 250, 0, {2, 4}},        {"nothing more, a lower limit", 10, 250, 0, 0, {2, 4}},
        {"more than all: every one goes", 10, 500, 600, 0, {}}, {"the oldest spared", 10, 500, 250, 3, {2, 3}},
        {"only the spared one left", 10, 500, 600, 4, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Entry> entries = start;
        // Passed along with the entries and lowered as they go; it must start as their true sum, 4
        // x 100.
        size_t held = 400;
        qm::dropLeastUsed(entries, held, c.capacity, c.byteLimit, c.incoming,
                          [&](const Entry& e) { return e.id == c.spared; });
        EXPECT_EQ(idsOf(entries), c.left);
        EXPECT_EQ(held, 100 * c.left.size());
    }
}

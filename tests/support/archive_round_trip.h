#pragma once
// Records through the archive in memory: store one into bytes, load bytes
// into one, and the check every reader owes its caller: a load that is
// refused part way leaves the object exactly as it was.

#include "platform/archive.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qm::test {

// The record's bytes as its Serialize stores them.
template <class T> std::vector<uint8_t> storeRecord(T& record)
{
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        record.Serialize(ar);
        ar.flush();
    }
    return stream.takeBytes();
}

// Loads the first size bytes into record; returns how many bytes the record
// left unread. Throws qm::ArchiveError as the reader does.
template <class T> uint64_t loadRecord(T& record, const uint8_t* data, size_t size)
{
    qm::MemoryStream stream(data, size);
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    record.Serialize(ar);
    return ar.remaining();
}

template <class T> uint64_t loadRecord(T& record, const std::vector<uint8_t>& bytes)
{
    return loadRecord(record, bytes.data(), bytes.size());
}

// Loads every proper prefix of bytes into live: each must be refused with
// qm::ArchiveError and leave live's state (its stored bytes unless a state
// function says more) as before. Then the whole record must load and use
// every byte.
template <class T>
void expectEveryTruncationRefused(const std::string& name, T& live, const std::vector<uint8_t>& bytes,
                                  const std::function<std::vector<uint8_t>(T&)>& state = storeRecord<T>)
{
    SCOPED_TRACE(name);
    const std::vector<uint8_t> before = state(live);
    ASSERT_FALSE(bytes.empty());
    ASSERT_NE(storeRecord(live), bytes) << "the live object must differ from the stored record";
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_THROW(loadRecord(live, bytes.data(), n), qm::ArchiveError) << "cut at byte " << n;
        ASSERT_EQ(state(live), before) << "changed by the record cut at byte " << n;
    }
    uint64_t left = 1;
    ASSERT_NO_THROW(left = loadRecord(live, bytes));
    EXPECT_EQ(left, 0u) << "the record leaves bytes unread";
}

} // namespace qm::test

#pragma once
// Records through an in-memory archive, for the tests of every record: what
// a storing archive gets, a load of given bytes through Serialize, and the
// check every reader owes its caller: a load that is refused part way leaves
// the object exactly as it was.

#include "platform/archive.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

// The bytes that write puts through a storing archive.
inline std::vector<uint8_t> storedBytes(const std::function<void(Archive&)>& write)
{
    MemoryStream stream;
    {
        Archive ar(stream, Archive::Mode::Store);
        write(ar);
        ar.flush();
    }
    return stream.takeBytes();
}

// The record the object stores through its Serialize.
template <class T> std::vector<uint8_t> storeRecord(T&& object)
{
    return storedBytes([&object](Archive& ar) { object.Serialize(ar); });
}

// Reads the bytes with read (a loading archive) and returns what it returns.
template <class F> decltype(auto) readBytes(std::vector<uint8_t> bytes, F&& read)
{
    MemoryStream stream(std::move(bytes));
    Archive ar(stream, Archive::Mode::Load);
    return read(ar);
}

// Loads the bytes into the object through its Serialize (a failed load
// throws as Serialize does); returns how many bytes were left over.
template <class T> uint64_t loadRecord(T& object, std::vector<uint8_t> bytes)
{
    return readBytes(std::move(bytes), [&object](Archive& ar) {
        object.Serialize(ar);
        return ar.remaining();
    });
}

// Loads the first size bytes of data, as loadRecord above.
template <class T> uint64_t loadRecord(T& object, const uint8_t* data, size_t size)
{
    MemoryStream stream(data, size);
    Archive ar(stream, Archive::Mode::Load);
    object.Serialize(ar);
    return ar.remaining();
}

// The object's record loaded into target; returns the record.
template <class T> std::vector<uint8_t> roundTrip(T& source, T& target)
{
    std::vector<uint8_t> bytes = storeRecord(source);
    loadRecord(target, bytes);
    return bytes;
}

// Loads every proper prefix of bytes into live: each must be refused with
// qm::ArchiveError and leave live's state (its stored bytes unless a state
// function says more) as before. Then the whole record must load and use
// every byte.
template <class T>
void expectEveryTruncationRefused(
    const std::string& name, T& live, const std::vector<uint8_t>& bytes,
    const std::function<std::vector<uint8_t>(T&)>& state = [](T& r) { return storeRecord(r); })
{
    SCOPED_TRACE(name);
    const std::vector<uint8_t> before = state(live);
    ASSERT_FALSE(bytes.empty());
    ASSERT_NE(storeRecord(live), bytes) << "the live object must differ from the stored record";
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_THROW(loadRecord(live, bytes.data(), n), ArchiveError) << "cut at byte " << n;
        ASSERT_EQ(state(live), before) << "changed by the record cut at byte " << n;
    }
    uint64_t left = 1;
    ASSERT_NO_THROW(left = loadRecord(live, bytes));
    EXPECT_EQ(left, 0u) << "the record leaves bytes unread";
}

} // namespace qm::test

#pragma once
// Records through an in-memory archive, for the tests of every record: what
// a storing archive gets, and a load of given bytes through Serialize.

#include "platform/archive.h"

#include <cstdint>
#include <functional>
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

// The object's record loaded into target; returns the record.
template <class T> std::vector<uint8_t> roundTrip(T& source, T& target)
{
    std::vector<uint8_t> bytes = storeRecord(source);
    loadRecord(target, bytes);
    return bytes;
}

} // namespace qm::test

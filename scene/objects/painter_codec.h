#pragma once
// The compressed pixels of a paint object's record inside project files: one
// zlib stream (what zlib's uncompress reads) of the raw pixel bytes. Written
// with libdeflate in bands on several threads: streams as small as zlib's
// best level in a fraction of its time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// libdeflate's level for the project record: about zlib level 9's size.
constexpr int kPainterDeflateLevel = 6;

// The pixels are deflated in bands of this size on several threads, joined
// into one stream; each band loses only the matches reaching back into the
// band before it.
constexpr size_t kPainterDeflateBandBytes = size_t(1) << 20;

// The bytes as one zlib stream.
std::vector<uint8_t> deflatePainterPixels(const uint8_t* raw, size_t size, size_t bandBytes = kPainterDeflateBandBytes);
// Inflates a zlib stream into out, which must come out exactly full: a
// damaged stream, one that ends early, holds more or fails its checksum
// gives false and a sentence in error (out may then be partly written).
bool inflatePainterPixels(const uint8_t* stream, size_t size, uint8_t* out, size_t outSize, std::string& error);

// Where the bands of a stream written by deflatePainterPixels start in its
// deflate data (after the two header bytes, before the checksum): each band
// but the last ends with an empty stored block, whose lengths 00 00 FF FF
// lie on a byte boundary. Empty unless exactly bands - 1 such ends are
// found (another writer's stream, or those bytes inside stored pixels): the
// stream is then inflated whole.
std::vector<size_t> painterBandStarts(const uint8_t* data, size_t size, size_t bands);

} // namespace qm

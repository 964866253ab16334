#pragma once
// Photoshop brush files ("*.ABR"), read from bytes in memory: the sampled
// tips of versions 1 and 2 (typed records) and of version 6 (sub-versions 1
// and 2, the samples section), as grey 8-bit pictures. All integers in the
// file are big-endian.
//
// The reader trusts nothing it reads: every length and count is checked
// against the bytes left, a tip rectangle must pass the picture limit, row
// byte counts must be non-negative and fit, and every record moves the
// reader on by its own length. Reading stops at the first malformed record:
// the tips read before it are kept, nothing after it is taken, and the
// result says where and why it stopped.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm {

// One sampled tip: width x height grey bytes, rows top-down.
struct AbrTip
{
    // The tip's number: the record index in versions 1 and 2 (computed
    // brushes count too), the place in file order in version 6.
    int number = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> grey;
};

struct AbrContents
{
    int version = 0;
    int subVersion = 0;
    bool versionKnown = false;
    std::vector<AbrTip> tips;
    // Reading stopped at a malformed record (or the file's layout).
    bool damaged = false;
    // Index of the record that broke (in file order), -1 for the header.
    int damagedRecord = -1;
    // Byte offset where the malformed part was met.
    size_t damagedOffset = 0;
    std::string damage;
};

AbrContents ReadAbr(std::span<const uint8_t> file);

// A run-length tip (the whole block as one stream): a byte c >= 128 repeats
// the next byte 257 - c times (so 128 repeats it 129 times, as the files
// expect; PackBits would skip it), a byte c < 128 copies the next c + 1
// bytes. The output is width x height: missing bytes stay 0, surplus bytes
// and runs past the input's end are cut. Nothing is decoded from fewer than
// two bytes.
std::vector<uint8_t> DecodeAbrRunLength(std::span<const uint8_t> stream, int width, int height);

} // namespace qm

#include "scene/objects/chunked_inflate.h"

#include "platform/parallel_rows.h"
#include "platform/simd_clones.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr size_t kWindow = 32768;
constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kLitBits = 10;
constexpr unsigned kDistBits = 8;
constexpr unsigned kCodeLengthBits = 7;
constexpr uint32_t kLitMask = (1u << kLitBits) - 1;
constexpr uint32_t kDistMask = (1u << kDistBits) - 1;
// A primary table, and for each primary slot that starts longer codes a
// sub-table of at most 2^(15 - primary bits) entries (at most one slot per
// symbol).
constexpr size_t kLitTableSize = (size_t(1) << kLitBits) + 288 * (size_t(1) << (kMaxCodeBits - kLitBits));
constexpr size_t kDistTableSize = (size_t(1) << kDistBits) + 32 * (size_t(1) << (kMaxCodeBits - kDistBits));
constexpr size_t kCodeLengthTableSize = size_t(1) << kCodeLengthBits;
// Room kept free after the output cursor: one match of 258 and the 8
// entries a wide copy may run over.
constexpr size_t kSlack = 272;

// A table entry: the bits its code takes (bits 0-7), the extra bits that
// follow (8-11; for a sub-table its index bits), its kind (12-15) and its
// value (16-31: literal, length or distance base, or sub-table start).
enum : uint32_t { kLiteral = 0, kLength = 1, kEndOfBlock = 2, kSubTable = 3, kInvalid = 4 };

constexpr uint32_t makeEntry(uint32_t kind, uint32_t extra, uint32_t value)
{
    return value << 16 | kind << 12 | extra << 8;
}
QM_INLINE uint32_t entryBits(uint32_t e) { return e & 0xFF; }
QM_INLINE uint32_t entryExtra(uint32_t e) { return (e >> 8) & 0xF; }
QM_INLINE uint32_t entryKind(uint32_t e) { return (e >> 12) & 0xF; }
QM_INLINE uint32_t entryValue(uint32_t e) { return e >> 16; }
QM_INLINE uint64_t lowBits(uint64_t v, unsigned n) { return v & ((uint64_t(1) << n) - 1); }

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

uint32_t litLenMeaning(unsigned symbol)
{
    if (symbol < 256)
        return makeEntry(kLiteral, 0, symbol);
    if (symbol == 256)
        return makeEntry(kEndOfBlock, 0, 0);
    if (symbol < 286)
        return makeEntry(kLength, kLengthExtra[symbol - 257], kLengthBase[symbol - 257]);
    return makeEntry(kInvalid, 0, 0);
}

uint32_t distMeaning(unsigned symbol)
{
    if (symbol < 30)
        return makeEntry(kLiteral, kDistExtra[symbol], kDistBase[symbol]);
    return makeEntry(kInvalid, 0, 0);
}

uint32_t codeLengthMeaning(unsigned symbol) { return makeEntry(kLiteral, 0, symbol); }

unsigned reversed(unsigned code, unsigned bits)
{
    unsigned r = 0;
    for (unsigned i = 0; i < bits; ++i, code >>= 1)
        r = r << 1 | (code & 1);
    return r;
}

// How a table's code lengths fill the code space: all of it, or what zlib
// and libdeflate also take short of that (no code, or one code of one bit),
// else too little or too much.
enum class Fill { OverSubscribed, Incomplete, Sparse, Complete };

bool usable(Fill f) { return f == Fill::Complete || f == Fill::Sparse; }

// Fills a decoding table for the code lengths of count symbols (at most
// 288, each at most 15). Slots no code reaches decode as invalid.
Fill buildTable(const uint8_t* lengths, unsigned count, unsigned primary, uint32_t* table, size_t capacity,
                uint32_t (*meaning)(unsigned))
{
    unsigned perLength[kMaxCodeBits + 1] = {};
    for (unsigned s = 0; s < count; ++s)
        ++perLength[lengths[s]];
    perLength[0] = 0;
    int left = 1;
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
        left = left * 2 - static_cast<int>(perLength[len]);
        if (left < 0)
            return Fill::OverSubscribed;
    }
    unsigned next[kMaxCodeBits + 1] = {};
    unsigned code = 0;
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
        code = (code + perLength[len - 1]) << 1;
        next[len] = code;
    }
    unsigned codes[288];
    const uint32_t primarySize = 1u << primary;
    const uint32_t mask = primarySize - 1;
    uint8_t longest[1u << kLitBits];
    std::fill(longest, longest + primarySize, 0);
    for (unsigned s = 0; s < count; ++s) {
        const unsigned len = lengths[s];
        if (len == 0)
            continue;
        codes[s] = reversed(next[len]++, len);
        if (len > primary)
            longest[codes[s] & mask] = std::max<uint8_t>(longest[codes[s] & mask], static_cast<uint8_t>(len));
    }
    const uint32_t invalid = makeEntry(kInvalid, 0, 0);
    std::fill(table, table + primarySize, invalid);
    size_t cursor = primarySize;
    for (uint32_t slot = 0; slot < primarySize; ++slot) {
        if (longest[slot] == 0)
            continue;
        const unsigned subBits = longest[slot] - primary;
        const size_t subSize = size_t(1) << subBits;
        if (cursor + subSize > capacity)
            return Fill::OverSubscribed;
        table[slot] = makeEntry(kSubTable, subBits, static_cast<uint32_t>(cursor)) | primary;
        std::fill(table + cursor, table + cursor + subSize, invalid);
        cursor += subSize;
    }
    for (unsigned s = 0; s < count; ++s) {
        const unsigned len = lengths[s];
        if (len == 0)
            continue;
        const uint32_t e = meaning(s);
        if (len <= primary) {
            for (uint32_t i = codes[s]; i < primarySize; i += 1u << len)
                table[i] = e | len;
            continue;
        }
        const uint32_t sub = table[codes[s] & mask];
        const uint32_t subSize = 1u << entryExtra(sub);
        const unsigned rest = len - primary;
        for (uint32_t i = codes[s] >> primary; i < subSize; i += 1u << rest)
            table[entryValue(sub) + i] = e | rest;
    }
    if (left == 0)
        return Fill::Complete;
    const unsigned used = std::accumulate(perLength + 1, perLength + kMaxCodeBits + 1, 0u);
    return used == 0 || (used == 1 && perLength[1] == 1) ? Fill::Sparse : Fill::Incomplete;
}

// Reads a deflate stream's bits, least significant first, through a 64-bit
// buffer. Past the end it feeds zeros and counts them; a reader far past
// the end refuses to go on, and the bit position tells a caller whether
// the zeros were used.
struct BitReader
{
    BitReader(const uint8_t* data, size_t size, size_t bit) : begin(data), p(data + std::min(size, bit / 8)), end(data + size)
    {
        if (bit / 8 > size)
            phantom = bit / 8 - size;
        refill();
        drop(static_cast<unsigned>(bit % 8));
    }

    // Holds at least 56 bits afterwards; false once far past the end.
    QM_INLINE bool refill()
    {
        if (count >= 56)
            return true;
        if (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            buf |= w << count;
            p += (63 - count) >> 3;
            count |= 56;
            return true;
        }
        while (count <= 56) {
            uint64_t b = 0;
            if (p < end)
                b = *p++;
            else
                ++phantom;
            buf |= b << count;
            count += 8;
        }
        return phantom <= 16;
    }
    QM_INLINE void drop(unsigned n)
    {
        buf >>= n;
        count -= n;
    }
    // n <= 32 bits; refill first.
    QM_INLINE uint32_t take(unsigned n)
    {
        const uint32_t v = static_cast<uint32_t>(lowBits(buf, n));
        drop(n);
        return v;
    }
    size_t bitPosition() const { return (static_cast<size_t>(p - begin) + phantom) * 8 - count; }
    bool pastEnd() const { return bitPosition() > static_cast<size_t>(end - begin) * 8; }
    // Moves to the next byte boundary and forgets the buffered bytes.
    void alignToByte(size_t byte)
    {
        p = begin + byte;
        phantom = 0;
        buf = 0;
        count = 0;
    }

    const uint8_t* begin;
    const uint8_t* p;
    const uint8_t* end;
    uint64_t buf = 0;
    unsigned count = 0;
    size_t phantom = 0;
};

QM_SIMD_CLONES bool anyMarker(const uint16_t* e, size_t n)
{
    uint16_t any = 0;
    for (size_t i = 0; i < n; ++i)
        any |= e[i];
    return any >= 256;
}

// A piece's output, two bytes an entry: a byte value (below 256), or 256 +
// the index of a byte in the 32 KiB window before the piece, not known
// while the piece is decoded. The buffer starts with the window's markers,
// so a match reaching back before the piece copies them.
struct MarkedOutput
{
    bool reset(size_t expected, size_t most)
    {
        maxEntries = most;
        capacity = kWindow + std::min(expected, most) + kSlack;
        data = std::make_unique_for_overwrite<uint16_t[]>(capacity);
        for (size_t i = 0; i < kWindow; ++i)
            data[i] = static_cast<uint16_t>(256 + i);
        cursor = data.get() + kWindow;
        markedEnd = kWindow;
        return true;
    }
    uint16_t* limit() const { return data.get() + capacity - kSlack; }
    // Makes room for `need` more entries past the slack's worth; false when
    // the piece would hold more than the whole output.
    bool grow(size_t need)
    {
        const size_t used = static_cast<size_t>(cursor - data.get());
        const size_t most = kWindow + maxEntries + kSlack;
        if (used + need + kSlack > most)
            return false;
        const size_t larger = std::min(most, std::max(capacity * 2, used + need + kSlack));
        auto bigger = std::make_unique_for_overwrite<uint16_t[]>(larger);
        std::memcpy(bigger.get(), data.get(), used * sizeof(uint16_t));
        data = std::move(bigger);
        capacity = larger;
        cursor = data.get() + used;
        return true;
    }
    size_t size() const { return static_cast<size_t>(cursor - data.get()) - kWindow; }
    const uint16_t* entries() const { return data.get() + kWindow; }

    // Whether the last 32 KiB written hold plain bytes only. Markers come
    // from the window and spread only through matches, which note where
    // the copy of a stretch that may hold them ends; short of that, the
    // entries are looked at.
    bool windowIsClean() const
    {
        const size_t used = static_cast<size_t>(cursor - data.get());
        return used >= markedEnd + kWindow || (used >= 2 * kWindow && !anyMarker(cursor - kWindow, kWindow));
    }

    std::unique_ptr<uint16_t[]> data;
    size_t capacity = 0;
    size_t maxEntries = 0;
    uint16_t* cursor = nullptr;
    size_t markedEnd = 0; // entries before it may be markers
    // The rest of the piece, inflated by libdeflate once the window was
    // clean: plainSize bytes from plain[plainStart].
    std::unique_ptr<uint8_t[]> plain;
    size_t plainStart = 0;
    size_t plainSize = 0;
};

// The decoding tables of one thread.
struct Tables
{
    Tables()
    {
        uint8_t lengths[288 + 32];
        std::fill(lengths, lengths + 144, 8);
        std::fill(lengths + 144, lengths + 256, 9);
        std::fill(lengths + 256, lengths + 280, 7);
        std::fill(lengths + 280, lengths + 288, 8);
        buildTable(lengths, 288, kLitBits, fixedLit.data(), fixedLit.size(), litLenMeaning);
        std::fill(lengths, lengths + 32, 5);
        buildTable(lengths, 32, kDistBits, fixedDist.data(), fixedDist.size(), distMeaning);
    }
    std::vector<uint32_t> lit = std::vector<uint32_t>(kLitTableSize);
    std::vector<uint32_t> dist = std::vector<uint32_t>(kDistTableSize);
    std::vector<uint32_t> fixedLit = std::vector<uint32_t>(kLitTableSize);
    std::vector<uint32_t> fixedDist = std::vector<uint32_t>(kDistTableSize);
    uint32_t codeLengths[kCodeLengthTableSize];
    // How many literal/length and distance codes the last dynamic block
    // defined.
    unsigned litCodes = 0;
    unsigned distCodes = 0;
};

// Reads a dynamic block's code tables (after its three header bits). Strict
// asks for what zlib writes, as a search for block starts needs: complete
// codes but for the distances.
bool readDynamicTables(BitReader& in, Tables& t, bool strict)
{
    in.refill();
    const unsigned litCount = in.take(5) + 257;
    const unsigned distCount = in.take(5) + 1;
    const unsigned clCount = in.take(4) + 4;
    if (litCount > 286 || distCount > 30)
        return false;
    uint8_t clLengths[19] = {};
    for (unsigned i = 0; i < clCount; ++i) {
        if (!in.refill())
            return false;
        clLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(in.take(3));
    }
    if (strict) {
        // Most guessed starts fail here, before a table is built.
        unsigned space = 0;
        for (const uint8_t l : clLengths)
            space += l ? 128u >> l : 0u;
        if (space != 128)
            return false;
    }
    // zlib and libdeflate ask the code lengths' own code to be complete.
    const Fill clFill = buildTable(clLengths, 19, kCodeLengthBits, t.codeLengths, kCodeLengthTableSize, codeLengthMeaning);
    if (clFill != Fill::Complete)
        return false;
    uint8_t lengths[286 + 30] = {};
    const unsigned total = litCount + distCount;
    for (unsigned i = 0; i < total;) {
        if (!in.refill())
            return false;
        const uint32_t e = t.codeLengths[lowBits(in.buf, kCodeLengthBits)];
        if (entryKind(e) != kLiteral)
            return false;
        in.drop(entryBits(e));
        const unsigned symbol = entryValue(e);
        if (symbol < 16) {
            lengths[i++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t value = 0;
        unsigned repeat = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            value = lengths[i - 1];
            repeat = 3 + in.take(2);
        } else if (symbol == 17) {
            repeat = 3 + in.take(3);
        } else {
            repeat = 11 + in.take(7);
        }
        if (i + repeat > total)
            return false;
        std::fill(lengths + i, lengths + i + repeat, value);
        i += repeat;
    }
    if (lengths[256] == 0)
        return false;
    const auto defined = [&](unsigned first, unsigned end) {
        return static_cast<unsigned>(std::count_if(lengths + first, lengths + end, [](uint8_t l) { return l != 0; }));
    };
    t.litCodes = defined(0, litCount);
    t.distCodes = defined(litCount, total);
    const Fill litFill = buildTable(lengths, litCount, kLitBits, t.lit.data(), t.lit.size(), litLenMeaning);
    if (!usable(litFill) || (strict && litFill != Fill::Complete))
        return false;
    const Fill distFill = buildTable(lengths + litCount, distCount, kDistBits, t.dist.data(), t.dist.size(), distMeaning);
    if (!usable(distFill))
        return false;
    return !in.pastEnd();
}

// Copies a match of length entries from distance back; room for the
// length and 8 more entries is there.
QM_INLINE uint16_t* copyMatch(uint16_t* o, uint32_t distance, uint32_t length)
{
    const uint16_t* src = o - distance;
    uint16_t* const stop = o + length;
    if (distance >= 8) {
        do {
            std::memcpy(o, src, 16);
            o += 8;
            src += 8;
        } while (o < stop);
    } else if (distance == 1) {
        std::fill(o, stop, *src);
    } else {
        while (o < stop)
            *o++ = *src++;
    }
    return stop;
}

// The symbols a block used: literals, the end code and lengths (0-285 as
// coded), then distances (286 on).
using SymbolsSeen = std::bitset<286 + 30>;

unsigned lengthSymbol(uint32_t base)
{
    return 257 + static_cast<unsigned>(std::find(std::begin(kLengthBase), std::end(kLengthBase), base) - kLengthBase);
}

unsigned distanceSymbol(uint32_t base)
{
    if (base <= 4)
        return base - 1;
    const uint32_t v = base - 1;
    const unsigned k = 31 - static_cast<unsigned>(__builtin_clz(v));
    return 2 * k + ((v >> (k - 1)) & 1);
}

// Decodes one Huffman block's symbols through its end code; with seen,
// also notes each symbol used.
bool decodeHuffman(BitReader& in, MarkedOutput& out, const uint32_t* lit, const uint32_t* dist, SymbolsSeen* seen = nullptr)
{
    uint16_t* o = out.cursor;
    uint16_t* limit = out.limit();
    const uint16_t* const base = out.data.get();
    for (;;) {
        if (o > limit) {
            out.cursor = o;
            if (!out.grow(kSlack))
                return false;
            return decodeHuffman(in, out, lit, dist, seen);
        }
        if (!in.refill())
            return false;
        uint32_t e = lit[in.buf & kLitMask];
        if (entryKind(e) == kSubTable) {
            in.drop(kLitBits);
            e = lit[entryValue(e) + lowBits(in.buf, entryExtra(e))];
        }
        in.drop(entryBits(e));
        const uint32_t kind = entryKind(e);
        if (kind == kLiteral) {
            if (seen)
                seen->set(entryValue(e));
            *o++ = static_cast<uint16_t>(entryValue(e));
            continue;
        }
        if (kind != kLength) {
            out.cursor = o;
            if (seen)
                seen->set(256);
            return kind == kEndOfBlock;
        }
        const uint32_t length = entryValue(e) + in.take(entryExtra(e));
        uint32_t d = dist[in.buf & kDistMask];
        if (entryKind(d) == kSubTable) {
            in.drop(kDistBits);
            d = dist[entryValue(d) + lowBits(in.buf, entryExtra(d))];
        }
        in.drop(entryBits(d));
        if (entryKind(d) != kLiteral)
            return false;
        if (seen) {
            seen->set(lengthSymbol(entryValue(e)));
            seen->set(286 + distanceSymbol(entryValue(d)));
        }
        const uint32_t distance = entryValue(d) + in.take(entryExtra(d));
        if (distance > static_cast<size_t>(o - base))
            return false;
        if (static_cast<size_t>(o - base) - distance < out.markedEnd)
            out.markedEnd = static_cast<size_t>(o - base) + length;
        o = copyMatch(o, distance, length);
    }
}

bool copyStored(BitReader& in, MarkedOutput& out)
{
    in.drop(in.count & 7);
    in.refill();
    const uint32_t length = in.take(16);
    const uint32_t check = in.take(16);
    if (length != (~check & 0xFFFF) || in.pastEnd())
        return false;
    const size_t byte = in.bitPosition() / 8;
    in.alignToByte(byte);
    if (static_cast<size_t>(in.end - in.p) < length)
        return false;
    if (static_cast<size_t>(out.limit() - out.cursor) < length && !out.grow(length))
        return false;
    for (uint32_t i = 0; i < length; ++i)
        out.cursor[i] = in.p[i];
    out.cursor += length;
    in.p += length;
    return true;
}

// Where a stored block starting at bit has its lengths: the bits before
// are its header and zeros, so a start a few bits earlier is the same block.
size_t storedLengthsByte(size_t bit) { return (bit + 3 + 7) / 8; }

uint64_t peek64(const uint8_t* data, size_t size, size_t byte)
{
    uint64_t w = 0;
    if (byte < size)
        std::memcpy(&w, data + byte, std::min<size_t>(8, size - byte));
    return w;
}

// Whether a stored block that is not final may start at bit: zero padding
// to a byte and lengths that agree.
bool storedHeaderAt(const uint8_t* data, size_t size, size_t bit, uint64_t w)
{
    const size_t byte = storedLengthsByte(bit);
    const unsigned padding = static_cast<unsigned>(byte * 8 - (bit + 3));
    if ((w & 7) != 0 || lowBits(w >> 3, padding) != 0 || byte + 4 > size)
        return false;
    const unsigned length = data[byte] | unsigned(data[byte + 1]) << 8;
    const unsigned check = data[byte + 2] | unsigned(data[byte + 3]) << 8;
    return (length ^ check) == 0xFFFF;
}

bool storedHeaderAt(const uint8_t* data, size_t size, size_t bit)
{
    return storedHeaderAt(data, size, bit, peek64(data, size, bit / 8) >> (bit % 8));
}

// Decodes a dynamic block and asks that it used every code it defined, as
// zlib's and libdeflate's codes are built from the block's own symbol
// counts (a code of two may hold one unused). Bits that only look like a
// block rarely do that.
bool usesEveryCode(BitReader& in, Tables& t, MarkedOutput& scratch)
{
    SymbolsSeen seen;
    if (!decodeHuffman(in, scratch, t.lit.data(), t.dist.data(), &seen))
        return false;
    const SymbolsSeen distances = seen >> 286;
    const unsigned lits = static_cast<unsigned>(seen.count() - distances.count());
    const unsigned dists = static_cast<unsigned>(distances.count());
    return (lits == t.litCodes || t.litCodes <= 2) && (dists == t.distCodes || t.distCodes <= 2);
}
// Decodes one block, its header included. Strict asks for blocks as zlib
// writes them, as a search for block starts needs.
bool decodeBlock(BitReader& in, MarkedOutput& out, Tables& t, bool strict, bool& final)
{
    if (!in.refill())
        return false;
    final = in.take(1) != 0;
    const uint32_t type = in.take(2);
    bool ok = false;
    if (type == 0)
        ok = copyStored(in, out);
    else if (type == 1)
        ok = decodeHuffman(in, out, t.fixedLit.data(), t.fixedDist.data());
    else if (type == 2)
        ok = readDynamicTables(in, t, strict) &&
             (strict ? usesEveryCode(in, t, out) : decodeHuffman(in, out, t.lit.data(), t.dist.data()));
    return ok && !in.pastEnd();
}

// How a piece's decoding ended.
enum class PieceEnd { Failed, Done, HandedOff };

// Decodes blocks from bit `from`. A middle piece stops at the first block
// boundary at or past `until`, which must be exactly there (or a few bits
// before it, starting the same stored block); the last piece ends with the
// final block, whose padded end must be the data's end. With handOffAt,
// stops before that at the first block boundary after which the last 32
// KiB written are plain bytes, and says where.
PieceEnd decodePiece(const uint8_t* data, size_t size, size_t from, size_t until, bool last, MarkedOutput& out,
                     Tables& t, size_t* handOffAt)
{
    BitReader in(data, size, from);
    for (;;) {
        const size_t at = in.bitPosition();
        if (!last && at + 8 >= until) {
            if (at == until || (storedLengthsByte(at) == storedLengthsByte(until) && storedHeaderAt(data, size, at) &&
                                storedHeaderAt(data, size, until)))
                return PieceEnd::Done;
            if (at > until)
                return PieceEnd::Failed;
        }
        if (handOffAt && at / 8 < size && out.windowIsClean()) {
            *handOffAt = at;
            return PieceEnd::HandedOff;
        }
        bool final = false;
        if (!decodeBlock(in, out, t, false, final) || (final && !last))
            return PieceEnd::Failed;
        if (final)
            return (in.bitPosition() + 7) / 8 == size ? PieceEnd::Done : PieceEnd::Failed;
    }
}

// Whether a dynamic block that is not final may start at bit: at most 286
// and 30 codes.
bool dynamicHeaderAt(uint64_t w) { return (w & 7) == 4 && ((w >> 3) & 31) <= 29 && ((w >> 8) & 31) <= 29; }

// Blocks found at a guessed start must go on as zlib writes them: this
// many blocks decode in a row (codes complete, lengths of stored blocks
// agreeing), unless the stream ends before.
constexpr int kBlocksToConfirm = 4;


bool blocksFollow(const uint8_t* data, size_t size, size_t bit, Tables& t, MarkedOutput& scratch)
{
    BitReader in(data, size, bit);
    scratch.cursor = scratch.data.get() + kWindow;
    for (int i = 0; i < kBlocksToConfirm; ++i) {
        bool final = false;
        if (!decodeBlock(in, scratch, t, true, final))
            return false;
        if (final)
            return (in.bitPosition() + 7) / 8 == size;
    }
    return true;
}

// The first bit position in [from, to) where a block that is not final
// starts, stored or with dynamic codes, and the next blocks follow it; `to`
// when there is none. Blocks of fixed codes are too easily seen in any bits
// to be searched for: a piece runs through them to the next block of
// another kind.
size_t findBlockStart(const uint8_t* data, size_t size, size_t from, size_t to, Tables& t, MarkedOutput& scratch)
{
    for (size_t bit = from; bit < to; ++bit) {
        const uint64_t w = peek64(data, size, bit / 8) >> (bit % 8);
        if ((dynamicHeaderAt(w) || storedHeaderAt(data, size, bit, w)) && blocksFollow(data, size, bit, t, scratch))
            return bit;
    }
    return to;
}

// Writes a piece's entries as bytes to dest; markers name bytes of the
// window that ends at out + windowEnd. False for a marker reaching before
// the stream's start.
QM_SIMD_CLONES bool resolveEntries(const uint16_t* e, size_t n, uint8_t* dest, const uint8_t* out, size_t windowEnd)
{
    const size_t lowest = windowEnd >= kWindow ? 0 : kWindow - windowEnd;
    const auto one = [&](size_t i) QM_LAMBDA_INLINE {
        const uint16_t v = e[i];
        if (v < 256) {
            dest[i] = static_cast<uint8_t>(v);
            return true;
        }
        const size_t index = v - 256u;
        if (index < lowest)
            return false;
        dest[i] = out[windowEnd + index - kWindow];
        return true;
    };
    constexpr size_t kRun = 32;
    size_t i = 0;
    for (; i + kRun <= n; i += kRun) {
        uint16_t any = 0;
        for (size_t j = 0; j < kRun; ++j)
            any |= e[i + j];
        if (any < 256) {
            for (size_t j = 0; j < kRun; ++j)
                dest[i + j] = static_cast<uint8_t>(e[i + j]);
            continue;
        }
        for (size_t j = 0; j < kRun; ++j)
            if (!one(i + j))
                return false;
    }
    for (; i < n; ++i)
        if (!one(i))
            return false;
    return true;
}

// Writes entries [from, to) of a piece (its decoded entries, then the
// bytes libdeflate made) to their place in out, the piece starting at
// offset.
bool resolvePiece(const MarkedOutput& piece, size_t from, size_t to, uint8_t* out, size_t offset)
{
    const size_t entries = piece.size();
    if (from < entries) {
        const size_t end = std::min(to, entries);
        if (!resolveEntries(piece.entries() + from, end - from, out + offset + from, out, offset))
            return false;
        from = end;
    }
    if (from < to)
        std::memcpy(out + offset + from, piece.plain.get() + piece.plainStart + (from - entries), to - from);
    return true;
}

struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Appends the data's bytes from byte `from` up to bit `until`, where the
// next piece starts, and a final empty block of fixed codes there; where
// the next piece starts with a stored block, its header is kept and given
// empty lengths first.
void appendPieceEnd(std::vector<uint8_t>& buf, const uint8_t* data, size_t size, size_t from, size_t until)
{
    if (storedHeaderAt(data, size, until)) {
        buf.insert(buf.end(), data + from, data + storedLengthsByte(until));
        const uint8_t closing[] = {0x00, 0x00, 0xFF, 0xFF, 0x03, 0x00};
        buf.insert(buf.end(), std::begin(closing), std::end(closing));
        return;
    }
    const size_t byte = until / 8;
    const unsigned bit = static_cast<unsigned>(until % 8);
    buf.insert(buf.end(), data + from, data + byte);
    // Final (1), fixed codes (01, low bit first), end code (seven zeros).
    const uint32_t kept = bit ? data[byte] & ((1u << bit) - 1) : 0u;
    const uint32_t closing = kept | 3u << bit;
    for (unsigned b = 0; b < bit + 10; b += 8)
        buf.push_back(static_cast<uint8_t>(closing >> b));
}

// Writes bits low first.
struct BitWriter
{
    void put(uint32_t bits, unsigned count)
    {
        pending |= uint64_t(bits) << held;
        held += count;
        for (; held >= 8; held -= 8, pending >>= 8)
            bytes.push_back(static_cast<uint8_t>(pending));
    }
    std::vector<uint8_t> bytes;
    uint64_t pending = 0;
    unsigned held = 0;
};

// A literal's code among the fixed codes, reversed for writing low bit
// first, and its length.
std::pair<uint32_t, unsigned> fixedLiteral(unsigned v)
{
    if (v < 144)
        return {reversed(0x30 + v, 8), 8};
    return {reversed(0x190 + v - 144, 9), 9};
}

// The 32 KiB before a piece's rest, as libdeflate's history: a block of
// fixed codes with a few filler literals first, so that it ends `phase`
// bits into a byte as the piece's own bits go on there. The bits of that
// last byte stay pending in the writer; returns the bytes it makes.
size_t writeWindowBlock(const uint16_t* window, unsigned phase, BitWriter& w)
{
    size_t bits = 3 + 7;
    for (size_t i = 0; i < kWindow; ++i)
        bits += fixedLiteral(window[i]).second;
    const unsigned fillers = static_cast<unsigned>((phase + 8 - bits % 8) % 8);
    w.put(2, 3); // not final, fixed codes
    const auto filler = fixedLiteral(144);
    for (unsigned i = 0; i < fillers; ++i)
        w.put(filler.first, filler.second);
    for (size_t i = 0; i < kWindow; ++i) {
        const auto code = fixedLiteral(window[i]);
        w.put(code.first, code.second);
    }
    w.put(0, 7);
    return fillers + kWindow;
}

// Inflates the rest of a piece from bit `at` with libdeflate, its window
// being the last 32 KiB decoded (all plain bytes).
bool inflateRest(const uint8_t* data, size_t size, size_t at, size_t until, bool last, MarkedOutput& out,
                 size_t outSize, libdeflate_decompressor* d)
{
    BitWriter w;
    w.bytes.reserve((last ? size * 8 - at : until - at) / 8 + kWindow * 9 / 8 + 16);
    const unsigned phase = static_cast<unsigned>(at % 8);
    const size_t prefix = writeWindowBlock(out.cursor - kWindow, phase, w);
    const size_t byte = at / 8;
    w.bytes.push_back(static_cast<uint8_t>((w.pending & ((1u << phase) - 1)) | (data[byte] & ~((1u << phase) - 1))));
    if (last)
        w.bytes.insert(w.bytes.end(), data + byte + 1, data + size);
    else
        appendPieceEnd(w.bytes, data, size, byte + 1, until);
    const size_t room = prefix + outSize - std::min(outSize, out.size());
    out.plain = std::make_unique_for_overwrite<uint8_t[]>(room);
    size_t inBytes = 0, outBytes = 0;
    if (libdeflate_deflate_decompress_ex(d, w.bytes.data(), w.bytes.size(), out.plain.get(), room, &inBytes,
                                         &outBytes) != LIBDEFLATE_SUCCESS ||
        inBytes != w.bytes.size() || outBytes < prefix)
        return false;
    out.plainStart = prefix;
    out.plainSize = outBytes - prefix;
    return true;
}

// The first piece through libdeflate, up to the next piece's start.
// Returns the bytes written, or 0 when that does not decode.
size_t inflateFirstPiece(const uint8_t* data, size_t size, size_t until, uint8_t* out, size_t outSize)
{
    std::vector<uint8_t> head;
    head.reserve(until / 8 + 8);
    appendPieceEnd(head, data, size, 0, until);
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    if (!d)
        return 0;
    size_t inBytes = 0, outBytes = 0;
    if (libdeflate_deflate_decompress_ex(d.get(), head.data(), head.size(), out, outSize, &inBytes, &outBytes) !=
            LIBDEFLATE_SUCCESS ||
        inBytes != head.size())
        return 0;
    return outBytes;
}

} // namespace

namespace qm {

bool inflateChunked(const uint8_t* data, size_t size, uint8_t* out, size_t outSize, int pieces, int threads,
                    uint32_t& adler)
{
    if (pieces < 2 || size < static_cast<size_t>(pieces) * 64)
        return false;
    const size_t count = static_cast<size_t>(pieces);
    // Where each piece starts, in bits; piece 0 at the stream's start.
    std::vector<size_t> starts(count + 1, 0);
    starts[count] = size * 8;
    std::vector<MarkedOutput> outputs(count);
    const size_t expected = outSize / count + outSize / (4 * count);
    std::vector<char> found(count, 1);
    parallelPieces(static_cast<int>(count - 1), 1, threads, [&](int begin, int) {
        const size_t k = static_cast<size_t>(begin) + 1;
        Tables t;
        MarkedOutput scratch;
        scratch.reset(size_t(1) << 20, outSize);
        const size_t from = size * 8 * k / count;
        const size_t to = size * 8 * (k + 1) / count;
        starts[k] = findBlockStart(data, size, from, to, t, scratch);
        found[k] = starts[k] < to;
    });
    if (std::count(found.begin(), found.end(), 0) != 0)
        return false;

    std::vector<char> ok(count, 0);
    std::vector<size_t> sizes(count, 0);
    parallelPieces(static_cast<int>(count), 1, threads, [&](int begin, int) {
        const size_t k = static_cast<size_t>(begin);
        if (k == 0) {
            sizes[0] = inflateFirstPiece(data, size, starts[1], out, outSize);
            ok[0] = sizes[0] != 0;
            return;
        }
        Tables t;
        MarkedOutput& piece = outputs[k];
        piece.reset(expected, outSize);
        const bool last = k + 1 == count;
        size_t handOff = 0;
        const PieceEnd end = decodePiece(data, size, starts[k], starts[k + 1], last, piece, t, &handOff);
        if (end == PieceEnd::HandedOff) {
            std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
            ok[k] = d && inflateRest(data, size, handOff, starts[k + 1], last, piece, outSize, d.get());
        } else {
            ok[k] = end == PieceEnd::Done;
        }
        sizes[k] = piece.size() + piece.plainSize;
    });
    if (std::count(ok.begin(), ok.end(), 0) != 0)
        return false;
    std::vector<size_t> offsets(count + 1, 0);
    for (size_t k = 0; k < count; ++k)
        offsets[k + 1] = offsets[k] + sizes[k];
    if (offsets[count] != outSize)
        return false;

    // The last 32 KiB of each piece in order: each is the next one's window.
    for (size_t k = 1; k < count; ++k) {
        const size_t tail = std::min(kWindow, sizes[k]);
        if (!resolvePiece(outputs[k], sizes[k] - tail, sizes[k], out, offsets[k]))
            return false;
    }
    std::vector<uint32_t> adlers(count, 1);
    parallelPieces(static_cast<int>(count), 1, threads, [&](int begin, int) {
        const size_t k = static_cast<size_t>(begin);
        if (k > 0) {
            const size_t head = sizes[k] - std::min(kWindow, sizes[k]);
            ok[k] = resolvePiece(outputs[k], 0, head, out, offsets[k]);
            outputs[k] = MarkedOutput();
        }
        adlers[k] = libdeflate_adler32(1, out + offsets[k], sizes[k]);
    });
    if (std::count(ok.begin(), ok.end(), 0) != 0)
        return false;
    uLong sum = 1;
    for (size_t k = 0; k < count; ++k)
        sum = adler32_combine(sum, adlers[k], static_cast<z_off_t>(sizes[k]));
    adler = static_cast<uint32_t>(sum);
    return true;
}

} // namespace qm


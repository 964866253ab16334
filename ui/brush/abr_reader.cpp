/*
 * Parses Photoshop brush files from memory into grey tips, without ever reading past a length it
 * has checked. ReadAbr reads the version and hands one Cursor to the reader for that layout; both
 * readers give each record a Cursor of its own and share readTipPixels for the rectangle and
 * pixels. A bad value throws Malformed, which the record loops catch only to note the record's
 * index, and ReadAbr turns it into the damage fields. The result lives outside the try block, so
 * tips finished before the throw are kept.
 */
#include "ui/brush/abr_reader.h"

#include "platform/image_limits.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qm {

namespace {

constexpr int kVersion1 = 1;
constexpr int kVersion2 = 2;
constexpr int kVersion6 = 6;
constexpr int kTypeSampled = 2;
constexpr size_t kSectionTagBytes = 8;
// Where the samples section's length is measured from: reading stops once
// the position reaches the length + 11.
constexpr uint64_t kSectionEndBias = 11;
// Bytes between a version 6 record's identifier and its tip rectangle, for each sub-version.
constexpr size_t kSubVersion1Skip = 10;
constexpr size_t kSubVersion2Skip = 264;
constexpr size_t kShortBoundsBytes = 8;
constexpr int kMaxIdentifierBytes = 5;
constexpr int kTipDepth = 8;

// A malformed part of the file, with the offset where it was met.
struct Malformed
{
    // Counted from the start of the file, also when the failure happens inside a record's own
    // reader.
    size_t offset;
    std::string what;
};

// A big-endian reader over [pos, end) of the file; every read is checked.
class Cursor
{
public:
    // The caller must pass pos <= end <= data.size(). The methods keep pos at or below end, so
    // left() cannot wrap around.
    Cursor(std::span<const uint8_t> data, size_t pos, size_t end) : m_data(data), m_pos(pos), m_end(end) {}

    size_t pos() const { return m_pos; }
    size_t left() const { return m_end - m_pos; }
    [[noreturn]] void fail(const std::string& what) const { throw Malformed{m_pos, what}; }
    void need(uint64_t n, const char* what) const
    {
        // Comparing with the bytes left, rather than adding n to the position, keeps a huge n from
        // overflowing. The position has not moved yet, so the failure names the start of the item.
        if (n > left())
            fail(what);
    }
    uint8_t u8(const char* what)
    {
        need(1, what);
        return m_data[m_pos++];
    }
    int16_t i16(const char* what)
    {
        need(2, what);
        // The bytes are joined unsigned and only then read as signed: FF FE gives 0xFFFE, which is
        // -2.
        const auto v = static_cast<uint16_t>((m_data[m_pos] << 8) | m_data[m_pos + 1]);
        m_pos += 2;
        return static_cast<int16_t>(v);
    }
    int32_t i32(const char* what)
    {
        need(4, what);
        // Each byte is widened to 32 unsigned bits first; as a plain int, a byte of 128 or more
        // shifted by 24 would not fit.
        const uint32_t v = (uint32_t(m_data[m_pos]) << 24) | (uint32_t(m_data[m_pos + 1]) << 16) |
                           (uint32_t(m_data[m_pos + 2]) << 8) | uint32_t(m_data[m_pos + 3]);
        m_pos += 4;
        return static_cast<int32_t>(v);
    }
    void skip(uint64_t n, const char* what)
    {
        need(n, what);
        m_pos += static_cast<size_t>(n);
    }
    std::span<const uint8_t> take(uint64_t n, const char* what)
    {
        need(n, what);
        // A view into the file's bytes and not a copy, so it is valid only as long as they are.
        const std::span<const uint8_t> bytes = m_data.subspan(m_pos, static_cast<size_t>(n));
        m_pos += static_cast<size_t>(n);
        return bytes;
    }
    // A length-limited reader over the next n bytes.
    Cursor sub(uint64_t n, const char* what) const
    {
        // This reader does not move; the caller steps over the bytes itself. The new one keeps
        // positions in the whole file, so its failures need no conversion.
        need(n, what);
        return Cursor(m_data, m_pos, m_pos + static_cast<size_t>(n));
    }
    // The clamp keeps pos within end, which left() depends on.
    void moveTo(size_t pos) { m_pos = std::min(pos, m_end); }

private:
    std::span<const uint8_t> m_data;
    size_t m_pos;
    size_t m_end;
};

// The tip rectangle, depth, compression and pixels shared by every
// version. False (no tip) for a depth other than 8 bits: such a record is
// skipped by its length.
bool readTipPixels(Cursor& c, AbrTip& tip)
{
    // The order in the file is top, left, bottom, right.
    const int32_t top = c.i32("tip rectangle cut short");
    const int32_t left = c.i32("tip rectangle cut short");
    const int32_t bottom = c.i32("tip rectangle cut short");
    const int32_t right = c.i32("tip rectangle cut short");
    // Taken in 64 bits because the difference of two 32-bit values may not fit in 32: right
    // 2147483647 and left -1 give 2147483648.
    const int64_t width = int64_t{right} - left;
    const int64_t height = int64_t{bottom} - top;
    if (!imageSizeAllowed(width, height))
        c.fail("tip rectangle " + std::to_string(width) + " x " + std::to_string(height) + " out of bounds");
    const int16_t depth = c.i16("tip depth cut short");
    const uint8_t compression = c.u8("tip compression cut short");
    // The rectangle is checked before this, so a record of another depth with a bad rectangle
    // still counts as damage and is not just skipped.
    if (depth != kTipDepth)
        return false;
    tip.width = static_cast<int>(width);
    tip.height = static_cast<int>(height);
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (compression == 0) {
        const std::span<const uint8_t> raw = c.take(bytes, "tip pixels run past the record");
        tip.grey.assign(raw.begin(), raw.end());
        return true;
    }
    // Any compression other than 0 is read as run-length: a table of one 16-bit byte count for
    // each row, then the packed rows. Checking the whole table first refuses a height the record
    // cannot hold before the loop starts.
    c.need(2 * static_cast<uint64_t>(height), "row byte counts run past the record");
    uint64_t sum = 0;
    for (int64_t row = 0; row < height; ++row) {
        const int16_t count = c.i16("row byte counts run past the record");
        if (count < 0)
            c.fail("negative row byte count");
        // Only the total is used, as the rows are decoded as one stream: counts of 3 and 5 take 8
        // bytes.
        sum += static_cast<uint64_t>(count);
    }
    const std::span<const uint8_t> stream = c.take(sum, "run-length rows run past the record");
    tip.grey = DecodeAbrRunLength(stream, tip.width, tip.height);
    return true;
}

void readVersion12(Cursor& c, int version, AbrContents& out)
{
    const int16_t count = c.i16("brush count cut short");
    if (count < 0)
        c.fail("negative brush count");
    for (int i = 0; i < count; ++i) {
        try {
            const int16_t type = c.i16("record cut short");
            const int32_t size = c.i32("record cut short");
            if (size < 0)
                c.fail("negative record size");
            // The body gets its own reader and c steps past the record at once. However the body
            // is then left, by continue or with bytes unread, c already stands at the next record.
            Cursor body = c.sub(static_cast<uint64_t>(size), "record runs past the end of the file");
            c.skip(static_cast<uint64_t>(size), "record runs past the end of the file");
            if (type != kTypeSampled)
                continue;
            body.skip(4 + 2, "sampled brush cut short"); // misc, spacing
            if (version == kVersion2) {
                const int32_t nameLength = body.i32("brush name cut short");
                if (nameLength < 0)
                    body.fail("negative brush name length");
                // The length counts two-byte characters, so 5 skips 10 bytes. It is widened before
                // doubling so that a large length cannot overflow.
                body.skip(2 * static_cast<uint64_t>(nameLength), "brush name runs past the record");
            }
            body.skip(1 + kShortBoundsBytes, "sampled brush cut short"); // anti-alias, short bounds
            AbrTip tip;
            // The index counts records of every type: with types 1, 2, 2 the tips get numbers 1
            // and 2.
            tip.number = i;
            if (readTipPixels(body, tip))
                out.tips.push_back(std::move(tip));
        } catch (const Malformed&) {
            // The offset alone does not tell which record broke, so the index is noted here and
            // the same exception goes on to ReadAbr.
            out.damagedRecord = i;
            throw;
        }
    }
}

// The identifier's length: 7 bits a byte, lowest group first, a set high
// bit meaning another byte follows; longer than 5 bytes reads as 0.
uint64_t readIdentifierLength(Cursor& c)
{
    // The bytes 85 01 give 5 + (1 << 7) = 133. Five groups make up to 35 bits, hence the 64-bit
    // value.
    uint64_t value = 0;
    for (int i = 0; i < kMaxIdentifierBytes; ++i) {
        const uint8_t b = c.u8("identifier length cut short");
        value |= uint64_t{b & 0x7Fu} << (7 * i);
        if ((b & 0x80) == 0)
            return value;
    }
    return 0;
}

void readVersion6(Cursor& c, size_t fileSize, AbrContents& out)
{
    out.subVersion = c.i16("sub-version cut short");
    if (out.subVersion != 1 && out.subVersion != 2) {
        // An unknown sub-version is not damage: the report then says the format is not supported
        // and names the sub-version.
        out.versionKnown = false;
        return;
    }
    c.skip(kSectionTagBytes, "section tag cut short");
    const uint32_t sectionLength = static_cast<uint32_t>(c.i32("section length cut short"));
    // The records start at byte 16, after 2 + 2 + 8 + 4 bytes. With a section length of 100 the
    // section ends at byte 116 and reading stops from byte 111, so a remainder of up to 5 bytes is
    // not taken for a record.
    const uint64_t stopAt = uint64_t{sectionLength} + kSectionEndBias;
    // A section longer than the file: the whole records in it still come,
    // and the file is reported as cut short.
    const bool sectionCut = uint64_t{sectionLength} > c.left();
    const size_t skip = out.subVersion == 1 ? kSubVersion1Skip : kSubVersion2Skip;
    int index = 0;
    while (c.pos() < stopAt && c.left() > 0) {
        try {
            const int32_t length = c.i32("record cut short");
            if (length < 0)
                c.fail("negative record length");
            // Records are padded to a multiple of four: a length of 5 takes 8 bytes. The body gets
            // the unpadded length.
            const uint64_t padded = (static_cast<uint64_t>(length) + 3) / 4 * 4;
            Cursor body = c.sub(static_cast<uint64_t>(length), "record runs past the end of the file");
            // The padding after the last record may be missing, so the step is held to the bytes
            // that are left.
            const size_t next = c.pos() + static_cast<size_t>(std::min<uint64_t>(padded, c.left()));
            const uint64_t identifier = readIdentifierLength(body);
            body.skip(identifier, "identifier runs past the record");
            body.skip(skip, "brush header cut short");
            AbrTip tip;
            tip.number = index;
            if (readTipPixels(body, tip))
                out.tips.push_back(std::move(tip));
            c.moveTo(next);
        } catch (const Malformed&) {
            out.damagedRecord = index;
            throw;
        }
        // Counts records skipped for their depth too, so tip numbers may have gaps.
        ++index;
    }
    if (sectionCut) {
        // Every whole record has been read by now, so the index is that of the first one lacking:
        // after three records it is 3.
        out.damagedRecord = index;
        throw Malformed{fileSize, "the samples section runs past the end of the file"};
    }
}

} // namespace

// For a 5 x 1 tip the stream FE 40 01 10 20 gives 40 three times (257 - 254), then copies two
// bytes, for 40 40 40 10 20.
std::vector<uint8_t> DecodeAbrRunLength(std::span<const uint8_t> stream, int width, int height)
{
    const size_t total = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    std::vector<uint8_t> out(total, 0);
    const size_t s = stream.size();
    if (s < 2)
        return out;
    size_t o = 0;
    size_t i = 0;
    // A control byte needs at least one byte after it, so a lone last byte is ignored and stream[i
    // + 1] is always there.
    while (i < s - 1 && o < total) {
        const uint8_t c = stream[i];
        if (c >= 128) {
            const size_t n = std::min<size_t>(257 - c, total - o);
            std::memset(out.data() + o, stream[i + 1], n);
            o += n;
            i += 2;
        } else {
            // Cut to the copy's own length, to the input left and to the room in the output. The
            // input still moves on by the full nominal length, which ends the loop when the copy
            // was cut.
            const size_t n = std::min({size_t(c) + 1, s - (i + 1), total - o});
            std::memcpy(out.data() + o, stream.data() + i + 1, n);
            o += n;
            i += size_t(c) + 2;
        }
    }
    return out;
}

AbrContents ReadAbr(std::span<const uint8_t> file)
{
    AbrContents out;
    Cursor c(file, 0, file.size());
    try {
        out.version = c.i16("no version");
        switch (out.version) {
        case kVersion1:
        case kVersion2:
            // Set before the records are read, so that damage further on is reported as damage and
            // not as an unknown version.
            out.versionKnown = true;
            readVersion12(c, out.version, out);
            break;
        case kVersion6:
            out.versionKnown = true;
            readVersion6(c, file.size(), out);
            break;
        default:
            break;
        }
    } catch (const Malformed& m) {
        out.damaged = true;
        out.damagedOffset = m.offset;
        out.damage = m.what;
    }
    return out;
}

} // namespace qm

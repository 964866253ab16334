/*
 * Turns typed values into little-endian bytes and back, over a stream in memory or in a file.
 * Typed reads and writes end in readBytes and writeBytes, which share one buffer and bypass it for
 * large blocks. Strings and collections carry a length or count whose size on the wire grows with
 * the value, using reserved values as escapes. Loading checks such a number against the bytes left
 * before the caller relies on it. A storing archive must be flushed before its output is complete,
 * and its stream must outlive it.
 */
#include "platform/archive.h"

#include "platform/text_encoding.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace qm {

namespace {

constexpr uint8_t kLongLengthByte = 0xFF;
constexpr uint16_t kWideTag = 0xFFFE;
constexpr uint16_t kDwordLengthWord = 0xFFFF;
constexpr uint16_t kDwordCountWord = 0xFFFF;

} // namespace

// ---------------------------------------------------------------- streams

MemoryStream::MemoryStream(const void* data, size_t size)
    : m_bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
{}

// Hands out at most what is left, so m_readPos does not pass the end and a short or zero count
// tells the caller the data ran out.
size_t MemoryStream::read(void* dst, size_t n)
{
    size_t count = std::min<size_t>(n, m_bytes.size() - m_readPos);
    if (count)
        std::memcpy(dst, m_bytes.data() + m_readPos, count);
    m_readPos += count;
    return count;
}

// Appends at the end whatever the read position is, so reading and writing do not disturb each
// other.
void MemoryStream::write(const void* src, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(src);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

std::unique_ptr<FileStream> FileStream::open(const std::string& path, Mode mode)
{
    std::FILE* file = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "wb");
    if (!file)
        return nullptr;
    uint64_t size = 0;
    if (mode == Mode::Read) {
        struct stat st
        {};
        // Opening a directory for reading can succeed on POSIX systems, so anything but a regular
        // file is turned down here. errno is saved because fclose may change it, and the caller
        // reads it to learn the reason.
        if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
            int saved = errno ? errno : EISDIR;
            std::fclose(file);
            errno = saved;
            return nullptr;
        }
        size = static_cast<uint64_t>(st.st_size);
    }
    return std::unique_ptr<FileStream>(new FileStream(file, size));
}

// The result of fclose is dropped, so a write error that only shows up on closing goes unreported;
// flush() throws for data still buffered.
FileStream::~FileStream()
{
    std::fclose(m_file);
}

size_t FileStream::read(void* dst, size_t n)
{
    size_t count = std::fread(dst, 1, n, m_file);
    m_readPos += count;
    return count;
}

void FileStream::write(const void* src, size_t n)
{
    if (std::fwrite(src, 1, n, m_file) != n)
        throw ArchiveError(std::string("write failed: ") + std::strerror(errno));
}

void FileStream::flush()
{
    if (std::fflush(m_file) != 0)
        throw ArchiveError(std::string("write failed: ") + std::strerror(errno));
}

// ---------------------------------------------------------------- archive

Archive::Archive(ByteStream& stream, Mode mode)
    : m_stream(stream), m_mode(mode), m_buffer(std::make_unique<uint8_t[]>(kBufferSize))
{}

Archive::~Archive()
{
    if (isStoring()) {
        try {
            flush();
        } catch (const ArchiveError&) {
            // A destructor cannot report; callers that care flush first.
        }
    }
}

// Going through the integer's bits fixes the byte order on every host: 1.0f is 0x3F800000 and is
// stored as 00 00 80 3F.
void Archive::writeFloat(float v)
{
    writeLittle(std::bit_cast<uint32_t>(v));
}

void Archive::writeDouble(double v)
{
    writeLittle(std::bit_cast<uint64_t>(v));
}

void Archive::writeBytes(const void* src, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(src);
    // A block as large as the buffer (pixels, compressed streams) skips it:
    // the same bytes in the same order, without a copy per 4 KiB.
    if (n >= kBufferSize) {
        // Bytes already buffered were written earlier and must reach the stream before this block.
        if (m_bufPos > 0) {
            m_stream.write(m_buffer.get(), m_bufPos);
            m_bufPos = 0;
        }
        m_stream.write(p, n);
        return;
    }
    // A full buffer goes out only once more bytes arrive. With 4090 bytes pending, a write of 10
    // copies 6, sends the 4096, and leaves 4 in the buffer.
    while (n > 0) {
        if (m_bufPos == kBufferSize) {
            m_stream.write(m_buffer.get(), m_bufPos);
            m_bufPos = 0;
        }
        size_t chunk = std::min(n, kBufferSize - m_bufPos);
        std::memcpy(m_buffer.get() + m_bufPos, p, chunk);
        m_bufPos += chunk;
        p += chunk;
        n -= chunk;
    }
}

void Archive::flush()
{
    if (!isStoring())
        return;
    if (m_bufPos > 0) {
        size_t pending = m_bufPos;
        m_bufPos = 0; // a failed write is not retried by the destructor
        m_stream.write(m_buffer.get(), pending);
    }
    m_stream.flush();
}

// One byte below 0xFF, else 0xFF and a word, else 0xFF, 0xFFFF and a uint32. Length 300 becomes FF
// 2C 01. The word form stops short of 0xFFFE, since that value marks a wide string.
void Archive::writeLengthPrefix(size_t length)
{
    if (length < 0xFF) {
        writeByte(static_cast<uint8_t>(length));
    } else if (length < kWideTag) {
        writeByte(kLongLengthByte);
        writeWord(static_cast<uint16_t>(length));
    } else {
        if (length > 0xFFFFFFFFu)
            throw ArchiveError("string too long to store");
        writeByte(kLongLengthByte);
        writeWord(kDwordLengthWord);
        writeUInt32(static_cast<uint32_t>(length));
    }
}

void Archive::writeNarrowString(std::string_view bytes)
{
    writeLengthPrefix(bytes.size());
    writeBytes(bytes.data(), bytes.size());
}

void Archive::writeString(std::string_view utf8)
{
    if (isAscii(utf8)) {
        writeNarrowString(utf8);
        return;
    }
    // The stored length counts UTF-16 units, not characters or bytes, so a surrogate pair counts
    // as 2. A lone U+00E9 is written as FF FE FF 01 E9 00.
    std::u16string units = utf8ToUtf16(utf8);
    writeByte(kLongLengthByte);
    writeWord(kWideTag);
    writeLengthPrefix(units.size());
    for (char16_t unit : units)
        writeWord(static_cast<uint16_t>(unit));
}

// 0xFFFF itself already needs the long form, as that word announces the uint32.
void Archive::writeCount(size_t count)
{
    if (count < kDwordCountWord) {
        writeWord(static_cast<uint16_t>(count));
    } else {
        writeWord(kDwordCountWord);
        writeUInt32(static_cast<uint32_t>(count));
    }
}

// Discards what the buffer held, so call it only when everything in it has been handed out.
// m_bufEnd of 0 afterwards means the stream has ended.
void Archive::fillBuffer()
{
    m_bufPos = 0;
    m_bufEnd = m_stream.read(m_buffer.get(), kBufferSize);
}

uint64_t Archive::remaining() const
{
    return (m_bufEnd - m_bufPos) + m_stream.remaining();
}

void Archive::requireAvailable(uint64_t n) const
{
    if (remaining() < n)
        throw ArchiveError("unexpected end of data");
}

// Delivers all n bytes or throws; after a throw dst may be partly filled.
void Archive::readBytes(void* dst, size_t n)
{
    if (!isLoading())
        throw ArchiveError("reading from a storing archive");
    auto* p = static_cast<uint8_t*>(dst);
    // What the buffer holds first, then a large rest straight from the stream.
    if (n >= kBufferSize) {
        // The buffer never holds more than kBufferSize bytes, so this step empties it, and reading
        // on from the stream continues at the right place. For 10000 bytes with 1000 buffered,
        // 1000 are copied and the other 9000 are asked of the stream directly.
        const size_t buffered = std::min(n, m_bufEnd - m_bufPos);
        std::memcpy(p, m_buffer.get() + m_bufPos, buffered);
        m_bufPos += buffered;
        p += buffered;
        n -= buffered;
        while (n >= kBufferSize) {
            const size_t got = m_stream.read(p, n);
            if (got == 0)
                throw ArchiveError("unexpected end of data");
            p += got;
            n -= got;
        }
    }
    // Small reads, and a rest below kBufferSize after short stream reads, go through the buffer.
    while (n > 0) {
        if (m_bufPos == m_bufEnd) {
            fillBuffer();
            if (m_bufEnd == 0)
                throw ArchiveError("unexpected end of data");
        }
        size_t chunk = std::min(n, m_bufEnd - m_bufPos);
        std::memcpy(p, m_buffer.get() + m_bufPos, chunk);
        m_bufPos += chunk;
        p += chunk;
        n -= chunk;
    }
}

uint8_t Archive::readByte()
{
    uint8_t v;
    readBytes(&v, 1);
    return v;
}

float Archive::readFloat()
{
    return std::bit_cast<float>(readLittle<uint32_t>());
}

double Archive::readDouble()
{
    return std::bit_cast<double>(readLittle<uint64_t>());
}

// wide must be false on entry. The tag sets it and the real length is then read by a second call,
// where another tag throws, so the recursion goes one level deep at most. FF FE FF 01 yields wide
// and length 1.
size_t Archive::readLengthPrefix(bool& wide)
{
    uint8_t first = readByte();
    if (first < kLongLengthByte)
        return first;
    uint16_t word = readWord();
    if (word == kWideTag) {
        if (wide)
            throw ArchiveError("malformed string prefix");
        wide = true;
        return readLengthPrefix(wide);
    }
    if (word < kDwordLengthWord)
        return word;
    return readUInt32();
}

std::string Archive::readString()
{
    bool wide = false;
    size_t length = readLengthPrefix(wide);
    // Computed in 64 bits so that doubling a large length cannot wrap, and checked before the
    // string is allocated: a damaged length throws instead of requesting gigabytes.
    uint64_t bytes = wide ? uint64_t(length) * 2 : uint64_t(length);
    requireAvailable(bytes);
    if (wide) {
        std::u16string units(length, u'\0');
        for (auto& unit : units)
            unit = static_cast<char16_t>(readWord());
        return utf16ToUtf8(units);
    }
    std::string raw(length, '\0');
    readBytes(raw.data(), length);
    return legacyBytesToUtf8(raw);
}

size_t Archive::readCount(size_t minElementBytes)
{
    size_t count = readWord();
    if (count == kDwordCountWord)
        count = readUInt32();
    // A minimum of 0 is treated as 1, so the check still bounds the count. A count of 1000 with
    // 8-byte elements needs 8000 bytes left, and callers can size their containers by the result.
    requireAvailable(uint64_t(count) * std::max<size_t>(minElementBytes, 1));
    return count;
}

} // namespace qm

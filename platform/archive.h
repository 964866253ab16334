#pragma once
// The program's archive: every stored record (project files, data-folder
// files, clipboard and undo records) is written and read through it.
//
// Wire format: little-endian integers and IEEE floats, length-prefixed
// strings (single-byte or the tagged UTF-16 form), counted collections, a
// 4096-byte buffer between the record code and the byte stream. Reading past
// the end or meeting an impossible count throws qm::ArchiveError, which the
// load entry points catch.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qm {

class ArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A byte source or sink under an archive.
class ByteStream
{
public:
    virtual ~ByteStream() = default;
    // Reads up to n bytes; returns how many were read (0 at the end).
    virtual size_t read(void* dst, size_t n) = 0;
    // Writes all n bytes or throws ArchiveError.
    virtual void write(const void* src, size_t n) = 0;
    // Bytes left to read from the current position.
    virtual uint64_t remaining() const = 0;
    virtual void flush() {}
};

// A growable in-memory stream: written from the start, read from the start.
class MemoryStream : public ByteStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    MemoryStream(const void* data, size_t size);

    size_t read(void* dst, size_t n) override;
    void write(const void* src, size_t n) override;
    uint64_t remaining() const override { return m_bytes.size() - m_readPos; }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::vector<uint8_t> takeBytes() { return std::move(m_bytes); }
    void rewind() { m_readPos = 0; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_readPos = 0;
};

// A file opened for reading or for writing (created or truncated).
class FileStream : public ByteStream
{
public:
    enum class Mode
    {
        Read,
        Write
    };
    // Null when the file cannot be opened; errno tells why.
    static std::unique_ptr<FileStream> open(const std::string& path, Mode mode);
    ~FileStream() override;

    size_t read(void* dst, size_t n) override;
    void write(const void* src, size_t n) override;
    uint64_t remaining() const override { return m_size - m_readPos; }
    void flush() override;

private:
    FileStream(std::FILE* file, uint64_t size) : m_file(file), m_size(size) {}
    std::FILE* m_file;
    uint64_t m_size;
    uint64_t m_readPos = 0;
};

class Archive
{
public:
    enum class Mode
    {
        Store,
        Load
    };
    static constexpr size_t kBufferSize = 4096;

    Archive(ByteStream& stream, Mode mode);
    // Flushes a storing archive; errors there are swallowed, so call flush()
    // first where a failed write must be seen.
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool isStoring() const { return m_mode == Mode::Store; }
    bool isLoading() const { return m_mode == Mode::Load; }
    // Set for the whole of a project file's load or store: records that are
    // stored differently inside project files (a paint object's compressed
    // pixels) read it here rather than from a process-wide flag.
    void setProjectFile(bool on) { m_projectFile = on; }
    bool isProjectFile() const { return m_projectFile; }

    // --- storing ---
    void writeByte(uint8_t v) { writeBytes(&v, 1); }
    void writeWord(uint16_t v) { writeLittle(v); }
    void writeInt32(int32_t v) { writeLittle(static_cast<uint32_t>(v)); }
    void writeUInt32(uint32_t v) { writeLittle(v); }
    void writeInt64(int64_t v) { writeLittle(static_cast<uint64_t>(v)); }
    void writeFloat(float v);
    void writeDouble(double v);
    // UTF-8 text: pure ASCII goes out in the single-byte form, anything else
    // in the wide (UTF-16LE) form so no character is lost.
    void writeString(std::string_view utf8);
    // The single-byte form with the bytes as given (no conversion).
    void writeNarrowString(std::string_view bytes);
    // Counted collection: a word below 0xFFFF, else 0xFFFF and a uint32.
    void writeCount(size_t count);
    void writeBytes(const void* src, size_t n);
    void flush();

    // --- loading ---
    uint8_t readByte();
    uint16_t readWord() { return readLittle<uint16_t>(); }
    int32_t readInt32() { return static_cast<int32_t>(readLittle<uint32_t>()); }
    uint32_t readUInt32() { return readLittle<uint32_t>(); }
    int64_t readInt64() { return static_cast<int64_t>(readLittle<uint64_t>()); }
    float readFloat();
    double readDouble();
    // Either string form, returned as UTF-8.
    std::string readString();
    // A counted collection's count, checked against the bytes left: each
    // element takes at least minElementBytes.
    size_t readCount(size_t minElementBytes = 1);
    void readBytes(void* dst, size_t n);
    // Bytes left to read (buffered and in the stream).
    uint64_t remaining() const;
    // Throws ArchiveError unless n more bytes can be read.
    void requireAvailable(uint64_t n) const;

    // Symmetric access for records whose layout is the same both ways.
    template <class T> void io(T& value)
    {
        if (isStoring())
            *this << value;
        else
            *this >> value;
    }

    Archive& operator<<(bool v) = delete; // a flag is an int32: say which
    Archive& operator<<(uint8_t v)
    {
        writeByte(v);
        return *this;
    }
    Archive& operator<<(uint16_t v)
    {
        writeWord(v);
        return *this;
    }
    Archive& operator<<(int32_t v)
    {
        writeInt32(v);
        return *this;
    }
    Archive& operator<<(uint32_t v)
    {
        writeUInt32(v);
        return *this;
    }
    Archive& operator<<(int64_t v)
    {
        writeInt64(v);
        return *this;
    }
    Archive& operator<<(float v)
    {
        writeFloat(v);
        return *this;
    }
    Archive& operator<<(double v)
    {
        writeDouble(v);
        return *this;
    }
    Archive& operator<<(const std::string& v)
    {
        writeString(v);
        return *this;
    }

    Archive& operator>>(uint8_t& v)
    {
        v = readByte();
        return *this;
    }
    Archive& operator>>(uint16_t& v)
    {
        v = readWord();
        return *this;
    }
    Archive& operator>>(int32_t& v)
    {
        v = readInt32();
        return *this;
    }
    Archive& operator>>(uint32_t& v)
    {
        v = readUInt32();
        return *this;
    }
    Archive& operator>>(int64_t& v)
    {
        v = readInt64();
        return *this;
    }
    Archive& operator>>(float& v)
    {
        v = readFloat();
        return *this;
    }
    Archive& operator>>(double& v)
    {
        v = readDouble();
        return *this;
    }
    Archive& operator>>(std::string& v)
    {
        v = readString();
        return *this;
    }

private:
    template <class U> void writeLittle(U v)
    {
        uint8_t b[sizeof(U)];
        for (size_t i = 0; i < sizeof(U); ++i)
            b[i] = static_cast<uint8_t>(v >> (8 * i));
        writeBytes(b, sizeof(U));
    }
    template <class U> U readLittle()
    {
        uint8_t b[sizeof(U)];
        readBytes(b, sizeof(U));
        U v = 0;
        for (size_t i = 0; i < sizeof(U); ++i)
            v |= static_cast<U>(static_cast<U>(b[i]) << (8 * i));
        return v;
    }
    void writeLengthPrefix(size_t length);
    // Reads a length prefix; sets wide when the UTF-16 tag came first.
    size_t readLengthPrefix(bool& wide);
    void fillBuffer();

    ByteStream& m_stream;
    Mode m_mode;
    bool m_projectFile = false;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_bufPos = 0; // next byte to hand out (load) or to fill (store)
    size_t m_bufEnd = 0; // end of valid bytes (load)
};

// The bytes that write(Archive&) stores into a fresh archive: a record
// compared or kept as it is.
template <class Write> std::vector<uint8_t> storedBytes(Write&& write)
{
    MemoryStream stream;
    {
        Archive ar(stream, Archive::Mode::Store);
        write(ar);
        ar.flush();
    }
    return stream.takeBytes();
}

} // namespace qm

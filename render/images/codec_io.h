#pragma once
// Pieces shared by the program's own image codecs: the probe result layout,
// the size limits every decoder applies and whole-file reading and writing.

#include "platform/file_bytes.h"
#include "platform/image_limits.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qm {

// What a header probe reports: x origin, y origin, width, height, bits per
// pixel, compression, 0.
using ImageInfo = std::array<int32_t, 7>;

// The bytes of an image file, read where a decoder asks. Decoders take the
// header and tables first and then the pixel rows in pieces, so a file is
// never held whole in memory and the caller's picture is the only large block.
class ImageSource
{
public:
    virtual ~ImageSource() = default;
    // Total size in bytes, as known when the source was opened.
    uint64_t size() const { return m_size; }
    // n bytes from offset: a pointer into the source's own memory or into
    // scratch; got tells how many are there (fewer only at the end, or when
    // the file shrank).
    virtual const uint8_t* view(uint64_t offset, size_t n, std::vector<uint8_t>& scratch, size_t& got) = 0;

protected:
    uint64_t m_size = 0;
};

class MemoryImageSource : public ImageSource
{
public:
    MemoryImageSource(const uint8_t* data, size_t size) : m_data(data) { m_size = size; }
    const uint8_t* view(uint64_t offset, size_t n, std::vector<uint8_t>& scratch, size_t& got) override;

private:
    const uint8_t* m_data;
};

class FileImageSource : public ImageSource
{
public:
    FileImageSource() = default;
    ~FileImageSource() override;
    FileImageSource(const FileImageSource&) = delete;
    FileImageSource& operator=(const FileImageSource&) = delete;

    // False when the path is not a regular file that can be read.
    bool open(const std::string& path);
    const uint8_t* view(uint64_t offset, size_t n, std::vector<uint8_t>& scratch, size_t& got) override;

private:
    int m_fd = -1;
};

// Pixel rows are fetched in pieces of about this size.
constexpr size_t kImageChunkBytes = size_t(256) << 10;

// An existing file whose permission bits allow nobody to write it. Writers
// refuse such a target even when the process could override the bits.
bool isReadOnlyTarget(const std::string& path);

// A file written in pieces; every step reports failure, and so does close,
// since buffered data only reaches the disk there.
class OutputFile
{
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or truncates the file; false for a read-only target.
    bool open(const std::string& path);
    bool write(const void* data, size_t size);
    // Flushes and closes; false when either fails or an earlier write did.
    bool close();

private:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

} // namespace qm

#pragma once
// Random access to the bytes of an image file, read where a decoder asks.
// Decoders take the header and tables first and then the pixel rows in
// pieces, so a file is never held whole in memory when the decoder does not
// need it, and the size a header declares can be checked against the bytes
// really there before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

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

// A part of another source: offset and length inside it (cut at its end).
class ImageSourceWindow : public ImageSource
{
public:
    ImageSourceWindow(ImageSource& base, uint64_t offset, uint64_t length);
    const uint8_t* view(uint64_t offset, size_t n, std::vector<uint8_t>& scratch, size_t& got) override;

private:
    ImageSource& m_base;
    uint64_t m_offset;
};

// Pixel rows are fetched in pieces of about this size.
constexpr size_t kImageChunkBytes = size_t(256) << 10;

} // namespace qm

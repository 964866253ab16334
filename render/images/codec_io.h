#pragma once
// Pieces shared by the program's own image codecs: the probe result layout,
// the size limits every decoder applies and whole-file reading and writing.

#include "platform/file_bytes.h"
#include "platform/image/image_source.h"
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

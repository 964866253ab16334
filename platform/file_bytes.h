#pragma once

#include "platform/image_limits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Reads at most maxBytes from the start of a regular file. False when it
// cannot be opened or read; a file that shrank meanwhile comes back shorter.
bool loadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes = kMaxImageFileBytes);

// The file's modification time in nanoseconds since the epoch; false when its
// status cannot be read (the file need not be readable).
bool fileModifiedTime(const std::string& path, int64_t& time);

} // namespace qm

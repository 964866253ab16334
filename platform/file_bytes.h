#pragma once

#include "platform/image_limits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Reads at most maxBytes from the start of a regular file. False when it
// cannot be opened or read; a file that shrank meanwhile comes back shorter.
bool loadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes = kMaxImageFileBytes);

} // namespace qm

/*
 * Loads the leading bytes of a regular file into memory and reads modification times, reporting
 * failure through the return value.
 */
#include "platform/file_bytes.h"

#include <cstdio>
#include <new>

#include <sys/stat.h>

namespace qm {

bool loadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat st
    {};
    // The check is on the open handle, so it describes the very file being read; a folder, which
    // fopen can open for reading, is refused here.
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        std::fclose(file);
        return false;
    }
    // A longer file is cut without notice: with maxBytes 100, a 250-byte file yields its first 100
    // bytes and true.
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > maxBytes)
        size = maxBytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return false;
    }
    size_t got = size ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
    std::fclose(file);
    // A file that shrank since fstat is simply shorter; the decoders check
    // every length against what is really there.
    bytes.resize(got);
    return true;
}

bool fileModifiedTime(const std::string& path, int64_t& time)
{
    struct stat st = {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

} // namespace qm

#pragma once
// Writing a file so that it is either wholly replaced or left as it was: the
// bytes go to a temporary file in the same folder, which is flushed to the
// disk and then renamed over the target. A crash, a full disk or a failed
// write in between leaves the old file untouched. The temporary file is
// locked (flock) while its save runs, so that a save killed halfway leaves
// a file that the next save or open of the same target recognises as stale.

#include "platform/archive.h"

#include <memory>
#include <string>

namespace qm {

class ReplacingFileStream : public ByteStream
{
public:
    // Null when the temporary file cannot be made (a folder that cannot be
    // written, a missing folder); error says why.
    // Stale temporary files of the target are removed first.
    static std::unique_ptr<ReplacingFileStream> create(const std::string& path, std::string& error);
    // Without a commit the temporary file is removed and the target stays.
    ~ReplacingFileStream() override;
    ReplacingFileStream(const ReplacingFileStream&) = delete;
    ReplacingFileStream& operator=(const ReplacingFileStream&) = delete;

    size_t read(void*, size_t) override { return 0; }
    // Writes all n bytes or throws ArchiveError.
    void write(const void* src, size_t n) override;
    uint64_t remaining() const override { return 0; }
    void flush() override {}

    // Flushes the bytes to the disk, renames the temporary file over the
    // target and flushes the folder. False (and error) when any step fails;
    // the target is then as it was before.
    bool commit(std::string& error);
    // Where the bytes go until the commit.
    const std::string& temporaryPath() const { return m_tempPath; }

private:
    ReplacingFileStream(int fd, std::string target, std::string temp)
        : m_fd(fd), m_target(std::move(target)), m_tempPath(std::move(temp))
    {}
    void discard();

    int m_fd;
    std::string m_target;
    std::string m_tempPath;
};

// Removes the temporary files that saves of path left behind when they were
// killed: files of the current user named "<path>.XXXXXX" (six letters or
// digits) beside it that no running save holds locked. Returns how many
// went.
int removeStaleReplacements(const std::string& path);

} // namespace qm

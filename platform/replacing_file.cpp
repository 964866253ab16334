#include "platform/replacing_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace qm {

namespace {

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A link is followed, so that saving through it replaces the file it points
// at rather than the link.
std::string resolveTarget(const std::string& path)
{
    struct stat st
    {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return path;
    return resolved;
}

// The mode a new file gets from open(): 0666 less the process's umask.
mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<base>." and the six letters or digits mkstemp puts in place of XXXXXX.
bool isReplacementName(const std::string& name, const std::string& base)
{
    constexpr size_t kSuffix = 6;
    if (name.size() != base.size() + 1 + kSuffix || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    for (size_t i = base.size() + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A regular file of ours that no save holds locked: removed.
bool removeIfStale(int dir, const std::string& name)
{
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st
    {};
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the file that was locked (not one put in its place since).
        struct stat now
        {};
        if (::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
            now.st_dev == st.st_dev)
            removed = ::unlinkat(dir, name.c_str(), 0) == 0;
    }
    ::close(fd);
    return removed;
}

std::string errnoText(const char* what, int code)
{
    return std::string(what) + ": " + std::strerror(code);
}

} // namespace

int removeStaleReplacements(const std::string& path)
{
    const std::string target = resolveTarget(path);
    const std::string base = nameOf(target);
    const int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    DIR* listing = ::fdopendir(::dup(dir));
    int removed = 0;
    if (listing) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(listing))
            if (isReplacementName(entry->d_name, base))
                names.emplace_back(entry->d_name);
        ::closedir(listing);
        for (const std::string& name : names)
            removed += removeIfStale(dir, name) ? 1 : 0;
    }
    ::close(dir);
    return removed;
}

std::unique_ptr<ReplacingFileStream> ReplacingFileStream::create(const std::string& path, std::string& error)
{
    const std::string target = resolveTarget(path);
    removeStaleReplacements(target);
    std::string name = target + ".XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("cannot create a file in the folder", errno);
        return nullptr;
    }
    // Held until the file is renamed or removed: while it is, the file is
    // a save in progress, not a stale one.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // The replacement keeps the old file's permissions; a new file gets the
    // usual ones rather than mkstemp's private 0600.
    struct stat st
    {};
    const mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();
    if (fchmod(fd, mode) != 0) {
        // Not worth failing the save for; the file stays readable by its owner.
    }
    return std::unique_ptr<ReplacingFileStream>(new ReplacingFileStream(fd, target, name));
}

ReplacingFileStream::~ReplacingFileStream()
{
    discard();
}

void ReplacingFileStream::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_tempPath.c_str());
    }
}

void ReplacingFileStream::write(const void* src, size_t n)
{
    if (m_fd < 0)
        throw ArchiveError("write failed: the file is closed");
    const auto* p = static_cast<const uint8_t*>(src);
    while (n > 0) {
        const ssize_t done = ::write(m_fd, p, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            throw ArchiveError(errnoText("write failed", errno));
        }
        p += done;
        n -= static_cast<size_t>(done);
    }
}

bool ReplacingFileStream::commit(std::string& error)
{
    if (m_fd < 0) {
        error = "the file is closed";
        return false;
    }
    if (::fsync(m_fd) != 0) {
        error = errnoText("write failed", errno);
        discard();
        return false;
    }
    // Renamed while still open and locked: until then it is a save in
    // progress to any other save of the same target.
    if (std::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        error = errnoText("cannot replace the file", errno);
        discard();
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace qm

#include "platform/replacing_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string errnoText(const char* what, int code)
{
    return std::string(what) + ": " + std::strerror(code);
}

} // namespace

std::unique_ptr<ReplacingFileStream> ReplacingFileStream::create(const std::string& path, std::string& error)
{
    const std::string target = resolveTarget(path);
    std::string name = target + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = errnoText("cannot create a file in the folder", errno);
        return nullptr;
    }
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
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        error = errnoText("write failed", errno);
        ::unlink(m_tempPath.c_str());
        return false;
    }
    if (std::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        error = errnoText("cannot replace the file", errno);
        ::unlink(m_tempPath.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace qm

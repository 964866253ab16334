/*
 * Picks a folder for the lock file and holds an flock on that file for as long as the object lives
 * or until release. The constructor makes one attempt without waiting and records its outcome in
 * the state, which the caller reads to decide whether to go on.
 */
#include "platform/single_instance.h"

#include "platform/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// Accepts null, so an unset variable can be passed straight in. Relative paths are refused, as
// they would depend on the working folder; making a file needs both write and search permission.
bool isWritableFolder(const char* path)
{
    struct stat st = {};
    return path && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) && ::access(path, W_OK | X_OK) == 0;
}

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string instanceLockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (isWritableFolder(runtime))
        return withSlash(runtime);
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string base = cache && cache[0] == '/' ? std::string(cache) : homeFolder() + "/.cache";
    std::string folder = withSlash(base) + "quillmarrow/";
    ::mkdir(withSlash(base).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

SingleInstanceLock::SingleInstanceLock(const std::string& folder, const std::string& name)
    : m_path(withSlash(folder) + name + ".lock")
{
    // Close-on-exec: a program started from this one (a browser, the file
    // type registration) must not inherit the lock and outlive us with it.
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_state = errno == EWOULDBLOCK ? State::HeldByOther : State::Unavailable;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_state = State::Acquired;
    // The holder's process id, for whoever looks at the file.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The file is emptied only after the lock is taken; truncating it on opening would let a
    // losing process wipe the holder's id.
    if (::ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::write(m_fd, pid.data(), pid.size());
    }
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

// Resetting the descriptor makes a second call, or the destructor after a call, do nothing.
void SingleInstanceLock::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace qm

#pragma once
// One running program per user: an advisory lock (flock) on a file in the
// user's runtime folder. The kernel drops the lock when the process ends,
// however it ends, so a lock file left behind by a crashed run never blocks
// the next start.

#include <string>

namespace qm {

// $XDG_RUNTIME_DIR when it names a folder this user can write; otherwise
// $XDG_CACHE_HOME (default ~/.cache) + "/quillmarrow/", made private (0700).
// Ends in '/'.
std::string instanceLockFolder();

class SingleInstanceLock
{
public:
    enum class State
    {
        Acquired,    // this process is the running instance
        HeldByOther, // another process holds the lock
        Unavailable, // no lock file could be made; nothing to compare with
    };

    // Takes the lock on folder + name + ".lock".
    SingleInstanceLock(const std::string& folder, const std::string& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    State state() const { return m_state; }
    const std::string& path() const { return m_path; }
    // Gives the lock up (the file stays, unlocked).
    void release();

private:
    std::string m_path;
    int m_fd = -1;
    State m_state = State::Unavailable;
};

} // namespace qm

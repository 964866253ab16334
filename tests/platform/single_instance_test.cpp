/*
 * Checks a named lock that tells a program whether another holder has the same name in the same
 * folder, using real folders, forked processes and changed environment variables. The lock tests
 * each work in a temporary folder of their own, so the shared name cannot clash with a real run.
 * The last test checks which folder the lock is kept in, with ScopedEnv putting the environment
 * back afterwards.
 */
#include "platform/single_instance.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qm::SingleInstanceLock;
using State = qm::SingleInstanceLock::State;

namespace {

constexpr const char* kName = "{7770642-795249-2882-9999-0962913206}";

// A child process that takes the lock, says so through a pipe and waits to
// be killed.
pid_t childHoldingLock(const std::string& folder)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        SingleInstanceLock lock(folder, kName);
        const char state = lock.state() == State::Acquired ? 'A' : 'x';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &state, 1);
        // The loop keeps the lock object in scope, so its destructor does not run and the hold
        // ends only with the process.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char state = 0;
    // The read blocks until the child has tried the lock, so the caller cannot look too early.
    // With the parent's write end closed, a child that dies first gives end of file: n is 0 and
    // the result is -1.
    const ssize_t n = ::read(ready[0], &state, 1);
    ::close(ready[0]);
    return n == 1 && state == 'A' ? pid : -1;
}

void killAndReap(pid_t pid)
{
    ::kill(pid, SIGKILL);
    // Waiting for the exit ensures the child's files are closed before the caller tries the lock
    // again.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. An
        // empty optional means the variable was unset, and the destructor unsets it again.
        if (const char* old = std::getenv(name))
            m_saved = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_saved ? ::setenv(m_name, m_saved->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    std::optional<std::string> m_saved;
};

} // namespace

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    qm::test::TempDir dir;
    auto first = std::make_unique<SingleInstanceLock>(dir.path(), kName);
    ASSERT_EQ(first->state(), State::Acquired);
    EXPECT_EQ(first->path(), dir.path() + "/" + kName + ".lock");
    {
        SingleInstanceLock second(dir.path(), kName);
        EXPECT_EQ(second.state(), State::HeldByOther);
    }
    // The refused attempt took nothing away from the holder.
    EXPECT_EQ(SingleInstanceLock(dir.path(), kName).state(), State::HeldByOther);
    first.reset();
    EXPECT_EQ(SingleInstanceLock(dir.path(), kName).state(), State::Acquired);
}

// Another process running holds the lock; once it dies without cleaning up
// (a crash), its lock file stays behind but blocks nobody.
TEST(SingleInstanceLock, AStaleLockFromACrashedRunDoesNotBlock)
{
    qm::test::TempDir dir;
    const pid_t holder = childHoldingLock(dir.path());
    ASSERT_GT(holder, 0);
    EXPECT_EQ(SingleInstanceLock(dir.path(), kName).state(), State::HeldByOther);

    killAndReap(holder);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + kName + ".lock"));
    SingleInstanceLock next(dir.path(), kName);
    EXPECT_EQ(next.state(), State::Acquired);
}

// A program started from ours (a browser, the file type registration) must
// not carry the lock away with it.
TEST(SingleInstanceLock, ProgramsStartedWhileHoldingItDoNotInheritIt)
{
    qm::test::TempDir dir;
    auto lock = std::make_unique<SingleInstanceLock>(dir.path(), kName);
    ASSERT_EQ(lock->state(), State::Acquired);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // The child is still alive here, so a lock descriptor left open across the exec could keep the
    // lock held.
    lock.reset();
    EXPECT_EQ(SingleInstanceLock(dir.path(), kName).state(), State::Acquired);
    killAndReap(child);
}

TEST(SingleInstanceLock, UnwritableFolderLeavesTheLockUnavailable)
{
    qm::test::TempDir dir;
    EXPECT_EQ(SingleInstanceLock(dir.file("missing/folder"), kName).state(), State::Unavailable);
}

TEST(SingleInstanceLock, LivesInTheRuntimeFolderElseAPrivateCacheFolder)
{
    qm::test::TempDir runtime;
    qm::test::TempDir home;
    ScopedEnv homeEnv("HOME", home.path().c_str());
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().c_str());
        EXPECT_EQ(qm::instanceLockFolder(), runtime.path() + "/");
    }
    const char* fallbacks[] = {nullptr, "", "relative", "/no/such/folder"};
    for (const char* value : fallbacks) {
        ScopedEnv xdg("XDG_RUNTIME_DIR", value);
        const std::string folder = qm::instanceLockFolder();
        EXPECT_EQ(folder, home.path() + "/.cache/quillmarrow/") << (value ? value : "(unset)");
        struct stat st = {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        // The folder must be private to its user. From the second value on it already exists, so
        // reusing it is covered too.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

/*
 * Starts a separate probe program under various GLIBC_TUNABLES settings and compares everything it
 * prints. The probe keeps its start count in an environment variable, which survives an exec, so a
 * restart shows up as 2 on the first line. runProbe does the fork, the pipe and the exec, and
 * reports trouble as text that matches no expected output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The probe's output, started with the given tunables (null: none) and
// arguments.
std::string runProbe(const char* tunables, const std::vector<std::string>& arguments)
{
    int out[2];
    if (pipe(out) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Changed in the child only, so the test's own environment stays as it was and each probe
        // counts from 1.
        unsetenv("QM_PROBE_STARTS");
        if (tunables)
            setenv("GLIBC_TUNABLES", tunables, 1);
        else
            unsetenv("GLIBC_TUNABLES");
        std::vector<char*> argv{const_cast<char*>(QM_HEAP_RESTART_PROBE)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(QM_HEAP_RESTART_PROBE, argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // While the parent holds a write end, read would never see the end of the output.
    close(out[1]);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    // Waiting comes after reading, because a child blocked on a full pipe would never exit.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "(probe failed)";
    return text;
}

bool systemGivesLargePages()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    // The kernel puts the active mode in brackets: "always [madvise] never" passes, "always
    // madvise [never]" does not. An unreadable file counts as no.
    return std::getline(setting, modes) && modes.find("[never]") == std::string::npos;
}

} // namespace

// The program starts again once with the large-page heap asked for, its
// name, its arguments as they were and the tunables the user set kept; a
// user's own setting of the tunable is left alone, and nothing restarts
// twice.
TEST(HeapRestart, StartsOnceMoreWithLargePagesAndTheSameArguments)
{
    if (!systemGivesLargePages())
        GTEST_SKIP() << "the system gives no large pages: the program is not restarted";
    // A space, an empty string, a bare "--" and UTF-8 bytes would each show up if arguments were
    // split, dropped or recoded.
    const std::vector<std::string> arguments{"picture one.qmw", "", "--", "\xc3\xa9t\xc3\xa9"};
    const std::string shown = "[picture one.qmw]\n[]\n[--]\n[\xc3\xa9t\xc3\xa9]\n";
    struct Case
    {
        const char* tunables;
        const char* expected;
    };
    // An unset and an empty variable give the same result, other tunables stay in front after a
    // colon, and a hugetlb entry of either value prevents the restart.
    const Case cases[] = {
        {nullptr, "2\nqm_heap_restart\nglibc.malloc.hugetlb=1\n"},
        {"", "2\nqm_heap_restart\nglibc.malloc.hugetlb=1\n"},
        {"glibc.malloc.arena_max=2", "2\nqm_heap_restart\nglibc.malloc.arena_max=2:glibc.malloc.hugetlb=1\n"},
        {"glibc.malloc.hugetlb=0", "1\nqm_heap_restart\nglibc.malloc.hugetlb=0\n"},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1",
         "1\nqm_heap_restart\nglibc.malloc.arena_max=2:glibc.malloc.hugetlb=1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runProbe(c.tunables, arguments), std::string(c.expected) + shown)
            << "tunables: " << (c.tunables ? c.tunables : "(none)");
}

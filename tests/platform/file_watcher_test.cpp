#include "platform/file_watcher.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

using qm::test::TempDir;
using qm::test::writeFileBytes;

// Generous guard against a hang; reports normally arrive at once.
constexpr auto kReportTimeout = std::chrono::seconds(20);

void setModified(const std::string& path, time_t seconds)
{
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct Received
{
    qm::FileWatchWindow window;
    std::string path;
    int32_t value;
};

class FileWatcher : public testing::Test
{
protected:
    void SetUp() override
    {
        EnableFileWatch();
        qm::SetFileWatchNotifier([this](qm::FileWatchWindow window, const std::string& path, int32_t value) {
            std::lock_guard lock(m_mutex);
            m_received.push_back({window, path, value});
            m_arrived.notify_all();
        });
    }
    void TearDown() override
    {
        StopFileWatcher();
        qm::SetFileWatchNotifier({});
    }

    // The next report, or an empty path after the time-out.
    Received next()
    {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, kReportTimeout, [this] { return !m_received.empty(); }))
            return {nullptr, "", -1};
        Received r = m_received.front();
        m_received.pop_front();
        return r;
    }
    // Reports of the path before the marker file's report (which must come).
    int reportsBefore(const std::string& marker, const std::string& path)
    {
        int count = 0;
        for (;;) {
            Received r = next();
            if (r.path.empty()) {
                ADD_FAILURE() << "no report for " << marker;
                return count;
            }
            if (r.path == marker)
                return count;
            if (r.path == path)
                ++count;
        }
    }

    std::string file(const std::string& name, time_t modified = 1000000)
    {
        const std::string path = m_dir.file(name);
        writeFileBytes(path, {1, 2, 3});
        setModified(path, modified);
        return path;
    }

    TempDir m_dir;
    int m_window = 0; // stands in for the main frame
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Received> m_received;
};

} // namespace

TEST_F(FileWatcher, NewWriteTimeIsReportedWithTheRegisteredValue)
{
    const std::string path = file("wood.tga");
    WatchFile(path, &m_window, 42);
    ASSERT_TRUE(qm::IsFileWatcherRunning());

    setModified(path, 2000000);
    Received r = next();
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.window, &m_window);
    EXPECT_EQ(r.value, 42);

    // Every further change with a new time is reported again.
    setModified(path, 3000000);
    EXPECT_EQ(next().path, path);
}

TEST_F(FileWatcher, ChangeThatKeepsTheWriteTimeIsNotReported)
{
    const std::string path = file("wood.tga");
    const std::string marker = file("marker.tga");
    WatchFile(path, &m_window, 0);
    WatchFile(marker, &m_window, 0);

    // An unchanged copy with the same time moved over the file in one step
    // (written in place, the file would show a new time for a moment), and
    // the time set again to the value it has.
    TempDir staging;
    const std::string copy = staging.file("wood.tga");
    writeFileBytes(copy, {1, 2, 3});
    setModified(copy, 1000000);
    std::filesystem::rename(copy, path);
    setModified(path, 1000000);
    // Changes are handled in order: once the marker's change is reported,
    // the first one has been looked at.
    setModified(marker, 2000000);
    EXPECT_EQ(reportsBefore(marker, path), 0);

    // Deleting a watched file posts nothing either.
    std::filesystem::remove(path);
    setModified(marker, 3000000);
    EXPECT_EQ(reportsBefore(marker, path), 0);
}

TEST_F(FileWatcher, OneRecordPerPathAndOneWatchPerFolder)
{
    const size_t records = qm::fileWatchRecordCount();
    const size_t folders = qm::fileWatchFolderCount();
    const std::string a = file("a.tga");
    const std::string b = file("b.tga");
    WatchFile(a, &m_window, 1);
    WatchFile(a, &m_window, 2);
    WatchFile(b, &m_window, 3);
    EXPECT_EQ(qm::fileWatchRecordCount(), records + 2);
    EXPECT_EQ(qm::fileWatchFolderCount(), folders + 1);

    // A file that does not exist is not registered.
    WatchFile(m_dir.file("missing.tga"), &m_window, 4);
    EXPECT_EQ(qm::fileWatchRecordCount(), records + 2);

    setModified(a, 2000000);
    Received r = next();
    EXPECT_EQ(r.path, a);
    EXPECT_EQ(r.value, 1) << "the second registration was refused";
}

TEST_F(FileWatcher, FolderPathIsReportedOnEveryChangeInside)
{
    const std::string folder = m_dir.path() + "/";
    WatchFile(folder, &m_window, 9);
    file("new.tga");
    Received r = next();
    EXPECT_EQ(r.path, folder);
    EXPECT_EQ(r.value, 9);
}

TEST_F(FileWatcher, StopsCleanlyAndCanStartAgain)
{
    StopFileWatcher(); // nothing runs yet in this test: returns at once
    const std::string path = file("wood.tga");
    WatchFile(path, &m_window, 0);
    ASSERT_TRUE(qm::IsFileWatcherRunning());

    StopFileWatcher();
    EXPECT_FALSE(qm::IsFileWatcherRunning());
    EXPECT_EQ(qm::fileWatchRecordCount(), 0u);
    EXPECT_EQ(qm::fileWatchFolderCount(), 0u);
    StopFileWatcher();

    // A path registered before the stop stays refused; a new one starts the thread again.
    WatchFile(path, &m_window, 0);
    EXPECT_FALSE(qm::IsFileWatcherRunning());
    TempDir other;
    const std::string fresh = other.file("stone.tga");
    writeFileBytes(fresh, {1});
    setModified(fresh, 1000000);
    WatchFile(fresh, &m_window, 5);
    ASSERT_TRUE(qm::IsFileWatcherRunning());
    setModified(fresh, 2000000);
    EXPECT_EQ(next().path, fresh);
}

TEST(FileWatcherDisabled, NothingIsRegisteredBeforeEnable)
{
    if (qm::IsFileWatchEnabled())
        GTEST_SKIP() << "watching was enabled earlier in this process";
    TempDir dir;
    writeFileBytes(dir.file("a.tga"), {1});
    WatchFile(dir.file("a.tga"), nullptr, 0);
    EXPECT_FALSE(qm::IsFileWatcherRunning());
    EXPECT_EQ(qm::fileWatchRecordCount(), 0u);
}

TEST(FileWatcherPaths, FolderOfPathKeepsItsSeparator)
{
    EXPECT_EQ(GetFolderOfPath("/a/b/c.tga"), "/a/b/");
    EXPECT_EQ(GetFolderOfPath("C:\\tex\\c.tga"), "C:\\tex\\");
    EXPECT_EQ(GetFolderOfPath("/a/b/"), "/a/b/");
    EXPECT_EQ(GetFolderOfPath("c.tga"), "");
    EXPECT_TRUE(IsFolderPath("/a/b/"));
    EXPECT_TRUE(IsFolderPath("C:\\tex\\"));
    EXPECT_FALSE(IsFolderPath("/a/b"));
    EXPECT_FALSE(IsFolderPath(""));

    TempDir dir;
    writeFileBytes(dir.file("a"), {1});
    setModified(dir.file("a"), 1234);
    int64_t time = 0;
    ASSERT_TRUE(GetLastWriteTime(dir.file("a"), time));
    EXPECT_EQ(time, int64_t(1234) * 1000000000);
    EXPECT_FALSE(GetLastWriteTime(dir.file("b"), time));
}

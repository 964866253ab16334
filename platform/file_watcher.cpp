/*
 * Watches folders through inotify on a low-priority background thread and reports changed paths to
 * a notifier. WatchFile stores a record and puts the path's folder under watch; the thread sleeps
 * in poll, maps events to folders, picks the records affected and calls the notifier. An eventfd
 * interrupts the sleep, which is how a stop request gets through. One mutex guards the shared
 * state and is released before notifier calls and, on a stop, before the thread is joined.
 * EnableFileWatch has to come before WatchFile, which otherwise does nothing.
 */
#include "platform/file_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

// Changes of content, times and names in a watched folder.
constexpr uint32_t kFolderEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// Nice value of the watcher thread where SCHED_IDLE is refused.
constexpr int kLowestNice = 19;
// Room for a burst of change events per read.
constexpr size_t kEventBufferBytes = 16 * 1024;

// One registered path with the window and value handed back in its reports; lastWrite is the time
// against which the next change is judged.
struct WatchRecord
{
    std::string path;
    int64_t lastWrite = 0; // 0 for a folder path
    qm::FileWatchWindow window = nullptr;
    int32_t value = 0;
};

struct Report
{
    qm::FileWatchWindow window;
    std::string path;
    int32_t value;
};

struct WatcherState
{
    std::mutex mutex;
    bool enabled = false;
    // A path registered twice keeps its first window and value; the second request is dropped.
    std::unordered_set<std::string> watchedPaths;
    std::map<int32_t, WatchRecord> records;
    int32_t nextId = 0;
    // Distinct folders under watch in order of first use, and their watch descriptors.
    std::vector<std::string> folders;
    // Runs parallel to folders: the same index means the same folder in both.
    std::vector<int> watchDescriptors;
    int inotifyFd = -1;
    int wakeFd = -1;
    bool stop = false;
    bool running = false;
    std::thread thread;
    qm::FileWatchNotifier notifier;
    qm::FileWatchWindow mainWindow = nullptr;

    // A thread still running at process exit is stopped here: a joinable
    // std::thread must not be destroyed.
    ~WatcherState()
    {
        {
            std::lock_guard lock(mutex);
            if (running) {
                stop = true;
                const uint64_t one = 1;
                [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
            }
        }
        if (thread.joinable())
            thread.join();
    }
};

WatcherState& state()
{
    static WatcherState s;
    return s;
}

void wake(WatcherState& s)
{
    if (s.wakeFd < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(s.wakeFd, &one, sizeof one);
}

// Called under the lock.
bool ensureDescriptors(WatcherState& s)
{
    if (s.inotifyFd < 0)
        s.inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s.wakeFd < 0)
        s.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return s.inotifyFd >= 0 && s.wakeFd >= 0;
}

// Under the lock: adds the folder to the watch unless it is watched already
// or cannot be watched.
void watchFolder(WatcherState& s, const std::string& folder)
{
    if (folder.empty() || std::find(s.folders.begin(), s.folders.end(), folder) != s.folders.end())
        return;
    if (!ensureDescriptors(s))
        return;
    wake(s);
    int wd = ::inotify_add_watch(s.inotifyFd, folder.c_str(), kFolderEvents);
    if (wd < 0)
        return;
    // Appended together to keep the indices in step; a folder that could not be watched is left
    // out, so a later file in it tries again.
    s.folders.push_back(folder);
    s.watchDescriptors.push_back(wd);
}

void lowerOwnPriority()
{
    // SCHED_IDLE takes priority 0, hence the zeroed parameter. The fallback passes the thread id
    // because Linux applies a nice value per thread, leaving the rest of the process alone.
    sched_param idle = {};
    if (::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle) != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLowestNice);
}

// Under the lock: the folder indices whose watch reported something since the
// last read. An overflowed queue marks every folder.
std::set<size_t> drainChangedFolders(WatcherState& s)
{
    std::set<size_t> changed;
    alignas(inotify_event) char buffer[kEventBufferBytes];
    for (;;) {
        // The descriptor is non-blocking, so an empty queue ends the loop with -1 rather than
        // stalling with the lock held.
        ssize_t n = ::read(s.inotifyFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->mask & IN_Q_OVERFLOW) {
                for (size_t i = 0; i < s.folders.size(); ++i)
                    changed.insert(i);
            }
            // No break at a match: inotify returns one descriptor for a folder watched under two
            // spellings, so several indices may share it. An overflow event has descriptor -1 and
            // matches none here.
            for (size_t i = 0; i < s.watchDescriptors.size(); ++i) {
                if (s.watchDescriptors[i] == event->wd)
                    changed.insert(i);
            }
            // Events vary in length: the name's padded bytes follow the fixed header and are
            // counted in len.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}

// Under the lock: the records of one changed folder that are to be reported.
void collectReports(WatcherState& s, const std::string& folder, std::vector<Report>& reports)
{
    for (auto& [id, record] : s.records) {
        // Compared as text, separator included: a record for /a/b.png answers to /a/ and not to
        // /a/c/.
        if (GetFolderOfPath(record.path) != folder)
            continue;
        // A folder has no stored time to compare, so one batch of events in it gives one report.
        if (IsFolderPath(record.path)) {
            reports.push_back({record.window, record.path, record.value});
            continue;
        }
        int64_t now = 0;
        // Inequality also catches a file replaced by an older one. A file that cannot be opened is
        // passed over with its old time kept, so it is reported once it returns with a different
        // one.
        if (GetLastWriteTime(record.path, now) && now != record.lastWrite) {
            record.lastWrite = now;
            reports.push_back({record.window, record.path, record.value});
        }
    }
}

// Under the lock, as the thread's last act.
void shutDown(WatcherState& s)
{
    for (int wd : s.watchDescriptors)
        ::inotify_rm_watch(s.inotifyFd, wd);
    if (s.inotifyFd >= 0)
        ::close(s.inotifyFd);
    if (s.wakeFd >= 0)
        ::close(s.wakeFd);
    s.inotifyFd = -1;
    s.wakeFd = -1;
    s.records.clear();
    s.folders.clear();
    s.watchDescriptors.clear();
    s.running = false;
}

} // namespace

namespace qm {

void SetFileWatchNotifier(FileWatchNotifier notifier)
{
    WatcherState& s = state();
    std::lock_guard lock(s.mutex);
    s.notifier = std::move(notifier);
}

void SetFileWatchMainWindow(FileWatchWindow window)
{
    WatcherState& s = state();
    std::lock_guard lock(s.mutex);
    s.mainWindow = window;
}

FileWatchWindow GetFileWatchMainWindow()
{
    WatcherState& s = state();
    std::lock_guard lock(s.mutex);
    return s.mainWindow;
}

bool IsFileWatchEnabled()
{
    WatcherState& s = state();
    std::lock_guard lock(s.mutex);
    return s.enabled;
}

bool IsFileWatcherRunning()
{
    WatcherState& s = state();
    std::lock_guard lock(s.mutex);
    return s.running;
}

size_t fileWatchRecordCount()
{
    WatcherState& s = state();
    std::lock_guard lock(s.mutex);
    return s.records.size();
}

size_t fileWatchFolderCount()
{
    WatcherState& s = state();
    std::lock_guard lock(s.mutex);
    return s.folders.size();
}

} // namespace qm

void EnableFileWatch()
{
    WatcherState& s = state();
    std::lock_guard lock(s.mutex);
    s.enabled = true;
}

void WatchFile(const std::string& path, qm::FileWatchWindow window, int32_t value)
{
    WatcherState& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.enabled || s.watchedPaths.count(path))
            return;
        int64_t lastWrite = 0;
        // A file that cannot be opened is not remembered, so the same path can be registered
        // later.
        if (!IsFolderPath(path) && !GetLastWriteTime(path, lastWrite))
            return;
        s.records.emplace(s.nextId++, WatchRecord{path, lastWrite, window, value});
        s.watchedPaths.insert(path);
        watchFolder(s, GetFolderOfPath(path));
    }
    // Called after the lock is released: StartFileWatcher takes the same mutex, which is not
    // recursive.
    StartFileWatcher();
}

void StartFileWatcher()
{
    WatcherState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.running)
        return;
    // A thread that has stopped has done everything it needs the lock for.
    if (s.thread.joinable())
        s.thread.join();
    if (!ensureDescriptors(s))
        return;
    s.stop = false;
    s.running = true;
    wake(s);
    s.thread = std::thread(FileWatchThreadProc);
}

void StopFileWatcher()
{
    WatcherState& s = state();
    std::thread thread;
    {
        std::lock_guard lock(s.mutex);
        if (s.running) {
            s.stop = true;
            wake(s);
        }
        // Moved out under the lock and joined outside it, because the thread needs the mutex to
        // notice stop. The notifier runs on that thread, so it must not call this function: a
        // thread cannot join itself.
        thread = std::move(s.thread);
    }
    if (thread.joinable())
        thread.join();
}

void FileWatchThreadProc()
{
    lowerOwnPriority();
    WatcherState& s = state();
    int inotifyFd = -1;
    int wakeFd = -1;
    {
        // The descriptors stay open until this thread closes them.
        std::lock_guard lock(s.mutex);
        inotifyFd = s.inotifyFd;
        wakeFd = s.wakeFd;
    }
    for (;;) {
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
        int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno != EINTR) {
            // Cannot wait any more: drop everything as a stop would.
            std::lock_guard lock(s.mutex);
            shutDown(s);
            return;
        }
        std::vector<Report> reports;
        qm::FileWatchNotifier notifier;
        {
            std::lock_guard lock(s.mutex);
            // Checked before the events are read, so changes still queued at a stop go unreported.
            if (s.stop) {
                shutDown(s);
                return;
            }
            if (ready > 0 && (fds[0].revents & POLLIN)) {
                uint64_t count = 0;
                // Reading resets the eventfd's counter to zero; left unread, it would make every
                // later poll return at once.
                [[maybe_unused]] ssize_t n = ::read(wakeFd, &count, sizeof count);
            }
            if (ready > 0 && (fds[1].revents & POLLIN)) {
                for (size_t i : drainChangedFolders(s))
                    collectReports(s, s.folders[i], reports);
            }
            notifier = s.notifier;
        }
        // Outside the lock, so a notifier may register further files.
        if (notifier) {
            for (const Report& report : reports)
                notifier(report.window, report.path, report.value);
        }
    }
}

bool GetLastWriteTime(const std::string& path, int64_t& time)
{
    // Opening for reading raises none of the events in kFolderEvents, so this check does not wake
    // the watcher again.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok)
        return false;
    time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

std::string GetFolderOfPath(const std::string& path)
{
    // The separator is kept, so a folder path is its own folder; b.png gives an empty string,
    // which watchFolder turns down.
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool IsFolderPath(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

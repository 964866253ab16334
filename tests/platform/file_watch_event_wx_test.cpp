#include "platform/file_watch_event_wx.h"

#include "render/images/picture_cache.h"
#include "render/images/tga_codec.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/event.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Collects the notifications a main frame would handle.
class FakeFrame : public wxEvtHandler
{
public:
    FakeFrame()
    {
        Bind(qm::EVT_FILE_WATCH_NOTIFY, [this](wxThreadEvent& event) {
            paths.push_back(event.GetString().utf8_string());
            values.push_back(event.GetInt());
        });
    }
    std::vector<std::string> paths;
    std::vector<int> values;
};

void setModified(const std::string& path, time_t seconds)
{
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

TEST(FileWatchEvents, ChangedPictureReachesTheMainFrameAsAQueuedEvent)
{
    qm::test::TempDir dir;
    FakeFrame frame;
    qm::InstallFileWatchEvents(&frame);
    EnableFileWatch();

    // A picture served from the cache is watched for the main frame.
    const std::string path = dir.file("wood.tga");
    const uint32_t pixel = 0xFF112233u;
    ASSERT_EQ(WriteTga(path, 0, 0, 1, 1, &pixel), 1);
    setModified(path, 1000000);
    GetPictureCache().Store(path, &pixel, 1, 1);
    uint32_t out = 0;
    ASSERT_EQ(GetPictureCache().FetchAndWatch(path, &out, 1, 1), 1);

    setModified(path, 2000000);
    // The event is queued from the watcher thread; let the application
    // handle pending events until it has arrived (with a generous guard
    // against a hang). The handler's own ProcessPendingEvents must not be
    // called while nothing is queued: it leaves its lock held then.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (frame.paths.empty() && std::chrono::steady_clock::now() < giveUp) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    StopFileWatcher();
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(frame.paths.size(), 1u);
    EXPECT_EQ(frame.paths[0], path);
    EXPECT_EQ(frame.values[0], 0);
    qm::SetFileWatchNotifier({});
    GetPictureCache().clear();
}

#include "render/images/image_read_report.h"

#include "platform/error_report.h"

#include <map>
#include <mutex>
#include <sys/stat.h>

namespace qm {
namespace {

struct ReportState
{
    std::mutex lock;
    ImageReportSink sink;
    // Last-write time of each reported file when it was reported; -1 when
    // the file could not be found.
    std::map<std::string, long long> reported;
};

ReportState& state()
{
    static ReportState s;
    return s;
}

long long writeTimeOf(const std::string& path)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

} // namespace

void setImageReportSink(ImageReportSink sink)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().sink = std::move(sink);
}

bool reportImageReadFailure(const std::string& path, const std::string& message)
{
    const long long written = writeTimeOf(path);
    ImageReportSink sink;
    {
        ReportState& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.reported.find(path);
        if (it != s.reported.end() && it->second == written)
            return false;
        s.reported[path] = written;
        sink = s.sink;
    }
    // Called outside the lock: a sink may well read images itself.
    if (sink)
        sink(message);
    else
        ReportError(message);
    return true;
}

void resetImageReadReports()
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().reported.clear();
}

} // namespace qm

#include "render/images/image_read_report.h"

#include "platform/error_report.h"
#include "platform/file_bytes.h"

#include <map>
#include <mutex>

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

// -1 for a file whose status cannot be read.
long long writeTimeOf(const std::string& path)
{
    int64_t time = 0;
    return qm::fileModifiedTime(path, time) ? static_cast<long long>(time) : -1;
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

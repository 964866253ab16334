/*
 * Keeps one process-wide error sink behind a mutex and passes messages to it, or to stderr while
 * none is set.
 */
#include "platform/error_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace qm {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

ErrorSink& sink()
{
    static ErrorSink current;
    return current;
}

} // namespace

void SetErrorSink(ErrorSink newSink)
{
    std::lock_guard lock(sinkMutex());
    sink() = std::move(newSink);
}

void ReportError(const std::string& message)
{
    // The sink runs from a copy, outside the lock, so it may call SetErrorSink itself.
    ErrorSink current;
    {
        std::lock_guard lock(sinkMutex());
        current = sink();
    }
    if (current)
        current(message);
    else
        std::fprintf(stderr, "Quillmarrow: %s\n", message.c_str());
}

} // namespace qm

void ShowLastError()
{
    // Read first, before another call can overwrite errno.
    int code = errno;
    qm::ReportError(std::strerror(code));
}

#pragma once
// Collects what the program reports (ReportError, ShowLastError) instead of
// printing it, for as long as it lives.

#include "platform/error_report.h"

#include <string>
#include <vector>

namespace qm::test {

class CapturedReports
{
public:
    CapturedReports()
    {
        qm::SetErrorSink([this](const std::string& message) { messages.push_back(message); });
    }
    ~CapturedReports() { qm::SetErrorSink({}); }
    CapturedReports(const CapturedReports&) = delete;
    CapturedReports& operator=(const CapturedReports&) = delete;

    std::vector<std::string> messages;
};

} // namespace qm::test

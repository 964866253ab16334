#pragma once
// Collects what the program reports to the user (ReportError, ShowLastError)
// for the length of a test instead of printing it.

#include "platform/error_report.h"

#include <string>
#include <vector>

namespace qm::test {

class CapturedReports
{
public:
    CapturedReports()
    {
        SetErrorSink([this](const std::string& message) { messages.push_back(message); });
    }
    ~CapturedReports() { SetErrorSink({}); }
    CapturedReports(const CapturedReports&) = delete;
    CapturedReports& operator=(const CapturedReports&) = delete;

    std::vector<std::string> messages;
};

} // namespace qm::test

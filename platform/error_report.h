#pragma once
// Reporting of system errors to the user. Pure code reports through a
// replaceable sink: stderr by default, a message box once the GUI installs
// its own (platform/error_report_wx.h).

#include <functional>
#include <string>

namespace qm {

using ErrorSink = std::function<void(const std::string& message)>;

// Installs the sink; an empty function restores the stderr sink.
void SetErrorSink(ErrorSink sink);
void ReportError(const std::string& message);

} // namespace qm

// Shows the system's text for the calling thread's last error (errno).
void ShowLastError();

#pragma once
// Failed image reads inside fills and texture loads are reported once per
// file until that file changes again: a repaint or a slider drag runs the
// same fill many times, and one message per file is all the user needs.
// The GUI installs a sink that shows the message after the current event
// (qm::installDeferredImageReportSink); elsewhere the message goes to
// qm::ReportError.

#include <functional>
#include <string>

namespace qm {

using ImageReportSink = std::function<void(const std::string& message)>;

// Installs the sink; an empty function restores qm::ReportError.
void setImageReportSink(ImageReportSink sink);

// Reports message for path unless it was already reported for the same file
// as it is now (same last-write time, or still missing). Returns true when
// the message went to the sink.
bool reportImageReadFailure(const std::string& path, const std::string& message);

// Forgets every report, so that the next failure of any file shows again.
void resetImageReadReports();

} // namespace qm

#pragma once

namespace qm {

// Routes error reports to a modal message box while a wx application runs on
// the calling thread; elsewhere (worker threads, before start-up) to stderr.
void InstallMessageBoxErrorSink();

} // namespace qm

#pragma once

#include "platform/error_report.h"

namespace qm {

// The sink that routes error reports to a modal message box while a wx
// application runs on the calling thread; elsewhere (worker threads, before
// start-up) to stderr.
ErrorSink messageBoxErrorSink();

} // namespace qm

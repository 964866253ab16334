#pragma once

#include "platform/error_report.h"

#include <wx/string.h>

namespace qm {

// The title of the program's message boxes: the program's name (the
// application's display name). Under GTK a box with wx's default caption
// has an empty title bar.
wxString MessageBoxCaption();

// The sink that routes error reports to a modal message box while a wx
// application runs on the calling thread; elsewhere (worker threads, before
// start-up) to stderr.
ErrorSink messageBoxErrorSink();

} // namespace qm

#pragma once

namespace qm {

// Routes failed image reads to a modal message box shown after the current
// event (never inside a repaint or a drag).
void installDeferredImageReportSink();

} // namespace qm

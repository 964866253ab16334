#pragma once

#include "render/images/image_read_report.h"

namespace qm {

// The sink that routes failed image reads to a modal message box shown after
// the current event (never inside a repaint or a drag).
ImageReportSink deferredImageReportSink();

} // namespace qm

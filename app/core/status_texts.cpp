/*
 * Formats a zoom factor as the status bar's percentage text: 0.126 becomes 12.6, then 13.
 */
#include "app/core/status_texts.h"

#include "app/core/app_ids.h"

#include <cstdio>

namespace qm {

std::string FormatZoomText(float zoom)
{
    const int percent = static_cast<int>(zoom * 100.0f + 0.5f);
    char text[64];
    std::snprintf(text, sizeof text, kZoomPaneFormat, percent);
    return text;
}

} // namespace qm

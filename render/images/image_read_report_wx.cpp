/*
 * Builds the report sink that queues a message box on the wx application, or reports at once when
 * there is no application object.
 */
#include "render/images/image_read_report_wx.h"

#include "platform/error_report_wx.h"
#include "render/images/image_read_report.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace qm {

ImageReportSink deferredImageReportSink()
{
    return [](const std::string& message) {
        if (!wxTheApp) {
            ReportError(message);
            return;
        }
        const wxString text = wxString::FromUTF8(message);
        // The text is captured by value because message may be gone when the queued call runs.
        wxTheApp->CallAfter([text] { wxMessageBox(text, MessageBoxCaption(), wxOK | wxICON_INFORMATION); });
    };
}

} // namespace qm

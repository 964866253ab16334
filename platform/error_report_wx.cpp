/*
 * Supplies an error sink that picks, for each message, between a modal box and stderr.
 */
#include "platform/error_report_wx.h"

#include "platform/error_report.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <cstdio>

namespace qm {

wxString MessageBoxCaption()
{
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

ErrorSink messageBoxErrorSink()
{
    return [](const std::string& message) {
        // Tested on each call, so a sink installed before the application exists starts showing
        // boxes once it does.
        if (wxTheApp && wxThread::IsMain()) {
            wxMessageBox(wxString::FromUTF8(message), MessageBoxCaption(), wxOK | wxICON_INFORMATION);
            return;
        }
        std::fprintf(stderr, "Quillmarrow: %s\n", message.c_str());
    };
}

} // namespace qm

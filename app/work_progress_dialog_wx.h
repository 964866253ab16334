#pragma once
// The modal progress of long work on the UI thread's behalf (the
// extraction's matting): a small dialog with the work's hint, a gauge and
// "Cancel", and the status bar's progress beside it. While it lives every
// other window is disabled and only its own input and paint events are
// handled, so nothing can change the picture under the work; Esc (held or
// pressed in the dialog) and "Cancel" ask the work to stop.

#include "platform/window_disabler_wx.h"
#include "platform/work_progress.h"

#include <string>

class wxDialog;
class wxGauge;
class wxWindow;

namespace qm {

class WorkProgressDialog : public WorkProgress
{
public:
    WorkProgressDialog(wxWindow* parent, const std::string& hint);
    // Closes the dialog, enables the other windows again and resets the
    // status bar's progress.
    ~WorkProgressDialog() override;
    WorkProgressDialog(const WorkProgressDialog&) = delete;
    WorkProgressDialog& operator=(const WorkProgressDialog&) = delete;

    void SetRange(int total) override;
    bool Update(int done) override;

    wxDialog* Dialog() const { return m_dialog; }

private:
    void stop() { m_stopped = true; }

    wxDialog* m_dialog = nullptr;
    wxGauge* m_gauge = nullptr;
    WindowDisabler m_disabler;
    bool m_stopped = false;
};

} // namespace qm

#pragma once
// The parameter dialogs of the paint filters as the filter list asks for
// them: "Filter Setup" for the Degree filters (with the histogram for
// Threshold), "Color Fill", "Saturation/Hue Adjust", "Brightness/Contrast
// Adjust", "Curve Adjust" and "Color Emboss". Color Fill and Color Emboss
// run semi-modally; closing the main window while one of them runs cancels
// the filter first (its pixels restored, its worker joined) and closes the
// window once the run has ended.

#include "filters/list/filter_list.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <vector>

class CEyeLightDlg;

namespace qm {

class FilterDialogBase;

struct FilterDialogServices
{
    // The dialogs' parent: the main window.
    wxWindow* parent = nullptr;
    // The windows a semi-modal run turns off, in this order: the canvas,
    // the attribute window, the "Tool" palette (nulls are skipped).
    std::function<std::vector<wxWindow*>()> blockedWindows;
    // The program's Eye & Light dialog (Color Emboss's "Light"); may give null.
    std::function<CEyeLightDlg*()> eyeLight;
};

class FilterDialogs : public FilterDialogFactory
{
public:
    explicit FilterDialogs(FilterDialogServices services);
    ~FilterDialogs() override;

    bool HasDialog(const CPaintFilter& filter) const override;
    std::unique_ptr<FilterDialog> MakeDialog(CPaintFilter& filter) override;

    // Called once inside each dialog's run, when it is up (scripted tests).
    void SetDriver(std::function<void(FilterDialogBase&)> driver) { m_driver = std::move(driver); }
    // The dialog that runs now, or null.
    FilterDialogBase* Current() const { return m_current; }

    // The dialog's run, as the adapter calls it.
    bool Run(FilterDialogBase& dialog, bool semiModal);

private:
    void onMainClose(wxCloseEvent& event);

    FilterDialogServices m_services;
    wxWeakRef<wxWindow> m_main;
    std::function<void(FilterDialogBase&)> m_driver;
    FilterDialogBase* m_current = nullptr;
    bool m_semiModal = false;
    bool m_closeRequested = false;
};

// The dialogs of the running program: parented to the main window, turning
// off the windows the Eye & Light dialog registered (canvas, attribute
// window, palette) and using that dialog for "Light".
std::unique_ptr<FilterDialogs> MakeProgramFilterDialogs(wxWindow& mainWindow);

} // namespace qm

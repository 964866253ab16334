#pragma once
// The common part of the paint filters' parameter dialogs: the run they
// belong to, the dialog start (the preview worker starts once the controls
// show their values), OK and Cancel, and the two ways they run:
//   - modal, as any dialog (every other window off);
//   - semi-modal (Color Fill, Color Emboss): the main window and the "Color
//     And Texture" window stay usable; only the windows given (the canvas,
//     the attribute window, the "Tool" palette, in that order) are turned
//     off, through the nesting-safe disabler, each back to its own state
//     when the run ends.

#include "filters/framework/filter_run.h"

#include "render/material/material.h"

#include <wx/dialog.h>

#include <functional>
#include <optional>
#include <vector>

class wxGUIEventLoop;
class wxKeyEvent;

namespace qm {

class FilterDialogBase : public wxDialog
{
public:
    FilterDialogBase(wxWindow* parent, FilterRun& run, int templateId, const wxString& caption);
    ~FilterDialogBase() override;

    FilterRun& Run() { return m_run; }

    // wxID_OK or wxID_CANCEL.
    int RunModal();
    int RunSemiModal(const std::vector<wxWindow*>& blocked);
    bool IsSemiModalRunning() const { return m_loop != nullptr; }
    // Ends the run as the buttons do (either way of running).
    void EndWith(int result);
    // wxID_OK or wxID_CANCEL once the run was told to end, 0 before.
    int EndedWith() const { return m_endedWith; }

    // What the buttons do: OK reads the controls first (OnOk), Cancel puts
    // back what the dialog changed (OnCancel); both give the "Color And
    // Texture" window, which a swatch of the dialog shows beside itself,
    // back as it was when the dialog came up: shown where it stood, or
    // hidden.
    void PressOk();
    void PressCancel();
    // Ended from outside (the main window closes): Cancel, after whatever
    // the dialog has open over itself.
    virtual void CancelFromOutside() { PressCancel(); }

protected:
    // Once, when the dialog comes up: the controls' set-up, the dialog start
    // (StartPreview) and the values into the controls, in the order each
    // dialog needs.
    virtual void OnInit() = 0;
    // Reads the controls into the dialog's values before OK.
    virtual void OnOk() {}
    // Puts back what the dialog changed outside its filter's pixels before
    // Cancel ends it.
    virtual void OnCancel() {}
    // The dialog start: the source and the preview worker.
    void StartPreview() { m_run.StartPreview(); }
    // A control's size in dialog units, as the rectangle Create takes.
    wxRect DuRect(int width, int height) const;
    // The buttons row, "Ok" or "OK" as the template spells it.
    wxSizer* MakeButtons(const char* okText);

private:
    void onInitDialog(wxInitDialogEvent& event);
    void onCharHook(wxKeyEvent& event);
    void giveBackColorWindow();

    FilterRun& m_run;
    // What the "Color And Texture" window held when the dialog came up: a
    // swatch of the dialog makes the window edit its material, and Cancel
    // must not leave the program's current fill style changed.
    std::optional<CMaterial> m_colorWindowStarted;
    bool m_colorWindowWasShown = false;
    wxPoint m_colorWindowPlace;
    bool m_initialised = false;
    wxGUIEventLoop* m_loop = nullptr;
    int m_endedWith = 0;
};

} // namespace qm

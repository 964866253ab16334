#pragma once
// "Brush Style": the floating brush library window. One column of brush
// thumbnails shows one of the five brush sets; a double click hands a copy
// of the brush to whichever brush control or page asked for one last
// (SetBrushTargetWnd). Its menu (the list's edit button or right button)
// edits, renames, adds and removes brushes, imports Photoshop brush files
// into the Photoshop set and switches sets. The application makes it at
// start-up, hidden; the View menu and F3 show and hide it. It remembers
// where it stood ("Left", "Top" in the "Brush Style" section of the
// settings) and saves the shown set when it goes; every start shows
// "BrushDefault.Sys".

#include "ui/brush/brush_library.h"
#include "ui/controls/brush_target_wx.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>

class CImageListCtrl;

namespace qm {
class ControlNotifyEvent;
class Profile;

// What the window asks the user; tests put scripted answers in.
struct BrushStyleServices
{
    // The brush editor on brush; true after OK (qm::EditBrushModal).
    std::function<bool(wxWindow* parent, CPaintBrush& brush)> editBrush;
    // "Brush Name" on name; true after OK (qm::AskBrushName).
    std::function<bool(wxWindow* parent, std::string& name)> askName;
    // The brush file to import, starting in folder; "" when cancelled.
    std::function<std::string(wxWindow* parent, const std::string& folder)> chooseBrushFile;
    // A message to the user.
    std::function<void(wxWindow* parent, const std::string& text)> tell;
    // Redraws the main window at once (before an import starts).
    std::function<void()> redrawMain;
};
} // namespace qm

class CBrushStyleDlg : public wxDialog, public qm::BrushLibraryWindow
{
public:
    CBrushStyleDlg();
    ~CBrushStyleDlg() override;

    // Makes the window hidden, loads "BrushDefault.Sys" and moves to where
    // the last run left it. profile: where the place is kept (null: the
    // program's settings file).
    bool Create(wxWindow* parent, qm::Profile* profile = nullptr);
    // Saves the window's place and the shown set, then goes.
    bool Destroy() override;

    void SetServices(qm::BrushStyleServices services);
    qm::BrushLibrary& Library() { return m_library; }
    CImageListCtrl* GetList() const { return m_list; }

    // The set named by the library again, with every thumbnail.
    void LoadCurrentSet();
    // A command of the window's menu (set switches included); false for
    // other numbers and while an import runs.
    bool RunCommand(int command);
    // Imports a Photoshop brush file into the Photoshop set (every window
    // of the program off meanwhile; the list shows each brush as it comes).
    void ImportFile(const std::string& path);
    bool IsImporting() const { return m_importing; }
    // The double click: the selected brush to the brush target.
    void ApplySelected();
    // The menu at the pointer.
    void ShowMenu();

    // qm::BrushLibraryWindow
    void AddBrushNamed(const CPaintBrush& brush) override;
    void ReplaceSelectedBrush(const CPaintBrush& brush) override;
    wxWindow* LibraryWindow() override { return this; }

private:
    wxBitmap thumbnailOf(const CPaintBrush& brush) const;
    void appendThumbnail(const CPaintBrush& brush);
    void redrawThumbnail(int index);
    void rebuildThumbnails();
    void showLoadedSet(bool readable);
    void switchSet(const qm::BrushSetInfo& set);
    void importChosenFile();
    void savePlace();
    void tell(const std::string& text);
    void OnSize(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);

    qm::BrushLibrary m_library;
    qm::BrushStyleServices m_services;
    qm::Profile* m_profile = nullptr;
    std::unique_ptr<qm::Profile> m_ownProfile;
    CImageListCtrl* m_list = nullptr;
    int m_thumbnailWidth = 0;
    bool m_importing = false;
    bool m_placeSaved = false;
    bool m_rebuildPending = false;
};

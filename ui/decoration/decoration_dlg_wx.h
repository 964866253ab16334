#pragma once
// "Decoration": the modeless window that edits the selected object's
// decoration set (F4, View > "&Decoration"). Its list shows the set's
// decorations in order; Add (the kind menu), Delete, Move Front and Move
// Back edit the list; the selected decoration shows its decoration page and
// the border page of its effect record; the set's own fill, mask and
// texture references with their strengths and its anti-alias mode have
// controls of their own; the favourite-style library sits below the
// separator. Every edit is one undo step of the selected object, and the
// attribute window hears of it (code 100), which re-frames the object and
// announces code 7.
//
// The window follows the scene's codes 4 and 5: another object, or the same
// object whose set was replaced or changed from elsewhere (an undo, a
// favourite applied), rebuilds the list and the pages. Pages that go are
// retired at once (they edit nothing more) and deleted at the next idle
// time, so that a page may safely ask the window to start over from inside
// its own handler. The close box hides the window; its place and
// visibility are kept under its caption by its scene view.

#include "scene/scene_view.h"
#include "ui/decoration/decoration_editor.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <string>

class CBorderPage;
class CButtonGridCtrl;
class CColorIconCtrl;
class CDecorPage;
class CFavorateStyleDlg;
class CScene;
class CSliderCtrlBar;
class wxChoice;
class wxListBox;
class wxStaticBox;
class wxStaticLine;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CDecorationDlg : public wxDialog
{
public:
    explicit CDecorationDlg(CScene* scene);
    ~CDecorationDlg() override;

    // The hidden window with parent as its wx parent (the main window); its
    // edits are reported to sink (the attribute window; may be null) and
    // its favourite library is read from libraryPath.
    bool Create(wxWindow* parent, wxWindow* sink, const std::string& libraryPath);

    // The scene's codes 4 and 5: follows the selected object.
    void OnSceneChanged();
    // The attribute window hears that the set changed (code 100).
    void NotifyEdited();
    // A page edited its decoration: the selected object is drawn again and
    // the attribute window hears code 7.
    void ObjectEdited();
    // Before a page writes: follows the scene first; true when page is still
    // the window's page (its pointers hold).
    bool StillShows(const wxWindow* page);

    // --- commands (the buttons, the kind menu, the lists) ---------------------
    void RunCommand(int id);
    // The kind menu beside the Add button.
    void OpenKindMenu();
    void AddDecoration(int kind);
    void DeleteDecoration();
    void MoveFront();
    void MoveBack();
    void SelectLine(int line);
    void ApplyBorderStyle(int style);
    void ApplyAntiAlias(int mode);
    // The set's controls read into the set inside one undo step (a slider's
    // end, a swatch's change).
    void ApplySetControls();

    // Shows and hides as View > "&Decoration" does; the visible flag of the
    // placement follows.
    void Toggle();

    qm::DecorationEditor& Editor() { return m_editor; }
    CSceneView& GetSceneView() { return m_view; }
    CDecorPage* GetDecorPage() const { return m_page; }
    CBorderPage* GetBorderPage() const { return m_borderPage; }
    CFavorateStyleDlg* GetFavourites() const { return m_favourites; }
    wxListBox* GetList() const { return m_list; }
    CButtonGridCtrl* GetGrid() const { return m_grid; }
    wxChoice* GetBorderStyle() const { return m_borderStyle; }
    wxChoice* GetAntiAlias() const { return m_antiAlias; }
    CSliderCtrlBar* GetMaskDegree() const { return m_maskDegree; }
    CSliderCtrlBar* GetTextureDegree() const { return m_textureDegree; }
    // The message shown on Delete of the last decoration goes here (tests).
    void SetMessageSink(std::function<void(const std::string&)> sink) { m_message = std::move(sink); }

private:
    bool buildControls();
    // Follows the scene when the selected object or its set changed: the
    // list, the pages and the controls are made again. True when they were.
    bool follow();
    // The list box, the selection and the enabled controls from the editor.
    void showList();
    // The page of the selected decoration (kept while the kind stays) and a
    // new border page for its effect.
    void showPages();
    void makeBorderPage(int style);
    void retirePage();
    void retireBorderPage();
    void enableControls();
    // The set's fields to or from the controls.
    void exchangeSet(bool saving);
    void placeFavourites();
    void storePlacement();
    void OnBorderChanged(qm::ControlNotifyEvent& event);
    void OnSetControl(qm::ControlNotifyEvent& event);
    void OnClose(wxCloseEvent& event);

    qm::DecorationEditor m_editor;
    CSceneView m_view;
    wxWeakRef<wxWindow> m_sink;
    std::function<void(const std::string&)> m_message;

    wxListBox* m_list = nullptr;
    CButtonGridCtrl* m_grid = nullptr;
    wxChoice* m_borderStyle = nullptr;
    wxChoice* m_antiAlias = nullptr;
    CColorIconCtrl* m_background = nullptr;
    CColorIconCtrl* m_mask = nullptr;
    CColorIconCtrl* m_texture = nullptr;
    CSliderCtrlBar* m_maskDegree = nullptr;
    CSliderCtrlBar* m_textureDegree = nullptr;
    wxStaticBox* m_decoratePlace = nullptr;
    wxStaticBox* m_borderPlace = nullptr;
    wxStaticLine* m_separator = nullptr;
    CDecorPage* m_page = nullptr;
    CBorderPage* m_borderPage = nullptr;
    CFavorateStyleDlg* m_favourites = nullptr;
    // The pages' group boxes' width.
    int m_pageWidth = 0;
};

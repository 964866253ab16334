#pragma once
// The favourite-style library under the Decoration window: 70 x 70
// thumbnails of whole decoration sets in rows of 6. A double click gives
// the selected object a copy of the style (one undo step); the grid's edit
// button or the right button opens "Add" (the selected object's set),
// "Remove" (refused while two or fewer remain) and "Replace".
//
// The library is read from "Favorate.Sys" when the window is made (a
// missing file gives an empty library, a damaged one the sets read whole
// before the damage) and written when it goes. Thumbnails are made by
// RebuildThumbnails, which the program calls once at start-up after the
// main window is shown, and for each set added or replaced after that. The
// scene renders only once the canvas window has shown (its GL side comes
// with the first paint): thumbnails asked for before are made again when
// the window is next idle with the GL side there.

#include "ui/favourite/favourite_styles.h"

#include <wx/panel.h>

#include <cstdint>
#include <string>

class CImageListCtrl;
class CScene;

namespace qm {
class ControlNotifyEvent;
class SceneGlSide;
} // namespace qm

class CFavorateStyleDlg : public wxPanel
{
public:
    CFavorateStyleDlg() = default;
    // Writes the library.
    ~CFavorateStyleDlg() override;

    // A child of parent (122 x 133 dialog units) over the scene; reads the
    // library from libraryPath (the data folder's "Favorate.Sys").
    bool Create(wxWindow* parent, CScene* scene, const std::string& libraryPath);

    // Renders every style's thumbnail in order into the grid (empty
    // pictures without a GL side).
    void RebuildThumbnails();
    // The grid's selected index, -1 when none.
    int GetSelection() const;

    // The menu commands and the double click.
    void AddStyle();
    void RemoveStyle();
    void ReplaceStyle();
    void ApplySelected();

    const qm::FavouriteStyles& Styles() const { return m_styles; }
    qm::FavouriteRead ReadResult() const { return m_read; }
    CImageListCtrl* GetGrid() const { return m_grid; }

private:
    wxBitmap thumbnail(const CDecorationSet& style);
    void OnGridEdit(qm::ControlNotifyEvent& event);
    void OnGridApply(qm::ControlNotifyEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);

    CScene* m_scene = nullptr;
    std::string m_path;
    qm::FavouriteStyles m_styles;
    qm::FavouriteRead m_read = qm::FavouriteRead::Missing;
    uint32_t m_faceArgb = 0xFFD4D0C8u;
    // A thumbnail was made blank for want of the GL side.
    bool m_thumbnailsOwed = false;
    CImageListCtrl* m_grid = nullptr;
};

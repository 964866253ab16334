#pragma once
// The base of the fill pages of the "Color And Texture" window (colour,
// gradient, image) and of the "Color Pic" popup: an editor of one fill kind
// above a grid of favourite fill styles ("ImageListCtrl", id 1180), kept in
// a data file. The page material is what "Add" and "Replace" store; each
// page keeps it in step with its editor (UpdatePageMaterial), and the
// colour window assigns it before it runs those commands.
//
// The grid's edit button (and its right button) opens the menu "Add",
// "Remove", "Replace", whose commands go to the colour window; a double
// click sends the favourite to it (NTF_LIST_APPLY, the favourite as the
// payload); a favourite dragged out of the grid carries its fill style to a
// colour swatch. Thumbnails of image favourites are drawn after the page
// is made, one at a time while the program is idle, so that a list of large
// pictures opens at once.

#include "render/material/material.h"
#include "ui/color/favourite_list.h"

#include <wx/panel.h>
#include <wx/weakref.h>

#include <deque>
#include <string>

class CImageListCtrl;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CMaterialListPage : public wxPanel
{
public:
    CMaterialListPage();
    ~CMaterialListPage() override;

    // "" (the default) never saves.
    void SetListFile(const std::string& name) { m_fileName = name; }
    const std::string& GetListFile() const { return m_fileName; }
    // Reads the favourites file, sizes the thumbnails for the grid and the
    // columns, shows a thumbnail of each and lets favourites be dragged out.
    void LoadList(int columns);
    // Writes the favourites file (nothing without a file name).
    void SaveList();

    // Makes the page material reflect the editor (the base does nothing).
    virtual void UpdatePageMaterial() {}
    // Appends the page material and its thumbnail.
    virtual void AddCurrent();
    // The selected favourite := the page material (nothing without a
    // selection).
    void ReplaceSelected();
    // The selected favourite goes, while more than two are kept.
    void RemoveSelected();
    // The selected favourite, else the page material.
    const CMaterial& GetSelectedMaterial() const;

    // Notifications go to the owner when set, else to the parent.
    void SetOwner(wxWindow* owner) { m_owner = owner; }
    CImageListCtrl* GetList() const { return m_list; }
    const qm::FavouriteList& Favourites() const { return m_favourites; }
    int ThumbnailWidth() const { return m_thumbWidth; }
    int ThumbnailHeight() const { return m_thumbHeight; }
    // Whether thumbnails still wait to be drawn; DrawPendingThumbnails
    // draws them all now.
    bool HasPendingThumbnails() const { return !m_pending.empty(); }
    void DrawPendingThumbnails();

    CMaterial m_pageMaterial;

protected:
    // The favourites grid (id 1180) at rect in the page.
    CImageListCtrl* CreateList(const wxRect& rect, long style);
    wxWindow* NotifyTarget() const;
    // The favourites read from the file; pages fill defaults when empty.
    qm::FavouriteList& MutableFavourites() { return m_favourites; }
    // Thumbnails of every favourite, anew.
    void RebuildThumbnails();
    void AppendFavourite(const CMaterial& material);
    // Whether the grid's edit menu and double click reach the colour window
    // (the popup's grid only picks).
    virtual bool HandlesFavouriteCommands() const { return true; }
    virtual void OnFavouriteSelected() {}

private:
    void OnListEdit(qm::ControlNotifyEvent& event);
    void OnListApply(qm::ControlNotifyEvent& event);
    void OnListSelect(qm::ControlNotifyEvent& event);
    wxBitmap thumbnailOf(const CMaterial& material, bool& deferred);
    void scheduleThumbnails();
    void drawNextThumbnail();

    std::string m_fileName;
    int m_thumbWidth = 32;
    int m_thumbHeight = 32;
    qm::FavouriteList m_favourites;
    CImageListCtrl* m_list = nullptr;
    wxWeakRef<wxWindow> m_owner;
    // Grid indexes whose image thumbnail is still to be drawn.
    std::deque<int> m_pending;
    bool m_scheduled = false;
};

namespace qm {
// The favourites menu ("Add", "Remove", "Replace") at the pointer; the
// chosen command goes to target.
void RunFavouritesMenu(wxWindow* page, wxWindow* target);
} // namespace qm

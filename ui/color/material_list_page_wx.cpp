/*
 * Keeps a list of favourite materials and a grid of thumbnails in step: a favourite's position in
 * m_favourites is also its image index in the grid, so each addition, replacement and removal is
 * made to both. CreateList has to run before LoadList for the grid to be filled. Thumbnails that
 * need a picture file are queued in m_pending by that index and drawn one per posted call, with
 * drawNextThumbnail and scheduleThumbnails calling each other until the queue is empty.
 * Notifications from the grid become a menu, a record for NotifyTarget or a call of
 * OnFavouriteSelected.
 */
#include "ui/color/material_list_page_wx.h"

#include "platform/command_ids_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_paint_wx.h"
#include "ui/color/favourite_thumbnail.h"
#include "ui/color/swatch_model.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/image_list_ctrl_wx.h"

#include <wx/menu.h>

#include <algorithm>

CMaterialListPage::CMaterialListPage() = default;

CMaterialListPage::~CMaterialListPage()
{
    // The favourites are kept when the page goes.
    SaveList();
}

CImageListCtrl* CMaterialListPage::CreateList(const wxRect& rect, long style)
{
    m_list = new CImageListCtrl;
    m_list->Create(this, qm::kColorFavouritesId, rect, style);
    Bind(qm::NotifyEvent(NTF_LIST_EDIT), &CMaterialListPage::OnListEdit, this);
    Bind(qm::NotifyEvent(NTF_LIST_APPLY), &CMaterialListPage::OnListApply, this);
    Bind(qm::NotifyEvent(NTF_LIST_SELCHANGE), &CMaterialListPage::OnListSelect, this);
    return m_list;
}

wxWindow* CMaterialListPage::NotifyTarget() const
{
    // The weak reference turns null when the owner window is destroyed, and notifications then
    // fall back to the parent.
    return m_owner ? m_owner.get() : GetParent();
}

void CMaterialListPage::LoadList(int columns)
{
    // Loading comes before the grid check, so a page without a grid still has its favourites.
    if (!m_fileName.empty())
        m_favourites.Load(m_fileName);
    if (!m_list)
        return;
    const wxSize client = m_list->GetClientSize();
    // The cell size is worked out from the grid's client area at this moment. Both members must be
    // set before RebuildThumbnails, which reads them for the cells and the bitmaps.
    const qm::ThumbnailSize size = qm::FavouriteThumbnailSize(client.x, client.y, columns);
    m_thumbWidth = size.width;
    m_thumbHeight = size.height;
    m_list->SetColumns(columns);
    RebuildThumbnails();
    // The grid gets the address of what GetSelectedMaterial refers to, a favourite or
    // m_pageMaterial, and not of a copy made for the drag.
    m_list->SetDragSource([this](CImageListCtrl&) { return &GetSelectedMaterial(); });
}

void CMaterialListPage::SaveList()
{
    if (!m_fileName.empty())
        m_favourites.Save(m_fileName);
}

void CMaterialListPage::RebuildThumbnails()
{
    if (!m_list)
        return;
    // The queued indexes belong to the images about to be removed, so they go first.
    m_pending.clear();
    m_list->SetCellSize(m_thumbWidth, m_thumbHeight);
    m_list->RemoveAll();
    for (const CMaterial& m : m_favourites.Items()) {
        bool deferred = false;
        m_list->InsertImage(-1, thumbnailOf(m, deferred), false);
        if (deferred)
            m_pending.push_back(m_list->GetImageCount() - 1);
    }
    // A whole list opens at its first favourites.
    m_list->SetSelection(-1);
    m_list->Scroll(qm::ImageListModel::ScrollAction::Top);
    scheduleThumbnails();
}

wxBitmap CMaterialListPage::thumbnailOf(const CMaterial& material, bool& deferred)
{
    // A picture file may take a while to read: the checkerboard stands in
    // until the page is idle.
    deferred = material.ImagePart() && material.m_kind != kMaterialColor;
    const std::vector<uint32_t> pixels = deferred ? qm::SwatchCheckerboard(m_thumbWidth, m_thumbHeight)
                                                  : qm::RenderFavouriteThumbnail(material, m_thumbWidth, m_thumbHeight);
    return qm::OpaqueBitmapFromPixels(pixels, m_thumbWidth, m_thumbHeight);
}

void CMaterialListPage::scheduleThumbnails()
{
    if (m_pending.empty() || m_scheduled)
        return;
    // The flag keeps several additions in a row from posting a call each; one is enough, because
    // drawNextThumbnail posts its successor.
    m_scheduled = true;
    CallAfter(&CMaterialListPage::drawNextThumbnail);
}

void CMaterialListPage::drawNextThumbnail()
{
    // Cleared before the early return and before the scheduling below, which would otherwise
    // refuse to post another call. An empty queue is normal here, since DrawPendingThumbnails or a
    // removal may have emptied it after the call was posted.
    m_scheduled = false;
    if (m_pending.empty())
        return;
    const int index = m_pending.front();
    m_pending.pop_front();
    if (const CMaterial* material = m_favourites.At(index))
        m_list->ReplaceImage(
            index, qm::OpaqueBitmapFromPixels(qm::RenderFavouriteThumbnail(*material, m_thumbWidth, m_thumbHeight),
                                              m_thumbWidth, m_thumbHeight));
    scheduleThumbnails();
}

void CMaterialListPage::DrawPendingThumbnails()
{
    // Each pass takes one entry off the queue, so the loop ends. Calls posted on the way arrive
    // later and return at once if nothing new was queued.
    while (!m_pending.empty())
        drawNextThumbnail();
}

void CMaterialListPage::AppendFavourite(const CMaterial& material)
{
    m_favourites.Add(material);
    if (!m_list)
        return;
    bool deferred = false;
    m_list->InsertImage(-1, thumbnailOf(material, deferred), false);
    if (deferred) {
        m_pending.push_back(m_list->GetImageCount() - 1);
        scheduleThumbnails();
    }
}

void CMaterialListPage::AddCurrent()
{
    // Copied first because UpdatePageMaterial may overwrite m_pageMaterial from the editor; the
    // favourite is the value the page held on entry.
    const CMaterial added = m_pageMaterial;
    UpdatePageMaterial();
    AppendFavourite(added);
}

void CMaterialListPage::ReplaceSelected()
{
    const int selected = m_list ? m_list->GetSelection() : -1;
    // The selection is -1 without a grid or a selected favourite. Replace has to refuse that, as
    // the lines below use m_list unchecked. The page material is stored before UpdatePageMaterial
    // can change it, as in AddCurrent.
    if (!m_favourites.Replace(selected, m_pageMaterial))
        return;
    UpdatePageMaterial();
    bool deferred = false;
    m_list->ReplaceImage(selected, thumbnailOf(*m_favourites.At(selected), deferred));
    if (deferred) {
        // An index may be queued twice; drawNextThumbnail looks the favourite up when it runs, so
        // both passes draw the current one.
        m_pending.push_back(selected);
        scheduleThumbnails();
    }
}

void CMaterialListPage::RemoveSelected()
{
    const int selected = m_list ? m_list->GetSelection() : -1;
    // When the removal is refused, the grid and the queue stay as they are.
    if (!m_favourites.Remove(selected))
        return;
    // Thumbnails still to come move up with their favourites.
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), selected), m_pending.end());
    // With 2, 4 and 5 waiting and 4 removed, the erase leaves 2 and 5, and this loop turns 5 into
    // 4.
    for (int& i : m_pending)
        if (i > selected)
            --i;
    m_list->RemoveImage(selected);
}

const CMaterial& CMaterialListPage::GetSelectedMaterial() const
{
    const CMaterial* selected = m_list ? m_favourites.At(m_list->GetSelection()) : nullptr;
    return selected ? *selected : m_pageMaterial;
}

void CMaterialListPage::OnListEdit(qm::ControlNotifyEvent& /*event*/)
{
    // The commands go to the colour window, which hands the current
    // material over first.
    if (HandlesFavouriteCommands())
        qm::RunFavouritesMenu(this, NotifyTarget());
}

void CMaterialListPage::OnListApply(qm::ControlNotifyEvent& event)
{
    if (!HandlesFavouriteCommands() || !m_list)
        return;
    // The record carries the address of the favourite itself, and keeps the window and id of the
    // original event so that the grid still appears as the sender.
    if (const CMaterial* chosen = m_favourites.At(m_list->GetSelection()))
        qm::SendNotifyRecord(NotifyTarget(), event.GetFromWindow(), event.GetFromId(), NTF_LIST_APPLY,
                             event.GetRecord(), const_cast<CMaterial*>(chosen));
}

void CMaterialListPage::OnListSelect(qm::ControlNotifyEvent& /*event*/)
{
    OnFavouriteSelected();
}

namespace qm {

void RunFavouritesMenu(wxWindow* page, wxWindow* target)
{
    wxMenu menu;
    menu.Append(toolkitMenuId(kFavouriteAddCommand), kFavouriteAddText);
    menu.Append(toolkitMenuId(kFavouriteRemoveCommand), kFavouriteRemoveText);
    menu.Append(toolkitMenuId(kFavouriteReplaceCommand), kFavouriteReplaceText);
    const int chosen = page->GetPopupMenuSelectionFromUser(menu);
    if (chosen == wxID_NONE || !target)
        return;
    // The popup call returns the chosen id without sending a menu event, so one is built here;
    // ProcessEvent handles it before returning.
    wxCommandEvent command(wxEVT_MENU, chosen);
    command.SetEventObject(page);
    target->GetEventHandler()->ProcessEvent(command);
}

} // namespace qm

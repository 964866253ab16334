/*
 * Hosts the colour, gradient and image pages as tabs around one current material, held in m_model.
 * A change on a page arrives as a record, goes into the model and, if taken, on to the target
 * control. A material set from outside goes the other way, through the model to the page of its
 * kind, and the target is not told. The settings are saved once, by Destroy or else by the
 * destructor, while the pages still exist.
 */
#include "ui/color/color_and_texture_dlg_wx.h"

#include "platform/command_ids_wx.h"
#include "platform/data_folder.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_page_wx.h"
#include "ui/color/color_picker_popup_wx.h"
#include "ui/color/image_texture_page_wx.h"
#include "ui/color/material_record.h"
#include "ui/color/vary_color_page_wx.h"
#include "ui/controls/control_ids.h"

#include <wx/notebook.h>
#include <wx/sizer.h>

// Null when no host is registered or the host is of another class.
CColorAndTextureDlg* GetColorAndTextureDlg()
{
    return dynamic_cast<CColorAndTextureDlg*>(qm::GetPaletteMaterialHost());
}

CColorAndTextureDlg::CColorAndTextureDlg()
{
    // A missing or damaged file leaves the defaults.
    m_model.Load();
}

CColorAndTextureDlg::~CColorAndTextureDlg()
{
    // A window taken down with its parent saves here, while its members
    // and its place on the screen still exist (the toolkit's destroy event
    // comes later, from the base class).
    if (m_colorPage)
        SaveSettings();
    // Has nothing left to do when Destroy ran first; the comparison keeps a host registered later
    // in place.
    if (qm::GetPaletteMaterialHost() == this)
        qm::SetPaletteMaterialHost(nullptr);
}

bool CColorAndTextureDlg::Destroy()
{
    SaveSettings();
    // The tools stop reading a window that is going.
    if (qm::GetPaletteMaterialHost() == this)
        qm::SetPaletteMaterialHost(nullptr);
    return wxDialog::Destroy();
}

bool CColorAndTextureDlg::Create(wxWindow* parent)
{
    if (!wxDialog::Create(parent, qm::kColorAndTextureDlgId, wxString::FromUTF8(qm::kColorAndTextureCaption),
                          wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU))
        return false;
    // The tabs run along the bottom; tab i is material kind i.
    m_tabs = new wxNotebook(this, qm::kColorTabControlId, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM);
    m_colorPage = new CColorPage;
    m_colorPage->Create(m_tabs, qm::kColorPageId);
    m_colorPage->SetOwner(this);
    m_tabs->AddPage(m_colorPage, qm::kColorTabCaptions[kMaterialColor], true);
    m_gradientPage = new CVaryColorPage;
    m_gradientPage->Create(m_tabs, qm::kGradientPageId);
    m_gradientPage->SetOwner(this);
    m_tabs->AddPage(m_gradientPage, qm::kColorTabCaptions[kMaterialGradient], false);
    m_imagePage = new CImageTexturePage;
    m_imagePage->Create(m_tabs, qm::kImagePageId);
    m_imagePage->SetOwner(this);
    m_tabs->AddPage(m_imagePage, qm::kColorTabCaptions[kMaterialImage], false);
    // Bound after the pages are in, so a selection made while adding them does not reach
    // SelectKind.
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CColorAndTextureDlg::OnTabChanged, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND);
    SetSizerAndFit(sizer);

    Bind(qm::NotifyEvent(NTF_MATERIAL), &CColorAndTextureDlg::OnMaterialRecord, this);
    Bind(qm::NotifyEvent(NTF_LIST_APPLY), &CColorAndTextureDlg::OnListApply, this);
    for (int command : {qm::kFavouriteAddCommand, qm::kFavouriteRemoveCommand, qm::kFavouriteReplaceCommand})
        Bind(wxEVT_MENU, &CColorAndTextureDlg::OnFavouriteCommand, this, qm::toolkitMenuId(command));
    Bind(wxEVT_CLOSE_WINDOW, &CColorAndTextureDlg::OnClose, this);
    // Bound before the stored visibility is applied below, so showing the window there already
    // passes through OnShow.
    Bind(wxEVT_SHOW, &CColorAndTextureDlg::OnShow, this);

    // Shows the loaded material without telling a target.
    showPageForKind(m_model.Material().m_kind);
    qm::SetPaletteMaterialHost(this);

    // Where the last run left it, at the size it has now.
    std::vector<uint8_t> bytes;
    // A blob that is absent or cannot be parsed leaves the window where it is. Of the stored edges
    // only left and top are used.
    if (ReadDataBlob(qm::kPaletteRectBlob, bytes))
        if (const std::optional<qm::Rect> rect = qm::ParsePaletteRect(bytes))
            Move(rect->left, rect->top);
    bytes.clear();
    if (ReadDataBlob(qm::kPaletteVisibleBlob, bytes))
        if (const std::optional<bool> visible = qm::ParsePaletteVisible(bytes))
            Show(*visible);
    return true;
}

void CColorAndTextureDlg::showPageForKind(int kind)
{
    // Runs before the page reads the remembered gradient or path, and also when the pages do not
    // exist yet.
    m_model.PrepareKind(kind);
    if (!m_colorPage)
        return;
    // Any other kind has no tab; the shown page stays as it is.
    if (kind < kMaterialColor || kind > kMaterialImage)
        return;
    const int tab = kind;
    if (m_tabs->GetSelection() != tab) {
        // Makes OnTabChanged ignore a page event raised by this switch. Taken for a user's click,
        // it would run SelectKind, which switches the model again and notifies the target.
        m_showingKind = true;
        m_tabs->ChangeSelection(static_cast<size_t>(tab));
        m_showingKind = false;
    }
    if (kind == kMaterialGradient)
        m_gradientPage->SetVaryColor(m_model.RememberedGradient());
    else if (kind == kMaterialImage)
        m_imagePage->SetPath(m_model.RememberedPath());
    else
        m_colorPage->SetColor(m_model.Material().m_color);
}

CMaterialListPage* CColorAndTextureDlg::PageForKind(int kind) const
{
    switch (kind) {
    case kMaterialColor:
        return m_colorPage;
    case kMaterialGradient:
        return m_gradientPage;
    case kMaterialImage:
        return m_imagePage;
    default:
        return nullptr;
    }
}

int CColorAndTextureDlg::GetShownKind() const
{
    return m_tabs ? m_tabs->GetSelection() : kMaterialColor;
}

// The way a user's tab click takes. The model switches first, since both the page and the record
// for the target are made from it.
void CColorAndTextureDlg::SelectKind(int kind)
{
    m_model.SwitchKind(kind);
    showPageForKind(kind);
    NotifyTarget();
}

void CColorAndTextureDlg::OnTabChanged(wxBookCtrlEvent& event)
{
    // Page events travel up from child windows, so one from a notebook inside a page must not
    // count as a tab of this one.
    if (!m_showingKind && event.GetEventObject() == m_tabs && event.GetSelection() >= 0)
        SelectKind(event.GetSelection());
    event.Skip();
}

CColorPickerPopup* CColorAndTextureDlg::GetColorPicker()
{
    // Made at the first use and then kept. m_picker is set only after Create succeeds, so a failed
    // attempt is tried again at the next call.
    if (!m_picker) {
        auto* picker = new CColorPickerPopup;
        if (!picker->Create(this)) {
            delete picker;
            return nullptr;
        }
        m_picker = picker;
    }
    return m_picker;
}

void CColorAndTextureDlg::ShowColorPicker(CColorIconCtrl& owner, uint32_t color)
{
    CColorPickerPopup* picker = GetColorPicker();
    if (!picker)
        return;
    picker->Page()->SetColor(color);
    if (picker->IsShown())
        return;
    // Both pages show the same favourites.
    m_colorPage->SaveList();
    // Must follow SaveList, so that the popup loads the favourites as the colour page has them
    // now.
    picker->Page()->LoadFavourites();
    const wxRect r = GetScreenRect();
    // GetBottom is the last row inside the window: with top 100 and height 400 it is 499, and the
    // popup starts at 500.
    picker->Move(r.GetLeft(), r.GetBottom() + 1);
    picker->Page()->SetOwner(&owner);
    picker->Show();
}

// Does not call NotifyTarget, so RefreshFromTarget can show the target's own material without
// sending it back.
void CColorAndTextureDlg::SetMaterial(const CMaterial& material)
{
    m_model.SetMaterial(material);
    showPageForKind(m_model.Material().m_kind);
}

// Not a plain read: while the kind is colour, the page's colour is written into the model before
// the material is copied out.
void CColorAndTextureDlg::GetMaterial(CMaterial& out)
{
    // The colour page holds the colour as the user edits it: a live drag
    // or a typed value counts before it is finished.
    if (m_colorPage && m_model.Material().m_kind == kMaterialColor)
        m_model.SetColor(m_colorPage->GetColor());
    out = m_model.Material();
}

void CColorAndTextureDlg::SetTarget(CColorIconCtrl* target)
{
    m_target = target;
    RefreshFromTarget();
}

void CColorAndTextureDlg::RefreshFromTarget()
{
    // Without a target the window keeps the material it shows.
    if (m_target)
        SetMaterial(m_target->ReportedMaterial());
}

void CColorAndTextureDlg::NotifyTarget()
{
    if (!m_target)
        return;
    qm::MaterialRecord record;
    // The model may have no record to give; then nothing is sent.
    if (m_model.TargetRecord(record))
        qm::SendMaterialRecord(m_target.get(), this, qm::kColorAndTextureDlgId, record);
}

void CColorAndTextureDlg::forwardToTarget(const qm::ControlNotifyEvent& event)
{
    if (!m_target)
        return;
    qm::SendNotifyRecord(m_target.get(), this, qm::kColorAndTextureDlgId, event.GetCode(), event.GetRecord(),
                         event.GetPayload());
}

void CColorAndTextureDlg::OnMaterialRecord(qm::ControlNotifyEvent& event)
{
    const qm::MaterialRecord* record = qm::MaterialRecordOf(event);
    // An event without a material record passes through unchanged and does not touch the model.
    if (!record) {
        forwardToTarget(event);
        return;
    }
    // A record the model does not take stops here, so the target does not hear of it.
    if (m_model.TakePageRecord(*record))
        forwardToTarget(event);
}

void CColorAndTextureDlg::OnListApply(qm::ControlNotifyEvent& event)
{
    if (const auto* chosen = static_cast<const CMaterial*>(event.GetPayload())) {
        // A copy: the favourite may change while the target applies it.
        const CMaterial material = *chosen;
        // The model must hold the favourite before NotifyTarget, which builds its record from the
        // model.
        SetMaterial(material);
        NotifyTarget();
    }
}

void CColorAndTextureDlg::OnFavouriteCommand(wxCommandEvent& event)
{
    // The commands act on the page of the shown kind; the colour and
    // gradient pages store the current material, the image page asks for
    // files.
    const int kind = GetShownKind();
    CMaterialListPage* page = PageForKind(kind);
    if (!page)
        return;
    const int command = qm::programCommandId(event.GetId());
    if (command == qm::kFavouriteAddCommand) {
        // Filled before the page is called, so that it stores the material as it stands now, with
        // a colour still being edited.
        if (kind != kMaterialImage)
            GetMaterial(page->m_pageMaterial);
        page->AddCurrent();
    } else if (command == qm::kFavouriteRemoveCommand) {
        page->RemoveSelected();
    } else if (command == qm::kFavouriteReplaceCommand) {
        GetMaterial(page->m_pageMaterial);
        page->ReplaceSelected();
    }
}

// The hook runs last, when the window is already hidden and its state is written.
void CColorAndTextureDlg::OnClose(wxCloseEvent& /*event*/)
{
    // The close box hides the window and the next run starts it hidden.
    const std::vector<uint8_t> hidden = qm::PaletteVisibleBytes(false);
    WriteDataBlob(qm::kPaletteVisibleBlob, hidden.data(), static_cast<int>(hidden.size()));
    Hide();
    if (m_closedHook)
        m_closedHook();
}

void CColorAndTextureDlg::OnShow(wxShowEvent& event)
{
    // Only showing is recorded here. OnClose writes the hidden state, so a window hidden in
    // another way still counts as shown at the next start.
    if (event.IsShown()) {
        const std::vector<uint8_t> shown = qm::PaletteVisibleBytes(true);
        WriteDataBlob(qm::kPaletteVisibleBlob, shown.data(), static_cast<int>(shown.size()));
    }
    event.Skip();
}

void CColorAndTextureDlg::SaveSettings()
{
    if (m_settingsSaved)
        return;
    // Destroy and the destructor both come here; the flag makes the first call the one that
    // counts, and later changes are not written.
    m_settingsSaved = true;
    const wxRect r = GetScreenRect();
    // Stored as edges, right and bottom just outside the window: a place of (100, 50) and a size
    // of 300 x 400 give 100, 50, 400, 450.
    const std::vector<uint8_t> rect = qm::PaletteRectBytes(qm::Rect{r.x, r.y, r.x + r.width, r.y + r.height});
    WriteDataBlob(qm::kPaletteRectBlob, rect.data(), static_cast<int>(rect.size()));
    CMaterial material;
    // Called for its effect on the model: it brings in the colour being edited, which Save would
    // otherwise miss. The copy itself is not used.
    GetMaterial(material);
    m_model.Save();
    // PageForKind gives null for a page that was not made, and its list is then skipped.
    for (int kind : {kMaterialColor, kMaterialGradient, kMaterialImage})
        if (CMaterialListPage* page = PageForKind(kind))
            page->SaveList();
}

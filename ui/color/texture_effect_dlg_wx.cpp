/*
 * Runs a dialog that pairs the list of registered effects with the parameter page the current
 * effect builds for itself. The held effect is the central state: a choice in the list or a change
 * on the page replaces it, and both paths end by sending it to the owner. The page is rebuilt when
 * an effect is set or chosen, but not for a change the page itself reports, so a page is not
 * destroyed during its own notification.
 */
#include "ui/color/texture_effect_dlg_wx.h"

#include "render/effects/texture_effect_registry.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CTextureEffectDlg::CTextureEffectDlg(wxWindow* parent)
    : wxDialog(parent, qm::kTextureEffectDlgId, wxString::FromUTF8(qm::kTextureEffectCaption))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, qm::kTextureEffectLabel),
             wxSizerFlags().CentreVertical().Border(wxRIGHT));
    m_list = new wxChoice(this, qm::kTextureEffectListId);
    row->Add(m_list, wxSizerFlags(1));
    top->Add(row, wxSizerFlags().Expand().Border());
    m_pageArea = new wxBoxSizer(wxVERTICAL);
    top->Add(m_pageArea, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT));
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, qm::kTextureEffectOkText));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, qm::kTextureEffectCancelText));
    buttons->Realize();
    top->Add(buttons, wxSizerFlags().Expand().Border());
    SetSizer(top);

    GetTextureEffectRegistry().FillComboBox(m_list);
    m_list->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { ChooseEffect(e.GetSelection()); });
    Bind(qm::NotifyEvent(NTF_EFFECT), &CTextureEffectDlg::OnPageEffect, this);
    // Comes last because it needs the filled list and the page area; it selects the entry of the
    // initial effect and builds its page.
    SetEffect(m_holder);
}

CTextureEffectDlg::~CTextureEffectDlg() = default;

void CTextureEffectDlg::SetEffect(const CTextureEffectHolder& effect)
{
    m_holder = effect;
    // A name the registry does not know leaves the list without a selection.
    const int index = GetTextureEffectRegistry().IndexOf(m_holder.GetName());
    m_list->SetSelection(index >= 0 ? index : wxNOT_FOUND);
    showPage();
}

void CTextureEffectDlg::showPage()
{
    // The old page leaves the sizer before it is destroyed, so the layout below no longer counts
    // it.
    if (m_page) {
        m_pageArea->Detach(m_page);
        m_page->Destroy();
        m_page = nullptr;
    }
    m_page = m_holder.GetEffect().CreateParamDialog(this);
    if (m_page) {
        m_pageArea->Add(m_page, wxSizerFlags(1).Expand());
        m_page->Show();
    }
    Layout();
    Fit();
}

void CTextureEffectDlg::ChooseEffect(int index)
{
    const CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    std::unique_ptr<CTextureEffect> effect = registry.CreateByIndex(index);
    // An index that yields no effect leaves the holder, the page and the owner as they were.
    if (!effect)
        return;
    m_holder = CTextureEffectHolder(*effect);
    // wxChoice sends no event for a selection made in code, so this does not call back here; it
    // keeps the list right when ChooseEffect is called directly.
    m_list->SetSelection(index);
    showPage();
    notifyOwner(nullptr);
}

void CTextureEffectDlg::OnPageEffect(qm::ControlNotifyEvent& event)
{
    // A notification without a payload keeps the held effect but is still passed on with its
    // record. The cast relies on the sender supplying a CTextureEffectHolder.
    if (const auto* described = static_cast<const CTextureEffectHolder*>(event.GetPayload()))
        m_holder = *described;
    notifyOwner(&event);
}

void CTextureEffectDlg::notifyOwner(const qm::ControlNotifyEvent* received)
{
    // The owner is a weak reference: once that window is destroyed it reads as null, and the
    // parent is told instead.
    wxWindow* target = m_owner ? m_owner.get() : GetParent();
    // The record names this dialog as its sender, the list as its id.
    qm::SendNotifyRecord(target, this, qm::kTextureEffectListId, NTF_EFFECT,
                         received ? received->GetRecord() : std::vector<uint8_t>{}, &m_holder);
}

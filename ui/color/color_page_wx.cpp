/*
 * Keeps one ARGB colour, m_color, in step between a set of child controls and an owner window. A
 * child reports through a bound handler; a new colour goes into m_color, from there to the other
 * children through sendChildren and, where the edits did not supply it, to the edits through
 * pushToEdits. The owner hears of a drag through NotifyColorChanging and of a finished choice
 * through NotifyColorChosen. Create has to build the children before any of this can reach them.
 */
#include "ui/color/color_page_wx.h"

#include "ui/color/color_bar_ctrl_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_page_model.h"
#include "ui/color/material_record.h"
#include "ui/controls/color_ref.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/controls/numeric_edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

namespace {

// Layout of the page in pixels: the field and bar side by side with the
// swatch beside them, a row per channel under them, the favourites below.
constexpr int kMargin = 6;
constexpr int kFieldWidth = 176;
constexpr int kFieldHeight = 128;
constexpr int kBarWidth = 18;
constexpr int kSwatchSize = 34;
constexpr int kRowTop = kMargin + kFieldHeight + 8;
constexpr int kRowHeight = 24;
constexpr int kLabelWidth = 14;
constexpr int kSliderHeight = 18;
constexpr int kEditWidth = 58;
constexpr int kEditHeight = 22;
// Comes to 264. The bar ends at 206 and the swatch, placed from the right edge, starts at 224, so
// widening one part means checking the other.
constexpr int kPageWidth = 2 * kMargin + kFieldWidth + 6 + kBarWidth + 6 + kEditWidth - 12;
constexpr int kFavouritesHeight = 120;

// This table and the three after it are indexed by channel: alpha, red, green, blue. That is the
// numbering ArgbWithChannel uses, so their order must stay the same.
constexpr int kSliderIds[4] = {qm::kAlphaSliderId, qm::kRedSliderId, qm::kGreenSliderId, qm::kBlueSliderId};
constexpr long kSliderStyles[4] = {qm::kSliderChannelAlpha, qm::kSliderChannelRed, qm::kSliderChannelGreen,
                                   qm::kSliderChannelBlue};
constexpr int kEditIds[4] = {qm::kAlphaEditId, qm::kRedEditId, qm::kGreenEditId, qm::kBlueEditId};
constexpr const char* kChannelLabels[4] = {"A", "R", "G", "B"};

} // namespace

bool CColorPage::Create(wxWindow* parent, int id, bool popup)
{
    // Stored before the favourites load, because LoadFavourites reads it to decide whether the
    // list keeps its file name.
    m_popup = popup;
    // 142 + 4 * 24 = 238; with the favourites and the bottom margin the page is 364 pixels high.
    const int rowsBottom = kRowTop + 4 * kRowHeight;
    if (!wxPanel::Create(parent, id, wxDefaultPosition, wxSize(kPageWidth, rowsBottom + kFavouritesHeight + kMargin)))
        return false;
    // The controls are child windows of the page, which destroys them, so the members are plain
    // pointers that nothing here deletes.
    m_field = new CColorPalCtrl;
    m_field->Create(this, qm::kColorFieldId, wxRect(kMargin, kMargin, kFieldWidth, kFieldHeight));
    m_bar = new CColorBarCtrl;
    m_bar->Create(this, qm::kColorBarId, wxRect(kMargin + kFieldWidth + 6, kMargin, kBarWidth, kFieldHeight));
    m_swatch = new CColorIconCtrl;
    m_swatch->Create(this, qm::kColorPageSwatchId,
                     wxRect(kPageWidth - kMargin - kSwatchSize, kMargin, kSwatchSize, kSwatchSize),
                     qm::kSwatchStyleColor);
    const int sliderLeft = kMargin + kLabelWidth;
    const int editLeft = kPageWidth - kMargin - kEditWidth;
    for (int c = 0; c < 4; ++c) {
        const int y = kRowTop + c * kRowHeight;
        new wxStaticText(this, wxID_ANY, kChannelLabels[c], wxPoint(kMargin, y + 2));
        m_sliders[c] = new CSliderBarCtrl;
        m_sliders[c]->Create(this, kSliderIds[c], wxRect(sliderLeft, y, editLeft - 6 - sliderLeft, kSliderHeight),
                             kSliderStyles[c]);
        m_edits[c] = new CEditCtrl;
        m_edits[c]->Create(qm::kEditStyleSpin | qm::kEditStyleArrows | qm::kEditStyleFrame,
                           wxRect(editLeft, y - 2, kEditWidth, kEditHeight), this, kEditIds[c]);
        m_edits[c]->SetFormat(3, 0);
        m_edits[c]->SetRange(0, 255);
    }
    CImageListCtrl* list =
        CreateList(wxRect(kMargin, rowsBottom, kPageWidth - 2 * kMargin, kFavouritesHeight), qm::kImageListStyleTips);
    // The favourite is looked up each time a tip is wanted, so the text follows changes to the
    // list; an index outside it gives an empty tip.
    list->SetTipSource([this](CImageListCtrl&, wxString& tip, int index) {
        const CMaterial* favourite = Favourites().At(index);
        tip = favourite ? wxString(qm::ColorFavouriteTip(favourite->m_color)) : wxString();
    });

    Bind(qm::NotifyEvent(NTF_COLOR_MODE), &CColorPage::OnMode, this);
    Bind(qm::NotifyEvent(NTF_SLIDER_CHANGING), &CColorPage::OnSliderChanging, this);
    Bind(qm::NotifyEvent(NTF_COLOR_CHANGING), &CColorPage::OnColorChanging, this);
    // The colour is not read from these two events. The owner is told m_color as the earlier
    // changing reports left it.
    for (int code : {NTF_SLIDER_END, NTF_COLOR_PICKED})
        Bind(qm::NotifyEvent(code), [this](qm::ControlNotifyEvent&) { NotifyColorChosen(); });
    Bind(qm::CommandNotifyEvent(CCN_CHANGING), &CColorPage::OnEditChanging, this);
    Bind(qm::CommandNotifyEvent(CCN_END), &CColorPage::OnEditEnd, this);
    Bind(qm::NotifyEvent(NTF_MATERIAL), &CColorPage::OnSwatchMaterial, this);
    Bind(wxEVT_CHAR_HOOK, &CColorPage::OnKey, this);
    LoadFavourites();
    SetColor(m_color);
    return true;
}

// Both calls are needed, since the broadcast passes over the edits and pushToEdits reaches nothing
// else.
void CColorPage::SetColor(uint32_t argb)
{
    m_color = argb;
    pushToEdits();
    BroadcastColor();
}

void CColorPage::pushToEdits()
{
    for (int c = 0; c < 4; ++c)
        if (m_edits[c])
            m_edits[c]->SetValue(qm::ArgbChannel(m_color, c));
}

// Replaces all four bytes at once. The narrowing cast relies on the 0 to 255 range given to the
// edits in Create; a channel without an edit keeps its byte of m_color.
void CColorPage::TakeValuesFromEdits()
{
    uint8_t bytes[4] = {};
    for (int c = 0; c < 4; ++c)
        bytes[c] = m_edits[c] ? static_cast<uint8_t>(m_edits[c]->GetValue()) : qm::ArgbChannel(m_color, c);
    m_color = qm::ArgbFromChannels(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Delivers the colour to the children one after another, each send finishing before the next
// starts. Pass the reporting control as except so that it is not sent its own value back in the
// middle of a drag; null leaves no one out.
void CColorPage::sendChildren(int code, uint32_t colour, uint32_t extra, wxWindow* except)
{
    wxWeakRef<CColorPage> self(this);
    // A copy: a child's handler may change the page's children.
    const wxWindowList children = GetChildren();
    for (wxWindow* child : children) {
        // A receiver's handler can destroy the page during the send. The weak reference then turns
        // null, and the loop must end before it touches a member.
        if (!self)
            return;
        if (child == except)
            continue;
        // The edits take numbers through SetValue, not records, so they are recognised here and
        // passed over.
        bool isEdit = false;
        for (CEditCtrl* edit : m_edits)
            isEdit = isEdit || child == edit;
        if (!isEdit)
            qm::SendNotifyRecord(child, this, qm::kColorBroadcastSourceId, code, qm::RecordOf({colour, extra}));
    }
}

void CColorPage::BroadcastColor()
{
    sendChildren(NTF_COLOR_BROADCAST, m_color, 0, nullptr);
}

void CColorPage::NotifyColorChosen()
{
    // The event carries a pointer to this local record, which works because delivery ends before
    // the function returns.
    qm::MaterialRecord record;
    record.subKind = qm::kMaterialRecordColor;
    record.color = m_color;
    qm::SendMaterialRecord(NotifyTarget(), this, qm::kColorPageId, record);
}

void CColorPage::NotifyColorChanging()
{
    // The second field is 0, which OnColorChanging reads in the same layout as a whole colour,
    // alpha included.
    qm::SendNotifyRecord(NotifyTarget(), this, qm::kColorPageId, NTF_COLOR_CHANGING, qm::RecordOf({m_color, 0, 0}));
}

void CColorPage::OnMode(qm::ControlNotifyEvent& event)
{
    // Every colour control switches, the sender too, and shows the colour.
    const uint32_t mode = event.RecordU32(0);
    // The records go out under the original sender's window and id rather than the page's, with
    // the page's colour added after the mode.
    for (wxWindow* child : {static_cast<wxWindow*>(m_field), static_cast<wxWindow*>(m_bar)})
        qm::SendNotifyRecord(child, event.GetFromWindow(), event.GetFromId(), NTF_COLOR_MODE,
                             qm::RecordOf({mode, m_color}));
}

void CColorPage::OnSliderChanging(qm::ControlNotifyEvent& event)
{
    // Byte 0 is the value and byte 1 the channel: 0x80 followed by 2 sets green to 0x80.
    m_color = qm::ArgbWithChannel(m_color, event.RecordByte(1), event.RecordByte(0));
    sendChildren(NTF_COLOR_BROADCAST, m_color, 0, event.GetFromWindow());
    pushToEdits();
    NotifyColorChanging();
}

void CColorPage::OnColorChanging(qm::ControlNotifyEvent& event)
{
    m_color = qm::ColorFromChanging(m_color, event.RecordU32(0), event.RecordU32(4) != 0);
    // The third field of the report travels on as the second field of the broadcast; the other
    // broadcasts send 0 there.
    sendChildren(NTF_COLOR_BROADCAST, m_color, event.RecordU32(8), event.GetFromWindow());
    pushToEdits();
    NotifyColorChanging();
}

// Does not write back to the edits, so typing in progress is left alone, and does not tell the
// owner, who hears once OnEditEnd runs.
void CColorPage::OnEditChanging(wxCommandEvent& /*event*/)
{
    TakeValuesFromEdits();
    BroadcastColor();
}

void CColorPage::OnEditEnd(wxCommandEvent& /*event*/)
{
    TakeValuesFromEdits();
    BroadcastColor();
    NotifyColorChosen();
}

void CColorPage::LoadFavourites()
{
    SetListFile(qm::kColorFavouritesFile);
    LoadList(qm::kColorFavouriteColumns);
    // A missing file and an empty one look alike here. SetColors changes only the list, so the
    // thumbnails are rebuilt to match it.
    if (Favourites().Size() == 0) {
        MutableFavourites().SetColors(qm::DefaultColorPalette());
        RebuildThumbnails();
    }
    // The popup shows the window page's favourites; only that page keeps
    // them, so the popup's copy never writes over a newer list.
    if (m_popup)
        SetListFile(std::string());
}

void CColorPage::UpdatePageMaterial()
{
    m_pageMaterial = CMaterial();
    m_pageMaterial.m_kind = kMaterialColor;
    m_pageMaterial.m_color = m_color;
}

// The match covers alpha too: 0x80FF0000 is added even when 0xFFFF0000 is already a favourite. The
// page material is refreshed first, so it holds the current colour on both paths.
void CColorPage::AddCurrent()
{
    UpdatePageMaterial();
    const int existing = Favourites().IndexOfColor(m_color);
    if (existing >= 0) {
        GetList()->SetSelection(existing);
        return;
    }
    CMaterialListPage::AddCurrent();
}

void CColorPage::OnFavouriteSelected()
{
    // Only the popup applies a favourite on a single click.
    if (!m_popup)
        return;
    // At gives null when the selection is outside the list, and the page then keeps its colour.
    const CMaterial* chosen = Favourites().At(GetList()->GetSelection());
    if (!chosen)
        return;
    m_color = chosen->m_color;
    // The list is itself a child of the page and the source of this colour, so it is left out of
    // the broadcast.
    sendChildren(NTF_COLOR_BROADCAST, m_color, 0, GetList());
    pushToEdits();
    NotifyColorChosen();
}

void CColorPage::OnSwatchMaterial(qm::ControlNotifyEvent& event)
{
    // A colour dropped on the page's swatch becomes the page's colour.
    if (event.GetFromWindow() != m_swatch)
        return;
    // The colour is read from the swatch itself, not from the event. An equal colour stops here,
    // so a report of what the page already shows is not announced to the owner again.
    const CMaterial& dropped = m_swatch->GetMaterial();
    if (dropped.m_kind != kMaterialColor || dropped.m_color == m_color)
        return;
    SetColor(dropped.m_color);
    NotifyColorChosen();
}

// The inner edit may be null, and such a channel counts as having nothing typed.
bool CColorPage::typingPending() const
{
    for (const CEditCtrl* edit : m_edits)
        if (edit && edit->GetInnerEdit() && edit->GetInnerEdit()->GetModel().modified())
            return true;
    return false;
}

void CColorPage::OnKey(wxKeyEvent& event)
{
    // Enter takes what was typed; Esc puts the page's colour back (and the
    // popup's window closes on it). The key stays here (the popup would
    // close on it), so a value typed into a channel ends here as its own
    // Enter would end it: the owner hears the colour now, not at the next
    // edit, and the channels show it as taken, so that the focus leaving
    // them reports nothing a second time.
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        // Asked before the edits are read and rewritten, because pushToEdits sets their values.
        // Without pending typing, Enter still broadcasts to the children but the owner is not
        // told.
        const bool typed = typingPending();
        TakeValuesFromEdits();
        BroadcastColor();
        if (typed) {
            pushToEdits();
            NotifyColorChosen();
        }
        return;
    }
    if (event.GetKeyCode() == WXK_ESCAPE) {
        pushToEdits();
        // On a page outside the popup the key ends here; in the popup it goes on to Skip, so the
        // dialog can act on it.
        if (!m_popup)
            return;
    }
    event.Skip();
}

// The dialog lives on the stack and takes the page with it, so the colour is copied out before
// returning. It is written back after a cancel too; a caller that wants to drop a cancelled choice
// must test the result.
int CColorPage::DoModal(wxWindow* parent, uint32_t& colour)
{
    wxDialog dialog(parent, qm::kColorPickerPopupId, wxString::FromUTF8(qm::kColorPickerCaption), wxDefaultPosition,
                    wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
    auto* page = new CColorPage;
    page->Create(&dialog, qm::kColorPageId, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page, 1, wxEXPAND);
    dialog.SetSizerAndFit(sizer);
    page->SetColor(colour);
    if (parent) {
        const wxRect r = parent->GetScreenRect();
        // GetBottom is the last pixel row inside the rectangle, so a parent at left 100 with
        // bottom 299 puts the dialog at (100, 300).
        dialog.Move(r.GetLeft(), r.GetBottom() + 1);
    }
    const int result = dialog.ShowModal();
    colour = page->GetColor();
    if (parent)
        parent->Raise();
    return result;
}

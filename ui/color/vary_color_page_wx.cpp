/*
 * Builds the gradient page and keeps m_gradient in step with its controls. pushSettings writes the
 * gradient into the controls and takeSettings reads it back: the stops come from the bar, while
 * type, frequency and direction come from their own fields. Finished edits go to the notify target
 * as gradient records, whereas values still changing just update the bar. A change in the bar is
 * passed on to the stop swatch and an open colour popup, and a colour chosen there returns to the
 * bar as NTF_STOP_COLOR before the page reports it.
 */
#include "ui/color/vary_color_page_wx.h"

#include "render/material/material.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_page_wx.h"
#include "ui/color/color_picker_popup_wx.h"
#include "ui/color/material_record.h"
#include "ui/color/vary_color_bar_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/image_list_ctrl_wx.h"

#include <wx/choice.h>
#include <wx/stattext.h>

#include <cmath>

namespace {

// Layout in pixels, as wide as the colour page.
constexpr int kMargin = 6;
constexpr int kPageWidth = 254;
constexpr int kBarHeight = 60;
constexpr int kRowHeight = 30;
constexpr int kLabelWidth = 70;
constexpr int kSwatchSize = 22;
constexpr int kEditWidth = 64;
constexpr int kEditHeight = 24;
// The direction's edit holds the angle dial beside its box.
constexpr int kDialEditWidth = 100;
constexpr int kDialEditHeight = 34;
constexpr int kFavouritesHeight = 120;

} // namespace

bool CVaryColorPage::Create(wxWindow* parent, int id)
{
    // The rows hang on fixed offsets: rowsTop is 6 + 60 + 6 = 72, favouritesTop is 72 + 2 * 30 +
    // 34 + 4 = 170, and the page height is 170 + 120 + 6 = 296. A changed row height moves
    // everything below it.
    const int rowsTop = kMargin + kBarHeight + 6;
    const int favouritesTop = rowsTop + 2 * kRowHeight + kDialEditHeight + 4;
    if (!wxPanel::Create(parent, id, wxDefaultPosition,
                         wxSize(kPageWidth, favouritesTop + kFavouritesHeight + kMargin)))
        return false;
    m_bar = new CVaryColorBar;
    // The bar leaves room at its right for the swatch and a gap of 6: 254 - 12 - 22 - 6 = 214
    // pixels.
    m_bar->Create(this, qm::kGradientBarId,
                  wxRect(kMargin, kMargin, kPageWidth - 2 * kMargin - kSwatchSize - 6, kBarHeight));
    m_stopSwatch = new CColorIconCtrl;
    m_stopSwatch->Create(
        this, qm::kStopColorSwatchId,
        wxRect(kPageWidth - kMargin - kSwatchSize, kMargin + kBarHeight - 16 - kSwatchSize, kSwatchSize, kSwatchSize),
        qm::kSwatchStyleColor | qm::kSwatchStylePopupPicker);

    const int fieldLeft = kMargin + kLabelWidth;
    new wxStaticText(this, wxID_ANY, qm::kGradientTypeLabel, wxPoint(kMargin, rowsTop + 4));
    // As tall as its row: the toolkit's own height would reach over the
    // frequency field below.
    m_type = new wxChoice(this, qm::kGradientTypeComboId, wxPoint(fieldLeft, rowsTop),
                          wxSize(kPageWidth - kMargin - fieldLeft, kRowHeight - 2));
    // The order of the names matters, because the index of the selected entry is stored as the
    // gradient's m_type.
    for (const char* name : qm::kGradientTypeNames)
        m_type->Append(name);
    new wxStaticText(this, wxID_ANY, qm::kGradientFrequencyLabel, wxPoint(kMargin, rowsTop + kRowHeight + 4));
    m_frequency = new CEditCtrl;
    m_frequency->Create(qm::kEditStyleSpin | qm::kEditStyleArrows | qm::kEditStyleFrame,
                        wxRect(fieldLeft, rowsTop + kRowHeight, kEditWidth, kEditHeight), this,
                        qm::kGradientFrequencyEditId);
    m_frequency->SetFormat(2, 0);
    m_frequency->SetRange(qm::kGradientMinFrequency, qm::kGradientMaxFrequency);
    new wxStaticText(this, wxID_ANY, qm::kGradientDirectionLabel, wxPoint(kMargin, rowsTop + 2 * kRowHeight + 4));
    m_direction = new CEditCtrl;
    m_direction->Create(qm::kEditStyleDial | qm::kEditStyleArrows | qm::kEditStyleFrame,
                        wxRect(fieldLeft, rowsTop + 2 * kRowHeight - 2, kDialEditWidth, kDialEditHeight), this,
                        qm::kGradientDirectionEditId);
    m_direction->SetFormat(3, 0);
    m_direction->SetRange(0, 360);
    CreateList(wxRect(kMargin, favouritesTop, kPageWidth - 2 * kMargin, kFavouritesHeight), qm::kImageListStyleTips);

    Bind(qm::NotifyEvent(NTF_MATERIAL), &CVaryColorPage::OnMaterial, this);
    Bind(qm::NotifyEvent(NTF_COLOR_CHANGING), &CVaryColorPage::OnColorChanging, this);
    // Bound on the page without an id, so it serves the frequency and the direction edit alike.
    // While a value is still changing, the bar follows it and no record is sent; CCN_END reports
    // the finished value.
    Bind(qm::CommandNotifyEvent(CCN_CHANGING), [this](wxCommandEvent&) {
        takeSettings();
        m_bar->SetVaryColor(m_gradient);
    });
    Bind(qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) {
        takeSettings();
        SendGradient(qm::kGradientSettingsChanged);
    });
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        takeSettings();
        SendGradient(qm::kGradientSettingsChanged);
    });
    // Enter and Esc never close the page.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        // The three keys are consumed by doing nothing; Skip lets the others go on to the focused
        // control.
        if (e.GetKeyCode() != WXK_RETURN && e.GetKeyCode() != WXK_ESCAPE && e.GetKeyCode() != WXK_NUMPAD_ENTER)
            e.Skip();
    });
    // LoadList is given no file name, so the name has to be set first.
    SetListFile(qm::kGradientFavouritesFile);
    LoadList(qm::kGradientFavouriteColumns);
    pushSettings();
    return true;
}

void CVaryColorPage::SetVaryColor(const CVaryColor& gradient)
{
    m_gradient = gradient;
    pushSettings();
}

void CVaryColorPage::pushSettings()
{
    // Before Create there are no controls. A gradient set that early is kept in m_gradient and
    // shown by the call at the end of Create.
    if (!m_bar)
        return;
    qm::DataExchange dx{this, false};
    DDX_VaryColorBar(dx, qm::kGradientBarId, m_gradient);
    // A type outside the list shows the nearest entry: with three entries, type 7 selects entry 2.
    // The next takeSettings then stores that entry as the type.
    m_type->SetSelection(std::clamp<int>(m_gradient.m_type, 0, static_cast<int>(m_type->GetCount()) - 1));
    m_frequency->SetValue(m_gradient.m_frequency);
    m_direction->SetValue(m_gradient.m_angle);
    const int selected = m_bar->Model().Selection();
    const auto& stops = m_bar->Model().Stops();
    CMaterial stop;
    // The selection can be a midpoint or nothing at all, which is no index into the stops; the
    // swatch then shows the first stop. This requires a gradient with at least one stop.
    stop.m_color = selected >= 0 && selected < static_cast<int>(stops.size()) ? stops[selected].color : stops[0].color;
    m_stopSwatch->SetMaterial(stop);
}

void CVaryColorPage::takeSettings()
{
    qm::DataExchange dx{this, true};
    // The bar comes first because it overwrites the whole of m_gradient; the fields then lay their
    // type, frequency and direction over it. In the other order the values of the fields would be
    // lost.
    DDX_VaryColorBar(dx, qm::kGradientBarId, m_gradient);
    // Without a selection the type read from the bar stays.
    if (m_type->GetSelection() >= 0)
        m_gradient.m_type = m_type->GetSelection();
    // The edit holds a floating-point value, and lround takes the nearest whole number, so 2.6
    // becomes 3 where a plain cast would give 2.
    m_gradient.m_frequency = static_cast<int32_t>(std::lround(m_frequency->GetValue()));
    m_gradient.m_angle = static_cast<float>(m_direction->GetValue());
}

void CVaryColorPage::SendGradient(int phase)
{
    qm::MaterialRecord record;
    record.subKind = qm::kMaterialRecordGradient;
    record.gradient = m_gradient;
    // The record concerns the gradient as a whole, so it names no stop.
    record.stopIndex = -1;
    record.phase = phase;
    // The page is the sender, but the id is the bar's, so the receiver gets these records under
    // the same id as those passed on from the bar.
    qm::SendMaterialRecord(NotifyTarget(), this, qm::kGradientBarId, record);
}

void CVaryColorPage::OnMaterial(qm::ControlNotifyEvent& event)
{
    const qm::MaterialRecord* record = qm::MaterialRecordOf(event);
    if (!record)
        return;
    // Gradient records from another sender are ignored, as the branch further down takes colour
    // records alone.
    if (event.GetFromWindow() == m_bar && record->subKind == qm::kMaterialRecordGradient) {
        // A stop was picked, moved, added or deleted.
        m_bar->GetVaryColor(m_gradient);
        takeSettings();
        const int selected = m_bar->Model().Selection();
        const auto& stops = m_bar->Model().Stops();
        // With a midpoint selected there is no stop colour to show, so swatch and popup keep
        // theirs.
        if (selected >= 0 && selected < static_cast<int>(stops.size())) {
            const uint32_t colour = stops[static_cast<size_t>(selected)].color;
            qm::SendNotifyRecord(m_stopSwatch, this, qm::kColorBroadcastSourceId, NTF_COLOR_BROADCAST,
                                 qm::RecordOf({colour, 0}));
            // The colour window or its popup may not exist at this moment; an open popup is moved
            // to the colour of the newly selected stop.
            if (CColorAndTextureDlg* window = GetColorAndTextureDlg())
                if (CColorPickerPopup* popup = window->FindColorPicker())
                    popup->Page()->SetColor(colour);
        }
        // The bar's record goes on unchanged, with the bar still named as sender, so the receiver
        // sees the stop and phase of the edit.
        qm::SendNotifyRecord(NotifyTarget(), event.GetFromWindow(), qm::kGradientBarId, NTF_MATERIAL, event.GetRecord(),
                             event.GetPayload());
        return;
    }
    if (record->subKind == qm::kMaterialRecordColor) {
        // The user chose the selected stop's colour in the popup.
        qm::SendNotifyRecord(m_bar, this, qm::kGradientPageId, NTF_STOP_COLOR, qm::RecordOf({record->color}));
        // Relies on the bar having taken the colour already: reading it back brings the new stop
        // colour into m_gradient before that is sent.
        takeSettings();
        SendGradient(qm::kGradientHandedOver);
    }
}

// Changes the bar but not m_gradient, which catches up when takeSettings next reads the bar.
void CVaryColorPage::OnColorChanging(qm::ControlNotifyEvent& event)
{
    // The selected stop follows the popup live; nothing goes on yet.
    qm::SendNotifyRecord(m_bar, this, qm::kGradientPageId, NTF_STOP_COLOR, qm::RecordOf({event.RecordU32(0)}));
}

void CVaryColorPage::UpdatePageMaterial()
{
    // Starts from a fresh material, so nothing of the previous page material is left beside the
    // gradient.
    m_pageMaterial = CMaterial();
    m_pageMaterial.m_kind = kMaterialGradient;
    m_pageMaterial.SetVaryColor(m_gradient);
}

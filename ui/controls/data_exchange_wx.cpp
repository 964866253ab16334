/*
 * Moves values between a dialog's members and its controls, in the direction given by dx.saving.
 * Each function finds its control by id, then either calls the control's class directly or sends
 * it a message whose arguments carry the direction. When the lookup fails, the error is logged and
 * no control is touched.
 */
#include "ui/controls/data_exchange_wx.h"

#include "render/material/material.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/window.h>

#include <cmath>
#include <limits>

namespace {

wxWindow* controlOf(const qm::DataExchange& dx, int id)
{
    wxWindow* control = dx.dialog ? dx.dialog->FindWindow(id) : nullptr;
    if (!control)
        wxLogError("data exchange: no control %d in the dialog", id);
    return control;
}

// The second message is only for a control that exists but has another class, so a missing one is
// reported once, by controlOf.
template <class T> T* controlAs(const qm::DataExchange& dx, int id)
{
    wxWindow* w = controlOf(dx, id);
    T* control = dynamic_cast<T*>(w);
    if (w && !control)
        wxLogError("data exchange: control %d is of another class", id);
    return control;
}

// The value truncated toward zero into an int (saturating outside its range).
int truncToInt(double v)
{
    // Only NaN differs from itself. It is sorted out first because it would pass both range tests
    // below and reach a cast that is undefined for it.
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace

void DDX_EditFloat(qm::DataExchange& dx, int id, float& value)
{
    if (auto* edit = controlAs<CEditCtrl>(dx, id)) {
        if (dx.saving)
            value = static_cast<float>(edit->GetValue());
        else
            edit->SetValue(static_cast<double>(value));
    }
}

void DDX_EditUInt(qm::DataExchange& dx, int id, unsigned int& value)
{
    if (auto* edit = controlAs<CEditCtrl>(dx, id)) {
        // Going through int mirrors the loading side: 4294967295 is shown as -1, and -1 is saved
        // as 4294967295. An entry of 3000000000 saturates to 2147483647.
        if (dx.saving)
            value = static_cast<unsigned int>(truncToInt(edit->GetValue()));
        else
            edit->SetValue(static_cast<double>(static_cast<int>(value)));
    }
}

void DDX_EditByte(qm::DataExchange& dx, int id, uint8_t& value)
{
    if (auto* edit = controlAs<CEditCtrl>(dx, id)) {
        // Keeps the low 8 bits instead of saturating: 300 is saved as 44 and -1 as 255.
        if (dx.saving)
            value = static_cast<uint8_t>(truncToInt(edit->GetValue()) & 0xFF);
        else
            edit->SetValue(static_cast<double>(value));
    }
}

void DDX_SliderFloat(qm::DataExchange& dx, int id, float& value)
{
    if (wxWindow* slider = controlOf(dx, id))
        qm::SendControlMessage(slider, WM_SLIDER_VALUE, dx.saving ? 1 : 0, &value);
}

void DDX_SliderInt(qm::DataExchange& dx, int id, int& value)
{
    // Filled before the call, so a missing slider leaves a defined number to convert back. Float
    // holds integers exactly up to 16777216; larger ones may be rounded.
    float f = static_cast<float>(value);
    DDX_SliderFloat(dx, id, f);
    if (dx.saving)
        value = truncToInt(f);
}

void DDX_CSliderCtrlBarInt(qm::DataExchange& dx, int id, int& value)
{
    wxWindow* slider = controlOf(dx, id);
    if (!slider)
        return;
    if (dx.saving)
        qm::SendControlMessage(slider, WM_SLIDER_VALUE, 1, &value);
    else
        qm::SendControlMessage(slider, WM_SLIDER_VALUE, 0, static_cast<intptr_t>(value));
}

void DDX_ColorIconMaterial(qm::DataExchange& dx, int id, CMaterial& material)
{
    if (wxWindow* swatch = controlOf(dx, id))
        qm::SendControlMessage(swatch, WM_SWATCH_MATERIAL, dx.saving ? 2 : 1, &material);
}

void DDX_ColorIconColor(qm::DataExchange& dx, int id, uint32_t& argb)
{
    wxWindow* swatch = controlOf(dx, id);
    if (!swatch)
        return;
    // A temporary material carries the colour, as the message works on whole materials. Only
    // m_color is copied back.
    CMaterial material;
    if (dx.saving) {
        qm::SendControlMessage(swatch, WM_SWATCH_MATERIAL, 2, &material);
        argb = material.m_color;
    } else {
        material.m_color = argb;
        qm::SendControlMessage(swatch, WM_SWATCH_MATERIAL, 1, &material);
    }
}

void DDX_CheckBox(qm::DataExchange& dx, int id, int32_t& value)
{
    if (auto* box = controlAs<wxCheckBox>(dx, id)) {
        if (dx.saving)
            value = box->GetValue() ? 1 : 0;
        else
            box->SetValue(value != 0);
    }
}

void DDX_BmpBtnCheck(qm::DataExchange& dx, int id, int& check)
{
    if (auto* button = controlAs<CBmpBtnClass>(dx, id)) {
        if (dx.saving)
            check = button->GetCheck();
        else
            button->SetCheck(check);
    }
}

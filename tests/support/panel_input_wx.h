#pragma once
// Edits of an option panel's controls as the controls report them to the
// panel: a slider let go at a value (CCN_END) and a check box clicked.

#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

namespace qm::test {

inline CSliderCtrlEdit* slider(wxWindow* panel, int id)
{
    return dynamic_cast<CSliderCtrlEdit*>(panel->FindWindow(id));
}

// A slider dragged to a value and let go, as the control reports it.
inline void commitSlider(wxWindow* panel, int id, float value)
{
    CSliderCtrlEdit* s = slider(panel, id);
    ASSERT_NE(s, nullptr) << id;
    s->SetValueAndEdit(value);
    qm::ControlCommandEvent end(qm::CommandNotifyEventType(CCN_END), id);
    end.SetInt(CCN_END);
    end.SetEventObject(s);
    panel->GetEventHandler()->ProcessEvent(end);
}

inline void clickCheck(wxWindow* panel, int id)
{
    auto* box = dynamic_cast<wxCheckBox*>(panel->FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(!box->GetValue());
    wxCommandEvent clicked(wxEVT_CHECKBOX, id);
    clicked.SetEventObject(box);
    clicked.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(clicked);
}

} // namespace qm::test

/*
 * Puts the grid model's decisions on screen: it creates one button per item, passes clicks to the
 * model and applies the check states that come back. SetItems has to run before Create, which
 * takes its size and buttons from the model. Button i in m_buttons stands for item i of the model,
 * and every update relies on that match.
 */
#include "ui/controls/button_grid_ctrl_wx.h"

#include "ui/controls/control_ids.h"

void CButtonGridCtrl::SetItems(const CButtonGridItem* items, int count, int cell, int columns)
{
    m_model.setItems(items, count, cell, columns);
}

bool CButtonGridCtrl::Create(wxWindow* parent, int id, const wxRect& rect)
{
    const wxRect placed(rect.GetPosition(), wxSize(m_model.clientWidth(), m_model.clientHeight()));
    if (!CreateControl(parent, id, placed, 0))
        return false;
    // Sets the client area itself, so that a border cannot take room from the cells.
    SetClientSize(m_model.clientWidth(), m_model.clientHeight());

    const std::vector<bool> checks = m_model.layoutChecks();
    for (int i = 0; i < m_model.count(); ++i) {
        const CButtonGridItem& item = m_model.item(i);
        const qm::Rect r = m_model.buttonRect(i);
        auto* button = new CBmpBtnClass;
        button->Create(wxString(), qm::kBmpBtnStylePushOwnerDraw, wxRect(r.left, r.top, r.width(), r.height()), this,
                       item.m_id);
        // Services set before Create reach the new buttons here; later changes go through
        // SetServices.
        button->SetServices(Services());
        button->SetImage(item.m_image, item.m_type != qm::kGridItemPush, wxString::FromUTF8(item.m_tooltip));
        button->SetEdgeWhenChecked(m_model.edgeWhenChecked(i) ? 1 : 0);
        button->SetCheck(checks[static_cast<size_t>(i)] ? 1 : 0);
        m_buttons.push_back(button);
    }
    Bind(qm::NotifyEvent(NTF_BUTTON_CLICK), &CButtonGridCtrl::OnButtonClick, this);
    // The buttons' own click events stop here: the owner hears the grid's.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        for (CBmpBtnClass* b : m_buttons) {
            if (e.GetEventObject() == b)
                return;
        }
        e.Skip();
    });
    return true;
}

void CButtonGridCtrl::SetServices(const qm::ControlServices& services)
{
    CustomControl::SetServices(services);
    for (CBmpBtnClass* b : m_buttons)
        b->SetServices(services);
}

CBmpBtnClass* CButtonGridCtrl::GetButton(int i) const
{
    return i >= 0 && i < static_cast<int>(m_buttons.size()) ? m_buttons[static_cast<size_t>(i)] : nullptr;
}

void CButtonGridCtrl::Refresh()
{
    // An entry without a value means the item has no bound int or is a push button; it is only
    // repainted.
    const auto checks = m_model.refreshChecks();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (checks[i])
            m_buttons[i]->SetCheck(*checks[i] ? 1 : 0);
        else
            m_buttons[i]->Refresh(false);
    }
}

void CButtonGridCtrl::OnButtonClick(qm::ControlNotifyEvent& event)
{
    const qm::ButtonGridModel::Click click = m_model.click(event.GetId());
    if (click.command == 0)
        return;
    // Check states change before the command is queued, so the owner's handler finds the grid up
    // to date.
    for (const auto& [index, check] : click.checks)
        m_buttons[static_cast<size_t>(index)]->SetCheck(check ? 1 : 0);
    auto* command = new wxCommandEvent(wxEVT_BUTTON, click.command);
    command->SetEventObject(this);
    // QueueEvent takes ownership of the event; without a parent it must be deleted here.
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->QueueEvent(command);
    else
        delete command;
}

#pragma once
// CButtonGridCtrl: up to ten bitmap buttons in a grid, each bound to an int
// of the owner as a push, toggle or radio button. Every click reaches the
// owner as a wxEVT_BUTTON with the item's id, posted to the parent after
// the bound value has changed (the buttons' own click events stop at the
// grid).

#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/button_grid_model.h"

#include <vector>

class CButtonGridCtrl : public qm::CustomControl
{
public:
    CButtonGridCtrl() = default;

    // Before Create: the items (copied), the cell size and the columns.
    void SetItems(const CButtonGridItem* items, int count, int cell, int columns);
    void SetRadioBase(int base) { m_model.setRadioBase(base); }

    // Takes the place of the dialog's placeholder: the top left corner of
    // rect stays, the client area becomes columns * cell + 2 by rows * cell
    // + 2, and the buttons are created.
    bool Create(wxWindow* parent, int id, const wxRect& rect);

    // Check states from the bound values (after the owner changed them).
    // Hides wxWindow::Refresh, which stays reachable through the base.
    void Refresh();

    CBmpBtnClass* GetButton(int i) const;
    const qm::ButtonGridModel& GetModel() const { return m_model; }
    void SetServices(const qm::ControlServices& services) override;

protected:
    void PaintControl(wxDC&, const wxSize&) override {}

private:
    void OnButtonClick(qm::ControlNotifyEvent& event);

    qm::ButtonGridModel m_model;
    std::vector<CBmpBtnClass*> m_buttons;
};

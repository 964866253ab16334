#pragma once
// The "Object List" window's toolbar: one row of small picture buttons
// (16 x 15 pictures) drawn by the window itself, so that all eight fit in
// the narrow tool window whatever size the theme gives its tool buttons.
// A click sends the button's command (its wx id) as a menu command to the
// parent; each
// button is greyed while its command is disabled (asked when idle).

#include <wx/bitmap.h>
#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

namespace qm {

class ObjectListToolStrip : public wxWindow
{
public:
    struct Button
    {
        int command = 0;
        wxBitmap picture;
        std::string tip;
    };
    // Whether a command can run now.
    using EnabledQuery = std::function<bool(int command)>;

    bool Create(wxWindow* parent, std::vector<Button> buttons);
    void SetEnabledQuery(EnabledQuery query) { m_enabled = std::move(query); }
    // The strip's height: the pictures' height plus 3.
    int GetStripHeight() const;
    wxSize DoGetBestSize() const override;
    // The button at a point, -1 for none.
    int ButtonAt(const wxPoint& pt) const;
    wxRect ButtonRect(int index) const;
    bool IsButtonEnabled(int index) const;
    // Sends the button's command (nothing while it is disabled).
    void Press(int index);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnIdle(wxIdleEvent& event);

    std::vector<Button> m_buttons;
    std::vector<wxBitmap> m_disabled;
    std::vector<bool> m_states;
    EnabledQuery m_enabled;
    int m_hover = -1;
    int m_pressed = -1;
};

} // namespace qm

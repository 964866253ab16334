#pragma once
// A wx window as the window a scene view keeps the placement of.

#include "scene/scene_view.h"

class wxWindow;

namespace qm {

class WxPlacementWindow : public PlacementWindow
{
public:
    explicit WxPlacementWindow(wxWindow& window) : m_window(window) {}

    std::string GetCaption() const override;
    bool IsChild() const override;
    Rect GetScreenRect() const override;
    // A child window takes the screen rectangle inside its parent; a
    // top-level window only its top-left corner (its size is its own).
    void MoveTo(const Rect& screenRect) override;
    void Show(bool show) override;

private:
    wxWindow& m_window;
};

} // namespace qm

#pragma once
// The desktop around a thumbnail grid during a material drag: the program
// window under a point of the grid, WM_SWATCH_DROP to it, and the drag's
// cursors (a cursor made from the material, and one that says the window
// under the pointer takes it).

#include "ui/controls/material_drag.h"

#include <wx/cursor.h>

#include <cstdint>
#include <vector>

class wxWindow;

namespace qm {

class WxDropHost final : public DropHost
{
public:
    explicit WxDropHost(wxWindow* grid) : m_grid(grid) {}
    ~WxDropHost() override;

    DropTarget targetAt(Point gridClient) override;
    intptr_t ask(const void* window, int wParam, const CMaterial& material) override;
    void setCursor(DropCursor cursor, const CMaterial& material) override;

private:
    wxWindow* m_grid;
    wxCursor m_materialCursor;
    wxCursor m_acceptCursor;
    bool m_cursorSet = false;
};

// The drag cursors' pictures, kSide x kSide ARGB (alpha 0 is see-through),
// with the hot spot at the top left: an arrow with a framed square of the
// material's pixels (materialPixels: kSide x kSide, only the square is
// used), or with a small framed plus.
constexpr int kDropCursorSide = 32;
std::vector<uint32_t> MaterialCursorPixels(const std::vector<uint32_t>& materialPixels);
std::vector<uint32_t> AcceptCursorPixels();

} // namespace qm

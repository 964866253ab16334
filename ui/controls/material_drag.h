#pragma once
// Dragging a fill style out of a thumbnail grid onto a colour swatch, as one
// loop over a mouse session (the grid holds the capture):
//
// - the first move shows a cursor made from the material;
// - each move asks the program window under the pointer, once per window
//   it enters, whether it takes the material (WM_SWATCH_DROP, wParam 1):
//   an answer of 1 shows the accept cursor, 0 or 2 the material cursor;
// - releasing the left button after a move drops the material on the
//   program window under the pointer (wParam 0), unless the pointer is
//   over the grid itself; a release without a move drops nothing;
// - the right button cancels; losing the capture ends the drag;
// - a double click before any move ends it too: the press was the second
//   of a double click, which the grid applies.
//
// Over the grid, one of its children, no window or a window of another
// program the material cursor shows and nothing is asked, so a cursor that
// accepted never outlives the swatch it was shown over.
//
// The desktop around the grid comes through DropHost, so drags run
// scripted in tests. Pure: no wx.

#include "platform/mouse_session.h"

#include <cstdint>

class CMaterial;

namespace qm {

// What lies under a point of the grid's client area.
struct DropTarget
{
    enum class Kind
    {
        // No window, or a window of another program.
        Nothing,
        // The grid or one of its children.
        Grid,
        // A window of the program.
        Window,
    };
    Kind kind = Kind::Nothing;
    // The window (Kind::Window only): compared and handed back to ask.
    const void* window = nullptr;
};

// The cursors of a drag.
enum class DropCursor
{
    // The cursor that showed before the drag.
    Normal,
    // Made from the material: nobody takes it here.
    Material,
    // A window under the pointer takes it.
    Accept,
};

class DropHost
{
public:
    virtual ~DropHost() = default;
    virtual DropTarget targetAt(Point gridClient) = 0;
    // WM_SWATCH_DROP to the window: wParam 1 asks, 0 drops.
    virtual intptr_t ask(const void* window, int wParam, const CMaterial& material) = 0;
    // Material: made from the material on its first use.
    virtual void setCursor(DropCursor cursor, const CMaterial& material) = 0;
};

// WM_SWATCH_DROP's wParam values and the answers to a query.
constexpr int kDropQuery = 1;
constexpr int kDropNow = 0;
constexpr intptr_t kDropAccepted = 1;
constexpr intptr_t kDropRefused = 2;

enum class DragOutcome
{
    // Released before any move.
    NoMove,
    // The second press of a double click, before any move.
    DoubleClick,
    // Released over the grid, or where no program window lies.
    NotDropped,
    Dropped,
    Cancelled,
    // The capture went (the session ended).
    Lost,
};

// Runs the drag until it ends; the session is the grid's.
DragOutcome DragMaterial(MouseSession& session, DropHost& host, const CMaterial& material);

} // namespace qm

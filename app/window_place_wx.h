#pragma once
// Where a window the program opens over the main window (the help window,
// Print Preview) goes, and that it really shows there.

class wxTopLevelWindow;
class wxWindow;

namespace qm {

struct Rect;

// A top-level window's rectangle on the screen, the window manager's frame
// included, once the window shows (before, as wx has it). wx's own
// position of a top-level window is at times its client area's (after some
// of the window manager's configure events).
Rect FrameRectOf(const wxWindow& window);

// Gives the window, made but not shown yet, its place over its owner (the
// rules of PlaceOverOwner, app/core/window_rect.h: where it was left when
// keepPlace says it has such a place, else centred over the owner; wholly
// on a display either way), and moves it there again when it first shows
// if the window manager put it elsewhere: openbox puts a new window at the
// screen's top-left corner, whatever position was asked for, once another
// window of the program has shown.
void PlaceOverOwnerWhenShown(wxTopLevelWindow& window, const wxWindow* owner, bool keepPlace);

} // namespace qm

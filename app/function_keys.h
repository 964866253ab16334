#pragma once
// The function keys that run a command from whichever window has the
// keyboard focus (a docked tool window, a dialog of the program, the
// canvas). They run the command without asking its menu rule; the command
// checks what it needs itself. The key still goes on to its window.

namespace qm {

// The command of function key n (1 for F1 ... 12 for F12); 0 for a key
// that runs none.
int functionKeyCommand(int n);

} // namespace qm

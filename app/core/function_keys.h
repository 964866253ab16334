#pragma once
// The function keys that run a command from whichever window has the
// keyboard focus (a docked tool window, a dialog of the program, the
// canvas), as one table. They run the command without asking its menu
// rule; the command checks what it needs itself. The key still goes on to
// its window. Only the first key-down of a press acts: the keys held down
// are tracked, so auto-repeat runs nothing.

#include <bitset>
#include <span>

namespace qm {

struct FunctionKeyRow
{
    // 1 for F1 ... 12 for F12.
    int key;
    int command;
    // The command changes the picture: refused while a filter runs or a
    // mouse drag holds the scene.
    bool editsScene;
};

// F2 to F12 with their commands; F1, F9 and F11 have no row (F1 is the
// help item's own menu key).
std::span<const FunctionKeyRow> functionKeyRows();

// The command of function key n; 0 for a key that runs none.
int functionKeyCommand(int n);

// The function keys down now: a key acts at its first key-down only.
class FunctionKeyTracker
{
public:
    // Notes key n down; true when it was up before (the first key-down of
    // a press). Keys outside F1..F12 are never noted.
    bool press(int n);
    void release(int n);
    // The program lost the keyboard: key-ups may never come.
    void forgetAll() { m_down.reset(); }
    bool isDown(int n) const;
    bool anyDown() const { return m_down.any(); }
    // Forgets the keys that are up now (isUp(n)): their key-ups went
    // elsewhere (a drag's own loop took them).
    template <class IsUp> void forgetReleased(IsUp isUp)
    {
        for (int n = 1; n < static_cast<int>(m_down.size()); ++n)
            if (m_down.test(static_cast<size_t>(n)) && isUp(n))
                m_down.reset(static_cast<size_t>(n));
    }

private:
    std::bitset<13> m_down;
};

// What a key-down of function key n runs: its command at the first
// key-down of a press, unless the command edits the scene while the scene
// is busy (a filter runs or a drag is open); 0 otherwise. The key is noted
// down either way.
int functionKeyAction(FunctionKeyTracker& keys, int n, bool sceneBusy);

} // namespace qm

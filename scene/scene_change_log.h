#pragma once
// What changed in the picture since the canvas window last drew it, kept as
// edits happen: the objects whose look, place, visibility or selection an
// edit touched, the objects an open undo step is editing (they may change in
// every frame until the step ends), and whether the list itself or an
// unnamed part of the picture changed (then every object is checked again).
// A frame takes the changes and the log starts again, so that an edit of one
// object costs the frame the same among ten objects or ten thousand.
//
// The log keeps pointers only to tell objects apart: a reader looks them up
// among the objects it knows before it touches one (an object may be gone).

#include <cstddef>
#include <unordered_map>
#include <vector>

class CGraphObject;

namespace qm {

class SceneChangeLog
{
public:
    // What a frame takes.
    struct Changes
    {
        // Check every object (the list changed, or something unnamed did).
        bool all = false;
        // The objects changed or being edited, each once, in no order.
        std::vector<const CGraphObject*> objects;
    };

    void objectChanged(const CGraphObject& object);
    // Objects added, removed or reordered.
    void listChanged() { m_all = true; }
    // A change the log cannot name an object for.
    void everythingChanged() { m_all = true; }
    // The object is being edited until endEditing: every frame checks it.
    void beginEditing(const CGraphObject& object);
    // The edit is over (the object counts as changed once more).
    void endEditing(const CGraphObject& object);

    // The changes since the last take; the log starts again (objects being
    // edited stay in it).
    Changes take();
    bool empty() const { return !m_all && m_changed.empty() && m_editing.empty(); }

private:
    bool m_all = true;
    std::vector<const CGraphObject*> m_changed;
    std::unordered_map<const CGraphObject*, int> m_editing;
};

} // namespace qm

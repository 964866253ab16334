#pragma once
// The keyboard focus around an undo or redo: taken before the step runs and
// given back afterwards when that window still exists (the step may open,
// close or refresh windows). The wx side holds a weak reference to the
// focused window (scene/undo/focus_keeper_wx.h); without a keeper there is
// no focus to keep.

#include <memory>

namespace qm {

class FocusToken
{
public:
    virtual ~FocusToken() = default;
    // Gives the focus back to the remembered window, if it is still there.
    virtual void Restore() = 0;
};

class FocusKeeper
{
public:
    virtual ~FocusKeeper() = default;
    // The window that has the focus now (null token when none does).
    virtual std::unique_ptr<FocusToken> Capture() = 0;
};

} // namespace qm

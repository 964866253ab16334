#pragma once
// The wx keyboard focus kept around an undo step: a weak reference to the
// focused window, so that a window the step closed is simply not there.

#include "scene/undo/focus_keeper.h"

namespace qm {

class WxFocusKeeper : public FocusKeeper
{
public:
    std::unique_ptr<FocusToken> Capture() override;
};

} // namespace qm

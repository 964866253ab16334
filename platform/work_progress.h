#pragma once
// Long work that the user waits for and may stop: the work reports how far
// it got, the window side shows it (a modal progress dialog, the status
// bar's progress) and answers whether to go on. Destroying the progress ends
// the display.

namespace qm {

class WorkProgress
{
public:
    virtual ~WorkProgress() = default;
    // The work runs from 0 to total steps.
    virtual void SetRange(int total) = 0;
    // done steps are finished; the display keeps up with it. False once the
    // user asked to stop (and on every call after that).
    virtual bool Update(int done) = 0;
};

} // namespace qm

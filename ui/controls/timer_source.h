#pragma once
// Timers of the controls (spin repeat, long press) behind an interface, so
// that tests drive them with a clock of their own. A timer is periodic, as
// window timers are: it ticks every period until killed or set again.

#include <functional>

namespace qm {

class TimerSource
{
public:
    virtual ~TimerSource() = default;
    // (Re)starts timer `id` of `client` with the period; tick runs each time.
    virtual void setTimer(const void* client, int id, int periodMs, std::function<void()> tick) = 0;
    virtual void killTimer(const void* client, int id) = 0;
    // Every timer of the client (it is going away).
    virtual void killAllTimers(const void* client) = 0;
};

} // namespace qm

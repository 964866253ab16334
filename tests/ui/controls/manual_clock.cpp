/*
 * Runs timers on a clock that moves only inside advance, so callbacks fire in a repeatable order
 * without waiting. Killing a timer clears its live flag but keeps its entry, which setTimer can
 * arm again in place. With a period of 10, advance(25) from 0 ticks at 10 and 20 and ends at 25.
 */
#include "tests/ui/controls/manual_clock.h"

#include <algorithm>

namespace qm::test {

void ManualClock::setTimer(const void* client, int id, int periodMs, std::function<void()> tick)
{
    for (Timer& t : m_timers) {
        if (t.client == client && t.id == id) {
            // At least 1, or the due time would never pass the target and advance would not end.
            t.period = std::max(1, periodMs);
            t.due = m_now + t.period;
            t.live = true;
            t.tick = std::move(tick);
            return;
        }
    }
    m_timers.push_back(Timer{client, id, std::max(1, periodMs), m_now + std::max(1, periodMs), true, std::move(tick)});
}

void ManualClock::killTimer(const void* client, int id)
{
    for (Timer& t : m_timers) {
        if (t.client == client && t.id == id)
            t.live = false;
    }
}

void ManualClock::killAllTimers(const void* client)
{
    for (Timer& t : m_timers) {
        if (t.client == client)
            t.live = false;
    }
}

bool ManualClock::running(const void* client, int id) const
{
    for (const Timer& t : m_timers) {
        if (t.client == client && t.id == id)
            return t.live;
    }
    return false;
}

void ManualClock::advance(long ms)
{
    const long target = m_now + ms;
    for (;;) {
        size_t next = m_timers.size();
        for (size_t i = 0; i < m_timers.size(); ++i) {
            const Timer& t = m_timers[i];
            if (t.live && t.due <= target && (next == m_timers.size() || t.due < m_timers[next].due))
                next = i;
        }
        if (next == m_timers.size())
            break;
        m_now = m_timers[next].due;
        // Moved on before the tick, so a callback that sets its own timer again decides the next
        // due time.
        m_timers[next].due += m_timers[next].period;
        // The tick may set or kill timers (and so grow the list).
        std::function<void()> tick = m_timers[next].tick;
        tick();
    }
    m_now = target;
}

} // namespace qm::test

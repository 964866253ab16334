#pragma once
// A TimerSource on a clock the test moves by hand: advance(ms) fires every
// timer that falls due in order of due time, with the clock set to each
// tick's time while its callback runs.

#include "ui/controls/timer_source.h"

#include <vector>

namespace qm::test {

class ManualClock final : public TimerSource
{
public:
    void setTimer(const void* client, int id, int periodMs, std::function<void()> tick) override;
    void killTimer(const void* client, int id) override;
    void killAllTimers(const void* client) override;

    void advance(long ms);
    long now() const { return m_now; }
    bool running(const void* client, int id) const;

private:
    struct Timer
    {
        const void* client = nullptr;
        int id = 0;
        long period = 0;
        long due = 0;
        bool live = false;
        std::function<void()> tick;
    };
    std::vector<Timer> m_timers;
    long m_now = 0;
};

} // namespace qm::test

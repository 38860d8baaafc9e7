// Whether the windows kept running through a wait: a fast timer notes when
// each of its events comes, and the longest gap between two of them says how
// long the windows stood still. And a real event loop, run as the program's
// main loop runs, for tests whose work happens in timers and in calls put
// off until the present event has been handled. For GUI tests.
#pragma once

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <functional>

class TimerGaps : public wxTimer {
public:
    using Clock = std::chrono::steady_clock;

    explicit TimerGaps(int periodMs = 20) : last(Clock::now()) { Start(periodMs); }
    ~TimerGaps() override { wxTimer::Stop(); }

    // Ends the measure: the time since the last event counts as a gap too.
    void Finish()
    {
        wxTimer::Stop();
        Note();
    }
    // The longest time between two events (or the start, or Finish).
    std::chrono::milliseconds Longest() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
    }
    int events = 0;

    void Notify() override
    {
        ++events;
        Note();
    }

private:
    void Note()
    {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    }

    Clock::time_point last;
    Clock::duration longest{};
};

// Runs an event loop until done() is true or timeoutMs have passed, and
// returns done(). Loops started meanwhile (a modal dialog's) run inside it;
// this one ends only when it is the innermost again.
inline bool RunEventLoopUntil(const std::function<bool()>& done, long timeoutMs)
{
    class Watch : public wxTimer {
    public:
        Watch(wxEventLoopBase& loop, const std::function<bool()>& done, long timeoutMs)
            : loop(loop), done(done),
              end(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs))
        {}
        void Notify() override
        {
            if (wxEventLoopBase::GetActive() != &loop)
                return;
            if (done() || std::chrono::steady_clock::now() >= end)
                loop.ScheduleExit();
        }

    private:
        wxEventLoopBase& loop;
        const std::function<bool()>& done;
        std::chrono::steady_clock::time_point end;
    };
    wxGUIEventLoop loop;
    Watch watch(loop, done, timeoutMs);
    watch.Start(10);
    loop.Run();
    watch.Stop();
    return done();
}

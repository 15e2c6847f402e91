// Named profiling timers. Each registers itself in g_timers in construction order; Core::Run
// writes their totals to the log at exit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Timer {
public:
    explicit Timer(const std::string& name);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void Start();
    // Asserts "m_currentSampleTime > 0" when no sample runs.
    void Stop();

    std::string name;
    uint32_t samples = 0;
    uint32_t total = 0;    // ms
    uint32_t longest = 0;  // ms
    uint32_t m_currentSampleTime = 0;  // ms time the running sample started; 0 when none runs
    uint32_t last = 0;     // ms
};

// Every live timer in construction order. Constructed on first use, since timers are globals
// of many translation units.
std::vector<Timer*>& GetTimers();
#define g_timers (GetTimers())

// Empties g_timers (at exit).
void ClearTimers();

// The millisecond clock the timers read; tests install a fake. nullptr restores the system
// clock.
using TimerClock = uint32_t (*)();
void SetTimerClock(TimerClock clock);

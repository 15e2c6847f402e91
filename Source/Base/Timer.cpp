// Profiling timers: two clock reads per sample, no allocation after construction.
#include "Base/Timer.h"

#include "Base/Assert.h"
#include "Platform/Platform.h"

#include <algorithm>

namespace {

TimerClock s_clock = nullptr;

uint32_t ReadClock() {
    return s_clock ? s_clock() : Platform::NowMs();
}

} // namespace

std::vector<Timer*>& GetTimers() {
    // Never destroyed: timers of other translation units unregister in their own static
    // destructors, which may run after this one would have.
    static std::vector<Timer*>* s_timers = new std::vector<Timer*>();
    return *s_timers;
}

void ClearTimers() {
    g_timers.clear();
}

void SetTimerClock(TimerClock clock) {
    s_clock = clock;
}

Timer::Timer(const std::string& timerName) : name(timerName) {
    g_timers.push_back(this);
}

Timer::~Timer() {
    std::vector<Timer*>& timers = g_timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void Timer::Start() {
    ++samples;
    m_currentSampleTime = ReadClock();
}

void Timer::Stop() {
    QASSERT(m_currentSampleTime > 0);
    uint32_t d = ReadClock() - m_currentSampleTime;
    total += d;
    longest = std::max(longest, d);
    last = d;
    m_currentSampleTime = 0;
}

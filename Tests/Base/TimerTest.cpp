// Profiling timers on a fake millisecond clock.
#include "Base/Timer.h"

#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The timers read their time from this variable through FakeClock, so a test sets the length of a
// sample exactly by moving it between Start and Stop.
uint32_t s_now = 0;
uint32_t FakeClock() {
    return s_now;
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts above zero because Stop asserts m_currentSampleTime > 0.
        s_now = 100;
        SetTimerClock(FakeClock);
    }
    void TearDown() override { SetTimerClock(nullptr); }
};

TEST_F(TimerTest, TotalsLongestAndLast) {
    Timer timer("Sample");
    struct Step {
        uint32_t length;
        uint32_t total, longest, last;
    };
    // The third sample is shorter than the second, so longest stays at 12 while last drops to 3
    // and total reaches 20.
    const Step steps[] = {{5, 5, 5, 5}, {12, 17, 12, 12}, {3, 20, 12, 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.length);
        timer.Start();
        s_now += step.length;
        timer.Stop();
        EXPECT_EQ(timer.total, step.total);
        EXPECT_EQ(timer.longest, step.longest);
        EXPECT_EQ(timer.last, step.last);
        EXPECT_EQ(timer.m_currentSampleTime, 0u);
    }
    EXPECT_EQ(timer.samples, 3u);
}

TEST_F(TimerTest, SampleAcrossTheClockWrap) {
    Timer timer("Wrap");
    // Six ticks before the 32-bit wrap and four after it: unsigned subtraction still gives 10.
    s_now = 0xFFFFFFFAu;
    timer.Start();
    s_now = 4;
    timer.Stop();
    EXPECT_EQ(timer.last, 10u);
}

TEST_F(TimerTest, RegisteredInOrderAndRemovedOnDestruction) {
    // Counted relative to the timers already registered, since g_timers is shared by the whole
    // process.
    const size_t before = g_timers.size();
    Timer first("First");
    {
        Timer second("Second");
        ASSERT_EQ(g_timers.size(), before + 2);
        EXPECT_EQ(g_timers[before], &first);
        EXPECT_EQ(g_timers[before + 1], &second);
    }
    EXPECT_EQ(g_timers.size(), before + 1);
    // Destroying the second timer must remove its own entry and leave this one.
    EXPECT_EQ(std::count(g_timers.begin(), g_timers.end(), &first), 1);
}

TEST_F(TimerTest, StopWithoutStartIsFatal) {
    // Created before the child process starts, so that the assert line written there can be read
    // here.
    LogCapture log;
    EXPECT_EXIT(
        {
            Timer timer("Never");
            timer.Stop();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(log.Text().find("Assert: m_currentSampleTime > 0"), std::string::npos);
}

// The first Stop succeeds and sets m_currentSampleTime back to zero, so the second fails the same
// assert as a Stop without Start.
TEST_F(TimerTest, SecondStopIsFatal) {
    LogCapture log;
    EXPECT_EXIT(
        {
            Timer timer("Twice");
            timer.Start();
            s_now += 1;
            timer.Stop();
            timer.Stop();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(log.Text().find("Assert: m_currentSampleTime > 0"), std::string::npos);
}

} // namespace

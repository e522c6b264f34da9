/*
 * Tests the clock logic in two layers. TimerTrack::Run takes explicit readings and a step, so
 * command sequences give exact numbers, while the global Timer runs on the real clock around Sleep
 * calls and gets only loose bounds. The commands are: 0 resets, 1 starts, 2 stops, 3 advances by
 * one step, 4 reads absolute time, 5 reads application time, and 6 reads the time since the last
 * elapsed reading. Timer returns -1 for any other command.
 */
#include "Util/Timer.h"
#include "Util/TimerTrack.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One Run call: the command, the clock reading handed in, and the value Run must return.
struct TrackStep
{
    int32_t command;
    int64_t reading;
    int64_t expected;
};

struct TrackCase
{
    const char* name;
    std::vector<TrackStep> steps;
};

// Advance step 10 ticks; the clock starts at reading 100 with a reset.
const TrackCase kTrackCases[] = {
    {"stopped application time stands still",
     {{0, 100, 0}, {2, 150, 0}, {5, 170, 50}, {5, 900, 50}, {6, 950, 0}, {6, 990, 0}}},
    {"advance moves a stopped clock by one step",
     {{0, 100, 0}, {2, 150, 0}, {3, 160, 0}, {5, 170, 60}, {3, 180, 0}, {5, 190, 70}}},
    {"start continues from the stop",
     {{0, 100, 0}, {2, 150, 0}, {1, 400, 0}, {5, 400, 50}, {5, 430, 80}, {6, 450, 50}}},
    {"start continues after an advance",
     {{0, 100, 0}, {2, 150, 0}, {3, 0, 0}, {1, 400, 0}, {5, 410, 70}}},
    {"reset keeps a stop",
     {{0, 100, 0}, {2, 150, 0}, {0, 300, 0}, {5, 900, 0}, {4, 900, 900}, {1, 1000, 0}, {5, 1000, 0}}},
    {"absolute time ignores a stop", {{2, 150, 0}, {4, 700, 700}, {4, 800, 800}, {5, 900, 150}}},
    {"start of a running clock keeps the application time",
     {{0, 100, 0}, {5, 130, 30}, {1, 140, 0}, {5, 150, 50}, {6, 170, 30}}},
    {"advance of a running clock moves it forward and keeps it running",
     {{0, 100, 0}, {3, 120, 0}, {5, 130, 40}, {5, 150, 60}, {6, 170, 70}}},
    {"elapsed readings", {{6, 100, 100}, {6, 130, 30}, {6, 130, 0}, {2, 150, 0}, {6, 200, 0}}},
};

TEST(TimerTrackTest, CommandSequences)
{
    for (const TrackCase& c : kTrackCases)
    {
        // Each case gets a fresh track built with true, so a stop also resets the elapsed
        // reference. Tracing the advance case: the stop at 150 freezes 50 ticks since the reset at
        // 100, the advance adds the step of 10, and application time then reads 60.
        TimerTrack<int64_t> track(true);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const TrackStep& step = c.steps[i];
            EXPECT_EQ(track.Run(step.command, step.reading, 10), step.expected) << c.name << ", step " << i;
        }
    }
}

TEST(TimerTrackTest, StopWithoutMarkingLastLeavesTheElapsedTimeToTheStop)
{
    // Built with false, a stop leaves the elapsed reference alone. The next elapsed reading
    // therefore spans from the last one at 2.0 to the stop at 3.5, giving 1.5, and the time after
    // the stop is not counted.
    TimerTrack<double> clock(false);
    EXPECT_EQ(clock.Run(6, 2.0, 0.1), 2.0);
    EXPECT_EQ(clock.Run(2, 3.5, 0.1), 0.0);
    EXPECT_EQ(clock.Run(6, 9.0, 0.1), 1.5);
    EXPECT_EQ(clock.Run(6, 9.0, 0.1), 0.0);
}

TEST(TimerTest, LowestProcessorOfAMask)
{
    const struct
    {
        uintptr_t mask;
        uintptr_t lowest;
    } cases[] = {
        {0, 0}, {1, 1}, {0x6, 0x2}, {0xF0, 0x10}, {uintptr_t(1) << 63, uintptr_t(1) << 63}, {~uintptr_t(0), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LowestProcessor(c.mask), c.lowest) << std::hex << c.mask;
}

TEST(TimerTest, BindsTheThreadToTheLowestProcessorOfTheProcess)
{
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    ASSERT_NE(processMask, 0u);

    EXPECT_EQ(Timer(7), -1.0);
    // SetThreadAffinityMask returns the thread's previous mask, so this checks that a Timer call
    // had bound the thread to the lowest processor. The thread is then widened to the process
    // mask, and Timer is called again.
    DWORD_PTR bound = SetThreadAffinityMask(GetCurrentThread(), processMask);
    EXPECT_EQ(bound, LowestProcessor(processMask));
    EXPECT_EQ(Timer(7), -1.0);
}

TEST(TimerTest, CommandsOnAStoppedClock)
{
    Timer(0);
    // Only relations between real-clock readings are checked, with 0.5 of slack on upper bounds.
    Sleep(5);
    EXPECT_EQ(Timer(2), 0.0);
    double stopped = Timer(5);
    EXPECT_GT(stopped, 0.0);
    Timer(6);
    double absolute = Timer(4);
    Sleep(20);
    EXPECT_EQ(Timer(5), stopped);
    EXPECT_EQ(Timer(6), 0.0);
    EXPECT_GT(Timer(4), absolute);

    // On a stopped clock, each advance adds 0.1 to application time.
    EXPECT_EQ(Timer(3), 0.0);
    EXPECT_NEAR(Timer(5), stopped + 0.1, 1e-6);
    EXPECT_EQ(Timer(3), 0.0);
    double advanced = Timer(5);
    EXPECT_NEAR(advanced, stopped + 0.2, 1e-6);

    // Start resumes from the advanced value rather than jumping to real time.
    EXPECT_EQ(Timer(1), 0.0);
    double resumed = Timer(5);
    EXPECT_GE(resumed, advanced);
    EXPECT_LT(resumed, advanced + 0.5);
    Sleep(5);
    EXPECT_GT(Timer(5), resumed);
}

TEST(TimerTest, ResetKeepsTheClockStopped)
{
    // After a stop, a reset returns application time to 0 but keeps the clock stopped until a
    // start.
    Timer(2);
    EXPECT_EQ(Timer(0), 0.0);
    Sleep(5);
    EXPECT_EQ(Timer(5), 0.0);
    Timer(1);
    Sleep(5);
    EXPECT_GT(Timer(5), 0.0);
}

TEST(TimerTest, StartAndAdvanceKeepARunningClock)
{
    Timer(0);
    Sleep(5);
    double before = Timer(5);
    EXPECT_EQ(Timer(1), 0.0);
    double started = Timer(5);
    EXPECT_GE(started, before);
    EXPECT_LT(started, before + 0.5);

    // On a running clock, an advance adds at least 0.1 and the clock keeps running.
    EXPECT_EQ(Timer(3), 0.0);
    double advanced = Timer(5);
    EXPECT_GE(advanced, started + 0.1 - 1e-6);
    EXPECT_LT(advanced, started + 0.6);
    Sleep(5);
    EXPECT_GT(Timer(5), advanced);
}

TEST(TimerTest, ElapsedReadingsAreSmallAndPositive)
{
    Timer(6);
    Sleep(2);
    double elapsed = Timer(6);
    EXPECT_GT(elapsed, 0.0);
    EXPECT_LT(elapsed, 1.0);
}

TEST(TimerTest, UnknownCommandsGiveMinusOneAndChangeNothing)
{
    Timer(0);
    Sleep(2);
    double before = Timer(5);
    // Unknown commands return -1 and leave application time running as before.
    for (int32_t command : {-1, 8, 100})
        EXPECT_EQ(Timer(command), -1.0) << command;
    double after = Timer(5);
    EXPECT_GE(after, before);
    EXPECT_LT(after, before + 0.5);
}
}

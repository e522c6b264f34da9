/*
 * Runs Timer's commands on one of two TimerTrack clocks in a function-local state: the performance
 * counter in ticks when it reports a positive frequency, else the millisecond system time in
 * seconds. Initialisation runs on the first call and on command 7, pinning the thread to one
 * processor, sleeping 1 ms and querying the frequency. Counter results are divided by that
 * frequency to give seconds.
 */
#include "Util/Timer.h"

#include "Util/TimerTrack.h"

#include <windows.h>

namespace
{
struct TimerState
{
    bool initialised = false;
    bool counterAvailable = false;
    int64_t frequency = 0;
    TimerTrack<int64_t> counter{true};
    TimerTrack<double> clock{false};
};

TimerState& State()
{
    static TimerState state;
    return state;
}

void BindToLowestProcessor()
{
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask))
        return;
    uintptr_t mask = LowestProcessor(processMask);
    if (mask)
        SetThreadAffinityMask(GetCurrentThread(), mask);
}

void Initialise(TimerState& state)
{
    state.initialised = true;
    BindToLowestProcessor();
    Sleep(1);
    LARGE_INTEGER frequency;
    state.counterAvailable = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
    if (state.counterAvailable)
        state.frequency = frequency.QuadPart;
}

double CounterCommand(TimerState& state, int32_t command)
{
    int64_t reading = 0;
    if (state.counter.NeedsReading(command))
    {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        reading = counter.QuadPart;
        // The first counter reading seeds the last reading, so the first command 6 returns about 0
        // instead of the whole counter value.
        if (state.counter.Last() == 0)
            state.counter.SetLast(reading);
    }
    // A step of frequency / 10 ticks advances command 3 by 0.1 s.
    int64_t ticks = state.counter.Run(command, reading, state.frequency / 10);
    return static_cast<double>(ticks) / static_cast<double>(state.frequency);
}

double ClockCommand(TimerState& state, int32_t command)
{
    double reading = state.clock.NeedsReading(command) ? timeGetTime() * 0.001 : 0.0;
    return state.clock.Run(command, reading, static_cast<double>(0.1f));
}
}

uintptr_t LowestProcessor(uintptr_t affinityMask)
{
    // Two's complement isolates the lowest set bit: 0b1100 gives 0b0100.
    return affinityMask & (~affinityMask + 1);
}

double Timer(int32_t command)
{
    TimerState& state = State();
    if (!state.initialised || command == 7)
        Initialise(state);
    if (command < 0 || command > 6)
        return -1.0;
    return state.counterAvailable ? CounterCommand(state, command) : ClockCommand(state, command);
}

/*
 * Times one input update in three settings: CWinInput over a ScriptedPlatform whose clock and
 * cursor the loop advances, CWinInput over Win32, and a bare cursor read into client coordinates
 * as the floor. All three use one shared visible window.
 */
#include "App/Input/CWinInput.h"
#include "Data/Environment.h"
#include "ScriptedPlatform.h"

#include <benchmark/benchmark.h>

#include <windows.h>

namespace
{
HWND BenchWindow()
{
    // Created on the first call and kept for the whole process, so all benchmarks share one
    // window.
    static HWND window = CreateWindowA("STATIC", "input bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                       nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return window;
}

// One update of the multimedia service over the scripted platform: the
// model's own cost.
void UpdateScripted(benchmark::State& state)
{
    ScriptedPlatform platform;
    platform.activeWindow = BenchWindow();
    QZ::Service::Environment environment;
    CWinInput input(platform);
    input.Initialize(&environment, BenchWindow());
    for (auto _ : state)
    {
        // Each pass moves the clock by 16 and the cursor by 7 px, wrapping at 800, so every update
        // sees changed input.
        platform.tick += 16;
        platform.cursor.x = (platform.cursor.x + 7) % 800;
        input.Update();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UpdateScripted);

void UpdateWin32(benchmark::State& state)
{
    QZ::Service::Environment environment;
    CWinInput input;
    input.Initialize(&environment, BenchWindow());
    for (auto _ : state)
        input.Update();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UpdateWin32);

// What one update must read at least: the cursor in client coordinates.
void CursorInClient(benchmark::State& state)
{
    HWND window = BenchWindow();
    for (auto _ : state)
    {
        POINT point;
        GetCursorPos(&point);
        ScreenToClient(window, &point);
        benchmark::DoNotOptimize(point);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CursorInClient);
}

// Passes of the application frame's main loop with a renderer that does
// nothing, beside a bare loop of the same message poll and clock reading.
// Target: a frame pass takes at most twice a bare pass.
#include "App/Frame/CVFrameApp.h"
#include "Util/Timer.h"

#include "RecordingRenderer.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <string>

namespace
{
// Draws nothing, records nothing; every scene starts.
class NullRenderer final : public RecordingRenderer
{
public:
    bool BeginScene() override { return true; }
    bool EndScene() override { return true; }
    bool Present(const RECT*, const RECT*) override { return true; }

protected:
    void Record(std::string) override {}
};

// Each pass of its loop is one iteration of the benchmark.
class BenchFrame final : public CVFrameApp
{
public:
    explicit BenchFrame(benchmark::State& state) : m_state(state) {}

    bool InitInstance() override
    {
        m_renderer = &m_nullRenderer;
        SendMessageA(GetWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
        return true;
    }
    void Update(float) override
    {
        if (!m_state.KeepRunning())
            Quit(0);
    }

private:
    benchmark::State& m_state;
    NullRenderer m_nullRenderer;
};

void BM_FramePass(benchmark::State& state)
{
    BenchFrame frame(state);
    if (!frame.Create(WS_OVERLAPPED | WS_SYSMENU, 800, 600, "frame bench", 0, 0, 0))
    {
        state.SkipWithError("no window");
        return;
    }
    frame.Run();
}
BENCHMARK(BM_FramePass);

// With a hidden window of its own, as the frame pass has.
void BM_BarePass(benchmark::State& state)
{
    HWND window = CreateWindowExA(0, "STATIC", "bare bench", WS_OVERLAPPED, 0, 0, 800, 600, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    MSG message;
    for (auto _ : state)
    {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
        {
            if (GetMessageA(&message, nullptr, 0, 0) <= 0)
                break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        benchmark::DoNotOptimize(Timer(4));
    }
    DestroyWindow(window);
}
BENCHMARK(BM_BarePass);
}

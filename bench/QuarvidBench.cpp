// The renderer module's frame cost beside memcpy of one 800 x 600 x 4 frame.
#include "App/ImageSection.h"
#include "Core/QuarvidRenderer.h"
#include "Data/Environment.h"
#include "Grafik/ContextDescriptor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
struct Stage
{
    Stage()
    {
        // The initial size is replaced just below, where AdjustWindowRect turns an 800 x 600
        // client area into the outer window size.
        window = CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 816, 639, nullptr, nullptr,
                                 nullptr, nullptr);
        RECT rect{0, 0, 800, 600};
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
        ShowWindow(window, SW_SHOWNORMAL);
        // On failure `ready` stays false, the constructor returns before making textures, and
        // TheStage skips the benchmarks.
        ready = renderer.Initialize(800, 600, 32, window, 0, &environment);
        if (!ready)
            return;
        opaque = Texture(32, 32, 6, 0xFF336699u);
        alpha = Texture(48, 48, 7, 0x80FFCC00u);
    }
    ~Stage()
    {
        renderer.Release();
        DestroyWindow(window);
    }

    // The pixels are built in the texture's own format, read from texture->format, and written as
    // 4-byte values. When `format` is 7, every pixel with (x + y) divisible by 5 gets 0 instead of
    // argb.
    VTexture* Texture(int width, int height, int format, uint32_t argb)
    {
        VTexture* texture = renderer.CreateTexture(width, height, format, 0);
        QZ::Graphic::ContextDescriptor pixels;
        pixels.CreateData(width, height, uint32_t(texture->format), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint32_t a = format == 7 && (x + y) % 5 == 0 ? 0u : argb;
                std::memcpy(pixels.PixelAddress(x, y), &a, 4);
            }
        renderer.UploadTexture(texture, pixels, 0, 0);
        return texture;
    }

    // In blend mode 1, 25 × 19 = 475 opaque tiles cover the frame. In mode 3, every third of those
    // places gets a 32 x 32 piece of the alpha texture, 159 in all. Then come 60 sprites: taking
    // positions modulo 752 and 552 keeps each 48 x 48 sprite inside 800 x 600. Last are 8 textured
    // diamonds, a filled bar and 10 lines of text.
    void Frame()
    {
        renderer.BeginScene();
        renderer.StartRenderPass(1, 1);
        renderer.SetBlendMode(1);
        ImageSection tile(opaque, 0, 0, -1, -1, 0);
        ImageSection sprite(alpha, 0, 0, -1, -1, 0);
        ImageSection alphaTile(alpha, 0, 0, 32, 32, 0);
        for (int y = 0; y < 600; y += 32)
            for (int x = 0; x < 800; x += 32)
                renderer.DrawSection(x, y, tile, 0xFFFFFFFF, -1, -1, -1, 0.0f);
        renderer.SetBlendMode(3);
        for (int y = 0, n = 0; y < 600; y += 32)
            for (int x = 0; x < 800; x += 32, ++n)
                if (n % 3 == 0)
                    renderer.DrawSection(x, y, alphaTile, 0xFFFFFFFF, -1, -1, -1, 0.0f);
        for (int i = 0; i < 60; ++i)
            renderer.DrawSection((i * 97) % 752, (i * 61) % 552, sprite, 0xFFFFFFFF, -1, -1, -1, 0.0f);
        // The alpha texture is bound for the quads only, and unbound again before the filled box.
        renderer.SetTexture(0, alpha);
        for (int i = 0; i < 8; ++i)
        {
            float cx = 100.0f + i * 80.0f, cy = 300.0f;
            std::array<VRenderer::QuadCorner, 4> corners{{{cx, cy - 34, 0, 0},
                                                          {cx + 34, cy, 1, 0},
                                                          {cx - 34, cy, 0, 1},
                                                          {cx, cy + 34, 1, 1}}};
            renderer.DrawQuad(corners, 0xFFFFFFFF, 0, 0, 0, 0.0f);
        }
        renderer.SetTexture(0, nullptr);
        renderer.FillBox(0, 560, 800, 40, 0xC0202020, 0, 0, 0, 0.0f);
        for (int i = 0; i < 10; ++i)
            renderer.DrawText(renderer.DefaultFont(), 10, 10 + i * 14, "Humans saved: 12 of 20   Level 3", 0xFFFFFFFF,
                              0.0f);
        renderer.EndScene();
    }

    HWND window = nullptr;
    bool ready = false;
    QZ::Service::Environment environment;
    Quarvid::QuarvidRenderer renderer;
    VTexture* opaque = nullptr;
    VTexture* alpha = nullptr;
};

// Null, with the benchmark skipped, when the renderer cannot start (no display).
Stage* TheStage(benchmark::State& state)
{
    // Built by whichever benchmark calls first and shared by the rest; it is destroyed at process
    // exit.
    static Stage stage;
    if (!stage.ready)
    {
        state.SkipWithError("the renderer did not initialise: run under a display");
        return nullptr;
    }
    return &stage;
}

void BM_MemcpyFrame(benchmark::State& state)
{
    // 480,000 four-byte pixels make 1,920,000 bytes, one frame.
    std::vector<uint32_t> from(800 * 600, 1), to(800 * 600);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_MemcpyFrame);

void BM_Frame(benchmark::State& state)
{
    Stage* started = TheStage(state);
    if (!started)
        return;
    Stage& stage = *started;
    for (auto _ : state)
        stage.Frame();
}
BENCHMARK(BM_Frame);

void BM_FrameAndPresent(benchmark::State& state)
{
    Stage* started = TheStage(state);
    if (!started)
        return;
    Stage& stage = *started;
    for (auto _ : state)
    {
        stage.Frame();
        stage.renderer.Present(nullptr, nullptr);
    }
}
// Process CPU time also counts work on the process's other threads.
BENCHMARK(BM_FrameAndPresent)->MeasureProcessCPUTime();

// Sections over the whole frame; items are pixels.
void Sections(benchmark::State& state, bool alpha)
{
    Stage* started = TheStage(state);
    if (!started)
        return;
    Stage& stage = *started;
    // BeginScene and the blend mode are set once outside the loop, so only the draws are timed: 25
    // × 18 = 450 sections cover 800 x 576 = 460,800 pixels per pass, and each pixel counts as one
    // item.
    ImageSection section(alpha ? stage.alpha : stage.opaque, 0, 0, 32, 32, 0);
    stage.renderer.BeginScene();
    stage.renderer.SetBlendMode(alpha ? 3 : 1);
    for (auto _ : state)
        for (int y = 0; y < 576; y += 32)
            for (int x = 0; x < 800; x += 32)
                stage.renderer.DrawSection(x, y, section, 0xFFFFFFFF, -1, -1, -1, 0.0f);
    stage.renderer.EndScene();
    state.SetItemsProcessed(state.iterations() * 800 * 576);
}

void BM_OpaqueSection(benchmark::State& state)
{
    Sections(state, false);
}
BENCHMARK(BM_OpaqueSection);

void BM_AlphaSection(benchmark::State& state)
{
    Sections(state, true);
}
BENCHMARK(BM_AlphaSection);
}

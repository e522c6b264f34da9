/*
 * Each benchmark builds its target once, a 16-bit GFXPage or an R5G6B5 ContextDescriptor, then
 * repeats one drawing lambda on it. The arguments are fixed per case by BENCHMARK_CAPTURE.
 * ClobberMemory after each call keeps the compiler from dropping the writes. Nothing clears the
 * pixels between passes, so every pass draws over the last one.
 */
#include "Grafik/ContextDescriptor.h"
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <vector>

using QZ::Graphic::ContextDescriptor;
using QZ::Graphic::GFXPage;

// Primitives on a 64 x 48 page and context, each extreme call beside a
// normal one of about the same visible pixels: the extreme ones should cost
// the same order.
namespace
{
constexpr int Width = 64;
constexpr int Height = 48;
constexpr int Big = 1 << 30;

// The pixel vector owns the memory that the page draws into, so it must live as long as the page.
struct Page
{
    Page(uint8_t depth)
    {
        page.Init(nullptr, Width, Height, depth);
        // Sized from the pitch that Init chose rather than from width times bytes per pixel, so
        // any row padding is covered.
        pixels.assign(size_t(page.GetPitch()) * Height, 0);
        page.SetData(pixels.data());
    }
    GFXPage page;
    std::vector<uint8_t> pixels;
};

template <class Draw>
void OnPage(benchmark::State& state, Draw draw)
{
    Page target(16);
    for (auto _ : state)
    {
        draw(target.page);
        benchmark::ClobberMemory();
    }
}

template <class Draw>
void OnContext(benchmark::State& state, Draw draw)
{
    ContextDescriptor context;
    context.CreateData(Width, Height, QZ::Graphic::FormatR5G6B5, 0);
    for (auto _ : state)
    {
        draw(context);
        benchmark::ClobberMemory();
    }
}

void PageFilledBox(benchmark::State& state, int y1, int y2)
{
    // The lambda captures the arguments by reference; they stay alive because OnPage returns
    // before this function does.
    OnPage(state, [&](GFXPage& p) { p.FilledBox(0, y1, 10, y2, 0x1234); });
}
BENCHMARK_CAPTURE(PageFilledBox, normal, 0, 47);
BENCHMARK_CAPTURE(PageFilledBox, toIntMax, 0, INT_MAX);
BENCHMARK_CAPTURE(PageFilledBox, fromIntMin, INT_MIN, 0);

void PageLine(benchmark::State& state, int x2, int y2)
{
    OnPage(state, [&](GFXPage& p) { p.Line(0, 24, x2, y2, 0x1234); });
}
BENCHMARK_CAPTURE(PageLine, normal, 63, 40);
// Big is 2^30, far outside the 64 x 48 page.
BENCHMARK_CAPTURE(PageLine, to2pow30, Big, 24);
BENCHMARK_CAPTURE(PageLine, toIntMax, INT_MAX, INT_MAX / 2);

void PageBox(benchmark::State& state, int y2)
{
    OnPage(state, [&](GFXPage& p) { p.Box(0, 0, 10, y2, 0x1234); });
}
BENCHMARK_CAPTURE(PageBox, normal, 47);
BENCHMARK_CAPTURE(PageBox, toIntMax, INT_MAX);

void PageEllipse(benchmark::State& state, int r)
{
    // The centre lies at y = 24 + r − 20, so the top of the ellipse stays at y = 4 for any r: with
    // r = 2^21 the centre is at 2,097,156 and only the top arc falls on the page.
    OnPage(state, [&](GFXPage& p) { p.Ellipse(32, 24 + r - 20, r, r, 0x1234); });
}
BENCHMARK_CAPTURE(PageEllipse, normal, 20);
BENCHMARK_CAPTURE(PageEllipse, radius2pow21, 1 << 21);
BENCHMARK_CAPTURE(PageEllipse, radius1664512, 1664512);
BENCHMARK_CAPTURE(PageEllipse, radius2pow30, Big);

void PageFilledEllipse(benchmark::State& state, int rx, int ry)
{
    // The centre stays at (32, 24), so the large radii cover the whole page.
    OnPage(state, [&](GFXPage& p) { p.FilledEllipse(32, 24, rx, ry, 0x1234); });
}
BENCHMARK_CAPTURE(PageFilledEllipse, normal, 20, 20);
BENCHMARK_CAPTURE(PageFilledEllipse, radius16000, 16000, 16000);
BENCHMARK_CAPTURE(PageFilledEllipse, flat2000000, 2000000, 1);
BENCHMARK_CAPTURE(PageFilledEllipse, radius2pow30, Big, Big);
BENCHMARK_CAPTURE(PageFilledEllipse, height0, Big, 0);

void ContextCircle(benchmark::State& state, int r)
{
    // The same placement as PageEllipse: the top of the circle stays at y = 4.
    OnContext(state, [&](ContextDescriptor& c) { c.Circle(32, 24 + r - 20, r, 0xFFFFFF); });
}
BENCHMARK_CAPTURE(ContextCircle, normal, 20);
BENCHMARK_CAPTURE(ContextCircle, radius2000000, 2000000);
BENCHMARK_CAPTURE(ContextCircle, radius2pow30, Big);

void ContextFilledCircle(benchmark::State& state, int r)
{
    OnContext(state, [&](ContextDescriptor& c) { c.FilledCircle(32, 24, r, 0xFFFFFF); });
}
BENCHMARK_CAPTURE(ContextFilledCircle, normal, 20);
BENCHMARK_CAPTURE(ContextFilledCircle, radius2000000, 2000000);
BENCHMARK_CAPTURE(ContextFilledCircle, radiusIntMin, INT_MIN);

void ContextLine(benchmark::State& state, int x1, int x2)
{
    OnContext(state, [&](ContextDescriptor& c) { c.Line(x1, 10, x2, 40, 0xFFFFFF); });
}
BENCHMARK_CAPTURE(ContextLine, normal, 0, 63);
// Both x ends span from INT_MIN to INT_MAX while y only runs from 10 to 40.
BENCHMARK_CAPTURE(ContextLine, acrossTheIntRange, INT_MIN, INT_MAX);

void ContextLineAA(benchmark::State& state, int x1, int x2)
{
    OnContext(state, [&](ContextDescriptor& c) { c.LineAA(x1, 10, x2, 40, 0xFFFFFF); });
}
BENCHMARK_CAPTURE(ContextLineAA, normal, 0, 63);
BENCHMARK_CAPTURE(ContextLineAA, acrossTheIntRange, INT_MIN, INT_MAX);

void ContextFilledBox(benchmark::State& state, int h)
{
    OnContext(state, [&](ContextDescriptor& c) { c.FilledBox(0, 0, 11, h, 0xFFFFFF); });
}
BENCHMARK_CAPTURE(ContextFilledBox, normal, 48);
BENCHMARK_CAPTURE(ContextFilledBox, intMaxRows, INT_MAX);

// An 8-row image stretched by one factor for all rows.
void PutImageScale(benchmark::State& state, float factor)
{
    Image image(8, 8, 16, 0, 0);
    const float factors[] = {factor, factor};
    // The image is drawn at (28, 8) on the page, with the same factor in both entries.
    OnPage(state, [&](GFXPage& p) { image.PutImageScale(&p, 28, 8, factors, 0.0f, 1); });
}
BENCHMARK_CAPTURE(PutImageScale, normal, 8.0f);
BENCHMARK_CAPTURE(PutImageScale, factor3e7, 3e7f);
}

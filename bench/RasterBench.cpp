#include "Grafik/ContextDescriptor.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

using QZ::Graphic::ContextDescriptor;

// Area copies of a full 800 x 600 frame; each has a memcpy of the same
// bytes beside it so that the pixel rates compare within one run.
namespace
{
constexpr int Width = 800;
constexpr int Height = 600;
constexpr int64_t Pixels = int64_t(Width) * Height;

void Fill(ContextDescriptor& context, uint32_t seed)
{
    uint8_t* bytes = context.GetBuffer();
    for (size_t i = 0; i < context.GetDataSize(); ++i)
        bytes[i] = uint8_t((i * 2654435761u + seed) >> 13);
}

ContextDescriptor Frame(uint32_t format, uint32_t seed)
{
    ContextDescriptor context;
    context.CreateData(Width, Height, format, 0);
    Fill(context, seed);
    return context;
}

void Count(benchmark::State& state, int bytesPerPixel)
{
    state.SetItemsProcessed(state.iterations() * Pixels);
    state.SetBytesProcessed(state.iterations() * Pixels * bytesPerPixel);
}

void Memcpy(benchmark::State& state, int bytesPerPixel)
{
    std::vector<uint8_t> from(size_t(Pixels * bytesPerPixel), 1);
    std::vector<uint8_t> to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Count(state, bytesPerPixel);
}

void Memcpy16(benchmark::State& state)
{
    Memcpy(state, 2);
}
BENCHMARK(Memcpy16);

void Memcpy32(benchmark::State& state)
{
    Memcpy(state, 4);
}
BENCHMARK(Memcpy32);

void CopyAreaSameFormat(benchmark::State& state, uint32_t format, int bytesPerPixel)
{
    ContextDescriptor source = Frame(format, 1);
    ContextDescriptor target = Frame(format, 2);
    for (auto _ : state)
    {
        source.CopyArea(0, 0, Width, Height, 0, 0, &target);
        benchmark::ClobberMemory();
    }
    Count(state, bytesPerPixel);
}

void CopyArea16(benchmark::State& state)
{
    CopyAreaSameFormat(state, QZ::Graphic::FormatR5G6B5, 2);
}
BENCHMARK(CopyArea16);

void CopyArea32(benchmark::State& state)
{
    CopyAreaSameFormat(state, QZ::Graphic::FormatX8R8G8B8, 4);
}
BENCHMARK(CopyArea32);

void CopyAreaKeyed16(benchmark::State& state)
{
    ContextDescriptor source = Frame(QZ::Graphic::FormatR5G6B5, 1);
    ContextDescriptor target = Frame(QZ::Graphic::FormatR5G6B5, 2);
    for (auto _ : state)
    {
        source.CopyAreaKeyed(0, 0, Width, Height, 0, 0, 0xFF00FF, &target);
        benchmark::ClobberMemory();
    }
    Count(state, 2);
}
BENCHMARK(CopyAreaKeyed16);

// The source is converted to the target's format by the first call, outside
// the timed loop; the loop measures the blending.
void CopyAreaAlphaOnto(benchmark::State& state, uint32_t targetFormat, int bytesPerPixel)
{
    ContextDescriptor source = Frame(QZ::Graphic::FormatA8R8G8B8, 1);
    ContextDescriptor target = Frame(targetFormat, 2);
    source.CopyAreaAlpha(0, 0, 1, 1, 0, 0, 128, &target);
    for (auto _ : state)
    {
        source.CopyAreaAlpha(0, 0, Width, Height, 0, 0, 128, &target);
        benchmark::ClobberMemory();
    }
    Count(state, bytesPerPixel);
}

void CopyAreaAlpha32To16(benchmark::State& state)
{
    CopyAreaAlphaOnto(state, QZ::Graphic::FormatR5G6B5, 2);
}
BENCHMARK(CopyAreaAlpha32To16);

// A8R8G8B8 onto A8R8G8B8: the conversion table has no pair from alpha to
// X8R8G8B8, so the 32-bit target carries the source's format.
void CopyAreaAlpha32To32(benchmark::State& state)
{
    CopyAreaAlphaOnto(state, QZ::Graphic::FormatA8R8G8B8, 4);
}
BENCHMARK(CopyAreaAlpha32To32);

// Every pass converts afresh: the source is set back onto the 32-bit pixels.
void CopyAreaConvert32To16(benchmark::State& state)
{
    ContextDescriptor pristine = Frame(QZ::Graphic::FormatX8R8G8B8, 1);
    ContextDescriptor target = Frame(QZ::Graphic::FormatR5G6B5, 2);
    ContextDescriptor source;
    for (auto _ : state)
    {
        source.SetData(Width, Height, 0, QZ::Graphic::FormatX8R8G8B8, pristine.GetBuffer());
        source.CopyArea(0, 0, Width, Height, 0, 0, &target);
        benchmark::ClobberMemory();
    }
    Count(state, 4);
}
BENCHMARK(CopyAreaConvert32To16);

// The peer: pixman's OVER of an a8r8g8b8 image whose alphas run 1..254 (no
// opaque or empty shortcut) onto a8r8g8b8 and x8r8g8b8 of the same size.
void PixmanOver(benchmark::State& state, pixman_format_code_t targetFormat)
{
    std::vector<uint32_t> from(static_cast<size_t>(Pixels));
    std::vector<uint32_t> to(static_cast<size_t>(Pixels));
    for (size_t i = 0; i < from.size(); ++i)
    {
        uint32_t a = 1 + uint32_t((i * 2654435761u) >> 13) % 254;
        uint32_t c = uint32_t(i * 40503u);
        auto premultiplied = [a](uint32_t v) { return (v & 0xFF) * a / 255; };
        from[i] = a << 24 | premultiplied(c >> 16) << 16 | premultiplied(c >> 8) << 8 | premultiplied(c);
        to[i] = uint32_t(i * 69069u) | 0xFF000000u;
    }
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, Width, Height, from.data(), Width * 4);
    pixman_image_t* target = pixman_image_create_bits(targetFormat, Width, Height, to.data(), Width * 4);
    for (auto _ : state)
    {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 0, 0, Width, Height);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
    Count(state, 4);
}

void PixmanOverOntoA8R8G8B8(benchmark::State& state)
{
    PixmanOver(state, PIXMAN_a8r8g8b8);
}
BENCHMARK(PixmanOverOntoA8R8G8B8);

void PixmanOverOntoX8R8G8B8(benchmark::State& state)
{
    PixmanOver(state, PIXMAN_x8r8g8b8);
}
BENCHMARK(PixmanOverOntoX8R8G8B8);
}

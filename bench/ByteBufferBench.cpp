/*
 * Times ByteBuffer appends of 32-bit values and of whole blocks, and the same work done with
 * memcpy into a vector. Each benchmark's argument sets the size, and throughput is reported in
 * bytes, four per appended value.
 */
#include "Util/ByteBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// Appends against a memcpy of the same bytes. The buffer keeps no spare room,
// so without a Reserve every append reallocates; the reserved cases reuse one
// block and measure the append alone.
namespace
{
void AppendU32Unreserved(benchmark::State& state)
{
    // Arguments 16, 256 and 4096 values mean 64 bytes, 1 KB and 16 KB per iteration.
    const uint32_t count = uint32_t(state.range(0));
    for (auto _ : state)
    {
        // A fresh buffer each iteration, so every growth step is inside the timing.
        ByteBuffer buffer;
        for (uint32_t i = 0; i < count; ++i)
            buffer.AppendU32(i);
        benchmark::DoNotOptimize(buffer.Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * count * 4);
}
BENCHMARK(AppendU32Unreserved)->Arg(16)->Arg(256)->Arg(4096);

void AppendU32Reserved(benchmark::State& state)
{
    const uint32_t count = uint32_t(state.range(0));
    ByteBuffer buffer;
    // Reserves exactly count * 4 bytes, enough for every append. TruncateAt(0) then empties the
    // buffer each iteration without giving the block back.
    buffer.Reserve(count * 4);
    for (auto _ : state)
    {
        buffer.TruncateAt(0);
        for (uint32_t i = 0; i < count; ++i)
            buffer.AppendU32(i);
        benchmark::DoNotOptimize(buffer.Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * count * 4);
}
BENCHMARK(AppendU32Reserved)->Arg(16)->Arg(256)->Arg(4096);

void AppendBlockReserved(benchmark::State& state)
{
    const uint32_t size = uint32_t(state.range(0));
    const std::vector<uint8_t> source(size, 0x5A);
    ByteBuffer buffer;
    buffer.Reserve(size);
    for (auto _ : state)
    {
        buffer.TruncateAt(0);
        buffer.AppendData(source.data(), size);
        benchmark::DoNotOptimize(buffer.Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
// Block sizes of 64 bytes, 4 KB and 1 << 20 = 1 MiB.
BENCHMARK(AppendBlockReserved)->Arg(64)->Arg(4096)->Arg(1 << 20);

void MemcpyU32Reference(benchmark::State& state)
{
    const uint32_t count = uint32_t(state.range(0));
    std::vector<uint8_t> target(size_t(count) * 4);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(target.data() + size_t(i) * 4, &i, 4);
        benchmark::DoNotOptimize(target.data());
        // ClobberMemory makes the compiler treat all memory as read, so the stores into target
        // cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * count * 4);
}
BENCHMARK(MemcpyU32Reference)->Arg(16)->Arg(256)->Arg(4096);

void MemcpyBlockReference(benchmark::State& state)
{
    const uint32_t size = uint32_t(state.range(0));
    const std::vector<uint8_t> source(size, 0x5A);
    std::vector<uint8_t> target(size);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), size);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(MemcpyBlockReference)->Arg(64)->Arg(4096)->Arg(1 << 20);
}

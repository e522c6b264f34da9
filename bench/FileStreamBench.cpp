#include "Data/FileStream.h"

#include <benchmark/benchmark.h>

#include <windows.h>

#include <string>
#include <vector>

// Reading one 16 MB file through the stream, beside raw ReadFile of the same
// file in the same run. Blocks and lines are 64 KB and 64 bytes long. The
// typed reads and lines run at the default cache size (argument 0) and at
// the sizes given. Rates are by wall time: the wineserver's part of each
// system read runs in another process, which this process's CPU time leaves
// out.
namespace
{
constexpr uint32_t FileSize = 16u << 20;
constexpr uint32_t BlockSize = 64u << 10;

const std::string& BenchFile()
{
    static const std::string path = [] {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        std::string name = std::string(folder) + "qz_filestream_bench.txt";
        std::string line(63, 'x');
        line += '\n';
        std::string bytes;
        bytes.reserve(FileSize);
        while (bytes.size() < FileSize)
            bytes += line;
        QZ::IO::FileStream file(name.c_str(), 2);
        file.WriteBlock(bytes.data(), FileSize);
        return name;
    }();
    return path;
}

void RawReadFile(benchmark::State& state)
{
    std::vector<char> block(BlockSize);
    for (auto _ : state)
    {
        HANDLE file = CreateFileA(BenchFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD read = 0;
        while (ReadFile(file, block.data(), BlockSize, &read, nullptr) && read > 0)
            benchmark::DoNotOptimize(block.data());
        CloseHandle(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileSize);
}
BENCHMARK(RawReadFile)->UseRealTime();

void StreamReadBlock(benchmark::State& state)
{
    std::vector<char> block(BlockSize);
    for (auto _ : state)
    {
        QZ::IO::FileStream file(BenchFile().c_str(), 1);
        while (file.ReadBlock(block.data(), BlockSize) == BlockSize)
            benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileSize);
}
BENCHMARK(StreamReadBlock)->UseRealTime();

void StreamReadU32(benchmark::State& state)
{
    for (auto _ : state)
    {
        QZ::IO::FileStream file(BenchFile().c_str(), 1);
        if (state.range(0))
            file.SetCacheSize(uint32_t(state.range(0)));
        uint32_t sum = 0;
        for (uint32_t i = 0; i < FileSize / 4; ++i)
            sum += file.ReadU32();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileSize);
}
BENCHMARK(StreamReadU32)->Arg(0)->Arg(256)->Arg(4096)->Arg(16384)->Arg(32768)->Arg(65536)->UseRealTime();

void StreamReadLine(benchmark::State& state)
{
    for (auto _ : state)
    {
        QZ::IO::FileStream file(BenchFile().c_str(), 1);
        if (state.range(0))
            file.SetCacheSize(uint32_t(state.range(0)));
        std::string line;
        while (file.ReadLine(line))
            benchmark::DoNotOptimize(line.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileSize);
}
BENCHMARK(StreamReadLine)->Arg(0)->Arg(256)->Arg(4096)->Arg(16384)->Arg(32768)->Arg(65536)->UseRealTime();
}

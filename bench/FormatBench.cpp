/*
 * Times FormatString expansion for a single placeholder, a six-field pattern, a formatter prepared
 * once and expanded repeatedly, and the wide-character variant.
 */
#include "Util/FormatString.h"

#include <benchmark/benchmark.h>

namespace
{
void FormatLevelName(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Create, binding and Result all run inside each iteration, so the timing covers building
        // the formatter as well as expanding it.
        std::string text = (FormatString::Create("level%1%") % 12).Result();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(FormatLevelName);

void FormatDateTime(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Six values fill the six numbered fields in the order they are bound.
        std::string text = (FormatString::Create("%01:4%-%02:2%-%03:2%T%04:2%:%05:2%:%06:2%") %
                            2013 % 8 % 23 % 16 % 5 % 9)
                               .Result();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(FormatDateTime);

// Building the formatter once and expanding it only.
void ExpandPrepared(benchmark::State& state)
{
    const FormatString formatter =
        FormatString::Create("Humans to save %1%/%2% (%3:0:2%)") % 4 % 10 % 3.25;
    for (auto _ : state)
    {
        std::string text = formatter.Result();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(ExpandPrepared);

void FormatWideHex(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Mixes a number and a wide string argument in one wide pattern.
        std::wstring text = (WideFormatString::Create(L"0x%1:8x% %*2:-6%") % 0xBEEF % L"label").Result();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(FormatWideHex);
}

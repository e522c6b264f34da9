/*
 * Writes test images into the temporary folder once, then times image loading and pixel
 * conversion. One group loads an 800 x 600 PNG through the format manager and straight through
 * libpng's simplified API, both into a reused buffer and into a new one. Another times the manager
 * picking the TGA plug-in against that plug-in's own Load. The conversions and memcpy share a
 * pixel count, so their MPix/s rates compare directly.
 */
#include "Grafik/CAbstractFormatInterface.h"
#include "Grafik/ImageData.h"
#include "Grafik/ImageSet.h"
#include "Grafik/ImageFormatManager.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using QZ::Graphic::ImageData;

namespace
{
constexpr int Width = 800;
constexpr int Height = 600;

// An 800 × 600 RGBA PNG in the temporary folder, written once.
const std::string& PngPath()
{
    // A function-local static initialised by a lambda, so the file is written on the first call
    // only and every benchmark reads the same path.
    static std::string path = [] {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        std::string name = std::string(folder) + "qz_bench_800x600.png";
        std::vector<uint8_t> pixels(size_t(Width) * Height * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 7) ^ (i >> 9));
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = Width;
        image.height = Height;
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 lets libpng derive the rows from width and format: 800 × 4 = 3200
        // bytes.
        png_image_write_to_file(&image, name.c_str(), 0, pixels.data(), 0, nullptr);
        return name;
    }();
    return path;
}

void ManagerLoad(benchmark::State& state)
{
    const std::string& path = PngPath();
    for (auto _ : state)
    {
        // The unique_ptr frees each image before the next load, so only one image is alive at a
        // time.
        std::unique_ptr<ImageData> image(ImageFormatManager::Instance().LoadData(path.c_str()));
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(ManagerLoad)->Unit(benchmark::kMillisecond);

void LibpngSimplifiedLoad(benchmark::State& state)
{
    const std::string& path = PngPath();
    // Allocated once outside the loop, so its pages are already touched after the first pass; the
    // next benchmark differs only in this.
    std::vector<uint8_t> pixels(size_t(Width) * Height * 4);
    for (auto _ : state)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_file(&image, path.c_str());
        // Set between begin and finish, so libpng converts the RGBA file to BGRA while it reads.
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(LibpngSimplifiedLoad)->Unit(benchmark::kMillisecond);

// The same read into a new buffer each time, as a loader must hand out: the
// first writes to fresh pages are part of every load.
void LibpngSimplifiedLoadNewBuffer(benchmark::State& state)
{
    const std::string& path = PngPath();
    for (auto _ : state)
    {
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(Width) * Height * 4]);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_file(&image, path.c_str());
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(LibpngSimplifiedLoadNewBuffer)->Unit(benchmark::kMillisecond);

// A 16 x 16 24-bit TGA in the temporary folder, written once.
const std::string& TgaPath()
{
    static std::string path = [] {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        std::string name = std::string(folder) + "qz_bench_16x16.tga";
        // Bytes 12, 14 and 16 hold width, height and bit depth, giving 16, 16 and 24; the rest of
        // the header stays 0. The 768 pixel bytes follow.
        uint8_t header[18] = {0, 0, 2};
        header[12] = 16;
        header[14] = 16;
        header[16] = 24;
        std::vector<uint8_t> bytes(header, header + sizeof header);
        for (int i = 0; i < 16 * 16 * 3; ++i)
            bytes.push_back(uint8_t(i * 5));
        // CREATE_ALWAYS overwrites any file left by an earlier run.
        HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return name;
    }();
    return path;
}

// The manager's walk over the probes, beside the TGA plug-in's own load.
void ManagerLoadSetTga(benchmark::State& state)
{
    const std::string& path = TgaPath();
    for (auto _ : state)
    {
        std::unique_ptr<ImageSet> set(ImageFormatManager::Instance().LoadSet(path.c_str()));
        benchmark::DoNotOptimize(set.get());
    }
}
BENCHMARK(ManagerLoadSetTga)->Unit(benchmark::kMicrosecond);

void TgaPluginLoad(benchmark::State& state)
{
    const std::string& path = TgaPath();
    CAbstractFormatInterface* tga = nullptr;
    // This untimed load lets the manager report the plug-in that read the file; the set it returns
    // is deleted at once.
    delete ImageFormatManager::Instance().LoadSet(path.c_str(), &tga);
    for (auto _ : state)
    {
        std::unique_ptr<ImageSet> set(tga->Load(path.c_str()));
        benchmark::DoNotOptimize(set.get());
    }
}
BENCHMARK(TgaPluginLoad)->Unit(benchmark::kMicrosecond);

// The target is created in the destination format before the loop, so each pass times only
// ConvertInto into an existing buffer. Per pass, 800 × 600 = 480,000 pixels count toward MPix/s.
void Convert(benchmark::State& state, uint32_t from, uint32_t to)
{
    ImageData source;
    source.CreateData(Width, Height, from, 0);
    for (size_t i = 0; i < source.GetDataSize(); ++i)
        source.GetBuffer()[i] = uint8_t(i * 13);
    ImageData target;
    target.CreateData(Width, Height, to, 0);
    for (auto _ : state)
    {
        bool converted = source.ConvertInto(&target, 0, 0, 0, 0, 0, 0);
        benchmark::DoNotOptimize(converted);
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(Width) * Height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(Convert, 7to2, 7, 2);
BENCHMARK_CAPTURE(Convert, 7to9, 7, 9);
BENCHMARK_CAPTURE(Convert, 5to2, 5, 2);
BENCHMARK_CAPTURE(Convert, 3to7, 3, 7);

// memcpy of the target's bytes, as the yardstick of the conversions.
void Memcpy(benchmark::State& state)
{
    // Argument 2 copies 960,000 bytes and argument 4 copies 1,920,000, matching the pixel count of
    // the conversions.
    size_t bytes = size_t(Width) * Height * size_t(state.range(0));
    std::vector<uint8_t> source(bytes, 1), target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(Width) * Height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(Memcpy)->Arg(2)->Arg(4);
}

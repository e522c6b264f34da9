/*
 * Tests WaveOutFeeder with a source that numbers its frames. In the device run, Open fills every
 * buffer at once, and finished buffers are refilled in turn as done messages are pumped. Stray
 * done messages are ignored, and Close removes the message window and stops rendering. In the run
 * without drivers, Open fails and leaves nothing behind. Each test skips unless AudioRun names its
 * run.
 */
#include "Audio/WaveOutFeeder.h"
#include "AudioRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Message-only windows are seen across processes: the name is this process's.
const std::string ClassName = "AudioTestsFeeder-" + std::to_string(GetCurrentProcessId());

// Numbers every frame it renders and notes which buffer each call filled.
struct CountingSource : AudioSource
{
    // Records the buffer pointer of each call, and both channels of a frame get the same count.
    void Render(int16_t* frames, uint32_t count) override
    {
        buffers.push_back(frames);
        for (uint32_t i = 0; i < count; ++i)
        {
            frames[2 * i] = static_cast<int16_t>(next);
            frames[2 * i + 1] = static_cast<int16_t>(next++);
        }
    }
    std::vector<int16_t*> buffers;
    uint32_t next = 0;
};

bool FeederWindowLeft()
{
    return FindWindowExA(HWND_MESSAGE, nullptr, ClassName.c_str(), nullptr) != nullptr;
}

TEST(WaveOutFeeder, FeedsItsBuffersInTurnFromTheMessageLoop)
{
    if (AudioRun() != "device")
        GTEST_SKIP() << "needs the null device run";
    CountingSource source;
    WaveOutFeeder feeder(ClassName);
    ASSERT_TRUE(feeder.Open(PcmFormat{22050, 2}, source)) << feeder.LastError();
    EXPECT_TRUE(FeederWindowLeft());
    // Open renders each buffer once before any message arrives.
    ASSERT_EQ(source.buffers.size(), WaveOutFeeder::BufferCount);
    EXPECT_EQ(WaveOutFeeder::FramesPerBuffer(22050), 512u);
    EXPECT_EQ(WaveOutFeeder::FramesPerBuffer(44100), 1024u);

    // Messages that are not the feeder's own finished buffers change nothing.
    WAVEHDR foreign{};
    foreign.dwFlags = WHDR_DONE;
    SendMessageA(feeder.Window(), MM_WOM_DONE, reinterpret_cast<WPARAM>(feeder.Device()),
                 reinterpret_cast<LPARAM>(&foreign));
    SendMessageA(feeder.Window(), MM_WOM_DONE, 0x1234, reinterpret_cast<LPARAM>(&foreign));
    EXPECT_EQ(source.buffers.size(), WaveOutFeeder::BufferCount);

    // Pumps in 10 ms slices, up to 500 times, until 40 more buffers have been filled.
    for (int i = 0; i < 500 && source.buffers.size() < WaveOutFeeder::BufferCount + 40; ++i)
        Pump(10);
    ASSERT_GE(source.buffers.size(), WaveOutFeeder::BufferCount + 40);
    // Each refill reuses the buffer filled BufferCount calls earlier, so the buffers rotate in a
    // fixed order.
    for (size_t i = WaveOutFeeder::BufferCount; i < source.buffers.size(); ++i)
        EXPECT_EQ(source.buffers[i], source.buffers[i - WaveOutFeeder::BufferCount]) << i;

    feeder.Close();
    EXPECT_FALSE(feeder.IsOpen());
    EXPECT_FALSE(FeederWindowLeft());
    const size_t rendered = source.buffers.size();
    // Pumping after Close renders nothing more, and a second Close is harmless.
    Pump(100);
    EXPECT_EQ(source.buffers.size(), rendered);
    feeder.Close();
}

TEST(WaveOutFeeder, WithoutADeviceOpenFailsAndLeavesNothing)
{
    if (AudioRun() != "none")
        GTEST_SKIP() << "needs the run without audio drivers";
    CountingSource source;
    WaveOutFeeder feeder(ClassName);
    EXPECT_FALSE(feeder.Open(PcmFormat{22050, 2}, source));
    EXPECT_NE(feeder.LastError(), 0u);
    EXPECT_FALSE(feeder.IsOpen());
    EXPECT_FALSE(FeederWindowLeft());
    EXPECT_TRUE(source.buffers.empty());
    feeder.Close();
}
}

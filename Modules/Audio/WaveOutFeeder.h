#pragma once
#include "Audio/AudioOutput.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <string>
#include <vector>

// Feeds a waveOut device from the main thread. A message-only window of its
// own class receives the device's MM_WOM_DONE messages, which the program's
// message loop dispatches; each finished buffer is rendered again and
// rewritten, so about 93 ms stay queued. Needs no thread and no lock.
class WaveOutFeeder : public AudioOutput
{
public:
    static constexpr uint32_t BufferCount = 4;

    // The window class name must be unique to the feeder's module.
    explicit WaveOutFeeder(std::string className);
    ~WaveOutFeeder() override;
    WaveOutFeeder(const WaveOutFeeder&) = delete;
    WaveOutFeeder& operator=(const WaveOutFeeder&) = delete;

    bool Open(const PcmFormat& format, AudioSource& source) override;
    // Resets the device, so queued buffers are dropped and nothing arrives later.
    void Close() override;
    bool IsOpen() const override { return m_device != nullptr; }
    PcmFormat Format() const override { return m_format; }
    uint32_t LastError() const override { return m_lastError; }

    // About 23 ms of frames: 512 at 22,050 Hz.
    static uint32_t FramesPerBuffer(uint32_t rate);
    HWND Window() const { return m_window; }
    HWAVEOUT Device() const { return m_device; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void BufferDone(HWAVEOUT device, WAVEHDR* header);
    void Feed(WAVEHDR& header);
    bool CreateFeederWindow();
    void DestroyFeederWindow();

    std::string m_className;
    PcmFormat m_format;
    AudioSource* m_source = nullptr;
    HWND m_window = nullptr;
    HWAVEOUT m_device = nullptr;
    uint32_t m_lastError = 0;
    bool m_writeFailed = false;
    std::array<WAVEHDR, BufferCount> m_headers{};
    std::vector<int16_t> m_samples;
};

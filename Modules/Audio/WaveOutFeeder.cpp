/*
 * Runs a waveOut device through a message-only window. Open creates the window, opens the device
 * with window callbacks, prepares four buffers in one block of samples and queues them all. Each
 * MM_WOM_DONE the window receives refills that buffer from the source and writes it again. Close
 * resets the device before the window goes, and a failed write stops the refills, so the queue
 * drains to silence.
 */
#include "Audio/WaveOutFeeder.h"

#include "Util/DebugLog.h"

#include <utility>

// The base of the module this code is linked into.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace
{
HINSTANCE ModuleInstance()
{
    // __ImageBase is the base of the module holding this code, so the window class belongs to this
    // module rather than to the process's main executable.
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}
}

WaveOutFeeder::WaveOutFeeder(std::string className) : m_className(std::move(className))
{
}

WaveOutFeeder::~WaveOutFeeder()
{
    Close();
}

uint32_t WaveOutFeeder::FramesPerBuffer(uint32_t rate)
{
    // The 64-bit product avoids overflow; 44100 Hz gives 1024 frames, and 2000 Hz gives 46, which
    // is raised to 64.
    uint64_t frames = uint64_t{rate} * 512 / 22050;
    return frames < 64 ? 64 : static_cast<uint32_t>(frames);
}

bool WaveOutFeeder::CreateFeederWindow()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &WaveOutFeeder::WindowProc;
    windowClass.hInstance = ModuleInstance();
    windowClass.lpszClassName = m_className.c_str();
    // A class still registered under this name is reused.
    if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // HWND_MESSAGE makes a message-only window; this arrives with WM_NCCREATE and is stored there
    // for WindowProc.
    m_window = CreateWindowExA(0, m_className.c_str(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               ModuleInstance(), this);
    if (m_window == nullptr)
    {
        UnregisterClassA(m_className.c_str(), ModuleInstance());
        return false;
    }
    return true;
}

void WaveOutFeeder::DestroyFeederWindow()
{
    if (m_window == nullptr)
        return;
    DestroyWindow(m_window);
    m_window = nullptr;
    // The class is unregistered only after the window is destroyed, because a class cannot be
    // unregistered while a window of it exists.
    UnregisterClassA(m_className.c_str(), ModuleInstance());
}

bool WaveOutFeeder::Open(const PcmFormat& format, AudioSource& source)
{
    Close();
    m_lastError = 0;
    if (!CreateFeederWindow())
    {
        m_lastError = GetLastError();
        return false;
    }
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = format.channels;
    wave.nSamplesPerSec = format.rate;
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = static_cast<WORD>(format.BytesPerFrame());
    // Stereo gives a block of 4 bytes and 22050 * 4 = 88200 bytes per second.
    wave.nAvgBytesPerSec = format.rate * wave.nBlockAlign;
    HWAVEOUT device = nullptr;
    MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(m_window), 0,
                                  CALLBACK_WINDOW);
    if (result != MMSYSERR_NOERROR)
    {
        m_lastError = result;
        DestroyFeederWindow();
        return false;
    }
    m_device = device;
    m_format = format;
    m_source = &source;
    m_writeFailed = false;
    const uint32_t frames = FramesPerBuffer(format.rate);
    const uint32_t samplesPerBuffer = frames * format.channels;
    // The headers point into this vector, so it must not be resized while the device is open; at
    // 22050 Hz stereo each buffer holds 1024 samples, or 2048 bytes.
    m_samples.assign(size_t{samplesPerBuffer} * BufferCount, 0);
    for (uint32_t i = 0; i < BufferCount; ++i)
    {
        WAVEHDR& header = m_headers[i];
        header = WAVEHDR{};
        header.lpData = reinterpret_cast<LPSTR>(m_samples.data() + size_t{i} * samplesPerBuffer);
        header.dwBufferLength = frames * format.BytesPerFrame();
        waveOutPrepareHeader(m_device, &header, sizeof(header));
    }
    for (WAVEHDR& header : m_headers)
        Feed(header);
    return true;
}

void WaveOutFeeder::Close()
{
    if (m_device != nullptr)
    {
        // m_device is cleared first, so the done messages that the reset produces no longer match
        // it in BufferDone.
        HWAVEOUT device = std::exchange(m_device, nullptr);
        waveOutReset(device);
        for (WAVEHDR& header : m_headers)
        {
            if (header.dwFlags & WHDR_PREPARED)
                waveOutUnprepareHeader(device, &header, sizeof(header));
            header = WAVEHDR{};
        }
        waveOutClose(device);
    }
    DestroyFeederWindow();
    m_source = nullptr;
    // Assigning an empty vector frees its storage.
    m_samples = {};
}

void WaveOutFeeder::Feed(WAVEHDR& header)
{
    if (m_writeFailed)
        return;
    m_source->Render(reinterpret_cast<int16_t*>(header.lpData), header.dwBufferLength / m_format.BytesPerFrame());
    MMRESULT result = waveOutWrite(m_device, &header, sizeof(header));
    if (result != MMSYSERR_NOERROR)
    {
        m_writeFailed = true;
        DebugLogWarning("WaveOutFeeder waveOutWrite failed (%u), output is silent", result);
    }
}

void WaveOutFeeder::BufferDone(HWAVEOUT device, WAVEHDR* header)
{
    // Messages from a closed or replaced device are ignored.
    if (device == nullptr || device != m_device)
        return;
    for (WAVEHDR& own : m_headers)
    {
        if (&own == header && (own.dwFlags & WHDR_DONE))
        {
            Feed(own);
            return;
        }
    }
}

LRESULT CALLBACK WaveOutFeeder::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    else if (message == MM_WOM_DONE)
    {
        auto* feeder = reinterpret_cast<WaveOutFeeder*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (feeder != nullptr)
        {
            feeder->BufferDone(reinterpret_cast<HWAVEOUT>(wParam), reinterpret_cast<WAVEHDR*>(lParam));
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

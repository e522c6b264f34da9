/*
 * Ties the music player to an audio output. Initialize opens the output at 44,100 Hz stereo and
 * records whether a device took it. Open loads a piece into the player, and MatchOutput then
 * reopens the output if the piece's format differs. Release undoes both and may run any number of
 * times.
 */
#include "Lisvane/MusicModule.h"

#include "Data/FileStream.h"
#include "Util/DebugLog.h"

#include <memory>

namespace
{
constexpr PcmFormat DeviceFormat{44100, 2};
}

MusicModule::MusicModule(AudioOutput& output) : m_output(output)
{
}

bool MusicModule::Initialize(QZ::IEnvironment*, HWND)
{
    Release();
    // Until a piece is open, the player renders for the device's 2 channels.
    m_player.SetOutputChannels(DeviceFormat.channels);
    m_hasDevice = m_output.Open(DeviceFormat, m_player);
    if (!m_hasDevice)
        DebugLogWarning("VMusic::Initialize No audio device (waveOutOpen %u), music is silent", m_output.LastError());
    return true;
}

bool MusicModule::Release()
{
    m_output.Close();
    m_hasDevice = false;
    m_player.Close();
    m_path.clear();
    return true;
}

bool MusicModule::SetVolume(int volume)
{
    m_player.SetVolume(volume);
    return true;
}

bool MusicModule::Open(const char* path)
{
    // A null path becomes empty and is logged as a failure; the player closes before any check, so
    // a failed Open leaves no piece.
    m_path = path != nullptr ? path : "";
    m_player.Close();
    auto stream = std::make_unique<QZ::IO::FileStream>();
    stream->SetCacheSize(StreamCache);
    if (m_path.empty() || !stream->Open(m_path.c_str(), 1))
    {
        DebugLogError("VMusic::Open %s: cannot open the file", m_path.c_str());
        return false;
    }
    std::string error;
    if (!m_player.Open(std::move(stream), error))
    {
        DebugLogError("VMusic::Open %s: %s", m_path.c_str(), error.c_str());
        return false;
    }
    MatchOutput();
    return true;
}

void MusicModule::MatchOutput()
{
    const PcmFormat format = m_player.Format();
    m_player.SetOutputChannels(format.channels);
    // Nothing reopens without a first device, and an output already open at the piece's format is
    // kept, so pieces of one format share one open device.
    if (!m_hasDevice || (m_output.IsOpen() && m_output.Format() == format))
        return;
    // For example, a mono 22,050 Hz piece reopens the output at 22,050 Hz with 1 channel; a
    // failure only logs, and m_hasDevice stays true, so the next piece tries again.
    if (!m_output.Open(format, m_player))
        DebugLogWarning("VMusic::Open No audio device for %u Hz, %u channels (waveOutOpen %u), music is silent",
                        format.rate, format.channels, m_output.LastError());
}

bool MusicModule::Play(int repeat)
{
    return m_player.Play(repeat != 0);
}

void MusicModule::Stop()
{
    m_player.Stop();
}

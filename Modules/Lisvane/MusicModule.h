#pragma once
#include "App/VMusic.h"
#include "Audio/AudioOutput.h"
#include "Lisvane/MusicPlayer.h"

#include <string>

// The music service: one Ogg Vorbis piece at a time, streamed from its file
// to an output at the piece's rate and channels. The output opens at
// 44,100 Hz stereo and reopens only for another format.
class MusicModule : public VMusic
{
public:
    static constexpr uint32_t StreamCache = 64 * 1024;

    explicit MusicModule(AudioOutput& output);
    ~MusicModule() override = default;
    MusicModule(const MusicModule&) = delete;
    MusicModule& operator=(const MusicModule&) = delete;

    // Reads neither argument; releases first.
    bool Initialize(QZ::IEnvironment* environment, HWND window) override;
    // Safe at any time, and twice.
    bool Release() override;
    // Stores the target; the gain ramps to it.
    bool SetVolume(int volume) override;
    // Ends the current piece; on failure no piece is left.
    bool Open(const char* path) override;
    bool Play(int repeat) override;
    void Stop() override;

private:
    void MatchOutput();

    AudioOutput& m_output;
    MusicPlayer m_player;
    std::string m_path;
    // Whether a device took the first format; without one nothing reopens.
    bool m_hasDevice = false;
};

#pragma once
#include "Audio/AudioSource.h"
#include "Audio/GainRamp.h"
#include "Lisvane/VorbisPiece.h"

#include <cstdint>
#include <memory>
#include <string>

// Plays one piece at its own rate and channels, once or repeating without a
// gap, scaled by a gain that ramps to each new volume.
class MusicPlayer : public AudioSource
{
public:
    static constexpr uint32_t MaxHolesPerBuffer = 64;

    // Ends the current piece first; false with the reason when the stream
    // holds no usable piece, leaving none.
    bool Open(std::unique_ptr<IIOStream> stream, std::string& error);
    void Close();
    bool HasPiece() const { return m_piece.IsOpen(); }
    PcmFormat Format() const { return m_piece.Format(); }

    // From the first sample; false without a piece.
    bool Play(bool repeat);
    // Silent from the next frame; the piece stays open.
    void Stop() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }
    void SetVolume(int32_t percent) { m_gain.SetTarget(GainRamp::FromPercent(percent)); }
    // The channels of the frames Render fills; a piece of other channels stays silent.
    void SetOutputChannels(uint16_t channels) { m_outputChannels = channels; }

    void Render(int16_t* frames, uint32_t count) override;

private:
    // Ends the piece's playing with a line.
    void Fail(const char* reason, long code);

    VorbisPiece m_piece;
    GainRamp m_gain;
    uint16_t m_outputChannels = 2;
    bool m_playing = false;
    bool m_repeat = false;
    // Whether the lap in progress gave any frame.
    bool m_lapHadFrames = false;
};

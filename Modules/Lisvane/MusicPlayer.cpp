/*
 * Plays a VorbisPiece into the output's frames under a ramped gain. Open and Play set up the piece
 * and the playing flags. Render then fills each buffer: it applies the gain, rewinds at the end
 * when repeating, and pads the rest with silence.
 */
#include "Lisvane/MusicPlayer.h"

#include "Util/DebugLog.h"

#include <algorithm>

bool MusicPlayer::Open(std::unique_ptr<IIOStream> stream, std::string& error)
{
    Close();
    return m_piece.Open(std::move(stream), error);
}

void MusicPlayer::Close()
{
    m_playing = false;
    m_piece.Close();
}

bool MusicPlayer::Play(bool repeat)
{
    if (!m_piece.IsOpen())
        return false;
    // Play always starts from the first sample, even after Stop.
    if (!m_piece.Rewind())
    {
        Fail("cannot return to the start", 0);
        return false;
    }
    m_repeat = repeat;
    m_playing = true;
    m_lapHadFrames = false;
    return true;
}

void MusicPlayer::Fail(const char* reason, long code)
{
    DebugLogWarning("VMusic: the piece ends: %s (%ld)", reason, code);
    m_playing = false;
}

void MusicPlayer::Render(int16_t* frames, uint32_t count)
{
    const uint32_t channels = m_outputChannels;
    // This is checked once per buffer: when the piece's channels differ from the output's, the
    // whole buffer is silence.
    const bool matches = m_piece.Format().channels == channels;
    uint32_t done = 0;
    uint32_t holes = 0;
    // At most MaxHolesPerBuffer + 1 holes are read past in one buffer before the rest is filled
    // with silence; playing resumes with the next buffer.
    while (m_playing && matches && done < count && holes <= MaxHolesPerBuffer)
    {
        long got = m_piece.Read(frames + done * channels, count - done);
        if (got > 0)
        {
            for (uint32_t i = done * channels; i < (done + got) * channels; i += channels)
            {
                // Each frame takes one gain step shared by its channels. The gain is Q16, so
                // 32,768 turns 1,000 into 500 and -1,000 into -500.
                const int64_t gain = m_gain.Next();
                for (uint32_t c = 0; c < channels; ++c)
                    frames[i + c] = static_cast<int16_t>((frames[i + c] * gain) >> 16);
            }
            done += static_cast<uint32_t>(got);
            m_lapHadFrames = true;
        }
        else if (got == 0)
        {
            if (!m_repeat)
                m_playing = false;
            else if (!m_lapHadFrames)
                Fail("a repeat lap without samples", 0);
            else if (!m_piece.Rewind())
                Fail("cannot return to the start", 0);
            m_lapHadFrames = false;
        }
        else if (got == OV_HOLE)
        {
            ++holes;
        }
        else
        {
            Fail("decoder error", got);
        }
    }
    // Everything after the frames written is zeroed, which is the whole buffer when nothing plays.
    std::fill(frames + done * channels, frames + count * channels, int16_t{0});
}

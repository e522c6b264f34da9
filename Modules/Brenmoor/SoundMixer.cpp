/*
 * Mixes a set number of voices into interleaved stereo 16-bit frames. Start claims a voice for a
 * sample with a 32.32 fixed-point position and step. Render works in chunks: it takes one
 * effects-ramp gain per frame, lets each active voice add its interpolated, scaled samples into a
 * 32-bit sum, and clamps the sum into the output. Voices point at their samples, so a sample must
 * stay alive until its voices are stopped.
 */
#include "Brenmoor/SoundMixer.h"

#include <algorithm>

SoundMixer::SoundMixer(uint32_t voices) : m_voices(voices)
{
}

bool SoundMixer::SetVoiceCount(uint32_t voices)
{
    // Reassigning resets every voice, so a change of count stops all sounds.
    if (voices < 1 || voices > MaxVoices)
        return false;
    m_voices.assign(voices, Voice{});
    return true;
}

bool SoundMixer::Start(uint32_t sound, const SoundSample& sample, uint32_t frequency, uint32_t gain, bool loop)
{
    if (frequency < 1 || frequency > MaxFrequency || sample.frames == 0)
        return false;
    Voice* chosen = nullptr;
    for (Voice& voice : m_voices)
    {
        // The first free voice wins; otherwise the oldest non-looping voice is taken, and if every
        // voice loops the start fails.
        if (voice.sample == nullptr)
        {
            chosen = &voice;
            break;
        }
        if (!voice.loop && (chosen == nullptr || voice.order < chosen->order))
            chosen = &voice;
    }
    if (chosen == nullptr)
        return false;
    Voice& voice = *chosen;
    voice.sample = &sample;
    voice.sound = sound;
    voice.position = 0;
    // With a frequency equal to OutputRate the step is 1 << 32, one sample frame per output frame;
    // half that frequency steps half a frame.
    voice.step = (uint64_t{frequency} << 32) / OutputRate;
    voice.end = uint64_t{sample.frames} << 32;
    voice.gain = gain;
    voice.order = ++m_started;
    voice.loop = loop;
    return true;
}

bool SoundMixer::IsLooping(uint32_t sound) const
{
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [&](const Voice& v) { return v.sample != nullptr && v.sound == sound && v.loop; });
}

void SoundMixer::Stop(uint32_t sound)
{
    for (Voice& voice : m_voices)
    {
        if (voice.sound == sound)
            voice = Voice{};
    }
}

void SoundMixer::StopAll()
{
    std::fill(m_voices.begin(), m_voices.end(), Voice{});
}

uint32_t SoundMixer::ActiveVoices() const
{
    return static_cast<uint32_t>(
        std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.sample != nullptr; }));
}

namespace
{
// s0 + (((s1 - s0) * (frac >> 16)) >> 16), floored.
inline int32_t Interpolate(int32_t s0, int32_t s1, uint32_t frac)
{
    // Only the top 16 fraction bits count: s0 100, s1 200 and frac 0x80000000 give 100 + (100 *
    // 32768 >> 16) = 150.
    return s0 + static_cast<int32_t>((int64_t{s1 - s0} * (frac >> 16)) >> 16);
}

inline int32_t Scale(int32_t value, int64_t gain)
{
    // A gain of 65536 keeps the value, and 32768 halves it.
    return static_cast<int32_t>((value * gain) >> 16);
}
}

void SoundMixer::MixVoice(Voice& voice, int32_t* sum, const uint32_t* effects, uint32_t count)
{
    const int16_t* samples = voice.sample->samples.data();
    const uint32_t frames = voice.sample->frames;
    const bool stereo = voice.sample->channels == 2;
    const int64_t voiceGain = voice.gain;
    for (uint32_t f = 0; f < count; ++f)
    {
        if (voice.position >= voice.end)
        {
            if (!voice.loop)
            {
                voice = Voice{};
                return;
            }
            // The modulo keeps the fractional overshoot, so a looping voice does not drift.
            voice.position %= voice.end;
        }
        const uint32_t index = static_cast<uint32_t>(voice.position >> 32);
        const uint32_t frac = static_cast<uint32_t>(voice.position);
        // At the last frame the next sample is the first one when looping, or 0 otherwise, which
        // fades the tail.
        const bool last = index + 1 >= frames;
        // Both gains are Q16, so 65536 * 65536 >> 16 = 65536, which is unity.
        const int64_t gain = (voiceGain * effects[f]) >> 16;
        if (stereo)
        {
            const int32_t l0 = samples[2 * index];
            const int32_t r0 = samples[2 * index + 1];
            const int32_t l1 = last ? (voice.loop ? samples[0] : 0) : samples[2 * index + 2];
            const int32_t r1 = last ? (voice.loop ? samples[1] : 0) : samples[2 * index + 3];
            sum[2 * f] += Scale(Interpolate(l0, l1, frac), gain);
            sum[2 * f + 1] += Scale(Interpolate(r0, r1, frac), gain);
        }
        else
        {
            const int32_t s0 = samples[index];
            const int32_t s1 = last ? (voice.loop ? samples[0] : 0) : samples[index + 1];
            const int32_t value = Scale(Interpolate(s0, s1, frac), gain);
            sum[2 * f] += value;
            sum[2 * f + 1] += value;
        }
        voice.position += voice.step;
    }
}

void SoundMixer::Render(int16_t* frames, uint32_t count)
{
    int32_t sum[2 * Chunk];
    uint32_t effects[Chunk];
    while (count > 0)
    {
        const uint32_t n = std::min(count, Chunk);
        std::fill(sum, sum + 2 * n, 0);
        for (uint32_t f = 0; f < n; ++f)
            effects[f] = m_effects.Next();
        for (Voice& voice : m_voices)
        {
            if (voice.sample != nullptr)
                MixVoice(voice, sum, effects, n);
        }
        for (uint32_t i = 0; i < 2 * n; ++i)
            frames[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
        frames += 2 * n;
        count -= n;
    }
}

#pragma once
#include "Audio/AudioSource.h"
#include "Audio/GainRamp.h"
#include "Brenmoor/SoundSample.h"

#include <cstdint>
#include <vector>

// Mixes up to 64 voices into 22,050 Hz stereo. A voice steps through its
// sample in 32.32 fixed point and interpolates linearly between frames; its
// gain times the effects gain (both Q16) scales it, and the 32-bit sum is
// saturated to 16 bits.
class SoundMixer : public AudioSource
{
public:
    static constexpr uint32_t OutputRate = 22050;
    static constexpr uint32_t MaxVoices = 64;
    static constexpr uint32_t MaxFrequency = 192000;

    explicit SoundMixer(uint32_t voices = 16);

    // Stops every voice; false for a count outside 1-64.
    bool SetVoiceCount(uint32_t voices);
    // Takes a free voice, else the oldest one-shot; false when all voices
    // loop. The sample must outlive the voice (Stop ends it).
    bool Start(uint32_t sound, const SoundSample& sample, uint32_t frequency, uint32_t gain, bool loop);
    bool IsLooping(uint32_t sound) const;
    void Stop(uint32_t sound);
    void StopAll();
    // Ramps to the new effects gain over 256 frames.
    void SetEffectsGain(uint32_t gain) { m_effects.SetTarget(gain); }
    uint32_t ActiveVoices() const;

    void Render(int16_t* frames, uint32_t count) override;

private:
    struct Voice
    {
        const SoundSample* sample = nullptr;
        uint32_t sound = 0;
        uint64_t position = 0;
        uint64_t step = 0;
        uint64_t end = 0;
        uint32_t gain = GainRamp::Unity;
        uint64_t order = 0;
        bool loop = false;
    };
    static constexpr uint32_t Chunk = 512;

    void MixVoice(Voice& voice, int32_t* sum, const uint32_t* effects, uint32_t count);

    std::vector<Voice> m_voices;
    GainRamp m_effects;
    uint64_t m_started = 0;
};

#pragma once
#include "Brenmoor/SoundSample.h"
#include "Data/VAsset.h"

#include <cstdint>

class SoundMixer;

// The asset of one "Sound" entry: its samples and the handle, 1 to n in
// entry order, that Get("Sound") points at.
class SoundAsset : public Vantor::Asset::VAsset
{
public:
    SoundAsset(uint32_t handle, SoundSample sample, SoundMixer& mixer);

    // Stops the sound's voices, frees the samples and sets the handle to 0.
    bool Clear() override;
    void* Get(const char* name) override;

    uint32_t Handle() const { return m_handle; }
    // Null once cleared.
    const SoundSample* Sample() const { return m_handle != 0 ? &m_sample : nullptr; }

private:
    uint32_t m_handle;
    SoundSample m_sample;
    SoundMixer& m_mixer;
};

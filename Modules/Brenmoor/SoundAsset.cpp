/*
 * Holds one sound's samples and its handle; clearing stops the sound's voices in the mixer before
 * the samples are freed, since voices keep a pointer to them.
 */
#include "Brenmoor/SoundAsset.h"

#include "Brenmoor/SoundMixer.h"

#include <strings.h>

#include <utility>

SoundAsset::SoundAsset(uint32_t handle, SoundSample sample, SoundMixer& mixer)
    : m_handle(handle), m_sample(std::move(sample)), m_mixer(mixer)
{
}

bool SoundAsset::Clear()
{
    if (m_handle != 0)
        m_mixer.Stop(m_handle);
    m_sample = SoundSample{};
    m_handle = 0;
    return true;
}

void* SoundAsset::Get(const char* name)
{
    return name != nullptr && strcasecmp(name, "Sound") == 0 ? &m_handle : nullptr;
}

/*
 * Turns the asset loader's "Sound" entries into playable samples and drives the mixer for the
 * sound service. Initialize finds the loader, and LoadAssets reads each entry's WAV file into a
 * SoundAsset that it registers back with the loader. The play calls look a sample up by sound
 * number, which is the entry index plus one, before starting a mixer voice. Teardown runs the
 * other way: the output closes, every voice stops, and only the loader entries that still point at
 * this module's assets are cleared.
 */
#include "Brenmoor/SoundModule.h"

#include "Brenmoor/WavReader.h"
#include "Data/IAssetLoader.h"
#include "Data/IEnvironment.h"
#include "Util/AppPath.h"
#include "Util/DebugLog.h"
#include "Util/Path.h"

#include <cstring>
#include <string>

using Vantor::Asset::AssetSound;
using Vantor::Asset::IAssetLoader;

SoundModule::SoundModule(AudioOutput& output) : m_output(output)
{
}

bool SoundModule::Initialize(QZ::IEnvironment* environment, HWND, int voices)
{
    // Releasing first lets Initialize run again on a running module without keeping old voices,
    // assets or an open device.
    Release();
    if (environment == nullptr || voices < 1 || voices > static_cast<int>(SoundMixer::MaxVoices))
        return false;
    m_mixer.SetVoiceCount(static_cast<uint32_t>(voices));
    // Without an AssetLoader service no sound loads, but the module still initializes; every play
    // call then finds nothing and returns false.
    if (QZ::IService* loader = environment->GetService("AssetLoader"))
    {
        m_loader = static_cast<IAssetLoader*>(loader);
        LoadAssets();
    }
    // A failed open only logs, and the call still succeeds, so the play calls keep working on the
    // mixer, silently.
    if (!m_output.Open(PcmFormat{SoundMixer::OutputRate, 2}, m_mixer))
        DebugLogWarning("VSound::Initialize No audio device (waveOutOpen %u), sound is silent", m_output.LastError());
    return true;
}

void SoundModule::LoadAssets()
{
    const uint32_t count = m_loader->AssetCount(AssetSound);
    // Slots stay null for the entries skipped below, and Find treats those as unknown sounds.
    m_assets.resize(count);
    for (uint32_t index = 0; index < count; ++index)
    {
        const std::string name = m_loader->AssetAttribute(AssetSound, index, "Name");
        const std::string file = m_loader->AssetAttribute(AssetSound, index, "File");
        // An entry already filled by another owner is neither replaced nor tracked, so
        // ReleaseAssets will not clear it.
        if (m_loader->Asset(AssetSound, index) != nullptr)
        {
            DebugLogWarning("VSound::Initialize Sound %s (%s): already has an asset, left alone", name.c_str(),
                            file.c_str());
            continue;
        }
        // A non-null result from RefusedContentPath is the reason text, and the file is then never
        // opened.
        if (const char* refused = Path::RefusedContentPath(file))
        {
            DebugLogError("VSound::Initialize Sound %s (%s): %s", name.c_str(), file.c_str(), refused);
            continue;
        }
        SoundSample sample;
        WavReader::Result result = WavReader::Load(AppPathString("%s", file.c_str()).c_str(), sample);
        if (!result.ok)
        {
            DebugLogError("VSound::Initialize Sound %s (%s): %s", name.c_str(), file.c_str(), result.message.c_str());
            continue;
        }
        // A result that is ok but has a message is a file that loaded anyway, such as one whose
        // data chunk is cut short by the end of the file.
        if (!result.message.empty())
            DebugLogWarning("VSound::Initialize Sound %s (%s): %s", name.c_str(), file.c_str(),
                            result.message.c_str());
        // The sound number is index + 1, so entry 0 plays as sound 1, and Find always rejects
        // sound 0.
        m_assets[index] = std::make_unique<SoundAsset>(index + 1, std::move(sample), m_mixer);
        m_loader->SetAsset(AssetSound, index, m_assets[index].get());
    }
}

void SoundModule::ReleaseAssets()
{
    // Voices stop before the assets are deleted, and the samples those voices point at go with the
    // assets.
    m_mixer.StopAll();
    for (uint32_t index = 0; index < m_assets.size(); ++index)
    {
        SoundAsset* asset = m_assets[index].get();
        // Only an entry that still holds this module's asset is cleared; one the loader has since
        // been given by someone else is left as is.
        if (asset != nullptr && m_loader != nullptr && m_loader->Asset(AssetSound, index) == asset)
            m_loader->SetAsset(AssetSound, index, nullptr);
    }
    m_assets.clear();
    // With the loader forgotten, a second call clears nothing and only empties an already empty
    // list.
    m_loader = nullptr;
}

bool SoundModule::Release()
{
    // The output closes before the samples that the mixer reads are freed.
    m_output.Close();
    ReleaseAssets();
    return true;
}

void SoundModule::ServiceRemoved(const char* name, QZ::IService* service)
{
    // Only the removal of the very loader this module uses drops the sounds; any other service, or
    // a null name, is ignored.
    if (m_loader != nullptr && service == m_loader && name != nullptr && std::strcmp(name, "AssetLoader") == 0)
        ReleaseAssets();
}

const SoundSample* SoundModule::Find(uint32_t sound) const
{
    // Sound numbers run from 1 to the entry count; for example, with 3 entries sound 3 reads slot
    // 2 and sound 4 gives null.
    if (sound == 0 || sound > m_assets.size() || m_assets[sound - 1] == nullptr)
        return nullptr;
    return m_assets[sound - 1]->Sample();
}

bool SoundModule::SetVolume(int volume, int)
{
    m_mixer.SetEffectsGain(GainRamp::FromPercent(volume));
    return true;
}

bool SoundModule::Play(uint32_t sound, int)
{
    const SoundSample* sample = Find(sound);
    // The sound plays once, at the file's own rate and unity gain, so the mixer may hand its voice
    // to a newer sound when every voice is busy.
    return sample != nullptr && m_mixer.Start(sound, *sample, sample->rate, GainRamp::Unity, false);
}

bool SoundModule::PlayLooped(uint32_t sound)
{
    const SoundSample* sample = Find(sound);
    if (sample == nullptr)
        return false;
    // A sound that is already looping reports success without a second voice, so repeated calls
    // never stack loops.
    return m_mixer.IsLooping(sound) || m_mixer.Start(sound, *sample, sample->rate, GainRamp::Unity, true);
}

bool SoundModule::PlayAtFrequency(uint32_t sound, int volume, int, int frequency, int)
{
    const SoundSample* sample = Find(sound);
    // The frequency must be 1 to 192,000 Hz before it is cast to unsigned; the volume is a percent
    // turned into a gain.
    if (sample == nullptr || frequency < 1 || frequency > static_cast<int>(SoundMixer::MaxFrequency))
        return false;
    return m_mixer.Start(sound, *sample, static_cast<uint32_t>(frequency), GainRamp::FromPercent(volume), false);
}

bool SoundModule::Stop(uint32_t sound)
{
    if (Find(sound) == nullptr)
        return false;
    m_mixer.Stop(sound);
    return true;
}

int SoundModule::BaseFrequency(uint32_t sound)
{
    const SoundSample* sample = Find(sound);
    // An unknown sound gives 0.
    return sample != nullptr ? static_cast<int>(sample->rate) : 0;
}

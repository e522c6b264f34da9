#pragma once
#include "App/VSound.h"
#include "Audio/AudioOutput.h"
#include "Brenmoor/SoundAsset.h"
#include "Brenmoor/SoundMixer.h"

#include <memory>
#include <vector>

namespace Vantor::Asset
{
class IAssetLoader;
}

// The sound service: loads the WAV file of every "Sound" asset entry and
// plays the sounds through the mixer into 22,050 Hz stereo. Without a
// device everything behaves the same, silently.
class SoundModule : public VSound
{
public:
    explicit SoundModule(AudioOutput& output);
    ~SoundModule() override = default;
    SoundModule(const SoundModule&) = delete;
    SoundModule& operator=(const SoundModule&) = delete;

    // Releases first; false for a null environment or a voice count outside 1-64.
    bool Initialize(QZ::IEnvironment* environment, HWND window, int voices) override;
    // Stops the output and deletes the assets; safe at any time, and twice.
    bool Release() override;
    bool SetVolume(int volume, int reserved) override;
    bool Play(uint32_t sound, int reserved) override;
    bool PlayLooped(uint32_t sound) override;
    bool PlayAtFrequency(uint32_t sound, int volume, int reserved1, int frequency, int reserved2) override;
    bool Stop(uint32_t sound) override;
    int BaseFrequency(uint32_t sound) override;

    void ProcessEvent(const GlobalEvent&) override {}
    void ServiceRemoved(const char* name, QZ::IService* service) override;

private:
    void LoadAssets();
    void ReleaseAssets();
    // The samples of a loaded sound, or null.
    const SoundSample* Find(uint32_t sound) const;

    AudioOutput& m_output;
    SoundMixer m_mixer;
    Vantor::Asset::IAssetLoader* m_loader = nullptr;
    // By entry index; null where the entry got no asset of ours.
    std::vector<std::unique_ptr<SoundAsset>> m_assets;
};

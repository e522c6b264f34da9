/*
 * A sound module for the tests: Initialize keeps the environment, and Initialize, Exit, Release
 * and SetVolume (with its volume) report to the probe. Playback calls succeed without doing
 * anything, and Initialize fails only in the FAKE_FAILING_INITIALIZE variant.
 */
#include "App/VSound.h"
#include "FakeModule.h"

#include <string>

namespace
{
class FakeSound final : public VSound
{
public:
    void ProcessEvent(const GlobalEvent&) override {}
    void Exit() override { Report(m_environment, "Exit"); }
    bool Initialize(QZ::IEnvironment* environment, HWND, int) override
    {
        m_environment = environment;
        Report(m_environment, "Initialize");
        return FAKE_CASE != FAKE_FAILING_INITIALIZE;
    }
    bool Release() override
    {
        Report(m_environment, "Release");
        return true;
    }
    bool SetVolume(int volume, int) override
    {
        Report(m_environment, ("SetVolume " + std::to_string(volume)).c_str());
        return true;
    }
    bool Play(uint32_t, int) override { return true; }
    bool PlayLooped(uint32_t) override { return true; }
    bool PlayAtFrequency(uint32_t, int, int, int, int) override { return true; }
    bool Stop(uint32_t) override { return true; }
    // Answers 22050 for every sound id.
    int BaseFrequency(uint32_t) override { return 22050; }

private:
    QZ::IEnvironment* m_environment = nullptr;
};
}

FAKE_EXPORT(VSound, FakeSound())

/*
 * A music module for the tests: Initialize keeps the environment, and Initialize, Exit, Release
 * and SetVolume (with its volume) report to the probe. Open, Play and Stop do nothing. Initialize
 * fails only in the FAKE_FAILING_INITIALIZE variant.
 */
#include "App/VMusic.h"
#include "FakeModule.h"

#include <string>

namespace
{
class FakeMusic final : public VMusic
{
public:
    void Exit() override { Report(m_environment, "Exit"); }
    bool Initialize(QZ::IEnvironment* environment, HWND) override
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
    bool SetVolume(int volume) override
    {
        Report(m_environment, ("SetVolume " + std::to_string(volume)).c_str());
        return true;
    }
    bool Open(const char*) override { return true; }
    bool Play(int) override { return true; }
    void Stop() override {}

private:
    QZ::IEnvironment* m_environment = nullptr;
};
}

FAKE_EXPORT(VMusic, FakeMusic())

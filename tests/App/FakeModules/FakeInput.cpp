#include "FakeInput.h"
#include "FakeModule.h"

#include <string>

namespace
{
// Reports Initialize, Release and Exit; offers 300 virtual keys, pressed as
// the probe answers.
class ReportingInput final : public FakeInput
{
public:
    static constexpr uint32_t KeyCount = 300;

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
    uint32_t GetVKeyCount() override { return KeyCount; }
    // The probe decides which keys were pressed.
    bool ReleasedKeyPressed(int32_t key) override
    {
        return Report(m_environment, ("ReleasedKeyPressed " + std::to_string(key)).c_str());
    }

private:
    QZ::IEnvironment* m_environment = nullptr;
};
}

FAKE_EXPORT(Vantor::VInput, ReportingInput())

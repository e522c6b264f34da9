#pragma once
#include "App/VSound.h"

// The sound service used while no sound module is held: every operation
// succeeds without effect, and the base frequency of any sound is 1.
class VNullSound : public VSound
{
public:
    // The one process-wide object, built on first use; never registered.
    static VNullSound& Instance();

    VNullSound() = default;
    ~VNullSound() override = default;

    void ProcessEvent(const GlobalEvent&) override {}
    bool Initialize(QZ::IEnvironment*, HWND, int) override { return true; }
    bool Release() override { return true; }
    bool SetVolume(int, int) override { return true; }
    bool Play(uint32_t, int) override { return true; }
    bool PlayLooped(uint32_t) override { return true; }
    bool PlayAtFrequency(uint32_t, int, int, int, int) override { return true; }
    bool Stop(uint32_t) override { return true; }
    int BaseFrequency(uint32_t) override { return 1; }
};

#pragma once
#include "App/VMusic.h"

// The music service used while no music module is held: it opens nothing
// and answers every other operation with success, without effect.
class VNullMusic : public VMusic
{
public:
    // The one process-wide object, built on first use; never registered.
    static VNullMusic& Instance();

    VNullMusic() = default;
    ~VNullMusic() override = default;

    bool Initialize(QZ::IEnvironment*, HWND) override { return true; }
    bool Release() override { return true; }
    bool SetVolume(int) override { return true; }
    bool Open(const char*) override { return false; }
    bool Play(int) override { return true; }
    void Stop() override {}
};

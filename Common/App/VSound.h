#pragma once
#include "Data/IGlobalEventListener.h"
#include "Data/Service.h"

#include <windows.h>

#include <cstdint>

// The interface of the sound module, registered as the service "Sound". A
// sound is named by the handle its "Sound" asset holds; 0 names none.
// Volumes are percent, 0 to 100.
class VSound : public IGlobalEventListener, public QZ::Service::Service
{
public:
    using IGlobalEventListener::ProcessEvent;
    using QZ::Service::Service::ProcessEvent;

    virtual bool Initialize(QZ::IEnvironment* environment, HWND window, int voices) = 0;
    virtual bool Release() = 0;
    virtual bool SetVolume(int volume, int reserved) = 0;
    virtual bool Play(uint32_t sound, int reserved) = 0;
    virtual bool PlayLooped(uint32_t sound) = 0;
    virtual bool PlayAtFrequency(uint32_t sound, int volume, int reserved1, int frequency, int reserved2) = 0;
    virtual bool Stop(uint32_t sound) = 0;
    virtual int BaseFrequency(uint32_t sound) = 0;

protected:
    ~VSound() override = default;
};

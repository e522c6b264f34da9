#pragma once
#include "Data/Service.h"

#include <windows.h>

// The interface of the music module, registered as the service "Music".
// Volumes are percent, 0 to 100.
class VMusic : public QZ::Service::Service
{
public:
    virtual bool Initialize(QZ::IEnvironment* environment, HWND window) = 0;
    virtual bool Release() = 0;
    virtual bool SetVolume(int volume) = 0;
    // The next Play uses this piece; the path is copied.
    virtual bool Open(const char* path) = 0;
    virtual bool Play(int repeat) = 0;
    virtual void Stop() = 0;

protected:
    ~VMusic() override = default;
};

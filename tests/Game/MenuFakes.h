#pragma once
#include "App/VMusic.h"
#include "App/VNullMusic.h"
#include "App/VNullSound.h"
#include "App/VSound.h"
#include "FakeInput.h"

#include <set>
#include <string>
#include <vector>

// An input service driven by the test. A key code and its virtual key are
// the same number. A press is held until released and reported once, by
// whichever query asks first; GetFirstPressedVKey gives the lowest held key.
// Every other query answers as the plain fake does.
class MenuInput : public FakeInput
{
public:
    void Press(int32_t key)
    {
        held.insert(key);
        unreported.insert(key);
    }
    void Release(int32_t key)
    {
        held.erase(key);
        unreported.erase(key);
    }
    void Tap(int32_t key)
    {
        Press(key);
        tapped.push_back(key);
    }
    // Lets go of the keys tapped since the last call.
    void ReleaseTapped()
    {
        for (int32_t key : tapped)
            Release(key);
        tapped.clear();
    }

    std::set<int32_t> held;
    std::set<int32_t> unreported;
    std::vector<int32_t> tapped;

    bool Initialize(QZ::IEnvironment*, HWND) override { return true; }
    bool Release() override { return true; }
    bool IsInitialized() override { return true; }
    int32_t GetFirstPressedVKey() override { return held.empty() ? 0 : *held.begin(); }
    int32_t MapKeyToVKey(int32_t keyCode) override { return keyCode; }
    bool ReleasedKeyPressed(int32_t keyCode) override { return Report(keyCode); }
    bool ReleasedVKeyPressed(uint32_t virtualKey) override { return Report(int32_t(virtualKey)); }
    bool VKeyReleased(uint32_t virtualKey) override { return unreported.count(int32_t(virtualKey)) != 0; }
    bool VKeySetReleaseFlag(uint32_t virtualKey) override { return unreported.erase(int32_t(virtualKey)) != 0; }
    bool KeyPressed(int32_t keyCode) override { return held.count(keyCode) != 0; }
    bool VKeyPressed(uint32_t virtualKey) override { return held.count(int32_t(virtualKey)) != 0; }
    const char* GetVKeyName(uint32_t virtualKey) override
    {
        m_name = virtualKey == 0 ? "None" : "Key" + std::to_string(virtualKey);
        return m_name.c_str();
    }

    int32_t KeyCodeFromVirtualKey(uint32_t windowsKey) override { return int32_t(windowsKey); }
    bool KeyReleased(int32_t keyCode) override { return held.count(keyCode) == 0; }
    uint32_t GetVKeyCount() override { return 293; }

private:
    bool Report(int32_t key) { return unreported.erase(key) != 0; }

    std::string m_name;
};

// A sound service that records "play N" and "volume V".
class SoundRecorder : public VNullSound
{
public:
    std::vector<std::string> calls;

    bool SetVolume(int volume, int) override
    {
        calls.push_back("volume " + std::to_string(volume));
        return true;
    }
    bool Play(uint32_t sound, int) override
    {
        calls.push_back("play " + std::to_string(sound));
        return true;
    }
    size_t Plays() const
    {
        size_t count = 0;
        for (const std::string& call : calls)
            count += call.rfind("play ", 0) == 0;
        return count;
    }
};

// A music service that records "volume V", "stop", "open <file name>" and
// "play R".
class MusicRecorder : public VNullMusic
{
public:
    std::vector<std::string> calls;

    bool SetVolume(int volume) override
    {
        calls.push_back("volume " + std::to_string(volume));
        return true;
    }
    bool Open(const char* path) override
    {
        std::string name = path;
        calls.push_back("open " + name.substr(name.find_last_of("\\/") + 1));
        return true;
    }
    bool Play(int repeat) override
    {
        calls.push_back("play " + std::to_string(repeat));
        return true;
    }
    void Stop() override { calls.push_back("stop"); }
};

/*
 * Loads the sound, music and input plug-ins through LoadModuleInterface, which fills the matching
 * module handle member, then initializes each one with the environment and the window and
 * registers it as the service "Sound", "Music" or "Input". A failed load or Initialize is logged;
 * sound and music then fall back to do-nothing singletons, while input is left null. Each Load
 * first releases the previous interface. Each Release removes the service only if it still points
 * at that interface, releases the interface and frees the module. UnloadPlugins releases all
 * three.
 */
#include "App/Framework.h"

#include "App/ModuleLoading.h"
#include "App/VInput.h"
#include "App/VNullMusic.h"
#include "App/VNullSound.h"
#include "Data/Environment.h"
#include "Util/DebugLog.h"

namespace QZ::Gamebase
{
namespace
{
QZ::IEnvironment& TheEnvironment()
{
    return QZ::Service::Environment::Instance();
}

// Removes the service only when it is this interface: the do-nothing
// services are never registered.
void RemoveServiceOf(const char* name, QZ::IService* service)
{
    // Comparing first leaves in place a service that something else registered under the same
    // name.
    if (TheEnvironment().GetService(name) == service)
        TheEnvironment().RemoveService(name);
}

void FreeModuleHandle(HMODULE& module)
{
    if (module)
        FreeLibrary(module);
    // Resetting the handle lets a later release of the same slot skip FreeLibrary.
    module = nullptr;
}
}

void Framework::ReleaseSound()
{
    if (!m_sound)
        return;
    RemoveServiceOf("Sound", m_sound);
    m_sound->Release();
    m_sound = nullptr;
    // The module is freed only after the interface is released, because Release runs code from
    // that module.
    FreeModuleHandle(m_soundModule);
}

void Framework::ReleaseMusic()
{
    if (!m_music)
        return;
    m_music->Release();
    RemoveServiceOf("Music", m_music);
    m_music = nullptr;
    FreeModuleHandle(m_musicModule);
}

void Framework::ReleaseInput()
{
    if (!m_input)
        return;
    m_input->Release();
    RemoveServiceOf("Input", m_input);
    m_input = nullptr;
    FreeModuleHandle(m_inputModule);
}

VSound* Framework::LoadSound(const char* path)
{
    ReleaseSound();
    // A null path installs the do-nothing sound, redraws the window if one exists and still sends
    // SoundInstalled.
    if (!path)
    {
        m_sound = &VNullSound::Instance();
        if (HWND window = m_windowFrame.Window())
            InvalidateRect(window, nullptr, FALSE);
        SendFrameEvent(tVFrameEvent::SoundInstalled);
        // Returns null to mean no real sound, although m_sound and GetSound now give the
        // do-nothing sound.
        return nullptr;
    }
    std::string reason;
    m_sound = LoadModuleInterface<VSound>(path, m_soundModule, reason);
    // A module that loads but fails Initialize is released again, so the fallback below covers
    // both kinds of failure.
    if (m_sound && !m_sound->Initialize(&TheEnvironment(), m_windowFrame.Window(), 16))
    {
        reason = "Initialize failed";
        ReleaseSound();
    }
    if (!m_sound)
    {
        DebugLogWarning("Framework::LoadSound %s: %s; no sound", ModulePath(path).c_str(), reason.c_str());
        // The recursion ends at once: a null path never loads a module.
        return LoadSound(nullptr);
    }
    TheEnvironment().SetService("Sound", m_sound);
    SendFrameEvent(tVFrameEvent::SoundInstalled);
    return m_sound;
}

VMusic* Framework::LoadMusic(const char* path)
{
    ReleaseMusic();
    if (!path)
    {
        m_music = &VNullMusic::Instance();
        // Unlike the sound path, no event is sent for the do-nothing music.
        return nullptr;
    }
    std::string reason;
    m_music = LoadModuleInterface<VMusic>(path, m_musicModule, reason);
    if (m_music)
    {
        // Music is registered before Initialize; a failed Initialize removes it again through
        // ReleaseMusic.
        TheEnvironment().SetService("Music", m_music);
        if (!m_music->Initialize(&TheEnvironment(), m_windowFrame.Window()))
        {
            reason = "Initialize failed";
            ReleaseMusic();
        }
    }
    if (!m_music)
    {
        DebugLogWarning("Framework::LoadMusic %s: %s; no music", ModulePath(path).c_str(), reason.c_str());
        return LoadMusic(nullptr);
    }
    SendFrameEvent(tVFrameEvent::MusicInstalled);
    return m_music;
}

Vantor::VInput* Framework::LoadInput(const char* path)
{
    ReleaseInput();
    // Input has no do-nothing fallback: after the release, m_input stays null.
    if (!path)
        return nullptr;
    std::string reason;
    m_input = LoadModuleInterface<Vantor::VInput>(path, m_inputModule, reason);
    if (m_input && !m_input->Initialize(&TheEnvironment(), m_windowFrame.Window()))
    {
        reason = "Initialize failed";
        ReleaseInput();
    }
    if (!m_input)
    {
        DebugLogWarning("Framework::LoadInput %s: %s; no input", ModulePath(path).c_str(), reason.c_str());
        return nullptr;
    }
    TheEnvironment().SetService("Input", m_input);
    SendFrameEvent(tVFrameEvent::InputInstalled);
    return m_input;
}

VSound* Framework::GetSound() const
{
    // Before any load, the getters give the do-nothing singletons rather than null.
    return m_sound ? m_sound : &VNullSound::Instance();
}

VMusic* Framework::GetMusic() const
{
    return m_music ? m_music : &VNullMusic::Instance();
}

void Framework::UnloadPlugins()
{
    ReleaseSound();
    ReleaseMusic();
    ReleaseInput();
}
}

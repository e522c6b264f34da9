/*
 * Runs the single application object. The constructor publishes it for Instance, InitInstance
 * brings up the renderer, the plug-in modules, the settings and the title menu, and ExitInstance
 * pops the states before it saves the settings. The service getters return the framework's
 * services or the ones given to SetStandInServices, and LoadGameSettings goes through those
 * getters too.
 */
#include "Quellon2013.h"

#include "GameLog.h"
#include "MusicCrossFade.h"
#include "SettingsFile.h"
#include "States/CGSMenu.h"

#include "App/VInput.h"
#include "App/VMusic.h"
#include "App/VRenderer.h"
#include "App/VSound.h"
#include "Data/Environment.h"
#include "Util/AppPath.h"

#include <cstdlib>
#include <ctime>

namespace
{
Quellon2013* g_application = nullptr;

// Default key codes of the actions move left, right, up, down and roar.
constexpr int32_t DefaultKeys[] = {203, 205, 200, 208, 29};
}

Quellon2013::Quellon2013() : World(Point{800, 600}, GetAnimations())
{
    // A later instance replaces the pointer; the destructor clears it only while it still names
    // this object.
    g_application = this;
    SetProject("Fernlock.assetproject", "QZ Games\\Tallowmere");
    m_settingsPath = UserDataPath("settings.cfg");
    // Seeds std::rand for the game's random choices, such as the roar sound and its pitch in the
    // gameplay state.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

Quellon2013::~Quellon2013()
{
    if (g_application == this)
        g_application = nullptr;
}

Quellon2013* Quellon2013::Instance()
{
    return g_application;
}

bool Quellon2013::InitInstance()
{
    if (!CVFrameApp::InitInstance())
        return false;
    LoadRenderer(AppPath("quarvid.dll"));
    VRenderer* renderer = GetRenderer();
    // Only the renderer's loading and setup can abort start-up.
    if (!renderer)
        return false;
    if (!renderer->Initialize(800, 600, 16, GetWindow(), 0, &QZ::Service::Environment::Instance()))
        return false;
    renderer->SetRenderState(22, 26, 0);
    renderer->SetRenderState(23, 26, 0);
    renderer->SetStateRecord(0, 0xFF808080, 0, 0, 0);

    LoadInput(AppPath("tellisk.dll"));
    LoadSound(AppPath("brenmoor.dll"));
    LoadMusic(AppPath("lisvane.dll"));

    // Settings load after the sound and music modules, so the volumes they hold can reach those
    // services at once.
    LoadGameSettings();

    GetStateStack().PushState(new CGSMenu());
    return true;
}

void Quellon2013::ExitInstance()
{
    GetStateStack().PopAll();
    SaveGameSettings();
    CVFrameApp::ExitInstance();
}

void Quellon2013::Update(float seconds)
{
    StepMusicFade(seconds, GetMusicVolume(), CurrentMusic, NextMusic, MusicFade, MusicService());
    GetGUI().Update(seconds);
}

void Quellon2013::FixedUpdate()
{
    GetStateStack().FixedUpdate();
}

bool Quellon2013::ForwardOutputEvent(const GUI::OutputEvent& event)
{
    return GetStateStack().ProcessOutputEvent(event);
}

Vantor::VInput* Quellon2013::InputService() const
{
    return m_useStandIns ? m_standIns.input : GetInput();
}

VSound* Quellon2013::SoundService() const
{
    return m_useStandIns ? m_standIns.sound : GetSound();
}

VMusic* Quellon2013::MusicService() const
{
    return m_useStandIns ? m_standIns.music : GetMusic();
}

void Quellon2013::SetStandInServices(const Services* services)
{
    m_useStandIns = services != nullptr;
    // The services are copied by value, so the caller's struct need not outlive the call; null
    // restores an all-null set and the framework's getters.
    m_standIns = services ? *services : Services{};
}

void Quellon2013::LoadGameSettings()
{
    m_settingsReady = false;
    if (ReadSettingsFile(*this, SettingsPath()))
    {
        m_settingsReady = true;
        // The loaded volumes are written back under the keys that the service setup at the end
        // reads.
        const int32_t music = GetMusicVolume();
        const int32_t effects = GetEffectsVolume();
        SetInt("Music.Volume", music);
        SetInt("FX.Volume", effects);
        GameLog("Settings loaded");
    }
    else
    {
        // Without an input service there is nothing to map the default
        // keys with, and the empty map must not be written for good.
        Vantor::VInput* input = InputService();
        if (input)
        {
            // Actions 0 to 4 are bound in order to DefaultKeys, each converted by the input
            // service's key mapping.
            for (int32_t action = 0; action < 5; ++action)
                SetKeyBinding(action, input->MapKeyToVKey(DefaultKeys[action]));
            m_settingsReady = true;
        }
        SetInt("Music.Volume", 80);
        SetInt("FX.Volume", 100);
        GameLog("Settings defaults");
    }
    // Both volumes are read back from the settings, so each branch feeds the services the same
    // way.
    if (VSound* sound = SoundService())
        sound->SetVolume(GetInt("FX.Volume"), 1);
    if (VMusic* music = MusicService())
        music->SetVolume(GetInt("Music.Volume"));
}

void Quellon2013::SaveGameSettings()
{
    // Writing is skipped when neither a read nor the default key binding succeeded, which leaves
    // any existing file untouched.
    if (!m_settingsReady)
        return;
    if (WriteSettingsFile(*this, SettingsPath()))
        GameLog("Settings written");
}

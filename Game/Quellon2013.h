#pragma once
#include "App/Frame/CVFrameApp.h"
#include "World/JREngine.h"

#include <string>

class VMusic;
class VSound;
namespace GUI
{
class OutputEvent;
}
namespace Vantor
{
class VInput;
}

// The game's application: the start-up with the plug-in modules, the
// settings and the title menu, the settings written at exit, the music
// cross-fade and the GUI update per frame. The program holds exactly one;
// the game states reach world, input, sound, music and assets through it.
class Quellon2013 : public CVFrameApp
{
public:
    // What the states use instead of the framework's services while a test
    // stands in its own; each may be null (no input, silent sound or music).
    struct Services
    {
        Vantor::VInput* input = nullptr;
        VSound* sound = nullptr;
        VMusic* music = nullptr;
    };

    Quellon2013();
    ~Quellon2013() override;

    // The application object, or null while none exists.
    static Quellon2013* Instance();

    bool InitInstance() override;
    void ExitInstance() override;
    // The music cross-fade, then the GUI update.
    void Update(float seconds) override;
    // Runs the state stack's fixed step once more.
    void FixedUpdate() override;
    bool ForwardOutputEvent(const GUI::OutputEvent& event);

    // The services of the states: the framework's, or the stand-ins.
    Vantor::VInput* InputService() const;
    VSound* SoundService() const;
    VMusic* MusicService() const;
    // Null gives the framework's services back.
    void SetStandInServices(const Services* services);

    // "settings.cfg" in the user's application folder, unless a test
    // gives another file.
    const std::string& SettingsPath() const { return m_settingsPath; }
    void SetSettingsPath(const std::string& path) { m_settingsPath = path; }
    // Reads the settings, or sets the defaults when that fails; then the
    // volumes go to the registry and the sound and music services.
    void LoadGameSettings();
    // Writes the settings only when this run read them or set the defaults.
    void SaveGameSettings();
    bool SettingsReady() const { return m_settingsReady; }

    JREngine World;
    // File names below "sfx/": the piece playing, and the piece asked for
    // (empty when no change is pending). States set NextMusic in Init.
    std::string CurrentMusic;
    std::string NextMusic;
    // The fade level, 0 to 100 per cent of the music volume.
    float MusicFade = 0;

private:
    std::string m_settingsPath;
    Services m_standIns;
    bool m_useStandIns = false;
    bool m_settingsReady = false;
};

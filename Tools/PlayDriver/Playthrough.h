#pragma once
#include "GameProcess.h"
#include "Route.h"

#include "ViewerRecorder.h"

#include <cstdint>
#include <string>
#include <vector>

// Plays a route on the real program: starts it, waits for its "Game" log
// lines, posts keys, takes screenshots and checks the modules it loaded,
// its exit code and the settings file. Every line the viewer receives is kept; "[Error]" and
// "not found" lines fail the run at its end.
class Playthrough
{
public:
    // Input scripts named by the route are found relative to its folder.
    Playthrough(std::string program, std::string routeFolder, std::string shotFolder);

    // False at the first failed step, with the error.
    bool Run(const std::vector<RouteStep>& steps, std::string& error);
    // The lines that fail a run, in order.
    std::vector<std::string> BadLines() const;
    // The warnings, in order, to tell why a run failed.
    std::vector<std::string> Warnings() const;

private:
    bool Step(const RouteStep& step, std::string& error);
    bool Wait(const std::string& text, uint32_t timeout, std::string& error);
    bool Key(const std::string& name, uint32_t holdMilliseconds, std::string& error);
    // A screenshot taken while a script plays, so many seconds in.
    struct PlayShot
    {
        std::string name;
        double seconds = 0;
    };

    bool Shot(const std::string& name, std::string& error);
    // Presses F3 (the caller lets it go); the file the game will write.
    std::string RequestShot();
    // Waits for the game's file and writes it as "<name>.png" and a half-size copy.
    bool CollectShot(const std::string& tga, const std::string& name, std::string& error);
    // Plays an input script in real time until a line holding the text
    // arrives, taking the shot on the way; then every key is let go.
    bool Play(const std::string& script, const PlayShot& shot, const std::string& until, std::string& error);
    // Moves past the first new line holding the text, if there is one.
    bool Seen(const std::string& text);
    bool CheckSettings(uint32_t size, uint32_t effects, std::string& error);
    // Keeps the viewer's lines current and gives the game time.
    void Pump(uint32_t milliseconds);
    std::vector<std::string> Lines();

    std::string m_program;
    std::string m_routeFolder;
    std::string m_shotFolder;
    GameProcess m_game;
    ViewerRecorder m_viewer{RecordedSenders::AnyProcess};
    size_t m_cursor = 0;
    int m_shotCount = 0;
};

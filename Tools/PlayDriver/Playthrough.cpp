/*
 * Carries out route steps against the running game. Step sends each command to the matching
 * action: starting the game, waiting for log text, posting keys, playing input scripts in real
 * time, taking screenshots, or checking the exit code, modules and settings file. Log lines come
 * from m_viewer. m_cursor marks how far Wait and Seen have read, so each wait matches only a line
 * that arrives after the last one matched. Screenshots are requested with F3, written by the game
 * as numbered TGA files in its folder, and converted to PNG in the screenshot folder.
 */
#include "Playthrough.h"

#include "InputScript.h"
#include "Screenshot.h"

#include "App/ShellFolders.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
// Wait steps give the game 90 seconds to log the text.
constexpr uint32_t LineTimeout = 90000;
// Milliseconds a tapped key stays down, and also the gap left after it is let go.
constexpr uint32_t DefaultHold = 120;

std::string SettingsFile()
{
    return Win::Util::DataFilePath(L"QZ Games\\Tallowmere", "settings.cfg", true);
}

std::string Clean(std::string line)
{
    // Trailing NUL, newline and carriage-return characters are dropped so that texts match and
    // print on one line.
    while (!line.empty() && (line.back() == '\0' || line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

uint32_t Number(const std::string& text)
{
    // Text that is not a number gives 0, as strtoul returns.
    return uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}
}

Playthrough::Playthrough(std::string program, std::string routeFolder, std::string shotFolder)
    : m_program(std::move(program)), m_routeFolder(std::move(routeFolder)), m_shotFolder(std::move(shotFolder))
{
}

std::vector<std::string> Playthrough::Lines()
{
    std::vector<std::string> lines;
    // Every call copies and cleans all messages received so far, in order; m_cursor is an index
    // into this list.
    for (const std::string& message : m_viewer.Messages())
        lines.push_back(Clean(message));
    return lines;
}

std::vector<std::string> Playthrough::BadLines() const
{
    std::vector<std::string> bad;
    for (const std::string& message : m_viewer.Messages())
    {
        // A line counts as bad when it contains either text anywhere.
        if (message.find("[Error]") != std::string::npos || message.find("not found") != std::string::npos)
            bad.push_back(Clean(message));
    }
    return bad;
}

void Playthrough::Pump(uint32_t milliseconds)
{
    Sleep(milliseconds);
}

bool Playthrough::Run(const std::vector<RouteStep>& steps, std::string& error)
{
    for (const RouteStep& step : steps)
    {
        std::printf("%s: %s %s\n", step.place.c_str(), step.command.c_str(), Joined(step).c_str());
        // Flushed so that each step shows before a wait that may be long.
        std::fflush(stdout);
        if (!Step(step, error))
        {
            // The error is prefixed with the route file and line, for example "level1.route:12: no
            // line ...".
            error = step.place + ": " + error;
            return false;
        }
    }
    return true;
}

bool Playthrough::Step(const RouteStep& step, std::string& error)
{
    const std::string& command = step.command;
    const std::vector<std::string>& words = step.words;
    if (command == "start")
    {
        m_shotCount = 0;
        // Lines already received before this start are skipped, so waits match only this run's
        // output.
        m_cursor = Lines().size();
        if (!m_game.Start(m_program, Joined(step)))
        {
            error = "cannot start " + m_program;
            return false;
        }
        return true;
    }
    if (command == "wait")
        return Wait(Joined(step), LineTimeout, error);
    if (command == "key" && !words.empty())
    {
        // "key Enter 3" taps Enter three times; a count that is not a number gives no taps.
        const uint32_t count = words.size() > 1 ? Number(words[1]) : 1;
        for (uint32_t i = 0; i < count; ++i)
        {
            if (!Key(words[0], DefaultHold, error))
                return false;
        }
        return true;
    }
    if (command == "hold" && words.size() == 2)
        return Key(words[0], Number(words[1]), error);
    if ((command == "down" || command == "up") && words.size() == 1)
    {
        m_game.Activate();
        // The key stays down, or up, until a later step changes it.
        if (m_game.PostKey(words[0], command == "down"))
            return true;
        error = "cannot post the key " + words[0];
        return false;
    }
    if (command == "pause" && words.size() == 1)
    {
        Pump(Number(words[0]));
        return true;
    }
    if (command == "shot" && words.size() == 1)
        return Shot(words[0], error);
    if (command == "play" && words.size() >= 3)
    {
        // play <script> [shot <name> <seconds>] until <text>
        PlayShot shot;
        // at is the index where "until" must stand: 1 without a shot and 4 with one, as in "play
        // walk.txt shot bridge 2.5 until Level done".
        size_t at = 1;
        if (words.size() >= 6 && words[1] == "shot")
        {
            shot.name = words[2];
            shot.seconds = std::strtod(words[3].c_str(), nullptr);
            at = 4;
        }
        if (words[at] == "until")
        {
            const std::string joined = Joined(step);
            // The text is everything after the first " until ", so it may contain blanks. A play
            // line without "until" in that place falls through to the unknown-step error.
            const std::string until = joined.substr(joined.find(" until ") + 7);
            return Play(m_routeFolder + "/" + words[0], shot, until, error);
        }
    }
    if (command == "exit" && words.size() == 1)
    {
        uint32_t code = 0;
        // A game that has not ended within 30 seconds is killed, so it does not outlive the check.
        if (!m_game.WaitForExit(30000, code))
        {
            error = "the game did not end";
            m_game.Kill();
            return false;
        }
        if (code != Number(words[0]))
        {
            error = "exit code " + std::to_string(code) + ", expected " + words[0];
            return false;
        }
        return true;
    }
    if (command == "modules" && !words.empty())
    {
        for (const std::string& name : words)
        {
            if (!m_game.HasModule(name))
            {
                error = "the game has not loaded " + name;
                return false;
            }
        }
        return true;
    }
    if (command == "settings-clear")
    {
        // The result is not checked, so a missing settings file is not an error.
        DeleteFileA(SettingsFile().c_str());
        return true;
    }
    if (command == "settings" && words.size() == 2)
        return CheckSettings(Number(words[0]), Number(words[1]), error);
    error = "unknown step " + command;
    return false;
}

bool Playthrough::Seen(const std::string& text)
{
    std::vector<std::string> lines = Lines();
    // Unlike Wait, this looks only once and does not sleep; the play loop polls it.
    for (size_t i = m_cursor; i < lines.size(); ++i)
    {
        if (lines[i].find(text) != std::string::npos)
        {
            m_cursor = i + 1;
            return true;
        }
    }
    return false;
}

bool Playthrough::Play(const std::string& script, const PlayShot& shot, const std::string& until, std::string& error)
{
    std::vector<InputStep> steps;
    if (!LoadInputScript(script, steps, error))
        return false;
    // The same index k in names, held and wanted stands for the same arrow key.
    const char* const names[] = {"Left", "Right", "Up", "Down"};
    bool held[4] = {};
    auto releaseAll = [&] {
        for (int key = 0; key < 4; ++key)
        {
            if (held[key])
                m_game.PostKey(names[key], false);
            held[key] = false;
        }
    };
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    auto elapsed = [&] {
        QueryPerformanceCounter(&now);
        return double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    };
    // The shot is asked for in passing, so the script keeps its time, and
    // collected once the script is over.
    std::string shotFile;
    // Time in seconds from the script's start at which F3 is let go; -1 while F3 is not down.
    double shotUp = -1;
    auto takeShot = [&](double time) {
        if (shot.name.empty())
            return;
        // The shot is requested once, at the first check at or after shot.seconds.
        if (shotFile.empty() && time >= shot.seconds)
        {
            shotFile = RequestShot();
            shotUp = time + DefaultHold / 1000.0;
        }
        if (shotUp >= 0 && time >= shotUp)
        {
            m_game.PostKey("F3", false);
            shotUp = -1;
        }
    };
    auto finish = [&](std::string& failure) {
        if (shotUp >= 0)
            m_game.PostKey("F3", false);
        if (shot.name.empty())
            return true;
        if (shotFile.empty())
        {
            failure = "the level ended before the shot " + shot.name;
            return false;
        }
        return CollectShot(shotFile, shot.name, failure);
    };
    m_game.Activate();
    // due is the scheduled end of the current step, counted from the script's start. Time lost in
    // one step is therefore taken from the next, and the script keeps its overall length: steps of
    // 0.5 s and 1 s end at 0.5 s and 1.5 s.
    double due = 0;
    for (const InputStep& step : steps)
    {
        const bool wanted[4] = {step.left, step.right, step.up, step.down};
        for (int key = 0; key < 4; ++key)
        {
            // Only changes are posted, so a key held across consecutive steps gets no repeated
            // key-down.
            if (wanted[key] != held[key])
                m_game.PostKey(names[key], wanted[key]);
            held[key] = wanted[key];
        }
        // The roar is a press of its own, let go after a few frames.
        double roarUp = step.roar ? due + 0.06 : -1;
        if (step.roar)
            m_game.PostKey("Ctrl", true);
        due += step.seconds;
        for (;;)
        {
            const double time = elapsed();
            takeShot(time);
            if (roarUp >= 0 && time >= roarUp)
            {
                m_game.PostKey("Ctrl", false);
                roarUp = -1;
            }
            // A step shorter than the roar's 60 ms still waits until Ctrl has been let go.
            if (time >= due && roarUp < 0)
                break;
            // The until text may arrive in the middle of a step; the rest of the script is then
            // skipped.
            if (Seen(until))
            {
                if (roarUp >= 0)
                    m_game.PostKey("Ctrl", false);
                releaseAll();
                return finish(error);
            }
            if (!m_game.IsRunning())
            {
                error = "the game ended while playing " + script;
                return false;
            }
            // The loop checks the clock, the log and the process about every 5 ms.
            Pump(5);
        }
    }
    releaseAll();
    // After the last step, the text still has 30 seconds to appear.
    return Wait(until, 30000, error) && finish(error);
}

bool Playthrough::Wait(const std::string& text, uint32_t timeout, std::string& error)
{
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time correct when the tick count wraps.
    while (GetTickCount() - start < timeout)
    {
        std::vector<std::string> lines = Lines();
        for (size_t i = m_cursor; i < lines.size(); ++i)
        {
            if (lines[i].find(text) != std::string::npos)
            {
                m_cursor = i + 1;
                return true;
            }
        }
        if (!m_game.IsRunning())
        {
            error = "the game ended while waiting for \"" + text + "\"";
            return false;
        }
        Pump(20);
    }
    // The timeout is shown in whole seconds, so 90000 ms gives "90 s".
    error = "no line \"" + text + "\" within " + std::to_string(timeout / 1000) + " s";
    return false;
}

bool Playthrough::Key(const std::string& name, uint32_t holdMilliseconds, std::string& error)
{
    m_game.Activate();
    if (!m_game.PostKey(name, true))
    {
        error = "cannot post the key " + name;
        return false;
    }
    Pump(holdMilliseconds);
    m_game.PostKey(name, false);
    // The pause after the release keeps consecutive taps of the same key apart.
    Pump(DefaultHold);
    return true;
}

std::string Playthrough::RequestShot()
{
    // Files are numbered shot1.tga, shot2.tga and so on within each run. An old file with the same
    // name is removed first, so it is not taken for the new shot.
    const std::string tga = m_game.Folder() + "\\shot" + std::to_string(++m_shotCount) + ".tga";
    DeleteFileA(tga.c_str());
    m_game.Activate();
    m_game.PostKey("F3", true);
    return tga;
}

bool Playthrough::CollectShot(const std::string& tga, const std::string& name, std::string& error)
{
    const DWORD start = GetTickCount();
    std::string failure;
    // Polls every 100 ms for up to 20 s. The file may appear before the game has finished writing
    // it, so a failed conversion is retried, and only the last failure is reported.
    while (GetTickCount() - start < 20000)
    {
        Pump(100);
        if (GetFileAttributesA(tga.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        if (ConvertScreenshot(tga, m_shotFolder + "\\" + name + ".png", m_shotFolder + "\\" + name + "-small.png",
                              failure))
        {
            DeleteFileA(tga.c_str());
            return true;
        }
    }
    error = failure.empty() ? "no screenshot " + tga : failure;
    return false;
}

bool Playthrough::Shot(const std::string& name, std::string& error)
{
    const std::string tga = RequestShot();
    Pump(DefaultHold);
    m_game.PostKey("F3", false);
    Pump(DefaultHold);
    return CollectShot(tga, name, error);
}

bool Playthrough::CheckSettings(uint32_t size, uint32_t effects, std::string& error)
{
    std::ifstream file(SettingsFile(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    // The file's size must match exactly; a missing file reads as zero bytes.
    if (bytes.size() != size)
    {
        error = SettingsFile() + " holds " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(size);
        return false;
    }
    // The effects volume follows the bindings: 10 + 8 n bytes in.
    const size_t count = bytes.size() >= 10 ? bytes[6] | bytes[7] << 8 : 0;
    const size_t at = 10 + 8 * count;
    if (at + 4 > bytes.size())
    {
        error = "the settings file is cut short";
        return false;
    }
    const uint32_t stored = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
    if (stored != effects)
    {
        error = "effects volume " + std::to_string(stored) + " in the settings, expected " + std::to_string(effects);
        return false;
    }
    return true;
}

/*
 * Captures the process command line, cut to CommandLine::MaxLength, and splits it into items that
 * HasSwitch searches; ReadConfig reads the engine config from the application path and loads the
 * sound, music and input modules it names.
 */
#include "App/Framework.h"

#include "App/CommandLine.h"
#include "App/EngineConfig.h"
#include "Util/AppPath.h"

namespace QZ::Gamebase
{
void Framework::SplitCommandLine()
{
    m_commandLine = std::string(GetCommandLineA()).substr(0, CommandLine::MaxLength);
    m_commandLineItems = CommandLine::Split(m_commandLine);
}

bool Framework::HasSwitch(std::string_view name) const
{
    return CommandLine::HasSwitch(m_commandLineItems, name);
}

void Framework::ReadConfig()
{
    // A setting absent from the config makes no load call, so that module stays as it was.
    EngineConfig config = EngineConfig::Read(AppPathString("vantor.cfg"));
    if (config.sound)
    {
        m_soundModuleName = *config.sound;
        LoadSound(m_soundModuleName.c_str());
    }
    if (config.music)
    {
        m_musicModuleName = *config.music;
        LoadMusic(m_musicModuleName.c_str());
    }
    if (config.input)
    {
        m_inputModuleName = *config.input;
        LoadInput(m_inputModuleName.c_str());
    }
}
}

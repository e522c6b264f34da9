/*
 * Helpers for the sound tests: a per-process folder below the program folder that deletes the
 * files written into it, and a loader filled from a small XML project of Sound entries that is
 * written to the temporary folder, loaded and then deleted.
 */
#include "AudioFixtures.h"

#include "Util/AppPath.h"
#include "WavWriter.h"

#include <windows.h>

std::string Tagged(const std::string& name)
{
    return name + "-" + std::to_string(GetCurrentProcessId());
}

FixtureFolder::FixtureFolder(const std::string& name) : m_name(Tagged(name))
{
    CreateDirectoryA(AppPathString("%s", m_name.c_str()).c_str(), nullptr);
}

FixtureFolder::~FixtureFolder()
{
    for (const std::string& file : m_written)
        DeleteFileA(Full(file).c_str());
    // RemoveDirectoryA removes only an empty folder, so a file not written through Write keeps the
    // folder in place.
    RemoveDirectoryA(AppPathString("%s", m_name.c_str()).c_str());
}

std::string FixtureFolder::Full(const std::string& file) const
{
    return AppPathString("%s\\%s", m_name.c_str(), file.c_str());
}

void FixtureFolder::Write(const std::string& file, const std::vector<uint8_t>& bytes)
{
    WriteFile(Full(file), bytes);
    m_written.push_back(file);
}

void LoadSoundEntries(Vantor::Asset::VAssetLoader& loader, const std::vector<SoundEntry>& entries)
{
    std::string text = "<AssetProject><AssetGroup Type=\"Sound\">";
    for (const SoundEntry& entry : entries)
    {
        text += "<Sound Name=\"" + entry.name + "\"";
        if (entry.file != nullptr)
            text += std::string(" File=\"") + entry.file + "\"";
        text += "/>";
    }
    text += "</AssetGroup></AssetProject>";
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // The process id keeps concurrent test runs from sharing the project file.
    const std::string path = std::string(folder) + "qz-audio-" + std::to_string(GetCurrentProcessId()) + ".xml";
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    loader.LoadProject(path.c_str());
    DeleteFileA(path.c_str());
}

SoundProject::SoundProject(const std::vector<Entry>& entries)
{
    LoadSoundEntries(loader, entries);
    // The loader is registered only once it holds the entries.
    environment.SetService("AssetLoader", &loader);
}

SoundProject::~SoundProject()
{
    environment.RemoveService("AssetLoader");
}

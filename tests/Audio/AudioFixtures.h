#pragma once
#include "Data/Environment.h"
#include "Data/VAssetLoader.h"

#include <string>
#include <vector>

// A folder below the test program's folder, where the sound module looks
// for its files, unique to the process; removed when the object goes.
class FixtureFolder
{
public:
    explicit FixtureFolder(const std::string& name);
    ~FixtureFolder();
    // The name relative to the program folder, for a "File" attribute.
    std::string Relative(const std::string& file) const { return m_name + "\\" + file; }
    std::string Full(const std::string& file) const;
    void Write(const std::string& file, const std::vector<uint8_t>& bytes);

private:
    std::string m_name;
    std::vector<std::string> m_written;
};

// The name followed by this process's id: other test processes may log to
// the same viewer.
std::string Tagged(const std::string& name);

// A "Sound" entry of a project; a null file leaves the attribute out.
struct SoundEntry
{
    std::string name;
    const char* file;
};

// Reads a project of the entries into the loader.
void LoadSoundEntries(Vantor::Asset::VAssetLoader& loader, const std::vector<SoundEntry>& entries);

// An environment with an asset loader that holds the entries.
struct SoundProject
{
    using Entry = SoundEntry;
    explicit SoundProject(const std::vector<Entry>& entries);
    ~SoundProject();

    QZ::Service::Environment environment;
    Vantor::Asset::VAssetLoader loader;
};

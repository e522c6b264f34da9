// Synthesises the game's sounds from patch text:
//   SoundTool PATCHES GAME_FOLDER ENTRIES
// Each patch becomes a mono 16-bit WAV below the game folder and a "Sound"
// entry naming it.
#include "ContentError.h"
#include "Entries.h"
#include "OutputPath.h"
#include "Synth.h"

#include <cstdio>

using namespace Content;

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: SoundTool PATCHES GAME_FOLDER ENTRIES\n");
        return 2;
    }
    try
    {
        SourceReader source = SourceReader::FromFile(argv[1]);
        const std::vector<Patch> patches = ReadPatches(source);
        Entries entries;
        for (const Patch& patch : patches)
        {
            WriteWav(OutputPath(argv[2], patch.file), Render(patch));
            entries.Add("Sound", "Sound", patch.name).SetAttribute("File", patch.file);
        }
        entries.Save(argv[3]);
    }
    catch (const ContentError& error)
    {
        std::fprintf(stderr, "SoundTool: error: %s\n", error.what());
        return 1;
    }
    return 0;
}

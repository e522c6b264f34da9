// Plays a score into a looping piece of music:
//   MusicTool SCORE GAME_FOLDER FILE
// writes the piece as Ogg Vorbis to FILE below the game folder.
#include "ContentError.h"
#include "OggFile.h"
#include "OutputPath.h"
#include "Score.h"

#include <cstdio>

using namespace Content;

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: MusicTool SCORE GAME_FOLDER FILE\n");
        return 2;
    }
    try
    {
        SourceReader source = SourceReader::FromFile(argv[1]);
        const Patch piece = ReadScore(source);
        WriteOgg(OutputPath(argv[2], argv[3]), Render(piece), SampleRate, 0.4f);
    }
    catch (const ContentError& error)
    {
        std::fprintf(stderr, "MusicTool: error: %s\n", error.what());
        return 1;
    }
    return 0;
}

// Builds level files from their text sources, and shows any level file as
// such a text:
//   LevelTool build SOURCE OUT   writes OUT, or removes it on a fault
//   LevelTool --dump FILE        prints FILE's text to standard output
#include "ContentError.h"
#include "Data/FileStream.h"
#include "LevelDump.h"
#include "LevelSource.h"
#include "SourceReader.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

using Content::ContentError;

namespace
{
void Build(const std::string& sourcePath, const std::string& out)
{
    // The source is parsed in full before OUT is opened, so a parse fault never creates the output
    // file.
    Content::SourceReader source = Content::SourceReader::FromFile(sourcePath);
    const MapFile file = LevelText::ReadLevelSource(source);
    QZ::IO::FileStream stream(out.c_str(), 2);
    if (!stream.IsGood())
        throw ContentError(out + ": cannot create the file");
    // Flush runs only when Write succeeds. Close always runs before the error is thrown.
    const bool written = file.Write(stream) && stream.Flush();
    stream.Close();
    if (!written)
        throw ContentError(out + ": cannot write the file");
}

void Dump(const std::string& path)
{
    QZ::IO::FileStream stream(path.c_str(), 1);
    if (!stream.IsGood())
        throw ContentError(path + ": cannot open the file");
    MapFile file;
    file.Read(stream);
    const std::string text = LevelText::DumpLevel(file);
    // Binary mode keeps the C runtime from turning line feeds into CR LF, so the dump's bytes
    // reach stdout unchanged.
    _setmode(_fileno(stdout), _O_BINARY);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw ContentError("cannot write the text");
}
}

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try
    {
        if (args.size() == 3 && args[0] == "build")
        {
            // On any exception from Build, OUT is removed and the exception is thrown again. Only
            // ContentError is caught below; any other exception leaves main.
            try
            {
                Build(args[1], args[2]);
            }
            catch (...)
            {
                std::remove(args[2].c_str());
                throw;
            }
        }
        else if (args.size() == 2 && args[0] == "--dump")
            Dump(args[1]);
        else
        {
            std::fprintf(stderr, "usage: LevelTool build SOURCE OUT\n       LevelTool --dump FILE\n");
            // Exit codes: 2 for wrong usage, 1 for a ContentError, 0 for success.
            return 2;
        }
    }
    catch (const ContentError& error)
    {
        std::fprintf(stderr, "LevelTool: error: %s\n", error.what());
        return 1;
    }
    return 0;
}

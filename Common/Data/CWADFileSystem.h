#pragma once
#include "Data/FileStream.h"
#include "Data/WADFile.h"

#include <list>
#include <string>

// The process-wide file lookup: a relative path is opened from the first
// search folder that has it, else from the first archive that lists it.
class CWADFileSystem
{
public:
    static CWADFileSystem& Instance();

    void AddSearchPath(const std::string& folder);
    // True at once for a name already added (compared exactly).
    bool AddArchive(const std::string& fileName);
    void RemoveArchive(const std::string& fileName);
    // A file stream in mode 1; from an archive it stands at the entry's
    // first byte and runs to the end of the archive file. Closed when
    // nothing holds the path.
    QZ::IO::FileStream OpenFile(const std::string& path);

private:
    struct Archive
    {
        WADFile archive;
        std::string name;
    };

    CWADFileSystem() = default;

    std::list<Archive> m_archives;
    std::list<std::string> m_searchPaths;
};

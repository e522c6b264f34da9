#pragma once
#include "Data/FileStream.h"

#include <cstdint>
#include <optional>
#include <string>

// What the format manager reads of a file once per walk over the plug-ins:
// its size, its first 16 bytes and its last 26. While a walk runs, the
// built-in probes take these for the walk's path and the built-in loads its
// open file; for any other path, and outside a walk, they open the file
// themselves.
struct FileProbe
{
    explicit FileProbe(const char* path);

    // The walk's probe when it is for this path, else null.
    static const FileProbe* For(const char* path);
    // The walk's probe for this path, else one read now into own.
    static const FileProbe& Of(const char* path, std::optional<FileProbe>& own);
    // The walk's open file for this path, at its start, else the file
    // opened anew for reading.
    static QZ::IO::FileStream Open(const char* path);

    std::string path;
    QZ::IO::FileStream file;
    bool opened = false;
    uint64_t size = 0;
    uint8_t head[16] = {};
    uint32_t headBytes = 0;
    uint8_t tail[26] = {};
    uint32_t tailBytes = 0;
};

// Makes the probe the walk's for its lifetime.
class FileProbeScope
{
public:
    explicit FileProbeScope(const FileProbe& probe);
    ~FileProbeScope();
    FileProbeScope(const FileProbeScope&) = delete;
    FileProbeScope& operator=(const FileProbeScope&) = delete;

private:
    const FileProbe* m_previous;
};

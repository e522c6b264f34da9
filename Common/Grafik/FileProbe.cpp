/*
 * Reads a file's size, first 16 bytes and last 26 bytes once. A FileProbeScope publishes that
 * probe for the current thread, so that For, Of and Open reuse it and its open stream for the same
 * path instead of opening the file again.
 */
#include "Grafik/FileProbe.h"

namespace
{
// One slot per thread, so scopes on different threads never see each other's probe; it is null
// outside any scope.
thread_local const FileProbe* t_walkProbe = nullptr;
}

FileProbe::FileProbe(const char* name) : path(name ? name : "")
{
    if (!name)
        return;
    opened = file.Open(name, 1);
    if (!opened)
        return;
    // Limits the stream's cache to the head while probing; Open sets the default size again before
    // handing the file out.
    file.SetCacheSize(sizeof head);
    size = file.GetSize();
    headBytes = file.ReadBlock(head, sizeof head);
    // The tail is read only when the file holds all 26 bytes; otherwise tailBytes stays 0.
    if (size >= sizeof tail && file.SetPosition(-int64_t(sizeof tail), 2) >= 0)
        tailBytes = file.ReadBlock(tail, sizeof tail);
}

const FileProbe* FileProbe::For(const char* name)
{
    // Paths must match as exact strings, so the same file spelled differently gets null.
    return t_walkProbe && name && t_walkProbe->path == name ? t_walkProbe : nullptr;
}

const FileProbe& FileProbe::Of(const char* name, std::optional<FileProbe>& own)
{
    if (const FileProbe* walk = For(name))
        return *walk;
    return own.emplace(name);
}

QZ::IO::FileStream FileProbe::Open(const char* name)
{
    const FileProbe* walk = For(name);
    if (!walk || !walk->file.IsGood())
        return QZ::IO::FileStream(name, 1);
    QZ::IO::FileStream file(walk->file);
    file.SetCacheSize(QZ::IO::FileStream::DefaultCacheSize);
    file.SetPosition(0, 0);
    return file;
}

FileProbeScope::FileProbeScope(const FileProbe& probe) : m_previous(t_walkProbe)
{
    // The previous probe is saved so scopes nest; they must end in reverse order, and the probe
    // must outlive its scope.
    t_walkProbe = &probe;
}

FileProbeScope::~FileProbeScope()
{
    t_walkProbe = m_previous;
}

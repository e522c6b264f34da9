#include "Grafik/FileProbe.h"

#include "Data/FileStream.h"

namespace
{
thread_local const FileProbe* t_walkProbe = nullptr;
}

FileProbe::FileProbe(const char* name) : path(name ? name : "")
{
    if (!name)
        return;
    QZ::IO::FileStream file(name, 1);
    opened = file.IsGood();
    if (!opened)
        return;
    file.SetCacheSize(sizeof head);
    size = file.GetSize();
    headBytes = file.ReadBlock(head, sizeof head);
    if (size >= sizeof tail && file.SetPosition(-int64_t(sizeof tail), 2) >= 0)
        tailBytes = file.ReadBlock(tail, sizeof tail);
}

const FileProbe* FileProbe::For(const char* name)
{
    return t_walkProbe && name && t_walkProbe->path == name ? t_walkProbe : nullptr;
}

FileProbeScope::FileProbeScope(const FileProbe& probe) : m_previous(t_walkProbe)
{
    t_walkProbe = &probe;
}

FileProbeScope::~FileProbeScope()
{
    t_walkProbe = m_previous;
}

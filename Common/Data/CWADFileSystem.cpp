/*
 * Resolves relative paths to file streams, first from the search folders in the order added, then
 * from the opened archives in the order added.
 */
#include "Data/CWADFileSystem.h"

#include "Util/DebugLog.h"

CWADFileSystem& CWADFileSystem::Instance()
{
    static CWADFileSystem instance;
    return instance;
}

void CWADFileSystem::AddSearchPath(const std::string& folder)
{
    m_searchPaths.push_back(folder);
}

bool CWADFileSystem::AddArchive(const std::string& fileName)
{
    for (const Archive& record : m_archives)
        if (record.name == fileName)
            return true;
    m_archives.emplace_back();
    // The record is opened in place in the list, and it is removed again when opening fails.
    if (!m_archives.back().archive.OpenFile(fileName))
    {
        m_archives.pop_back();
        return false;
    }
    m_archives.back().name = fileName;
    return true;
}

void CWADFileSystem::RemoveArchive(const std::string& fileName)
{
    for (auto it = m_archives.begin(); it != m_archives.end(); ++it)
        if (it->name == fileName)
        {
            m_archives.erase(it);
            return;
        }
}

QZ::IO::FileStream CWADFileSystem::OpenFile(const std::string& path)
{
    if (m_searchPaths.empty() && m_archives.empty())
    {
        DebugLog("CWADFileSystem::OpenFile  No Source given when trying to open %s\n", path.c_str());
        return QZ::IO::FileStream();
    }
    for (const std::string& folder : m_searchPaths)
    {
        std::string fullName = folder;
        // A backslash is added only when missing; an empty folder leaves the path as given.
        if (!folder.empty() && folder.back() != '\\')
            fullName += '\\';
        fullName += path;
        QZ::IO::FileStream stream(fullName.c_str(), 1);
        if (stream.IsGood())
            return stream;
    }
    for (const Archive& record : m_archives)
    {
        // A negative index means this archive does not list the path.
        int32_t index = record.archive.FindEntry(path);
        if (index < 0)
            continue;
        // The archive file is opened again by name for each request, then placed at the entry's
        // offset.
        QZ::IO::FileStream stream(record.name.c_str(), 1);
        stream.SetPosition(record.archive.EntryOffset(static_cast<uint32_t>(index)), 0);
        return stream;
    }
    DebugLog("CWADFileSystem::OpenFile  File not found %s\n", path.c_str());
    return QZ::IO::FileStream();
}

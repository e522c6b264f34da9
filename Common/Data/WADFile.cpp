/*
 * Reads a WAD archive's directory into m_entries and serves each entry's bytes as a memory stream.
 * OpenFile and OpenMemory both end in Open: OpenFile reads the directory through the archive's own
 * file stream, then closes the file and keeps its name. OpenMemory reads it through m_source.
 * OpenEntry then either reopens the file and copies one entry into m_entryBuffer, or answers a
 * stream straight over the memory source. Forget resets all state, while Close keeps the directory
 * and the name.
 */
#include "Data/WADFile.h"

#include "Util/DebugLog.h"

#include <algorithm>
#include <new>

namespace
{
// These bytes come before the entry count; their contents are skipped unchecked.
constexpr uint32_t HeaderSize = 23;
// Name count, offset, size and reserved field of a record with an empty name.
constexpr uint32_t SmallestRecord = 16;

// Lowers only A to Z, so the comparison is the same in every locale and bytes above 0x7F match
// only themselves.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b)
{
    // The size test comes first, so std::equal never reads past the shorter name.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
}

WADFile::~WADFile()
{
    Clear();
}

void WADFile::Clear()
{
    FileStream::Close();
    Forget();
}

void WADFile::Forget()
{
    m_entries.clear();
    m_fileName.clear();
    m_source.Close();
    m_entryBuffer.Clear();
}

bool WADFile::Open(IIOStream& stream)
try
{
    // OpenMemory has already filled m_source before calling here, and forgetting would close the
    // very stream being read. When OpenFile calls, the stream is the archive itself, and Forget
    // leaves that file open.
    if (&stream != &m_source)
        Forget();
    if (!stream.IsGood())
    {
        DebugLog("WADFile::Open stream is not good");
        return false;
    }
    uint8_t header[HeaderSize];
    if (stream.ReadBlock(header, HeaderSize) < HeaderSize)
        return false;

    uint32_t count = stream.ReadU32();
    // The count is capped by what the remaining bytes could hold. With 160 bytes left, a stated
    // count of 1000 becomes 10, which bounds the allocation below.
    count = static_cast<uint32_t>(std::min<uint64_t>(count, stream.BytesLeft() / SmallestRecord));
    m_entries.assign(count, WADEntry());
    for (WADEntry& entry : m_entries)
    {
        stream.ReadString(entry.name);
        entry.offset = stream.ReadU32();
        entry.size = stream.ReadU32();
        stream.ReadU32();
    }
    return true;
}
catch (const std::bad_alloc&)
{
    m_entries.clear();
    DebugLog("WADFile::Open Out of memory");
    return false;
}

bool WADFile::OpenFile(const std::string& fileName)
{
    if (!FileStream::Open(fileName.c_str(), 1))
        return false;
    // Forget inside Open clears m_fileName, so the name is stored only after the directory has
    // been read.
    bool opened = Open(static_cast<IIOStream&>(*this));
    FileStream::Close();
    if (opened)
        m_fileName = fileName;
    return opened;
}

bool WADFile::OpenMemory(const ByteBuffer& buffer)
{
    Forget();
    if (!m_source.Open(buffer, 1))
    {
        DebugLog("Memory open failed");
        return false;
    }
    if (!Open(m_source))
    {
        DebugLog("open from stream");
        return false;
    }
    return true;
}

void WADFile::Close()
{
    FileStream::Close();
    m_source.Close();
    m_entryBuffer.Clear();
}

uint32_t WADFile::EntryCount() const
{
    return static_cast<uint32_t>(m_entries.size());
}

const WADEntry* WADFile::Entry(uint32_t index) const
{
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

const WADEntry* WADFile::Entry(const std::string& name) const
{
    int32_t index = FindEntry(name);
    return index < 0 ? nullptr : &m_entries[static_cast<size_t>(index)];
}

std::string WADFile::EntryName(uint32_t index) const
{
    const WADEntry* entry = Entry(index);
    return entry ? entry->name : std::string();
}

int32_t WADFile::FindEntry(const std::string& name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (SameName(m_entries[i].name, name))
            return static_cast<int32_t>(i);
    return -1;
}

uint32_t WADFile::EntryOffset(const std::string& name) const
{
    const WADEntry* entry = Entry(name);
    return entry ? entry->offset : 0;
}

uint32_t WADFile::EntryOffset(uint32_t index) const
{
    const WADEntry* entry = Entry(index);
    return entry ? entry->offset : 0;
}

uint32_t WADFile::EntrySize(const std::string& name) const
{
    const WADEntry* entry = Entry(name);
    return entry ? entry->size : 0;
}

uint32_t WADFile::EntrySize(uint32_t index) const
{
    const WADEntry* entry = Entry(index);
    return entry ? entry->size : 0;
}

uint64_t WADFile::TotalSize() const
{
    uint64_t total = 0;
    for (const WADEntry& entry : m_entries)
        total += entry.size;
    return total;
}

MemoryStream WADFile::OpenEntry(uint32_t index)
{
    // Clearing first ends the bytes of any stream handed out before, even when this call then
    // fails.
    m_entryBuffer.Clear();
    const WADEntry* entry = Entry(index);
    if (!entry)
        return MemoryStream();

    if (m_fileName.empty())
    {
        // The sum is taken in 64 bits so that a large offset plus a size cannot wrap past the
        // check.
        if (static_cast<uint64_t>(entry->offset) + entry->size > m_source.GetSize() || !m_source.Data())
            return MemoryStream();
        return MemoryStream(m_source.Data() + entry->offset, entry->size, 1);
    }

    if (!FileStream::Open(m_fileName.c_str(), 1))
        return MemoryStream();
    uint64_t fileSize = GetSize();
    // Example: a 1000-byte file with an entry at 900 of size 300 leaves held = 100, so 100 bytes
    // are read. An offset at or past the end leaves an empty buffer.
    uint64_t held = entry->offset < fileSize ? fileSize - entry->offset : 0;
    SetPosition(entry->offset, 0);
    m_entryBuffer.Resize(static_cast<uint32_t>(std::min<uint64_t>(entry->size, held)));
    ReadBlock(m_entryBuffer.Data(), m_entryBuffer.Size());
    FileStream::Close();
    return MemoryStream(m_entryBuffer, 1);
}

QZ::IO::FileStream& WADFile::Stream()
{
    return *this;
}

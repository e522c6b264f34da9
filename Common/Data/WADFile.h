#pragma once
#include "Data/FileStream.h"
#include "Data/MemoryStream.h"
#include "Data/WADEntry.h"
#include "Util/ByteBuffer.h"

#include <string>
#include <vector>

// A WAD archive: a 23-byte header (not examined), a u32 entry count, the
// directory records (counted name, u32 offset, u32 size, u32 reserved) and
// the entries' bytes. Read from a file or from a block of memory; entries
// are handed out as memory streams. Entry names match without regard to
// the case of ASCII letters, the first match winning.
class WADFile : public QZ::IO::FileStream
{
public:
    WADFile() = default;
    WADFile(const WADFile& other) = default;
    WADFile& operator=(const WADFile& other) = default;
    ~WADFile() override;

    // Forgets the directory and the name and closes everything.
    void Clear();
    // Reads the directory from the stream.
    bool Open(IIOStream& stream);
    // Reads the directory of an archive file; the file is closed again
    // afterwards and reopened by OpenEntry.
    bool OpenFile(const std::string& fileName);
    // The buffer must outlive the archive.
    bool OpenMemory(const ByteBuffer& buffer);
    // Closes the streams and frees the entry buffer; the directory stays.
    void Close() override;

    uint32_t EntryCount() const;
    std::string EntryName(uint32_t index) const;
    // -1 when no entry matches.
    int32_t FindEntry(const std::string& name) const;
    uint32_t EntryOffset(const std::string& name) const;
    uint32_t EntryOffset(uint32_t index) const;
    uint32_t EntrySize(const std::string& name) const;
    uint32_t EntrySize(uint32_t index) const;
    uint64_t TotalSize() const;
    // The entry as a read stream over bytes the archive holds, valid until
    // the next OpenEntry, Close, Clear or the archive's end; closed when
    // the entry cannot be read. From a file, the entry is cut to the bytes
    // the file really has.
    MemoryStream OpenEntry(uint32_t index);
    QZ::IO::FileStream& Stream();

private:
    using QZ::IO::FileStream::Open;

    // Drops the entries, the name, the memory source and the entry buffer.
    void Forget();
    const WADEntry* Entry(uint32_t index) const;
    const WADEntry* Entry(const std::string& name) const;

    MemoryStream m_source;
    ByteBuffer m_entryBuffer;
    std::string m_fileName;
    std::vector<WADEntry> m_entries;
};

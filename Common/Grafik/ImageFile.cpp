/*
 * Reads and writes images as a 6-byte header of kind and depth, then an 8-byte record of width,
 * height and transparent color followed by the pixel rows. Compressed kinds add a 4-byte size and
 * a run list, and palette kinds add 256 RGB entries. The Load overloads wrap a path, handle or
 * stream in an ImageByteSource and hand it to ReadFile, which reads header, record and list in
 * that order. Each reader checks the pixel bytes against what is left in the source before Create
 * allocates, and resets the image on a short or oversized file. LoadBTN and LoadTGA read other
 * headers into the same pixel layout.
 */
#include "Grafik/Image.h"

#include "Grafik/ImageByteSource.h"
#include "Grafik/Palette.h"
#include "Util/DebugLog.h"
#include "Util/LittleEndian.h"

#include <cstring>

namespace
{
// Values of the first header byte. Save writes all four, but ReadFile treats only KindCompressed
// specially.
enum FileKind : uint8_t
{
    KindPlain = 1,
    KindCompressed = 5,
    KindPalette = 6,
    KindCompressedPalette = 7
};

HANDLE OpenForReading(const char* path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
}

bool IsOpen(HANDLE file)
{
    return file != INVALID_HANDLE_VALUE && file != nullptr;
}

bool WriteExactly(HANDLE file, const void* source, uint32_t size)
{
    DWORD written = 0;
    // A zero size succeeds without calling WriteFile; otherwise every byte must be written.
    return size == 0 || (WriteFile(file, source, size, &written, nullptr) && written == size);
}

using LittleEndian::Load16;
using LittleEndian::Load32;
// Bytes of pixel rows for a record, computed in 64 bits and compared against the bytes left in the
// source before anything is allocated.
uint64_t DataSizeOf(uint8_t depth, uint16_t width, uint16_t height)
{
    return Image::LineBytesOf(depth, width) * height;
}
}

// Opens and closes the file itself. Load(HANDLE) reads from the caller's handle at its current
// position and leaves it open, while the stream overload closes the stream after reading.
bool Image::Load(const char* path)
{
    HANDLE file = OpenForReading(path);
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Image.Load Could'nt load %s.", path);
        return false;
    }
    HandleByteSource source(file);
    bool loaded = ReadFile(source);
    CloseHandle(file);
    return loaded;
}

bool Image::Load(HANDLE file)
{
    if (!IsOpen(file))
        return false;
    HandleByteSource source(file);
    return ReadFile(source);
}

bool Image::Load(IIOStream& stream)
{
    if (!stream.IsGood())
        return false;
    StreamByteSource source(stream);
    bool loaded = ReadFile(source);
    stream.Close();
    return loaded;
}

bool Image::ReadFile(ImageByteSource& source)
{
    uint8_t header[6];
    if (!source.Read(header, sizeof header))
    {
        DebugLog("Fehler: Image.Load File too short.");
        Reset();
        return false;
    }
    // Byte 0 is the kind and byte 1 the depth; the other four bytes are read and ignored.
    uint8_t kind = header[0];
    if (!ReadRecord(source, header[1]))
        return false;
    // Only KindCompressed reads a run list here; KindCompressedPalette files are read as if plain.
    if (kind == KindCompressed && !ReadCompressList(source))
    {
        Reset();
        return false;
    }
    return true;
}

// The size must fit in the file and the runs must describe the pixels, so
// that no drawer walks past a row or past the list.
bool Image::ReadCompressList(ImageByteSource& source)
{
    uint8_t sizeBytes[4];
    if (!source.Read(sizeBytes, sizeof sizeBytes))
    {
        DebugLog("Fehler: Image.Load CompressList missing.");
        return false;
    }
    uint32_t size = Load32(sizeBytes);
    // Checked before allocating, so a size field cannot ask for more memory than the file holds.
    if (size > source.Left())
    {
        DebugLog("Fehler: Image.Load CompressList of %u bytes exceeds the file.", unsigned(size));
        return false;
    }
    // At least one byte is allocated, so a zero-size list still yields a block. On success
    // SetCompressList takes the block; on failure it is freed here.
    auto* list = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size ? size : 1));
    if (!list)
        return false;
    if (!source.Read(list, size) || !IsValidCompressList(list, size, m_width, m_height))
    {
        DebugLog("Fehler: Image.Load CompressList does not match the image.");
        GlobalFree(list);
        return false;
    }
    SetCompressList(list, size);
    return true;
}

bool Image::LoadAt(HANDLE file, uint8_t depth)
{
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Image.LoadAt Could'nt load Image.");
        return false;
    }
    HandleByteSource source(file);
    return ReadRecord(source, depth);
}

// The pixel rows must be in the file before anything is allocated for them.
bool Image::ReadRecord(ImageByteSource& source, uint8_t depth)
{
    uint8_t record[8];
    if (!source.Read(record, sizeof record))
    {
        DebugLog("Fehler: Image.LoadAt Could'nt load Image.");
        Reset();
        return false;
    }
    uint16_t width = Load16(record);
    uint16_t height = Load16(record + 2);
    // Checked before Create, so dimensions from a damaged record cannot cause an allocation beyond
    // the file's size.
    if (DataSizeOf(depth, width, height) > source.Left())
    {
        DebugLog("Fehler: Image.LoadAt Image of %ux%u exceeds the file.", unsigned(width), unsigned(height));
        Reset();
        return false;
    }
    // Bytes 4 to 7 of the record go to Create as its last argument; SaveAt writes
    // m_transparentColor there.
    if (!Create(width, height, depth, 0, Load32(record + 4)))
        return false;
    source.Read(m_pixels, GetDataSize());
    return true;
}

bool Image::SaveAt(HANDLE file) const
{
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Image.SaveAt Could'nt save Image.");
        return false;
    }
    // Width and height are stored low byte first, and the transparent color follows in its
    // in-memory byte order, matching the record that ReadRecord reads.
    uint8_t record[8] = {uint8_t(m_width), uint8_t(m_width >> 8), uint8_t(m_height), uint8_t(m_height >> 8)};
    std::memcpy(record + 4, &m_transparentColor, 4);
    return WriteExactly(file, record, sizeof record) && (!m_pixels || WriteExactly(file, m_pixels, GetDataSize()));
}

bool Image::Save(const char* path, bool withCompressList, const Palette* palette) const
{
    uint8_t kind = withCompressList ? (palette ? KindCompressedPalette : KindCompressed)
                                    : (palette ? KindPalette : KindPlain);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Image.Save Could'nt save %s.", path);
        return false;
    }
    // The header bytes are kind, depth, 1 and three zeros; ReadFile uses only the first two.
    uint8_t header[6] = {kind, m_depth, 1, 0, 0, 0};
    bool written = WriteExactly(file, header, sizeof header) && SaveAt(file);
    if (written && withCompressList)
    {
        // With no list a size of 0 is written, and WriteExactly then writes no list bytes.
        uint32_t size = m_compressList ? m_compressListSize : 0;
        written = WriteExactly(file, &size, 4) && WriteExactly(file, m_compressList, size);
    }
    if (written && palette)
    {
        // One zero byte, then red, green and blue for each of 256 entries.
        uint8_t entries[1 + 256 * 3] = {};
        for (uint32_t i = 0; i < 256; ++i)
        {
            entries[1 + 3 * i] = palette->Red(i);
            entries[2 + 3 * i] = palette->Green(i);
            entries[3 + 3 * i] = palette->Blue(i);
        }
        written = WriteExactly(file, entries, sizeof entries);
    }
    CloseHandle(file);
    return written;
}

bool Image::LoadBTN(const char* path, uint8_t depth)
{
    HANDLE file = OpenForReading(path);
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Image.LoadBTN Could'nt load %s.", path);
        return false;
    }
    bool loaded = LoadBTNAt(file, depth);
    CloseHandle(file);
    return loaded;
}

bool Image::LoadBTNAt(HANDLE file, uint8_t depth)
{
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Image.LoadBTNAt No Filehandle.");
        return false;
    }
    // A 16-bit request loads as 15-bit.
    if (depth == 16)
        depth = 15;
    HandleByteSource source(file);
    uint8_t size[4];
    if (!source.Read(size, sizeof size))
    {
        DebugLog("Fehler: Image.LoadBTNAt File too short.");
        Reset();
        return false;
    }
    // The BTN header holds only width and height; no transparent color is read.
    uint16_t width = Load16(size);
    uint16_t height = Load16(size + 2);
    if (DataSizeOf(depth, width, height) > source.Left())
    {
        DebugLog("Fehler: Image.LoadBTNAt Image of %ux%u exceeds the file.", unsigned(width), unsigned(height));
        Reset();
        return false;
    }
    if (!Create(width, height, depth, 0, 0))
        return false;
    source.Read(m_pixels, GetDataSize());
    return true;
}

bool Image::LoadTGA(const char* path)
{
    HANDLE file = OpenForReading(path);
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Image.LoadTGA Could'nt load %s.", path);
        return false;
    }
    HandleByteSource source(file);
    uint8_t header[18];
    bool loaded = source.Read(header, sizeof header);
    if (loaded)
    {
        // The pixels follow the 18-byte header, an ID field of header[0] bytes and, when header[1]
        // is set, a color map of Load16(header + 5) entries. 15-bit entries take two bytes, so 256
        // entries of 24 bits skip 768 bytes.
        uint32_t skipped = header[0];
        if (header[1] != 0)
        {
            uint32_t entryBits = header[7] == 15 ? 16 : header[7];
            skipped += Load16(header + 5) * entryBits / 8;
        }
        LARGE_INTEGER distance{};
        distance.QuadPart = skipped;
        uint16_t width = Load16(header + 12);
        uint16_t height = Load16(header + 14);
        uint8_t depth = header[16];
        // The skip moves the file pointer directly, and header[16] is used as the image depth as
        // it stands.
        loaded = SetFilePointerEx(file, distance, nullptr, FILE_CURRENT) &&
                 DataSizeOf(depth, width, height) <= source.Left() && Create(width, height, depth, 0, 0);
        // Rows are stored bottom to top, so the first row read fills the image's last row.
        for (uint32_t row = 0; loaded && row < m_height; ++row)
            source.Read(m_pixels + size_t(m_height - 1 - row) * GetLineBytes(), GetLineBytes());
    }
    if (!loaded)
    {
        DebugLog("Fehler: Image.LoadTGA %s is not a TGA image this loader reads.", path);
        Reset();
    }
    CloseHandle(file);
    return loaded;
}

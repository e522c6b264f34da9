/*
 * Reads and writes animations in three forms: the version-8 frame file with flags and per-frame
 * delays, the older layout without them, and the count-prefixed file read by LoadAni. Path loads
 * open a Win32 handle and pass it to ReadFrames or LoadAniAt. These read the header through a
 * HandleByteSource and each image record through the Image loaders on the same handle. The
 * IIOStream overload parses the same layout itself. Once its input is open, each load calls Reset
 * before its first frame, so earlier frames are gone even when the load then fails.
 */
#include "Grafik/Animation.h"

#include "Data/IIOStream.h"
#include "Grafik/Image.h"
#include "Grafik/ImageByteSource.h"
#include "Util/DebugLog.h"
#include "Util/LittleEndian.h"

#include <cstring>
#include <memory>
#include <new>

namespace
{
// Only this version byte brings the flags word and the 8 bytes before each image record.
constexpr uint8_t FrameFileVersion = 8;
// The flags used for a file without its own, and after a header that cannot be read.
constexpr uint32_t DefaultFlags = Animation::Forward | Animation::Loop;

// Sequential read access, shared with other readers; the caller closes the handle.
HANDLE OpenForReading(const char* path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
}

// CreateFileA signals failure with INVALID_HANDLE_VALUE; null is refused as well, for handles
// passed to LoadAniAt.
bool IsOpen(HANDLE file)
{
    return file != INVALID_HANDLE_VALUE && file != nullptr;
}

// A short write counts as failure, just like a failed call.
bool WriteExactly(HANDLE file, const void* source, uint32_t size)
{
    DWORD written = 0;
    return WriteFile(file, source, size, &written, nullptr) && written == size;
}

// A depth of 16 in a file is read as 15; every other value passes unchanged.
uint8_t FrameDepth(uint8_t depth)
{
    return depth == 16 ? 15 : depth;
}
}

bool Animation::Load(const char* path)
{
    HANDLE file = OpenForReading(path);
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Animation.Load Could'nt load %s.", path);
        return false;
    }
    bool loaded = false;
    // Image allocation may throw bad_alloc. It is caught here so the handle below is still closed.
    try
    {
        loaded = ReadFrames(file);
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("Fehler: Animation.Load Out of memory in %s.", path);
    }
    CloseHandle(file);
    return loaded;
}

bool Animation::ReadFrames(HANDLE file)
{
    HandleByteSource source(file);
    // Room for the whole version-8 header. The u32 flags at bytes 6 to 9 are read only when the
    // version is 8.
    uint8_t header[10];
    if (!source.Read(header, 6))
    {
        Reset(DefaultFlags);
        DebugLog("Fehler: Animation.Load File too short.");
        return false;
    }
    uint8_t version = header[0];
    uint8_t depth = FrameDepth(header[1]);
    // The count is little-endian: bytes 03 00 00 00 give 3 frames.
    uint32_t count = LittleEndian::Load32(header + 2);
    if (version == FrameFileVersion)
    {
        if (!source.Read(header + 6, 4))
        {
            Reset(DefaultFlags);
            DebugLog("Fehler: Animation.Load File too short.");
            return false;
        }
        // Reset deletes any earlier frames and takes the flags stored in the file.
        Reset(LittleEndian::Load32(header + 6));
    }
    else
        Reset(DefaultFlags);
    // Each record fails before it allocates more than the file holds, so a
    // lying count ends at the first missing record.
    for (uint32_t i = 0; i < count; ++i)
    {
        float delay = 1.0f;
        if (version == FrameFileVersion)
        {
            // An f32 delay, then a u32 that is read and ignored.
            uint8_t fields[8];
            if (!source.Read(fields, sizeof fields))
            {
                DebugLog("Fehler: Animation.Load Frame %lu of %lu missing.", static_cast<unsigned long>(i),
                         static_cast<unsigned long>(count));
                return false;
            }
            // The delay's four bytes are copied as stored. Older layouts get 1.0 for every frame.
            std::memcpy(&delay, fields, 4);
        }
        // A 1x1 placeholder; LoadAt reads the record itself from the handle at the depth given in
        // the header.
        auto image = std::make_unique<Image>(1, 1, 8, 0, 0);
        if (!image->LoadAt(file, depth))
            return false;
        // A fresh image is neither null nor already held, so AddFrame takes it and release hands
        // over ownership.
        AddFrame(image.release(), delay);
    }
    return true;
}

bool Animation::Load(IIOStream& stream)
{
    bool loaded = false;
    try
    {
        // Stream reads are checked once through IsFailed after the header, not after each field.
        uint8_t version = stream.ReadU8();
        uint8_t depth = FrameDepth(stream.ReadU8());
        uint32_t count = stream.ReadU32();
        uint32_t flags = version == FrameFileVersion ? stream.ReadU32() : DefaultFlags;
        loaded = !stream.IsFailed();
        // After a failed header the values read are not trusted, and the defaults apply.
        Reset(loaded ? flags : DefaultFlags);
        for (uint32_t i = 0; loaded && i < count; ++i)
        {
            float delay = 1.0f;
            if (version == FrameFileVersion)
            {
                delay = stream.ReadF32();
                stream.ReadU32();
            }
            uint16_t width = stream.ReadU16();
            uint16_t height = stream.ReadU16();
            uint32_t transparent = stream.ReadU32();
            // The pixel bytes of the record are compared with BytesLeft before Create, so a huge
            // width or height in a short stream fails without allocating.
            uint64_t size = Image::LineBytesOf(depth, width) * height;
            loaded = !stream.IsFailed() && size <= stream.BytesLeft();
            auto image = std::make_unique<Image>();
            // Create sizes the image at the header's depth with the record's transparent colour;
            // ReadBlock must deliver all size bytes.
            loaded = loaded && image->Create(width, height, depth, 0, transparent) &&
                     stream.ReadBlock(image->GetData(), uint32_t(size)) == size;
            // A failing record is freed by the unique_ptr and ends the loop; frames added before
            // it stay.
            if (loaded)
                AddFrame(image.release(), delay);
        }
    }
    catch (const std::bad_alloc&)
    {
        loaded = false;
    }
    if (!loaded)
        DebugLog("Fehler: Animation.Load The stream does not hold a whole frame file.");
    stream.Close();
    return loaded;
}

bool Animation::Save(const char* path) const
{
    // The file carries one depth, taken from the first frame; an empty animation writes depth 0
    // and count 0.
    uint8_t depth = m_frames.empty() ? 0 : m_frames.front().image->GetDepth();
    for (const Frame& frame : m_frames)
        if (frame.image->GetDepth() != depth)
        {
            DebugLog("Fehler: Animation.Save Frames of depth %u and %u in %s.", unsigned(depth),
                     unsigned(frame.image->GetDepth()), path);
            return false;
        }
    // CREATE_ALWAYS truncates an existing file. A failure below therefore leaves a partial file,
    // which is why the log asks for it to be deleted.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Animation.Save Could'nt save %s.", path);
        return false;
    }
    uint32_t count = GetFrameCount();
    // Bytes 2 to 9 are the count and flags in host order, which is little-endian on Windows.
    uint8_t header[10] = {FrameFileVersion, depth};
    std::memcpy(header + 2, &count, 4);
    std::memcpy(header + 6, &m_flags, 4);
    uint32_t saved = 0;
    if (WriteExactly(file, header, sizeof header))
        for (const Frame& frame : m_frames)
        {
            // The delay, then four zero bytes for the u32 that the reader skips.
            uint8_t fields[8] = {};
            std::memcpy(fields, &frame.delay, 4);
            if (!WriteExactly(file, fields, sizeof fields) || !frame.image->SaveAt(file))
                break;
            ++saved;
        }
    CloseHandle(file);
    // Any frame that is not written leaves saved below count.
    if (saved == count)
        return true;
    DebugLog("Fehler: Animation.Save %lu Images saved out of %lu.", static_cast<unsigned long>(saved),
             static_cast<unsigned long>(count));
    DebugLog("Note: Animation.Save Please delete the File %s. It may contain errors now.", path);
    return false;
}

bool Animation::LoadAni(const char* path, uint8_t depth)
{
    HANDLE file = OpenForReading(path);
    if (!IsOpen(file))
    {
        DebugLog("Fehler: Animation.LoadAni Could'nt load %s.", path);
        return false;
    }
    // LoadAniAt leaves the handle open, so it is closed here whatever the result.
    bool loaded = LoadAniAt(file, depth);
    CloseHandle(file);
    return loaded;
}

bool Animation::LoadAniAt(HANDLE file, uint8_t depth)
{
    if (!IsOpen(file))
        return false;
    try
    {
        // Earlier frames are dropped first, even when the file then proves too short.
        Reset(DefaultFlags);
        HandleByteSource source(file);
        uint8_t countBytes[2];
        if (!source.Read(countBytes, sizeof countBytes))
        {
            DebugLog("Fehler: Animation.LoadAni File too short.");
            return false;
        }
        // A little-endian u16: bytes 05 01 give 261 frames.
        uint32_t count = uint32_t(countBytes[0] | countBytes[1] << 8);
        for (uint32_t i = 0; i < count; ++i)
        {
            auto image = std::make_unique<Image>();
            // Each record is read at the depth passed in. A failure ends the load and keeps the
            // frames read before it.
            if (!image->LoadBTNAt(file, depth))
                return false;
            // This format stores no delays, so every frame gets 1.0.
            AddFrame(image.release(), 1.0f);
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("Fehler: Animation.LoadAni Out of memory.");
        return false;
    }
}

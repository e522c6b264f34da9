/*
 * Decodes PCM WAVE files into SoundSample frames. Parse checks the RIFF header and walks the
 * chunks to find the first format and data chunks. It has ReadFormat check the format, then
 * converts the data to signed 16-bit samples. Load only reads the whole file into memory and hands
 * it to Parse. The sample is written only after every check has passed, and a result can be ok
 * with a note when the data chunk was cut short.
 */
#include "Brenmoor/WavReader.h"

#include "Data/FileStream.h"

#include <cstring>
#include <vector>

namespace WavReader
{
namespace
{
constexpr uint16_t TagPcm = 1;
constexpr uint16_t TagExtensible = 0xFFFE;
// The tail shared by the subtype GUIDs of the extensible format.
constexpr uint8_t SubtypeTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// These are little-endian reads, and the caller must keep the bytes inside the buffer.
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

Result Fail(const char* reason)
{
    return {false, reason};
}

struct Format
{
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Offsets follow the format chunk: the tag at 0, channels at 2, rate at 4, block align at 12 and
// bits at 14; the extensible form adds its extra size at 16 and the subtype at 24.
Result ReadFormat(const uint8_t* body, uint32_t size, Format& format)
{
    if (size < 16)
        return Fail("format chunk too short");
    uint16_t tag = U16(body);
    if (tag == TagExtensible)
    {
        // Forty bytes and an extra size of at least 22 cover the subtype tag and tail, which are
        // read from offset 24 through 39.
        if (size < 40 || U16(body + 16) < 22)
            return Fail("extensible format chunk too short");
        if (U16(body + 24) != TagPcm || std::memcmp(body + 26, SubtypeTail, sizeof(SubtypeTail)) != 0)
            return Fail("not PCM");
    }
    else if (tag != TagPcm)
    {
        return Fail("not PCM");
    }
    format.channels = U16(body + 2);
    format.rate = U32(body + 4);
    format.blockAlign = U16(body + 12);
    format.bits = U16(body + 14);
    if (format.channels < 1 || format.channels > 2)
        return Fail("not 1 or 2 channels");
    if (format.bits != 8 && format.bits != 16)
        return Fail("not 8 or 16 bits");
    if (format.rate < 1000 || format.rate > 192000)
        return Fail("rate outside 1000-192000 Hz");
    // Block align must be exactly one frame: 2 channels of 16 bits give 4 bytes, and 1 channel of
    // 8 bits gives 1.
    if (format.blockAlign != format.channels * format.bits / 8)
        return Fail("block align does not match the format");
    return {true, ""};
}
}

Result Parse(std::span<const uint8_t> file, SoundSample& sample)
{
    if (file.size() < 12)
        return Fail("too short for a RIFF header");
    if (std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return Fail("not a RIFF WAVE file");
    const uint64_t end = file.size();
    const uint8_t* formatBody = nullptr;
    uint32_t formatSize = 0;
    const uint8_t* data = nullptr;
    uint64_t dataSize = 0;
    bool dataCut = false;
    uint64_t position = 12;
    // Each chunk header needs 8 bytes, so a trailing partial header ends the walk.
    while (position + 8 <= end)
    {
        const uint8_t* header = file.data() + position;
        // The size is widened to 64 bits so that position + 8 + size cannot wrap, even for a size
        // near 4 GiB.
        const uint64_t size = U32(header + 4);
        const uint64_t body = position + 8;
        const uint64_t left = end - body;
        // Later duplicate format or data chunks fall through and are skipped like unknown chunks.
        if (std::memcmp(header, "fmt ", 4) == 0 && formatBody == nullptr)
        {
            // A format chunk must fit in the file entirely, while a data chunk below may be cut
            // short.
            if (size > left)
                return Fail("format chunk cut short");
            formatBody = file.data() + body;
            formatSize = static_cast<uint32_t>(size);
        }
        else if (std::memcmp(header, "data", 4) == 0 && data == nullptr)
        {
            data = file.data() + body;
            // A data chunk longer than the rest of the file keeps the bytes that are there, and
            // the flag becomes the note on success.
            dataSize = size <= left ? size : left;
            dataCut = size > left;
        }
        // Chunks are padded to an even length; for example, a 7-byte chunk at 12 moves the walk to
        // 12 + 8 + 7 + 1 = 28.
        position = body + size + (size & 1);
    }
    if (formatBody == nullptr)
        return Fail("no format chunk");
    Format format;
    if (Result checked = ReadFormat(formatBody, formatSize, format); !checked.ok)
        return checked;
    if (data == nullptr)
        return Fail("no data chunk");
    // Any trailing partial frame is dropped; for example, 10 bytes of 16-bit stereo (align 4) give
    // 2 frames.
    const uint64_t frames = dataSize / format.blockAlign;
    if (frames == 0)
        return Fail("no samples");

    sample.channels = format.channels;
    sample.rate = format.rate;
    sample.frames = static_cast<uint32_t>(frames);
    // The count is frames times channels, and the count times bytes per sample never exceeds
    // dataSize, so the reads below stay inside the data.
    const size_t count = static_cast<size_t>(frames) * format.channels;
    sample.samples.resize(count);
    if (format.bits == 16)
    {
        for (size_t i = 0; i < count; ++i)
            sample.samples[i] = static_cast<int16_t>(U16(data + 2 * i));
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            sample.samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
    }
    return {true, dataCut ? "data chunk runs past the end of the file" : ""};
}

Result Load(const char* path, SoundSample& sample)
{
    QZ::IO::FileStream stream(path, 1);
    if (!stream.IsGood())
        return Fail("cannot open the file");
    const uint64_t size = stream.GetSize();
    // The size is checked before allocating, which also makes the 32-bit read count below exact.
    if (size > MaxFileSize)
        return Fail("larger than 16 MiB");
    std::vector<uint8_t> file(static_cast<size_t>(size));
    // An empty file skips the read and then fails in Parse as too short.
    if (size != 0 && stream.ReadBlock(file.data(), static_cast<uint32_t>(size)) != size)
        return Fail("cannot read the file");
    return Parse(file, sample);
}
}

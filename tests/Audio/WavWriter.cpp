/*
 * Implements the WAV builders. Chunk frames a body with its id and size, Pcm16 packs samples,
 * MakeWav puts a format chunk and a data chunk behind a RIFF/WAVE header, and WriteFile stores the
 * bytes on disk.
 */
#include "WavWriter.h"

#include <cstdio>
#include <cstring>

std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> chunk(8);
    std::memcpy(chunk.data(), id, 4);
    PutU32(chunk, 4, static_cast<uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    // The size field keeps the odd length, and a zero pad byte follows so the next chunk starts at
    // an even offset.
    if (body.size() & 1)
        chunk.push_back(0);
    return chunk;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        PutU16(bytes, 2 * i, static_cast<uint16_t>(samples[i]));
    return bytes;
}

std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> samples)
{
    return Pcm16(std::vector<int16_t>(samples));
}

std::vector<uint8_t> MakeWav(const WavSpec& spec)
{
    std::vector<uint8_t> format(spec.extensible ? 40 : 16);
    // A block align of zero is derived, for example 2 channels of 16 bits give 4.
    const uint16_t blockAlign = spec.blockAlign ? spec.blockAlign : static_cast<uint16_t>(spec.channels * spec.bits / 8);
    PutU16(format, 0, spec.extensible ? 0xFFFE : spec.tag);
    PutU16(format, 2, spec.channels);
    PutU32(format, 4, spec.rate);
    // Byte rate is rate times block align, so the default spec gives 22050 * 2 = 44100.
    PutU32(format, 8, spec.rate * blockAlign);
    PutU16(format, 12, blockAlign);
    PutU16(format, 14, spec.bits);
    if (spec.extensible)
    {
        static const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        // Extension size 22 fills out the 40-byte body. The subtype goes at offset 24, and fixed
        // bytes follow it.
        PutU16(format, 16, 22);
        PutU16(format, 18, spec.bits);
        PutU16(format, 24, spec.subtype);
        std::memcpy(format.data() + 26, tail, sizeof(tail));
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& chunk : {Chunk("fmt ", format), Chunk("data", spec.data)})
        file.insert(file.end(), chunk.begin(), chunk.end());
    PutU32(file, WavOffset::RiffSize, static_cast<uint32_t>(file.size() - 8));
    return file;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // An unopenable path writes nothing and reports nothing.
    if (file == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

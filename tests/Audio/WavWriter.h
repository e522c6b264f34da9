#pragma once
#include "LittleEndian.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Builds WAV files for the tests: RIFF header, a 16-byte (or extensible)
// "fmt " chunk and a "data" chunk, with every field open to change.
struct WavSpec
{
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // 0: channels * bits / 8.
    uint16_t blockAlign = 0;
    bool extensible = false;
    uint16_t subtype = 1;
    std::vector<uint8_t> data;
};

// Field offsets in a file made from a plain spec.
namespace WavOffset
{
constexpr size_t RiffSize = 4;
constexpr size_t FormatSize = 16;
constexpr size_t Tag = 20;
constexpr size_t Channels = 22;
constexpr size_t Rate = 24;
constexpr size_t BlockAlign = 32;
constexpr size_t Bits = 34;
constexpr size_t DataSize = 40;
constexpr size_t Data = 44;
}

std::vector<uint8_t> MakeWav(const WavSpec& spec);
std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> samples);
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples);
// One chunk: id, size and body, padded to an even length.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

#pragma once
#include "Brenmoor/SoundSample.h"

#include <cstdint>
#include <span>
#include <string>

// Reads RIFF WAVE files of PCM samples: tag 1 (or extensible with the PCM
// subtype), 8 or 16 bits, 1 or 2 channels, 1,000 to 192,000 Hz. The RIFF
// size is not trusted: chunks are walked to the end of the file, and the
// first "fmt " and "data" chunks count.
namespace WavReader
{
constexpr uint64_t MaxFileSize = 16u << 20;

struct Result
{
    bool ok = false;
    // Why it failed, or a note on a file that loaded anyway.
    std::string message;
};

Result Parse(std::span<const uint8_t> file, SoundSample& sample);
// Files over MaxFileSize are refused before anything is read.
Result Load(const char* path, SoundSample& sample);
}

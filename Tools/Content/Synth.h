#pragma once
#include "SourceReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Content
{
constexpr int32_t SampleRate = 22050;

// One voice of a patch: a wave gliding from one frequency to another,
// with its own time span, attack, release, low-pass and vibrato.
struct Tone
{
    std::string wave;
    float startHz, endHz, gain;
    float start = 0, length = -1;
    float attack = 0.01f, release = 0.05f;
    float lowpassHz = 0;
    float vibratoHz = 0, vibratoDepth = 0;
};

struct Patch
{
    std::string name;
    std::string file;
    float seconds;
    float peak = 0.8f;
    std::vector<Tone> tones;
};

std::vector<Patch> ReadPatches(SourceReader& source);
// Mono 16-bit samples at SampleRate, scaled so the loudest is the peak.
std::vector<int16_t> Render(const Patch& patch);
void WriteWav(const std::string& path, const std::vector<int16_t>& samples);
}

#pragma once
#include <cstdint>
#include <vector>

// Ogg Vorbis fixtures encoded from synthesized tones.
struct ToneSpec
{
    uint32_t rate = 44100;
    int channels = 2;
    uint32_t frames = 44100;
    double hertz = 440.0;
    int serial = 1;
};

std::vector<uint8_t> EncodeTone(const ToneSpec& spec);
// One Ogg stream whose first packet is not a Vorbis header.
std::vector<uint8_t> ForeignOggStream();
// The offset of the first page after those holding the three headers.
size_t HeaderPagesEnd(const std::vector<uint8_t>& file);
// Recomputes the CRC of every whole page; returns the page count.
int RecomputeCrcs(std::vector<uint8_t>& file);

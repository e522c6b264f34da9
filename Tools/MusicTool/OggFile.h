#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Content
{
// Encodes mono 16-bit samples as one Ogg Vorbis stream.
void WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int32_t rate, float quality);
}

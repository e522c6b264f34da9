#pragma once
#include "Data/MemoryStream.h"

#include <cstdint>
#include <memory>
#include <vector>

// A read stream over its own copy of the bytes.
inline std::unique_ptr<IIOStream> StreamOf(const std::vector<uint8_t>& bytes)
{
    struct Owned : MemoryStream
    {
        std::vector<uint8_t> data;
    };
    auto stream = std::make_unique<Owned>();
    stream->data = bytes;
    stream->data.push_back(0);
    stream->Open(stream->data.data(), static_cast<uint32_t>(bytes.size()), 1);
    return stream;
}

// Every frame ov_read gives for the bytes, decoded apart from the player.
std::vector<int16_t> DecodeAll(const std::vector<uint8_t>& bytes);

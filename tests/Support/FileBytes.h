#pragma once
#include "Util/ByteBuffer.h"

#include <cstdio>
#include <string>

// A whole file's bytes; empty when it cannot be opened.
inline ByteBuffer ReadFileBytes(const std::string& path)
{
    ByteBuffer bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t piece[4096];
    size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0)
        bytes.AppendData(piece, uint32_t(got));
    std::fclose(file);
    return bytes;
}

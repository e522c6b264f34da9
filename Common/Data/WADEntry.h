#pragma once
#include <cstdint>
#include <string>

// One file listed in a WAD archive's directory.
struct WADEntry
{
    std::string name;
    // From the start of the archive.
    uint32_t offset = 0;
    uint32_t size = 0;
};

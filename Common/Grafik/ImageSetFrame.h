#pragma once
#include "Grafik/ImageSetLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

// One frame of an image set: its layers and its display time.
struct ImageSetFrame
{
    std::vector<std::unique_ptr<ImageSetLayer>> layers;
    uint32_t delay = 0; // milliseconds
    uint32_t reserved[4] = {};
};

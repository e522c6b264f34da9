#pragma once
#include "Pixels.h"

#include <string>

namespace Content
{
// Writes 8-bit RGBA PNG through libpng; throws a ContentError on failure.
void WritePng(const std::string& path, const Pixels& pixels);
}

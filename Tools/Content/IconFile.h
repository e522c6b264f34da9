#pragma once
#include "Pixels.h"

#include <string>
#include <vector>

namespace Content
{
// Writes a Windows icon file with one 32-bit image (and AND mask) per
// square picture, each at most 256 pixels.
void WriteIcon(const std::string& path, const std::vector<const Pixels*>& pictures);
}

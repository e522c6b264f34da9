#pragma once
#include "World/MapFile.h"

#include <string>

namespace LevelText
{
// The source text of any level file, damaged ones too: building the text
// gives the same bytes again. Chunks that did not parse are written as
// hexadecimal chunk blocks.
std::string DumpLevel(const MapFile& file);
}

#pragma once
#include "World/MapFile.h"

namespace Content
{
class SourceReader;
}

namespace LevelText
{
// The level file a source describes, in the source's block order. Throws
// a ContentError naming the file and line of the first fault.
MapFile ReadLevelSource(Content::SourceReader& source);
}

#pragma once
#include "Sheet.h"

#include <map>
#include <string>

namespace Content
{
struct Placement
{
    int32_t x;
    int32_t y;
};

// Places every picture of the sheet on shelves, tallest first, one pixel
// apart; fails when the sheet would be larger than MaxSheetSide.
std::map<std::string, Placement> PackSheet(const Sheet& sheet, Pixels& image);
}

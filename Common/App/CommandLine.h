#pragma once
#include <string>
#include <string_view>
#include <vector>

// The program's command line, split into items the way the framework reads
// it: blanks separate items, double quotes group text (and end an item, even
// an empty one); the quotes never reach the items.
namespace CommandLine
{
// Only the first MaxLength characters of a command line are read.
constexpr size_t MaxLength = 267;

std::vector<std::string> Split(std::string_view line);
// True when some item is "-" or "/" followed by exactly the name.
bool HasSwitch(const std::vector<std::string>& items, std::string_view name);
// The log channels that items beginning with "/log:" name, the rest of
// each item split at ',' (empty names included).
std::vector<std::string> LogChannels(const std::vector<std::string>& items);
}


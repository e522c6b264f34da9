#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One step of a playthrough route: a command and its words, with the line
// it came from.
struct RouteStep
{
    std::string command;
    std::vector<std::string> words;
    std::string place;
};

// Reads a route file: one step per line, words separated by blanks, "#"
// starts a comment. False with the error for a missing file.
bool ReadRoute(const std::string& path, std::vector<RouteStep>& steps, std::string& error);
// The rest of the line after the command, for texts with blanks.
std::string Joined(const RouteStep& step);

#pragma once
#include <string>

namespace Content
{
// folder + "/" + relative, with the relative path checked (no drive, no
// root, no ".." part) and its folders created.
std::string OutputPath(const std::string& folder, const std::string& relative);
}

#pragma once
#include <string>

// Turns the game's screenshot (a TGA file) into a PNG of full size and one
// of half size; false when the file does not load or a PNG is not written.
bool ConvertScreenshot(const std::string& tgaPath, const std::string& pngPath, const std::string& smallPngPath,
                       std::string& error);

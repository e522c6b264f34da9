#pragma once
#include <string>

class CVFrameApp;

// Reads the frame's settings from the file; false when it is missing or a
// chunk is missing or wrong.
bool ReadSettingsFile(CVFrameApp& frame, const std::string& path);
// Writes the frame's settings to "<path>.tmp" and then moves that over the
// file, so a failed write leaves the old file whole. False, with the
// temporary file removed, when writing or the move fails.
bool WriteSettingsFile(CVFrameApp& frame, const std::string& path);

#pragma once
#include <string>

// The local date and time as an XML date-time text with the time-zone
// offset of the standard time, as in 2014-01-31T09:05:07+01:00.
std::string XMLDateTimeNow();

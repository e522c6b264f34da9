#pragma once
#include <string>

struct _SYSTEMTIME;

// The current local time as "<dd.mm.yyyy-hh:mm:ss:mmm>" in a shared buffer,
// valid until the next call. Main thread only.
const char* LocalTimeStamp();

// The stamp text of a given time.
std::string TimeStampText(const _SYSTEMTIME& time);

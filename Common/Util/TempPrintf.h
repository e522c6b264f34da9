#pragma once

// printf-style text in one shared buffer of 3000 bytes (at most 2999
// characters), valid until the next call. Main thread only.
const char* TempPrintf(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

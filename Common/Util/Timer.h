#pragma once
#include <cstdint>

// The engine's clock in seconds. Commands: 0 reset, 1 start, 2 stop, 3 advance
// by 0.1 s, 4 absolute time, 5 application time, 6 time since the previous
// command 6, 7 re-initialise (gives -1). Other commands give -1 and change nothing.
// The first call binds the calling thread to the lowest processor of the
// process's affinity mask. Main thread only.
double Timer(int32_t command);

// The single-processor mask of the lowest processor in the mask; 0 for an empty mask.
uintptr_t LowestProcessor(uintptr_t affinityMask);

#pragma once
#include "Data/IIOStream.h"

#include <algorithm>
#include <cstdint>

namespace QZ::Database
{
// How many items of at least minimumBytes each the stream can still hold:
// bounds what a count read from a file may reserve.
inline uint32_t ReservableItems(IIOStream& stream, uint32_t count, uint32_t minimumBytes)
{
    return static_cast<uint32_t>(std::min<uint64_t>(count, stream.BytesLeft() / minimumBytes));
}
}

#pragma once
#include "Data/IIOStream.h"
#include "Grafik/ImageData.h"

#include <cstdint>

// Shared by the image readers: bytes passed over in a stream, where a stored
// row goes, and stored rows read into their image rows.
namespace QZ::Graphic
{
// The image row that holds stored row i of rows stored bottom-up, or
// top-down.
inline uint8_t* StoredRow(ImageData& image, long long stored, bool topDown)
{
    return image.GetRow(int(topDown ? stored : image.GetHeight() - 1 - stored));
}

// Reads and drops count bytes; stops at the end of the stream.
inline void SkipBytes(IIOStream& file, uint32_t count)
{
    uint8_t scratch[64];
    while (count)
    {
        uint32_t step = count < sizeof scratch ? count : sizeof scratch;
        if (file.ReadBlock(scratch, step) != step)
            return;
        count -= step;
    }
}

// Reads the image's rows in stored order, each the image's line bytes
// followed by pad bytes that are passed over. False when the stream ends
// first; the rows not reached keep their bytes.
inline bool ReadStoredRows(IIOStream& file, ImageData& image, bool topDown, uint32_t pad)
{
    uint32_t rowBytes = uint32_t(image.GetLineBytes());
    for (int i = 0; i < image.GetHeight(); ++i)
    {
        if (file.ReadBlock(StoredRow(image, i, topDown), rowBytes) != rowBytes)
            return false;
        SkipBytes(file, pad);
    }
    return true;
}
}

/*
 * Decodes a whole Ogg Vorbis buffer with libvorbisfile, outside the code under test, to give tests
 * a reference to compare against. A Cursor over the caller's bytes is handed to ov_open_callbacks
 * through Read, Seek and Tell, so nothing touches the file system, and DecodeAll then drains
 * ov_read into 16-bit samples.
 */
#include "MemoryPiece.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

namespace
{
struct Cursor
{
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

size_t Read(void* buffer, size_t size, size_t count, void* source)
{
    auto* cursor = static_cast<Cursor*>(source);
    // Clamps the read to the bytes that are left, so a read at the end returns zero, which
    // vorbisfile takes as end of data.
    size_t n = std::min(size * count, cursor->bytes->size() - cursor->at);
    std::memcpy(buffer, cursor->bytes->data() + cursor->at, n);
    cursor->at += n;
    return n / size;
}

int Seek(void* source, ogg_int64_t offset, int whence)
{
    auto* cursor = static_cast<Cursor*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(cursor->at)
                                                              : static_cast<int64_t>(cursor->bytes->size());
    int64_t target = base + offset;
    // A seek before the start or past the end fails with -1 and leaves the position where it was.
    if (target < 0 || target > static_cast<int64_t>(cursor->bytes->size()))
        return -1;
    cursor->at = static_cast<size_t>(target);
    return 0;
}

long Tell(void* source)
{
    return static_cast<long>(static_cast<Cursor*>(source)->at);
}
}

std::vector<int16_t> DecodeAll(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> out;
    Cursor cursor{&bytes};
    OggVorbis_File file;
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, ov_callbacks{Read, Seek, nullptr, Tell}) != 0)
        return out;
    char buffer[4096];
    int link = 0;
    for (;;)
    {
        // Asks for little-endian, 16-bit, signed samples. The result is a byte count, so it is
        // halved below to get the number of samples.
        long got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &link);
        // A hole marks a gap in the data; it is skipped so that decoding carries on past it.
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        const size_t old = out.size();
        out.resize(old + got / 2);
        std::memcpy(out.data() + old, buffer, got);
    }
    ov_clear(&file);
    return out;
}

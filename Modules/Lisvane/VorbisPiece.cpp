/*
 * Wraps libvorbisfile around an IIOStream. The callbacks map the decoder's stdio-style reads,
 * seeks and tells onto the stream. Open checks every link's format and then decodes a probe to
 * prove there are samples. Read returns whole 16-bit frames. The piece owns the stream, and
 * IsOpen, Read and Rewind all depend on it being held.
 */
#include "Lisvane/VorbisPiece.h"

#include <cstdio>
#include <string>

namespace
{
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    // A zero element size returns 0 before it could divide below.
    if (size == 0)
        return 0;
    auto* stream = static_cast<IIOStream*>(source);
    uint64_t bytes = uint64_t{size} * count;
    // The byte count is capped so it fits the 32-bit read; the result counts whole elements, so a
    // partly read element is not counted.
    if (bytes > 0x7FFFFFFF)
        bytes = 0x7FFFFFFF;
    return stream->ReadBlock(buffer, static_cast<uint32_t>(bytes)) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* stream = static_cast<IIOStream*>(source);
    int64_t target = offset;
    // SEEK_SET uses the offset as it is; the other two add the current position or the size to
    // form an absolute target.
    if (whence == SEEK_CUR)
        target += static_cast<int64_t>(stream->GetPosition());
    else if (whence == SEEK_END)
        target += static_cast<int64_t>(stream->GetSize());
    if (target < 0)
        return -1;
    return stream->SetPosition(target, 0) < 0 ? -1 : 0;
}

long TellCallback(void* source)
{
    return static_cast<long>(static_cast<IIOStream*>(source)->GetPosition());
}

// There is no close callback, because the stream belongs to m_stream, so ov_clear leaves it for
// the unique_ptr to free.
constexpr ov_callbacks StreamCallbacks = {ReadCallback, SeekCallback, nullptr, TellCallback};
}

VorbisPiece::~VorbisPiece()
{
    Close();
}

bool VorbisPiece::Open(std::unique_ptr<IIOStream> stream, std::string& error)
{
    Close();
    // On failure the stream is not kept and is freed when this call returns, leaving the piece
    // closed.
    if (int code = ov_open_callbacks(stream.get(), &m_file, nullptr, 0, StreamCallbacks); code != 0)
    {
        error = "not Ogg Vorbis (" + std::to_string(code) + ")";
        return false;
    }
    // The stream is held before the link checks so the Close calls below clear the decoder.
    m_stream = std::move(stream);
    const long links = ov_streams(&m_file);
    for (long i = 0; i < links; ++i)
    {
        const vorbis_info* info = ov_info(&m_file, static_cast<int>(i));
        const char* reason = nullptr;
        if (info == nullptr || info->channels < 1 || info->channels > 2)
            reason = "a link has not 1 or 2 channels";
        else if (info->rate < 1000 || info->rate > 192000)
            reason = "a link's rate is outside 1000-192000 Hz";
        else if (i > 0 && (static_cast<uint32_t>(info->rate) != m_format.rate || info->channels != m_format.channels))
            reason = "links of differing formats";
        if (reason != nullptr)
        {
            error = reason;
            Close();
            return false;
        }
        m_format.rate = static_cast<uint32_t>(info->rate);
        m_format.channels = static_cast<uint16_t>(info->channels);
    }
    if (links < 1 || !HasSamples())
    {
        error = "no samples";
        Close();
        return false;
    }
    return true;
}

void VorbisPiece::Close()
{
    if (m_stream == nullptr)
        return;
    ov_clear(&m_file);
    // The decoder is cleared before the stream it reads from is freed, and zeroed so a later Open
    // starts from a fresh state.
    m_file = OggVorbis_File{};
    m_stream.reset();
}

bool VorbisPiece::HasSamples()
{
    // The totals of a cut file may be 0 although it plays: decode instead.
    int16_t probe[2 * 256];
    // Up to 65 holes are read past; the probe has room for 256 frames of two channels.
    for (int holes = 0; holes <= 64;)
    {
        long got = Read(probe, 256);
        // Rewinding drops the probe's frames, so a piece that opens plays from its start.
        if (got > 0)
            return Rewind();
        if (got != OV_HOLE)
            return false;
        ++holes;
    }
    return false;
}

bool VorbisPiece::Rewind()
{
    return m_stream != nullptr && ov_pcm_seek(&m_file, 0) == 0;
}

long VorbisPiece::Read(int16_t* frames, uint32_t count)
{
    if (m_stream == nullptr)
        return 0;
    int link = 0;
    const uint64_t bytes = uint64_t{count} * m_format.BytesPerFrame();
    // The byte count is capped at 2^30 to fit the int argument; the arguments 0, 2, 1 ask for
    // little-endian, 16-bit, signed samples.
    long got = ov_read(&m_file, reinterpret_cast<char*>(frames), static_cast<int>(bytes < 0x40000000 ? bytes : 0x40000000),
                       0, 2, 1, &link);
    // Bytes become frames; for example, 4,096 bytes at 4 bytes a frame give 1,024. Negative codes
    // pass through unchanged.
    return got > 0 ? got / static_cast<long>(m_format.BytesPerFrame()) : got;
}

#pragma once
#include "Audio/PcmFormat.h"
#include "Data/IIOStream.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <string>

// An Ogg Vorbis piece read through an IIOStream. Every link must have the
// same format: 1 or 2 channels at 1,000 to 192,000 Hz.
class VorbisPiece
{
public:
    VorbisPiece() = default;
    ~VorbisPiece();
    VorbisPiece(const VorbisPiece&) = delete;
    VorbisPiece& operator=(const VorbisPiece&) = delete;

    // Takes the stream; false with the reason when it is no usable piece.
    bool Open(std::unique_ptr<IIOStream> stream, std::string& error);
    void Close();
    bool IsOpen() const { return m_stream != nullptr; }
    PcmFormat Format() const { return m_format; }

    // Back to the first sample.
    bool Rewind();
    // Decodes up to count frames: the frames read, 0 at the end, or a
    // negative decoder code (OV_HOLE: a gap that may be read past).
    long Read(int16_t* frames, uint32_t count);

private:
    // Whether any frame decodes; leaves the piece at its start.
    bool HasSamples();

    std::unique_ptr<IIOStream> m_stream;
    OggVorbis_File m_file{};
    PcmFormat m_format;
};

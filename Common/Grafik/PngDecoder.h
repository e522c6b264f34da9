#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class IIOStream;
struct png_struct_def;
struct png_info_def;

// The layout of the rows libpng delivers: 16-bit channels cut to 8 bits,
// transparency expanded to alpha, colour channels in blue, green, red order.
// libpng combines the passes of an interlaced image in the caller's rows,
// but grey + alpha rows, split into two images as they come, come pass by
// pass.
struct PngHeader
{
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    size_t rowBytes = 0;
    int channels = 0;
    bool passByPass = false;
    int paletteCount = 0;
    uint8_t palette[256 * 3] = {};
};

// Where the count pixels of a decoded row go: image row y, from column first,
// step columns apart.
struct PngRowSpan
{
    uint32_t y = 0;
    uint32_t first = 0;
    uint32_t step = 1;
    uint32_t count = 0;
};

// Decodes one PNG from a stream after its 8 signature bytes, which the caller
// has read: the header first, then the rows straight into the caller's rows.
// The stream is read in large blocks, so it may be read past the image's end.
class PngDecoder
{
public:
    explicit PngDecoder(IIOStream& stream);
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // False on any libpng error.
    bool ReadHeader(PngHeader& header);
    // Fills rows (the header's height of them, rowBytes each); false on any
    // libpng error. Only after a successful ReadHeader.
    bool ReadRows(uint8_t* const* rows);
    // Each row in turn into row (rowBytes long), then handed to use with
    // where its pixels go: the image's rows, or the passes' when passByPass.
    // False on any libpng error.
    bool ReadEachRow(const PngHeader& header, uint8_t* row,
                     const std::function<void(const PngRowSpan&, const uint8_t*)>& use);

private:
    static void ReadFromStream(png_struct_def* png, uint8_t* target, size_t count);
    bool Read(uint8_t* target, size_t count);

    IIOStream& m_stream;
    png_struct_def* m_png = nullptr;
    png_info_def* m_info = nullptr;
    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    size_t m_end = 0;
};

/*
 * Wraps a libpng read struct that takes its input through Read. Read serves libpng's small reads
 * from a 64 KiB buffer filled from the stream, and passes large reads straight through. libpng
 * errors go to OnError, which logs and long-jumps back to the setjmp in ReadHeader, ReadRows or
 * ReadEachRow, and that method then returns false. ReadHeader runs first: it sets the limits and
 * transformations and checks the declared size against the file size. One of the row readers then
 * decodes the pixels.
 */
#include "Grafik/PngDecoder.h"

#include "Data/IIOStream.h"
#include "Grafik/ImageLimits.h"
#include "Util/DebugLog.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <span>

namespace
{
constexpr size_t ReadBlockSize = 64 * 1024;
constexpr uint64_t ZlibMostExpansion = 1032;

// The pixels of one pass: rows and columns from the first, step apart.
struct PassGrid
{
    uint32_t firstRow;
    uint32_t rowStep;
    uint32_t firstColumn;
    uint32_t columnStep;
};

constexpr PassGrid WholeImage[] = {{0, 1, 0, 1}};
// The seven Adam7 passes as first row, row step, first column and column step; e.g. the third
// covers rows 4, 12, ... and columns 0, 4, 8, ...
constexpr PassGrid Adam7[] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                              {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};

void OnError(png_structp png, png_const_charp message)
{
    DebugLog("CFormatPNG::Load libpng: %s", message);
    // Must not return to libpng: the jump lands at the setjmp of whichever decoder method is
    // running.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{
}
}

PngDecoder::PngDecoder(IIOStream& stream) : m_stream(stream), m_buffer(ReadBlockSize)
{
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (m_png)
        m_info = png_create_info_struct(m_png);
}

PngDecoder::~PngDecoder()
{
    png_destroy_read_struct(m_png ? &m_png : nullptr, m_info ? &m_info : nullptr, nullptr);
}

bool PngDecoder::Read(uint8_t* target, size_t count)
{
    while (count > 0)
    {
        if (m_start == m_end)
        {
            // With the buffer empty, a request at least as large as the buffer is read straight
            // into target and must arrive whole; smaller requests refill the buffer first.
            if (count >= m_buffer.size())
                return count <= 0xFFFFFFFFu && m_stream.ReadBlock(target, uint32_t(count)) == count;
            m_start = 0;
            m_end = m_stream.ReadBlock(m_buffer.data(), uint32_t(m_buffer.size()));
            // A refill of 0 bytes marks the stream's end. A short refill is used up and the loop
            // refills again: 100 requested with 30 buffered copies 30, then refills for the other
            // 70.
            if (m_end == 0)
                return false;
        }
        size_t part = std::min(count, m_end - m_start);
        std::memcpy(target, m_buffer.data() + m_start, part);
        m_start += part;
        target += part;
        count -= part;
    }
    return true;
}

void PngDecoder::ReadFromStream(png_structp png, png_bytep target, size_t count)
{
    if (!static_cast<PngDecoder*>(png_get_io_ptr(png))->Read(target, count))
        png_error(png, "read past the end of the file");
}

// libpng reports errors by a long jump back into the function that set it,
// so ReadHeader, ReadRows and ReadEachRow hold no object with a destructor.
bool PngDecoder::ReadHeader(PngHeader& header)
{
    if (!m_info)
        return false;
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_set_user_limits(m_png, MaxImageSide, MaxImageSide);
    png_set_read_fn(m_png, this, ReadFromStream);
    png_set_sig_bytes(m_png, 8);
    png_read_info(m_png, m_info);
    // zlib inflates at most about 1032 to 1: more decoded bytes than that
    // from the whole file is a lying header, refused before any image is made.
    uint64_t decoded = uint64_t(png_get_image_height(m_png, m_info)) *
                       (1 + (uint64_t(png_get_image_width(m_png, m_info)) * png_get_bit_depth(m_png, m_info) *
                                 png_get_channels(m_png, m_info) + 7) / 8);
    // Uses the file's depth and channels before any transformation: one filter byte per row plus
    // the packed row. E.g. 100 by 100 RGB at 8 bits is 100 * (1 + 300) = 30100 bytes, and a
    // 1000-byte file allows up to 1032000 + 65536.
    if (decoded > ZlibMostExpansion * m_stream.GetSize() + ImageSlackBytes)
        png_error(m_png, "more pixels than the file could hold");
    if (png_get_bit_depth(m_png, m_info) == 16)
        png_set_strip_16(m_png);
    if (png_get_valid(m_png, m_info, PNG_INFO_tRNS))
        png_set_expand(m_png);
    // Only colour rows are affected; indices and grey stay as they are.
    png_set_bgr(m_png);
    // Combining the passes of grey + alpha would need a second whole image
    // beside the image and mask its rows are split into.
    int colorType = png_get_color_type(m_png, m_info);
    bool greyAlpha = colorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                     (colorType == PNG_COLOR_TYPE_GRAY && png_get_valid(m_png, m_info, PNG_INFO_tRNS));
    header.passByPass = greyAlpha && png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE;
    if (!header.passByPass)
        png_set_interlace_handling(m_png);
    // Applies the transformations set above, so the values read next describe the rows as
    // delivered rather than as stored.
    png_read_update_info(m_png, m_info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_get_IHDR(m_png, m_info, &width, &height, &header.bitDepth, &header.colorType, nullptr, nullptr, nullptr);
    header.width = width;
    header.height = height;
    header.rowBytes = png_get_rowbytes(m_png, m_info);
    header.channels = png_get_channels(m_png, m_info);
    // Makes sure rowBytes times height fits in size_t, so the caller's row buffers can be sized
    // without overflow; a zero row size or height is refused as well.
    if (header.rowBytes == 0 || height == 0 || header.rowBytes > SIZE_MAX / height)
        png_error(m_png, "image too large");

    png_colorp palette = nullptr;
    int count = 0;
    if (header.colorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(m_png, m_info, &palette, &count))
    {
        // At most 256 entries are copied, matching the size of the header's palette array.
        header.paletteCount = count > 256 ? 256 : count;
        for (int i = 0; i < header.paletteCount; ++i)
        {
            header.palette[i * 3] = palette[i].red;
            header.palette[i * 3 + 1] = palette[i].green;
            header.palette[i * 3 + 2] = palette[i].blue;
        }
    }
    return true;
}

bool PngDecoder::ReadRows(uint8_t* const* rows)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    // Reads every row into the caller's rows, taking all passes when ReadHeader turned on
    // interlace handling.
    png_read_image(m_png, const_cast<png_bytepp>(rows));
    png_read_end(m_png, nullptr);
    return true;
}

// libpng leaves out the passes without pixels.
bool PngDecoder::ReadEachRow(const PngHeader& header, uint8_t* row,
                             const std::function<void(const PngRowSpan&, const uint8_t*)>& use)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    using Passes = std::span<const PassGrid>;
    // Walks the Adam7 grid pass by pass when passByPass is set; otherwise makes one pass over
    // every row and column.
    for (const PassGrid& pass : header.passByPass ? Passes(Adam7) : Passes(WholeImage))
    {
        // A pass that starts right of the last column is skipped without reading; e.g. width 1
        // skips the passes starting at columns 1, 2 and 4.
        if (pass.firstColumn >= header.width)
            continue;
        PngRowSpan span;
        span.first = pass.firstColumn;
        span.step = pass.columnStep;
        // Ceiling of the remaining columns over the step: width 5 in the pass from column 4, step
        // 8, gives (5 - 4 + 7) / 8 = 1 pixel.
        span.count = (header.width - pass.firstColumn + pass.columnStep - 1) / pass.columnStep;
        for (span.y = pass.firstRow; span.y < header.height; span.y += pass.rowStep)
        {
            png_read_row(m_png, row, nullptr);
            use(span, row);
        }
    }
    png_read_end(m_png, nullptr);
    return true;
}

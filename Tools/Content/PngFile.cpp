/*
 * Writes a Pixels picture as an 8-bit RGBA PNG. WritePng repacks the ARGB words into RGBA bytes
 * with a table of row pointers, and WriteRows drives libpng over the open file. After a failed
 * write or close, the partial file is removed and a ContentError is thrown.
 */
#include "PngFile.h"
#include "ContentError.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace Content
{
namespace
{
// libpng leaves by longjmp, so this frame owns nothing with a destructor.
bool WriteRows(FILE* file, int32_t width, int32_t height, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns nonzero when libpng reports an error later in this function. Control lands
    // here to free the structs and report failure.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Maximum zlib compression, favouring file size over speed.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
}

void WritePng(const std::string& path, const Pixels& pixels)
{
    std::vector<png_byte> bytes(pixels.argb.size() * 4);
    for (size_t i = 0; i < pixels.argb.size(); ++i)
    {
        const uint32_t c = pixels.argb[i];
        // ARGB words are reordered into the R, G, B, A byte order that the colour type above
        // expects.
        bytes[i * 4 + 0] = png_byte(c >> 16);
        bytes[i * 4 + 1] = png_byte(c >> 8);
        bytes[i * 4 + 2] = png_byte(c);
        bytes[i * 4 + 3] = png_byte(c >> 24);
    }
    std::vector<png_bytep> rows(size_t(pixels.height));
    for (int32_t y = 0; y < pixels.height; ++y)
        rows[size_t(y)] = bytes.data() + size_t(y) * size_t(pixels.width) * 4;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw ContentError(path + ": cannot create the file");
    const bool written = WriteRows(file, pixels.width, pixels.height, rows.data());
    // The file is closed whether or not libpng succeeded, and a failed close also counts as
    // failure.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        std::remove(path.c_str());
        throw ContentError(path + ": writing the PNG failed");
    }
}
}

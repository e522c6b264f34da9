#include "Grafik/PngDecoder.h"

#include "Data/IIOStream.h"
#include "Grafik/ImageLimits.h"
#include "Util/DebugLog.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>

namespace
{
// Everything a decode allocates, freed in one place.
struct PngState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
};

void ReadFromStream(png_structp png, png_bytep target, size_t count)
{
    IIOStream* stream = static_cast<IIOStream*>(png_get_io_ptr(png));
    if (count > 0xFFFFFFFFu || stream->ReadBlock(target, uint32_t(count)) != count)
        png_error(png, "read past the end of the file");
}

void OnError(png_structp png, png_const_charp message)
{
    DebugLog("CFormatPNG::Load libpng: %s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{
}

// libpng reports errors by a long jump back here, so this function holds no
// object with a destructor.
bool Decode(PngState& state, IIOStream& stream, PngDecoded& decoded)
{
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_set_user_limits(state.png, MaxImageSide, MaxImageSide);
    png_set_read_fn(state.png, &stream, ReadFromStream);
    png_set_sig_bytes(state.png, 8);
    png_read_info(state.png, state.info);
    if (png_get_bit_depth(state.png, state.info) == 16)
        png_set_strip_16(state.png);
    if (png_get_valid(state.png, state.info, PNG_INFO_tRNS))
        png_set_expand(state.png);
    png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_get_IHDR(state.png, state.info, &width, &height, &decoded.bitDepth, &decoded.colorType, nullptr, nullptr,
                 nullptr);
    decoded.width = width;
    decoded.height = height;
    decoded.rowBytes = png_get_rowbytes(state.png, state.info);
    decoded.channels = png_get_channels(state.png, state.info);
    if (decoded.rowBytes == 0 || height == 0 || decoded.rowBytes > SIZE_MAX / height)
        png_error(state.png, "image too large");

    decoded.pixels = static_cast<uint8_t*>(malloc(decoded.rowBytes * height));
    state.rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    if (!decoded.pixels || !state.rows)
        png_error(state.png, "Vezevu PNG: out of memory");
    for (png_uint_32 i = 0; i < height; ++i)
        state.rows[i] = decoded.pixels + i * decoded.rowBytes;
    png_read_image(state.png, state.rows);
    png_read_end(state.png, nullptr);

    png_colorp palette = nullptr;
    int count = 0;
    if (decoded.colorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(state.png, state.info, &palette, &count))
    {
        decoded.paletteCount = count > 256 ? 256 : count;
        for (int i = 0; i < decoded.paletteCount; ++i)
        {
            decoded.palette[i * 3] = palette[i].red;
            decoded.palette[i * 3 + 1] = palette[i].green;
            decoded.palette[i * 3 + 2] = palette[i].blue;
        }
    }
    return true;
}
}

bool DecodePng(IIOStream& stream, PngDecoded& decoded)
{
    PngState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (state.png)
        state.info = png_create_info_struct(state.png);
    bool decodedOk = state.info && Decode(state, stream, decoded);
    png_destroy_read_struct(state.png ? &state.png : nullptr, state.info ? &state.info : nullptr, nullptr);
    free(state.rows);
    if (!decodedOk)
    {
        free(decoded.pixels);
        decoded.pixels = nullptr;
    }
    return decodedOk;
}

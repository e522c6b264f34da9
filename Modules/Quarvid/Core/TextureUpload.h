#pragma once
#include "Core/QuarvidTexture.h"
#include "Grafik/ImageData.h"

namespace Quarvid
{
// Copies the image data into the texture's top-left corner: rows as they are
// for the texture's own format, the conversion table where it has the pair,
// else pixel by pixel through GetPixelARGB (formats 11 and 12 by way of 6;
// alpha is dropped into 6). The source is never changed. False for formats
// 0, 10 and 13 and for data larger than the texture.
bool UploadPixels(QuarvidTexture& texture, const QZ::Graphic::ImageData& source);
}

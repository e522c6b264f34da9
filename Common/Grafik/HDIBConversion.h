#pragma once
#include "Grafik/ImageData.h"

#include <windows.h>

#include <cstdint>

// Conversions between image data and a device-independent bitmap in one
// block of global memory (header, colour table, bits), as the clipboard
// passes them.

// Colour-table entries of the header at the start of a block: an information
// header's colours used when not 0, else 2, 16 or 256 for 1, 4 and 8 bits.
uint16_t DibColorCount(const void* header);
// Bytes of that table: 4 per entry after an information header, 3 after a
// core (12-byte) header.
uint16_t DibPaletteSize(const void* header);

// The bitmap in the handle as image data (formats 12, 11, 1, 3, 5 or 6 for
// 1, 4, 8, 16, 24 and 32 bits). Empty for a null handle, and, after "HDIB
// unsupported %d", for any block whose header, sizes, colours, compression
// or bits do not fit the block.
QZ::Graphic::ImageData CreateImageDataFromHDIB(HGLOBAL handle);
// A new bottom-up bitmap of the image data, or null for depths other than 1,
// 2, 4, 8, 15, 16, 24 and 32. 5-6-5 data is written with its bit-field
// masks. The caller frees the handle with GlobalFree.
HGLOBAL CreateHDIBFromImage(const QZ::Graphic::ImageData& image);

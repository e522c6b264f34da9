#pragma once
#include "Grafik/CAbstractFormat.h"

// Windows bitmaps: reads 1, 4 (also RLE4), 8 (also RLE8), 16, 24 and 32 bits
// (also bit fields) behind an info header of 12, 40, 52, 56, 108 or 124
// bytes, from the pixel offset of the file header; writes formats 1, 3, 5, 6,
// 11 and 12 uncompressed behind a 40-byte header.
class CFormatBMP : public CAbstractFormat
{
public:
    CFormatBMP();

    bool IsFileOfType(const char* path) override;
    bool CanSave(const QZ::Graphic::ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    ImageSet* Load(const char* path) override;
    bool Save(const char* path, const QZ::Graphic::ImageData* image, const QZ::Graphic::ImageData* mask) override;
};

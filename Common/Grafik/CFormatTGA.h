#pragma once
#include "Grafik/CAbstractFormat.h"

// Truevision TGA: reads 8-, 15/16-, 24- and 32-bit files, plain or run-length
// encoded; writes formats 1, 3, 5, 6 and 7 uncompressed, bottom-up.
class CFormatTGA : public CAbstractFormat
{
public:
    CFormatTGA();

    bool IsFileOfType(const char* path) override;
    bool CanSave(const QZ::Graphic::ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    ImageSet* Load(const char* path) override;
    // A mask (one byte a pixel) turns 24-bit image data into a 32-bit file.
    bool Save(const char* path, const QZ::Graphic::ImageData* image, const QZ::Graphic::ImageData* mask) override;
};

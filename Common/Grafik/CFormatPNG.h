#pragma once
#include "Grafik/CAbstractFormat.h"

// PNG reading through libpng; an alpha channel comes back as a separate
// mask. Writing is not supported.
class CFormatPNG : public CAbstractFormat
{
public:
    CFormatPNG();

    bool IsFileOfType(const char* path) override;
    bool CanSave(const QZ::Graphic::ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    ImageSet* Load(const char* path) override;
    // The image alone: no mask is made.
    QZ::Graphic::ImageData* LoadData(const char* path) override;
    bool Save(const char* path, const QZ::Graphic::ImageData* image, const QZ::Graphic::ImageData* mask) override;
};

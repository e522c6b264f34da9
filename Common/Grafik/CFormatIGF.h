#pragma once
#include "Grafik/CAbstractFormat.h"

// The engine's own raw image file: kind (1 plain, 5 with compress list, 6
// with palette, 7 both), depth, u32 count, u16 width, u16 height, u32
// transparent colour, the rows top row first, then a u32-sized compress
// list (kinds 5 and 7) and a zero byte with 256 red, green, blue entries
// (kinds 6 and 7). Writes formats 1, 3, 4, 5, 6 and 7 (7 as depth 32, read
// back as 6); a set of several frames is written as a frame file.
class CFormatIGF : public CAbstractFormat
{
public:
    CFormatIGF();

    bool IsFileOfType(const char* path) override;
    bool SupportsSets(bool sets) override;
    bool CanSave(const QZ::Graphic::ImageData* image) override;
    const char* GetDescription() override;
    const char* GetFilter() override;
    // Only paths ending in "igf"; null for a damaged file.
    ImageSet* Load(const char* path) override;
    // One frame: an image file; several: a frame file of the frames' first
    // images with their delays.
    bool SaveSet(const char* path, ImageSet* set) override;
    // The mask is not used.
    bool Save(const char* path, const QZ::Graphic::ImageData* image, const QZ::Graphic::ImageData* mask) override;
};

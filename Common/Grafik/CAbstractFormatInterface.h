#pragma once
#include "Grafik/ImageData.h"

class ImageSet;

// A file-format plug-in of the image format manager. The slot order is
// shared with the plug-in modules.
class CAbstractFormatInterface
{
public:
    virtual bool IsFileOfType(const char* path) = 0;
    virtual bool SupportsSets(bool sets) = 0;
    virtual bool CanSave(const QZ::Graphic::ImageData* image) = 0;
    // Also the key the plug-in is registered under.
    virtual const char* GetDescription() = 0;
    virtual const char* GetFilter() = 0;
    // New image data, or null; the caller owns it.
    virtual QZ::Graphic::ImageData* LoadData(const char* path) = 0;
    // New image set, or null; the caller owns it.
    virtual ImageSet* Load(const char* path) = 0;
    virtual bool SaveSet(const char* path, ImageSet* set) = 0;
    virtual bool Save(const char* path, const QZ::Graphic::ImageData* image, const QZ::Graphic::ImageData* mask) = 0;
    virtual ~CAbstractFormatInterface() = default;
};

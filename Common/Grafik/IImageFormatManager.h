#pragma once
#include "Data/Service.h"
#include "Grafik/ImageData.h"

class CAbstractFormatInterface;
class ImageSet;

// Loads and saves image files through the registered format plug-ins. The
// slot order is shared with the plug-in modules.
class IImageFormatManager : public QZ::Service::Service
{
public:
    // The description of the first plug-in that accepts the path, or "Unknown".
    virtual const char* GetFormatName(const char* path) = 0;
    // The first image a plug-in accepting the path loads; format receives
    // that plug-in when given.
    virtual QZ::Graphic::ImageData* LoadData(const char* path, CAbstractFormatInterface** format = nullptr) = 0;
    virtual ImageSet* LoadSet(const char* path, CAbstractFormatInterface** format = nullptr) = 0;
    // Written by the first plug-in that can save the pixel format; the
    // path's extension plays no part.
    virtual bool SaveData(const char* path, const QZ::Graphic::ImageData* image) = 0;
};

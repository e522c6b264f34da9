#pragma once
#include "Grafik/ImageData.h"

// One layer of a frame: an image and its optional alpha mask (format 1, one
// byte per pixel). The layer owns both.
struct ImageSetLayer
{
    ImageSetLayer(QZ::Graphic::ImageData* image, QZ::Graphic::ImageData* mask) : image(image), mask(mask) {}
    ImageSetLayer(const ImageSetLayer&) = delete;
    ImageSetLayer& operator=(const ImageSetLayer&) = delete;
    ~ImageSetLayer()
    {
        delete image;
        delete mask;
    }

    QZ::Graphic::ImageData* image = nullptr;
    QZ::Graphic::ImageData* mask = nullptr;
};

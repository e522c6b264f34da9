#pragma once
#include "Grafik/ImageSetFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// What an image reader returns: frames of layers. The set owns everything
// in it.
class ImageSet
{
public:
    // Appends a frame with the one layer {image, mask}, taking both.
    ImageSetFrame* AddFrame(QZ::Graphic::ImageData* image, QZ::Graphic::ImageData* mask);
    size_t FrameCount() const { return m_frames.size(); }
    ImageSetFrame* GetFrame(size_t index) const;
    QZ::Graphic::ImageData* GetImage(size_t frame, size_t layer) const;
    // Hands the layer's image to the caller; the layer keeps null.
    QZ::Graphic::ImageData* DetachImage(size_t frame, size_t layer);

private:
    ImageSetLayer* Layer(size_t frame, size_t layer) const;

    std::vector<std::unique_ptr<ImageSetFrame>> m_frames;
    uint32_t m_reserved = 0;
};

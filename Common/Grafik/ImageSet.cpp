/*
 * Frames are held as unique_ptrs, so a frame's address stays fixed while more frames are appended.
 * Every lookup goes through GetFrame and Layer, which turn any out-of-range index into null.
 */
#include "Grafik/ImageSet.h"

ImageSetFrame* ImageSet::AddFrame(QZ::Graphic::ImageData* image, QZ::Graphic::ImageData* mask)
{
    auto frame = std::make_unique<ImageSetFrame>();
    frame->layers.push_back(std::make_unique<ImageSetLayer>(image, mask));
    m_frames.push_back(std::move(frame));
    return m_frames.back().get();
}

ImageSetFrame* ImageSet::GetFrame(size_t index) const
{
    return index < m_frames.size() ? m_frames[index].get() : nullptr;
}

ImageSetLayer* ImageSet::Layer(size_t frame, size_t layer) const
{
    ImageSetFrame* found = GetFrame(frame);
    if (!found || layer >= found->layers.size())
        return nullptr;
    return found->layers[layer].get();
}

QZ::Graphic::ImageData* ImageSet::GetImage(size_t frame, size_t layer) const
{
    ImageSetLayer* found = Layer(frame, layer);
    return found ? found->image : nullptr;
}

QZ::Graphic::ImageData* ImageSet::DetachImage(size_t frame, size_t layer)
{
    ImageSetLayer* found = Layer(frame, layer);
    if (!found)
        return nullptr;
    // The mask stays owned by the layer, and a second detach of the same layer returns null.
    QZ::Graphic::ImageData* image = found->image;
    found->image = nullptr;
    return image;
}

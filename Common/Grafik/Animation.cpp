/*
 * Keeps an animation's frames as owned images with delays, and moves a current position through
 * them. Frames come in through AddFrame or the Insert calls, which refuse null and any image
 * already held. This is why Clear, DeleteFrame and ReplaceImage never delete one image twice.
 * Advance changes the position, and in ping-pong mode the flags as well. PutAnimation draws
 * whatever frame the position names.
 */
#include "Grafik/Animation.h"

#include "Grafik/Image.h"
#include "Util/DebugLog.h"

#include <algorithm>

Animation::Animation(uint32_t flags) : m_flags(flags) {}

Animation::Animation(const char* path)
{
    Load(path);
}

Animation::Animation(IIOStream& stream)
{
    Load(stream);
}

Animation::~Animation()
{
    Clear();
}

// Frames own their images, so each is deleted before the list empties; outside pointers to them
// must not be used afterwards.
void Animation::Clear()
{
    for (Frame& frame : m_frames)
        delete frame.image;
    m_frames.clear();
    m_flags = 0;
    m_position = 0;
}

void Animation::Reset(uint32_t flags)
{
    Clear();
    m_flags = flags;
}

// A linear search by pointer. It lets callers refuse an image a second time, so no image is owned
// by two frames.
bool Animation::Holds(const Image* image) const
{
    return std::any_of(m_frames.begin(), m_frames.end(), [image](const Frame& f) { return f.image == image; });
}

bool Animation::AddFrame(Image* image, float delay)
{
    if (!image || Holds(image))
        return false;
    m_frames.push_back({image, delay});
    return true;
}

// The index must name an existing frame, so nothing can be inserted into an empty animation;
// AddFrame appends.
bool Animation::InsertFrame(uint32_t index, Image* image, float delay)
{
    if (!image || Holds(image) || index >= m_frames.size())
        return false;
    m_frames.insert(m_frames.begin() + index, {image, delay});
    return true;
}

// Inserts at index + 1. With 3 frames, index 2 puts the image at the end and index 3 is refused.
bool Animation::InsertFrameAfter(uint32_t index, Image* image, float delay)
{
    if (!image || Holds(image) || index >= m_frames.size())
        return false;
    m_frames.insert(m_frames.begin() + index + 1, {image, delay});
    return true;
}

// The result is true whether or not the image was found.
bool Animation::RemoveFrame(Image* image)
{
    auto found = std::find_if(m_frames.begin(), m_frames.end(), [image](const Frame& f) { return f.image == image; });
    if (image && found != m_frames.end())
        m_frames.erase(found);
    return true;
}

bool Animation::DeleteFrame(Image* image)
{
    // Holds is checked first so an image this animation does not own is never deleted.
    if (image && Holds(image))
    {
        RemoveFrame(image);
        delete image;
    }
    return true;
}

void Animation::ReplaceImage(uint32_t index, Image* image)
{
    // The Holds check keeps the old image from being deleted while the new one is still pointed at
    // by some frame.
    if (!image || index >= m_frames.size() || Holds(image))
        return;
    delete m_frames[index].image;
    m_frames[index].image = image;
}

Image* Animation::GetImage(uint32_t index) const
{
    return index < m_frames.size() ? m_frames[index].image : nullptr;
}

Image* Animation::GetFirstImage() const
{
    return GetImage(0);
}

float Animation::GetDelay(uint32_t index) const
{
    return index < m_frames.size() ? m_frames[index].delay : 0.0f;
}

uint32_t Animation::GetWidth() const
{
    // The size comes from the first frame alone; it is 0 when there are no frames.
    return m_frames.empty() ? 0 : m_frames.front().image->GetWidth();
}

uint32_t Animation::GetHeight() const
{
    return m_frames.empty() ? 0 : m_frames.front().image->GetHeight();
}

void Animation::SetPosition(uint32_t position)
{
    if (position >= m_frames.size())
    {
        DebugLog("Fehler: Animation.SetPosition Position %lu out of Range.", static_cast<unsigned long>(position));
        return;
    }
    m_position = position;
}

// With 3 frames, Forward goes from 2 to 0 with Loop and stays at 2 without it. PingPong visits
// 0,1,2,2,1,0,0,1, because each end repeats while the flag turns. Backward without Loop stops at
// 0. With none of the four direction flags set, the position never moves.
void Animation::Advance()
{
    uint32_t count = GetFrameCount();
    if (count == 0)
    {
        m_position = 0;
        return;
    }
    if (m_flags & Forward)
    {
        if (++m_position >= count)
            m_position = (m_flags & Loop) ? 0 : count - 1;
    }
    else if (m_flags & PingPongForward)
    {
        if (++m_position >= count)
        {
            m_position = count - 1;
            m_flags = (m_flags & ~PingPongForward) | PingPongBackward;
        }
    }
    else if (m_flags & PingPongBackward)
    {
        if (m_position > 0)
            --m_position;
        else
            m_flags = (m_flags & ~PingPongBackward) | PingPongForward;
    }
    else if (m_flags & Backward)
    {
        if (m_position > 0)
            --m_position;
        else if (m_flags & Loop)
            m_position = count - 1;
    }
}

bool Animation::PutAnimation(QZ::Graphic::GFXPage* page, int x, int y, uint32_t drawFlags, Image* mask)
{
    // This fails, with a log line, only when the position names no frame, as with an empty
    // animation.
    Image* image = GetImage(m_position);
    if (!image)
    {
        DebugLog("Fehler: Animation.PutAnimation No Image found.");
        return false;
    }
    image->PutImage(page, x, y, drawFlags, mask);
    return true;
}

void Animation::SetTransparentColor(uint32_t rgb)
{
    // Every frame must hold an image; Compress(true) runs after each colour change.
    for (Frame& frame : m_frames)
    {
        frame.image->SetTransparentColor(rgb);
        frame.image->Compress(true);
    }
}

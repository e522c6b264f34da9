#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

class IIOStream;
class Image;
namespace QZ::Graphic
{
class GFXPage;
}

// An ordered list of frames, each an owned Image with a delay in seconds,
// with a current position and the flags that decide how Advance steps.
// The animation keeps no clock: the caller decides when to advance.
//
// Frame file, version 8: u8 version, u8 depth of every frame, u32 count,
// u32 flags, then per frame f32 delay, u32 0 and the image record (u16
// width, u16 height, u32 transparent colour, rows). Any other version byte
// is the older layout: version, depth, count, then the records alone.
class Animation
{
public:
    enum Flags : uint32_t
    {
        Forward = 1,
        Loop = 2,   // with Forward or Backward
        PingPongForward = 4,
        PingPongBackward = 8,
        Backward = 16
    };

    explicit Animation(uint32_t flags = 0);
    explicit Animation(const char* path);
    explicit Animation(IIOStream& stream);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    ~Animation();

    // Deletes every image; flags and position 0.
    void Clear();
    void Reset(uint32_t flags);

    // The animation takes the image. Null, or an image it already holds, is
    // refused.
    bool AddFrame(Image* image, float delay);
    // Before frame index; false when nothing was inserted.
    bool InsertFrame(uint32_t index, Image* image, float delay);
    // After frame index (count - 1 appends); false when nothing was inserted.
    bool InsertFrameAfter(uint32_t index, Image* image, float delay);
    // The first frame holding the image goes; the image is not deleted.
    bool RemoveFrame(Image* image);
    // As RemoveFrame, and the image is deleted.
    bool DeleteFrame(Image* image);
    // Deletes the frame's image and takes the new one; the delay stays. Null,
    // the image the frame holds and an image of another frame change nothing.
    void ReplaceImage(uint32_t index, Image* image);

    Image* GetImage(uint32_t index) const;
    Image* GetFirstImage() const;
    float GetDelay(uint32_t index) const;
    uint32_t GetFrameCount() const { return uint32_t(m_frames.size()); }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    uint32_t GetPosition() const { return m_position; }
    void SetPosition(uint32_t position);
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }

    // One step by the first of the flags 1, 4, 8 and 16 that is set.
    void Advance();
    // Draws the current frame with Image::PutImage.
    bool PutAnimation(QZ::Graphic::GFXPage* page, int x, int y, uint32_t drawFlags, Image* mask);
    // Sets the colour on every frame and rebuilds its CompressList.
    void SetTransparentColor(uint32_t rgb);

    // Each load replaces the frames; it stops at the first record that fails,
    // keeping the frames read before it, and returns false.
    bool Load(const char* path);
    // Closes the stream after reading.
    bool Load(IIOStream& stream);
    // Frames of differing depths cannot be saved: the file has one depth.
    bool Save(const char* path) const;
    // Older frame file: u16 count, then raw images (u16 width, u16 height,
    // rows) at the depth named; 16 is read as 15.
    bool LoadAni(const char* path, uint8_t depth);
    bool LoadAniAt(HANDLE file, uint8_t depth);

private:
    struct Frame
    {
        Image* image;
        float delay;
    };

    bool Holds(const Image* image) const;
    bool ReadFrames(HANDLE file);

    uint32_t m_position = 0;
    std::vector<Frame> m_frames;
    uint32_t m_flags = 0;
};

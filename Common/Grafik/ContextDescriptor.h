#pragma once
#include "Grafik/ClipRect.h"
#include "Grafik/DepthRoutineTable.h"
#include "Grafik/ImageData.h"

#include <cstdint>

class Image;

namespace QZ::Graphic
{
class GFXPage;

// The software drawing context: image data with a bit depth, an inclusive
// clip rectangle, a switch that turns all drawing off and the pixel routines
// of its depth. Colours are 0xRRGGBB (at depth 32 the top byte is kept); raw
// values are pixels as stored. Copies are called on the source; a null target
// means the source itself.
class ContextDescriptor : public ImageData
{
public:
    ContextDescriptor();
    explicit ContextDescriptor(const ImageData& source);
    ContextDescriptor(const ContextDescriptor& other);
    // Over the pixels of an Image, which must outlive the context. A palette
    // is copied for depths of 8 bits or less.
    ContextDescriptor(Image& image, const Palette* palette);
    // Over the sub-rectangle at (x, y) of an Image (0 width or height: the
    // Image's), cut to the Image.
    ContextDescriptor(Image& image, int x, int y, int width, int height, const Palette* palette);
    ContextDescriptor(GFXPage& page, const Palette* palette);
    ~ContextDescriptor() override;

    ContextDescriptor& operator=(const ImageData& other);
    ContextDescriptor& operator=(const ContextDescriptor& other);
    void Reset();

    bool ConvertSelfTo(uint32_t format, int pitch, uint8_t keyFlag, uint32_t key, int x, int y, int width,
                       int height) override;
    void SetData(int width, int height, int pitch, uint32_t format, uint8_t* buffer) override;
    bool CreateData(int width, int height, uint32_t format, int pitch) override;
    virtual bool AttachImage(Image* image, const Palette* palette);
    // Over the page's pixels from its origin on, with the page's pitch and its
    // clip rectangle moved to the origin.
    virtual bool AttachPage(GFXPage* page, const Palette* palette);

    bool ConvertSelfToDepth(int depth, int pitch, uint8_t keyFlag, uint32_t key, int x, int y, int width,
                            int height);
    // A new context holding the converted rectangle, or null; the caller owns it.
    ContextDescriptor* ConvertTo(uint32_t format, int pitch, uint8_t keyFlag, uint32_t key, int x, int y, int width,
                                 int height) const;
    ContextDescriptor* ConvertToDepth(int depth, int pitch, uint8_t keyFlag, uint32_t key, int x, int y, int width,
                                      int height) const;

    // New Images the caller owns: the whole context, or the rectangle (null
    // without pixels); parts outside the context stay zero.
    Image* ToImage() const;
    Image* CreateImage(int x, int y, int width, int height) const;

    int GetDepth() const { return m_depth; }
    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    int GetClipLeft() const { return m_clipLeft; }
    int GetClipTop() const { return m_clipTop; }
    int GetClipRight() const { return m_clipRight; }
    int GetClipBottom() const { return m_clipBottom; }
    const DepthRoutineTable& GetRoutines() const { return m_routines; }

    // Pixels.
    uint32_t MapColor(uint32_t color) const;
    int PaletteIndex(uint32_t color) const;
    void PutPixel(int x, int y, uint32_t color);
    void PutPixelUnclipped(int x, int y, uint32_t color);
    uint32_t GetPixel(int x, int y) const;
    void PutDirectPixel(int x, int y, uint32_t raw);
    uint32_t GetDirectPixel(int x, int y) const;
    void SetClipRect(int left, int top, int right, int bottom);
    bool ReplaceColor(uint32_t from, uint32_t to);

    // Shapes in one colour, end points inclusive, clipped pixel by pixel or
    // span by span.
    void HLine(int x1, int x2, int y, uint32_t color);
    void Line(int x1, int y1, int x2, int y2, uint32_t color);
    void LineAA(int x1, int y1, int x2, int y2, uint32_t color);
    void FilledBox(int x, int y, int w, int h, uint32_t color);
    void Box(int x, int y, int w, int h, uint32_t color);
    void Ellipse(int cx, int cy, int rx, int ry, uint32_t color);
    void FilledEllipse(int cx, int cy, int rx, int ry, uint32_t color);
    void Circle(int cx, int cy, int r, uint32_t color);
    void FilledCircle(int cx, int cy, int r, uint32_t color);

    // Area copies.
    void CopyArea(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target);
    void CopyAreaBlended(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target);
    void CopyAreaKeyed(int sx, int sy, int w, int h, int dx, int dy, uint32_t key, ContextDescriptor* target);
    void CopyAreaAdditive(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target);
    void CopyAreaAdditive(int sx, int sy, int w, int h, int dx, int dy, uint32_t key, ContextDescriptor* target);
    void CopyAreaAdditive(int sx, int sy, int w, int h, int dx, int dy, uint32_t key, uint32_t tint,
                          ContextDescriptor* target);
    void CopyAreaTinted(int sx, int sy, int w, int h, int dx, int dy, uint32_t tint, ContextDescriptor* target);
    void CopyAreaMirroredX(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target);
    void CopyAreaMirroredY(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target);
    // Per row of the rectangle: u16 byte count, then that many run bytes
    // (length in bits 0-5, 0 meaning the source's width; kind in bits 6-7:
    // 0 opaque, 1 translucent, 2 and 3 skipped). The mask's raw pixels are
    // the alpha of translucent runs.
    void CopyAreaCompressed(int sx, int sy, int w, int h, int dx, int dy, const uint8_t* const* runList,
                            const ContextDescriptor* mask, ContextDescriptor* target);
    void CopyAreaCompressed(int sx, int sy, int w, int h, int dx, int dy, const uint8_t* const* runList,
                            uint32_t tint, const ContextDescriptor* mask, ContextDescriptor* target);
    void CopyRow(int sx, int sy, int count, int dx, int dy, ContextDescriptor* target);
    void CopyRowKeyed(int sx, int sy, int count, int dx, int dy, uint32_t rawKey, ContextDescriptor* target);

    // Alpha blending; alpha 0 keeps the target, 255 replaces it.
    void BlendPixel(int x, int y, uint32_t color, int alpha);
    void CopyAreaAlpha(int sx, int sy, int w, int h, int dx, int dy, int alpha, ContextDescriptor* target);
    // Depth 32 takes the alpha in 32nds (0-32).
    void CopyAreaKeyedAlpha(int sx, int sy, int w, int h, int dx, int dy, int alpha, uint32_t key,
                            ContextDescriptor* target);
    void CopyAreaMasked(int sx, int sy, int w, int h, int dx, int dy, int alpha, const ContextDescriptor* mask,
                        ContextDescriptor* target);
    void CopyAreaMasked(int sx, int sy, int w, int h, int dx, int dy, int alpha, uint32_t tint,
                        const ContextDescriptor* mask, ContextDescriptor* target);
    // Called on an 8-bit mask whose bytes are the alpha of each position.
    void FillThroughMask(int mx, int my, int w, int h, int dx, int dy, uint32_t color, ContextDescriptor* target);
    void FillRectAlpha(int x, int y, int w, int h, uint32_t color, int alpha);

    // Rotated and scaled copies of the whole source around (cx, cy) of the
    // target, angle in degrees, nearest source pixel.
    void CopyAreaRotated(int cx, int cy, float angle, float scaleX, float scaleY, ContextDescriptor* target);
    void CopyAreaRotatedKeyed(int cx, int cy, float angle, float scaleX, float scaleY, uint32_t key,
                              ContextDescriptor* target);
    void CopyAreaRotatedAlpha(int cx, int cy, float angle, float scaleX, float scaleY, int alpha,
                              ContextDescriptor* target);
    void CopyAreaRotatedMasked(int cx, int cy, float angle, float scaleX, float scaleY, int alpha,
                               const ContextDescriptor* mask, ContextDescriptor* target);
    void CopyAreaRotatedMasked(int cx, int cy, float angle, float scaleX, float scaleY, int alpha, uint32_t tint,
                               const ContextDescriptor* mask, ContextDescriptor* target);
    void CopyAreaRotatedAdditive(int cx, int cy, float angle, float scaleX, float scaleY, uint32_t key,
                                 ContextDescriptor* target);
    void CopyAreaRotatedAdditive(int cx, int cy, float angle, float scaleX, float scaleY, uint32_t key,
                                 uint32_t tint, ContextDescriptor* target);
    // The source's top-left sw x sh pixels stretched onto (dx, dy, dw, dh).
    void CopyAreaScaled(int sw, int sh, int dx, int dy, int dw, int dh, ContextDescriptor* target);
    void CopyAreaScaledKeyed(int sw, int sh, int dx, int dy, int dw, int dh, uint32_t key,
                             ContextDescriptor* target);
    // Alpha in 32nds.
    void CopyAreaScaledMasked(int sw, int sh, int dx, int dy, int dw, int dh, int alpha,
                              const ContextDescriptor* mask, ContextDescriptor* target);

    // Cuts the rectangle (sx, sy, w, h) to this context's clip rectangle and
    // the one at (dx, dy) to the target's, keeping the two in step; false when
    // nothing is left. cutLeft and cutTop receive the columns and rows taken
    // from the left and the top on both sides together.
    bool ClipArea(int& sx, int& sy, int& w, int& h, int& dx, int& dy, const ContextDescriptor& target,
                  int* cutLeft = nullptr, int* cutTop = nullptr) const;

private:
    ClipRect Clip() const;
    // HLine and Line in 64-bit coordinates, cut to the clip rectangle.
    void DrawSpan(long long x1, long long x2, long long y, uint32_t color);
    void DrawLine(long long x1, long long y1, long long x2, long long y2, uint32_t color);
    void SetupDepthFunctions();
    void ResetClipRect();
    void CopyRowsFrom(const ImageData& source);
    // Converts this context in place to the target's format; false on failure.
    bool MatchFormat(const ContextDescriptor& target);
    // The same, with the log lines of the per-pixel copies.
    bool MatchFormatLogged(const ContextDescriptor& target);
    // Target defaulted, source matched to its format; null when nothing is drawn.
    ContextDescriptor* PrepareTarget(ContextDescriptor* target);
    void CopyAreaRotatedMaskedTint(int cx, int cy, float angle, float scaleX, float scaleY, int alpha, bool tinted,
                                   uint32_t tint, const ContextDescriptor* mask, ContextDescriptor* target);
    void CopyAreaRotatedAdditiveTint(int cx, int cy, float angle, float scaleX, float scaleY, uint32_t key,
                                     bool tinted, uint32_t tint, ContextDescriptor* target);
    void CopyAreaAdditiveKeyed(int sx, int sy, int w, int h, int dx, int dy, bool keyed, uint32_t key,
                               bool tinted, uint32_t tint, ContextDescriptor* target);

    bool m_disabled = true;
    int m_depth = 0;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight = 0;
    int m_clipBottom = 0;
    DepthRoutineTable m_routines{};
};
}

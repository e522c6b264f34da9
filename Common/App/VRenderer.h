#pragma once
#include "App/VFont.h"
#include "App/VTexture.h"
#include "Data/Service.h"
#include "Util/Point.h"

#include <windows.h>

#include <array>
#include <cstdint>

namespace QZ
{
namespace Graphic
{
class ContextDescriptor;
}
}
struct ImageSection;

// The interface of the renderer module. The program draws only through it,
// on the main thread, and registers it as the service "Renderer". Colours
// are 0xAARRGGBB; z is always 0.0. Drawing positions are 64-bit, so that a
// text wider than the screen and centred arrives far right, not wrapped.
class VRenderer : public QZ::Service::Service
{
public:
    struct Viewport
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // One corner of a textured quad: screen position and texture coordinates.
    struct QuadCorner
    {
        float x = 0.0f;
        float y = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
    };

    virtual bool ReleaseTexture(VTexture* texture) = 0;
    virtual bool Initialize(int width, int height, int depth, HWND window, int reserved,
                            QZ::IEnvironment* environment) = 0;
    virtual bool Release() = 0;
    virtual bool Shutdown() = 0;
    virtual bool WindowResized() = 0;
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual bool Present(const RECT* source, const RECT* destination) = 0;
    virtual bool ToggleFullScreen() = 0;
    virtual bool IsFullScreen() = 0;
    virtual bool SetRenderState(int state, int value, int reserved) = 0;
    virtual bool SetViewport(const Viewport& viewport) = 0;
    virtual bool GetViewport(Viewport& viewport) = 0;
    virtual int Width() = 0;
    virtual int Height() = 0;
    virtual bool StartRenderPass(int first, int second) = 0;
    // Null when the renderer cannot create the texture; otherwise at least
    // the requested size.
    virtual VTexture* CreateTexture(int width, int height, int format, int reserved) = 0;
    virtual bool SetTexture(int stage, VTexture* texture) = 0;
    // Copies the context's pixels into the texture, converting them to the
    // texture's format; the context has the texture's width and height.
    virtual bool UploadTexture(VTexture* texture, const QZ::Graphic::ContextDescriptor& pixels, int reserved1,
                               int reserved2) = 0;
    virtual bool SetStateRecord(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3,
                                uint32_t word4) = 0;
    virtual VFont* DefaultFont() = 0;
    virtual bool DrawTextScaled(VFont* font, int64_t x, int64_t y, const char* text, float scaleX, float scaleY,
                                uint32_t colour, int reserved1, int reserved2, int reserved3, float z) = 0;
    virtual bool DrawText(VFont* font, int64_t x, int64_t y, const char* text, uint32_t colour, float z) = 0;
    virtual bool DrawFrameBox(const Point& topLeft, const Point& size, uint32_t colour, float z) = 0;
    virtual bool FillBox(int64_t x, int64_t y, int width, int height, uint32_t colour, int reserved1, int reserved2,
                         int reserved3, float z) = 0;
    virtual bool DrawBox(int64_t x, int64_t y, int width, int height, const std::array<float, 8>& extra,
                         uint32_t colour, int reserved1, int reserved2, int reserved3, float z) = 0;
    // Corners in the order top-left, top-right, bottom-left, bottom-right.
    virtual bool DrawQuad(const std::array<QuadCorner, 4>& corners, uint32_t colour, int reserved1, int reserved2,
                          int reserved3, float z) = 0;
    // Draws the section with its top-left corner at (x, y); a width or height
    // of -1 takes the section's own; colour 0xFFFFFFFF (-1) draws it plain.
    virtual bool DrawSection(int64_t x, int64_t y, const ImageSection& section, uint32_t colour, int width, int height,
                             int reserved, float z) = 0;
    virtual bool SetBlendMode(int mode) = 0;
    virtual bool SaveScreenshot(const char* fileName) = 0;

protected:
    ~VRenderer() override = default;
};

#pragma once
#include "App/ImageSection.h"
#include "App/VRenderer.h"
#include "Grafik/ContextDescriptor.h"

#include <memory>
#include <string>
#include <vector>

// A renderer that records the texture calls and the drawn sections. Its
// textures are plain records it owns; CreateTexture can be told to fail.
class RecordingRenderer : public VRenderer
{
public:
    struct Texture : VTexture
    {
        int id = 0;
    };

    struct Upload
    {
        VTexture* texture;
        QZ::Graphic::ImageData pixels;
    };

    struct Draw
    {
        int64_t x;
        int64_t y;
        ImageSection section;
        uint32_t colour;
        int width;
        int height;
        int reserved;
        float z;
    };

    // Every call in order: "create WxH", "upload N", "release N", "draw X,Y".
    std::vector<std::string> calls;
    std::vector<Upload> uploads;
    std::vector<Draw> draws;
    std::vector<VTexture*> released;
    // The n-th creation (counted from 1) yields null; 0: none fails.
    int failCreation = 0;

    static int IdOf(const VTexture* texture) { return static_cast<const Texture*>(texture)->id; }

    VTexture* CreateTexture(int width, int height, int format, int) override
    {
        int number = int(m_textures.size()) + 1;
        calls.push_back("create " + std::to_string(width) + "x" + std::to_string(height));
        if (number == failCreation)
        {
            failCreation = 0;
            return nullptr;
        }
        auto texture = std::make_unique<Texture>();
        texture->format = format;
        texture->width = width;
        texture->height = height;
        texture->id = number;
        m_textures.push_back(std::move(texture));
        return m_textures.back().get();
    }

    bool UploadTexture(VTexture* texture, const QZ::Graphic::ContextDescriptor& pixels, int, int) override
    {
        calls.push_back("upload " + std::to_string(IdOf(texture)));
        uploads.push_back({texture, QZ::Graphic::ImageData(pixels)});
        return true;
    }

    bool ReleaseTexture(VTexture* texture) override
    {
        calls.push_back("release " + std::to_string(IdOf(texture)));
        released.push_back(texture);
        return true;
    }

    bool DrawSection(int64_t x, int64_t y, const ImageSection& section, uint32_t colour, int width, int height,
                     int reserved, float z) override
    {
        calls.push_back("draw " + std::to_string(x) + "," + std::to_string(y));
        draws.push_back({x, y, section, colour, width, height, reserved, z});
        return true;
    }

    bool Initialize(int, int, int, HWND, int, QZ::IEnvironment*) override { return Unexpected(); }
    bool Release() override { return Unexpected(); }
    bool Shutdown() override { return Unexpected(); }
    bool WindowResized() override { return Unexpected(); }
    bool BeginScene() override { return Unexpected(); }
    bool EndScene() override { return Unexpected(); }
    bool Present(const RECT*, const RECT*) override { return Unexpected(); }
    bool ToggleFullScreen() override { return Unexpected(); }
    bool IsFullScreen() override { return Unexpected(); }
    bool SetRenderState(int, int, int) override { return Unexpected(); }
    bool SetViewport(const Viewport&) override { return Unexpected(); }
    bool GetViewport(Viewport&) override { return Unexpected(); }
    int Width() override { return Unexpected(); }
    int Height() override { return Unexpected(); }
    bool StartRenderPass(int, int) override { return Unexpected(); }
    bool SetTexture(int, VTexture*) override { return Unexpected(); }
    bool SetStateRecord(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return Unexpected(); }
    VFont* DefaultFont() override
    {
        Unexpected();
        return nullptr;
    }
    bool DrawTextScaled(VFont*, int64_t, int64_t, const char*, float, float, uint32_t, int, int, int, float) override
    {
        return Unexpected();
    }
    bool DrawText(VFont*, int64_t, int64_t, const char*, uint32_t, float) override { return Unexpected(); }
    bool DrawFrameBox(const Point&, const Point&, uint32_t, float) override { return Unexpected(); }
    bool FillBox(int64_t, int64_t, int, int, uint32_t, int, int, int, float) override { return Unexpected(); }
    bool DrawBox(int64_t, int64_t, int, int, const std::array<float, 8>&, uint32_t, int, int, int, float) override
    {
        return Unexpected();
    }
    bool DrawQuad(const std::array<QuadCorner, 4>&, uint32_t, int, int, int, float) override { return Unexpected(); }
    bool SetBlendMode(int) override { return Unexpected(); }
    bool SaveScreenshot(const char*) override { return Unexpected(); }

private:
    bool Unexpected()
    {
        calls.push_back("unexpected");
        return false;
    }

    std::vector<std::unique_ptr<Texture>> m_textures;
};

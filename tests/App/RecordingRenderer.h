/*
 * Lets tests drive GUI and texture code against a VRenderer and compare, in order, what was
 * created, uploaded, released and drawn. Every supported call goes through Record into calls, and
 * texture, section and release calls also keep structured copies in uploads, draws and released.
 * Textures are numbered by creation, and that number is what the text entries show. Calls the
 * tests do not expect log "unexpected" and return false, so a stray call appears in calls and
 * fails at the caller.
 */
#pragma once
#include "App/ImageSection.h"
#include "App/VRenderer.h"
#include "Grafik/ContextDescriptor.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A renderer that records the texture calls, the drawn sections and the
// drawing calls of the GUI with their arguments. Its textures are plain
// records it owns; CreateTexture can be told to fail; its size is settable.
class RecordingRenderer : public VRenderer
{
public:
    // Textures handed out by this renderer carry a creation number, so records can name them
    // without addresses.
    struct Texture : VTexture
    {
        // Counts from 1 in creation order; 0 is never used, so "texture S,0" means no texture.
        int id = 0;
    };

    struct Upload
    {
        VTexture* texture;
        // Keeps an ImageData built from the descriptor, so the uploaded pixels can be checked
        // after the call.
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
        // Kept as passed, so tests can check what the caller gives even for this field.
        int reserved;
        float z;
    };

    // Every call in order: "create WxH", "upload N", "release N", "draw X,Y",
    // "viewport X,Y,W,H", "blend M", "state S,V", "texture S,N" (N 0: none),
    // "fill X,Y,W,H,#AARRGGBB", "box X,Y,W,H,#AARRGGBB", "pass P,F",
    // "text X,Y,'TEXT',#AARRGGBB", "scaled X,Y,'TEXT',SCALE,#AARRGGBB".
    std::vector<std::string> calls;
    // Reported by Width and Height; tests change these to set the renderer size.
    int width = 800;
    int height = 600;
    std::vector<Upload> uploads;
    std::vector<Draw> draws;
    std::vector<VTexture*> released;
    // The n-th creation (counted from 1) yields null; 0: none fails.
    int failCreation = 0;

    // Expects a texture this renderer created; any other VTexture would be misread as a Texture.
    static int IdOf(const VTexture* texture) { return static_cast<const Texture*>(texture)->id; }

    VTexture* CreateTexture(int width, int height, int format, int) override
    {
        // The number counts only successful creations. After a failure the next creation gets the
        // same number: with failCreation 2, the second call yields null and the third yields id 2.
        int number = int(m_textures.size()) + 1;
        // Recorded before the failure check, so a failed creation still appears in calls.
        Record("create " + std::to_string(width) + "x" + std::to_string(height));
        if (number == failCreation)
        {
            // Reset so that only one creation fails.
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
        Record("upload " + std::to_string(IdOf(texture)));
        uploads.push_back({texture, QZ::Graphic::ImageData(pixels)});
        return true;
    }

    bool ReleaseTexture(VTexture* texture) override
    {
        Record("release " + std::to_string(IdOf(texture)));
        // Released textures stay owned by m_textures, so their pointers and ids remain valid until
        // the renderer is destroyed.
        released.push_back(texture);
        return true;
    }

    // Keeps the whole section by value along with the position, colour, size and depth.
    bool DrawSection(int64_t x, int64_t y, const ImageSection& section, uint32_t colour, int width, int height,
                     int reserved, float z) override
    {
        Record("draw " + std::to_string(x) + "," + std::to_string(y));
        draws.push_back({x, y, section, colour, width, height, reserved, z});
        return true;
    }

    // Lifecycle, scene and screen calls are not expected from the GUI code under test.
    bool Initialize(int, int, int, HWND, int, QZ::IEnvironment*) override { return Unexpected(); }
    bool Release() override { return Unexpected(); }
    bool Shutdown() override { return Unexpected(); }
    bool WindowResized() override { return Unexpected(); }
    bool BeginScene() override { return Unexpected(); }
    bool EndScene() override { return Unexpected(); }
    bool Present(const RECT*, const RECT*) override { return Unexpected(); }
    bool ToggleFullScreen() override { return Unexpected(); }
    bool IsFullScreen() override { return Unexpected(); }
    bool SetRenderState(int state, int value, int) override
    {
        Record("state " + std::to_string(state) + "," + std::to_string(value));
        return true;
    }
    bool SetViewport(const Viewport& viewport) override
    {
        Record("viewport " + Join({viewport.x, viewport.y, viewport.width, viewport.height}));
        return true;
    }
    bool GetViewport(Viewport&) override { return Unexpected(); }
    int Width() override { return width; }
    int Height() override { return height; }
    bool StartRenderPass(int pass, int flags) override
    {
        Record("pass " + Join({pass, flags}));
        return true;
    }
    bool SetTexture(int stage, VTexture* texture) override
    {
        // A null texture is written as id 0.
        Record("texture " + std::to_string(stage) + "," + std::to_string(texture ? IdOf(texture) : 0));
        return true;
    }
    bool SetStateRecord(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return Unexpected(); }
    // Goes through Unexpected but still returns a null font, as the return type needs.
    VFont* DefaultFont() override
    {
        Unexpected();
        return nullptr;
    }
    bool DrawTextScaled(VFont*, int64_t x, int64_t y, const char* text, float scale, float, uint32_t colour, int, int, int,
                        float) override
    {
        Record("scaled " + Join({x, y}) + ",'" + text + "'," + std::to_string(scale) + "," + Hex(colour));
        return true;
    }
    bool DrawText(VFont*, int64_t x, int64_t y, const char* text, uint32_t colour, float) override
    {
        Record("text " + Join({x, y}) + ",'" + text + "'," + Hex(colour));
        return true;
    }
    bool DrawFrameBox(const Point&, const Point&, uint32_t, float) override { return Unexpected(); }
    bool FillBox(int64_t x, int64_t y, int w, int h, uint32_t colour, int, int, int, float) override
    {
        Record("fill " + Join({x, y, w, h}) + "," + Hex(colour));
        return true;
    }
    bool DrawBox(int64_t x, int64_t y, int w, int h, const std::array<float, 8>&, uint32_t colour, int, int, int,
                 float) override
    {
        Record("box " + Join({x, y, w, h}) + "," + Hex(colour));
        return true;
    }
    bool DrawQuad(const std::array<QuadCorner, 4>&, uint32_t, int, int, int, float) override { return Unexpected(); }
    bool SetBlendMode(int mode) override
    {
        Record("blend " + std::to_string(mode));
        return true;
    }
    bool SaveScreenshot(const char*) override { return Unexpected(); }

    // For example, {10, 20, 30, 40} gives "10,20,30,40"; an empty list gives an empty string.
    static std::string Join(std::initializer_list<int64_t> values)
    {
        std::string text;
        for (int64_t value : values)
        {
            if (!text.empty())
                text += ',';
            text += std::to_string(value);
        }
        return text;
    }
    // For example, 0xFF00FF00 gives "#FF00FF00". '#', eight hex digits and the terminator take 10
    // of the 12 bytes.
    static std::string Hex(uint32_t colour)
    {
        char text[12];
        snprintf(text, sizeof text, "#%08X", unsigned(colour));
        return text;
    }

protected:
    // Every call passes here on its way into the record.
    virtual void Record(std::string call) { calls.push_back(std::move(call)); }

private:
    // Every unexpected call is recorded, so the test sees it among the expected calls.
    bool Unexpected()
    {
        Record("unexpected");
        return false;
    }

    // Owns every created texture for the renderer's lifetime; nothing is removed, not even on
    // release.
    std::vector<std::unique_ptr<Texture>> m_textures;
};

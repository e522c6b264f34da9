/*
 * Declares the software renderer behind the VRenderer interface: the overrides receive the calls,
 * Drawing() gates the draw calls, and pixels go to m_surface in the write mode that Mode() derives
 * from the blend mode. Textures and fonts live in maps keyed by the interface pointer they are
 * known by, and the maps own them through unique_ptr, so erasing an entry frees the object. All
 * section draws share one DrawScratch. The asset helpers build the module's own assets and track
 * them in m_assets next to their loader entries.
 */
#pragma once
#include "App/VRenderer.h"
#include "Core/PixelMath.h"
#include "Core/QuarvidFont.h"
#include "Core/QuarvidTexture.h"
#include "Core/SectionDraw.h"
#include "Core/Surface.h"
#include "Core/WindowMode.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantor::Asset
{
class IAssetLoader;
class VAsset;
}

namespace Quarvid
{
// The software renderer: draws every frame into a 32-bit back buffer (format
// 6, top-down) and presents it through GDI. It creates the asset project's
// image, image-section and font assets when initialised. Textures and fonts
// are its own; pointers it does not know draw nothing and release nothing.
class QuarvidRenderer final : public VRenderer
{
public:
    QuarvidRenderer();
    ~QuarvidRenderer() override;

    void ServiceRemoved(const char* name, QZ::IService* service) override;

    bool ReleaseTexture(VTexture* texture) override;
    bool Initialize(int width, int height, int depth, HWND window, int reserved,
                    QZ::IEnvironment* environment) override;
    bool Release() override;
    bool Shutdown() override;
    bool WindowResized() override;
    bool BeginScene() override;
    bool EndScene() override;
    bool Present(const RECT* source, const RECT* destination) override;
    bool ToggleFullScreen() override;
    bool IsFullScreen() override;
    bool SetRenderState(int state, int value, int reserved) override;
    bool SetViewport(const Viewport& viewport) override;
    bool GetViewport(Viewport& viewport) override;
    int Width() override;
    int Height() override;
    bool StartRenderPass(int first, int second) override;
    VTexture* CreateTexture(int width, int height, int format, int reserved) override;
    bool SetTexture(int stage, VTexture* texture) override;
    bool UploadTexture(VTexture* texture, const QZ::Graphic::ContextDescriptor& pixels, int reserved1,
                       int reserved2) override;
    bool SetStateRecord(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3, uint32_t word4) override;
    VFont* DefaultFont() override;
    bool DrawTextScaled(VFont* font, int64_t x, int64_t y, const char* text, float scaleX, float scaleY,
                        uint32_t colour, int reserved1, int reserved2, int reserved3, float z) override;
    bool DrawText(VFont* font, int64_t x, int64_t y, const char* text, uint32_t colour, float z) override;
    bool DrawFrameBox(const Point& topLeft, const Point& size, uint32_t colour, float z) override;
    bool FillBox(int64_t x, int64_t y, int width, int height, uint32_t colour, int reserved1, int reserved2,
                 int reserved3, float z) override;
    bool DrawBox(int64_t x, int64_t y, int width, int height, const std::array<float, 8>& extra, uint32_t colour,
                 int reserved1, int reserved2, int reserved3, float z) override;
    bool DrawQuad(const std::array<QuadCorner, 4>& corners, uint32_t colour, int reserved1, int reserved2,
                  int reserved3, float z) override;
    bool DrawSection(int64_t x, int64_t y, const ImageSection& section, uint32_t colour, int width, int height,
                     int reserved, float z) override;
    bool SetBlendMode(int mode) override;
    bool SaveScreenshot(const char* fileName) override;

    // The back buffer's pixels (format 6), for tests and the benchmark.
    const Surface& BackBuffer() const { return m_surface; }

private:
    // One asset this renderer built. The type and index are the pair that the loader helpers
    // (AddAsset, ImageTexture) use to address its entry, and the unique_ptr makes the renderer its
    // owner.
    struct OwnAsset
    {
        int32_t type;
        uint32_t index;
        std::unique_ptr<Vantor::Asset::VAsset> asset;
    };

    // Draw calls need both an initialised renderer and an open scene; if either flag is clear,
    // this returns false.
    bool Drawing() const { return m_initialized && m_inScene; }
    // The maps compare pointers, so only the exact pointer that was registered finds an entry.
    QuarvidTexture* FindTexture(const VTexture* texture) const;
    QuarvidFont* FindFont(const VFont* font) const;
    QuarvidTexture* NewTexture(int width, int height, int format);
    QuarvidFont* NewFont(std::unique_ptr<QuarvidFont> font);
    // Blend modes 1 and 2 overwrite target pixels; any other value, such as 0 or 3, blends. With
    // the default m_blendMode of 1, a new renderer replaces.
    WriteMode Mode() const { return m_blendMode == 1 || m_blendMode == 2 ? WriteMode::Replace : WriteMode::Blend; }
    void FillRect(const PixelRect& rect, uint32_t colour);
    void DrawGlyphs(const QuarvidFont& font, int64_t x, int64_t y, const char* text, uint32_t colour);
    void ResetViewport();
    // Frees textures, fonts and assets and clears the asset entries.
    void ReleaseEverything();

    // Assets (QuarvidAssets.cpp).
    void BuildAssets();
    void BuildImage(Vantor::Asset::IAssetLoader& loader, uint32_t index);
    void BuildSection(Vantor::Asset::IAssetLoader& loader, uint32_t index);
    void BuildFont(Vantor::Asset::IAssetLoader& loader, uint32_t index);
    void AddAsset(Vantor::Asset::IAssetLoader& loader, int32_t type, uint32_t index,
                  std::unique_ptr<Vantor::Asset::VAsset> asset);
    // Deletes the assets; their entries are cleared in the loader when given.
    void ReleaseAssets(Vantor::Asset::IAssetLoader* loader);
    Vantor::Asset::IAssetLoader* FindLoader() const;
    // The texture of the own image asset that the entry's "Image" names.
    QuarvidTexture* ImageTexture(Vantor::Asset::IAssetLoader& loader, int32_t type, uint32_t index) const;

    bool m_initialized = false;
    bool m_inScene = false;
    HWND m_window = nullptr;
    QZ::IEnvironment* m_environment = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_depth = 0;
    std::vector<uint32_t> m_backBuffer;
    Surface m_surface;
    Viewport m_viewport;
    int m_blendMode = 1;
    // A raw, non-owning pointer to the texture set on the stage.
    QuarvidTexture* m_stageTexture = nullptr;
    // The stage was given a texture this renderer does not know.
    bool m_stageUnknown = false;
    // Each owned texture is keyed by the VTexture pointer it is known by. Erasing an entry
    // destroys the texture, so a raw pointer to it such as m_stageTexture must not outlive the
    // entry.
    std::map<const VTexture*, std::unique_ptr<QuarvidTexture>> m_textures;
    std::map<const VFont*, std::unique_ptr<QuarvidFont>> m_fonts;
    QuarvidFont* m_defaultFont = nullptr;
    // Owned by its own unique_ptr rather than by an entry in m_textures.
    std::unique_ptr<QuarvidTexture> m_defaultFontTexture;
    std::vector<OwnAsset> m_assets;
    WindowMode m_windowMode;
    // Reused across section draws. DrawSectionPixels resizes these vectors, and a vector that
    // shrinks keeps its capacity, so steady drawing stops allocating.
    DrawScratch m_scratch;
};
}

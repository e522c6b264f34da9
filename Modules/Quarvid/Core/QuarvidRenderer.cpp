/*
 * Lifecycle, state and resource tables of the software renderer. Initialize allocates the new back
 * buffer before tearing down any previous setup, so a failed allocation leaves the old state
 * intact. It then sets the full-surface clip, creates the default font and builds assets. Textures
 * and fonts live in maps keyed by the pointers handed to callers, and FindTexture and FindFont
 * check a caller's pointer against those maps before use. BeginScene and EndScene bracket drawing,
 * and Present copies the buffer to the window. Release and Shutdown share ReleaseEverything, which
 * returns every member to its uninitialised value.
 */
#include "Core/QuarvidRenderer.h"

#include "Core/DefaultFont.h"
#include "Core/Presenter.h"
#include "Core/Screenshot.h"
#include "Core/TextureUpload.h"
#include "Data/IAssetLoader.h"
#include "Data/VAsset.h"
#include "Grafik/ContextDescriptor.h"
#include "Util/DebugLog.h"

#include <cstring>
#include <new>

namespace Quarvid
{
namespace
{
// Upper bound for the back buffer and texture sides.
constexpr int MaxSize = 16384;

bool ValidSize(int size)
{
    return size >= 1 && size <= MaxSize;
}
}

QuarvidRenderer::QuarvidRenderer() = default;

// Frees memory only: at process exit neither the environment nor the window
// may still exist.
QuarvidRenderer::~QuarvidRenderer() = default;

void QuarvidRenderer::ServiceRemoved(const char* name, QZ::IService* service)
{
    // When the loader service goes away, its slots are emptied and every object built from assets
    // is dropped.
    if (name && std::strcmp(name, "AssetLoader") == 0)
        ReleaseAssets(static_cast<Vantor::Asset::IAssetLoader*>(service));
}

bool QuarvidRenderer::Initialize(int width, int height, int depth, HWND window, int, QZ::IEnvironment* environment)
{
    // The depth is checked and stored, but the buffer holds one uint32_t per pixel at any depth.
    if (!ValidSize(width) || !ValidSize(height) || (depth != 16 && depth != 24 && depth != 32) || !IsWindow(window) ||
        !environment)
    {
        DebugLog("Quarvid::Initialize refused %dx%d at %d bits, window %p", width, height, depth,
                 static_cast<void*>(window));
        return false;
    }
    std::vector<uint32_t> buffer;
    try
    {
        buffer.assign(size_t(width) * size_t(height), 0);
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("Quarvid::Initialize no memory for %dx%d", width, height);
        return false;
    }
    // The previous state is released only after the new buffer exists.
    if (m_initialized)
        Release();
    m_backBuffer.swap(buffer);
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_window = window;
    m_environment = environment;
    m_surface = Surface{m_backBuffer.data(), width, height, width, PixelRect{0, 0, width, height}};
    m_blendMode = 1;
    m_initialized = true;
    // Must follow the assignment of m_width and m_height, because it reads them.
    ResetViewport();
    // The default font is registered before BuildAssets, and ReleaseAssets keeps it as the single
    // font that survives.
    m_defaultFont = NewFont(MakeDefaultFont(m_defaultFontTexture));
    BuildAssets();
    return true;
}

bool QuarvidRenderer::Release()
{
    ReleaseEverything();
    return true;
}

bool QuarvidRenderer::Shutdown()
{
    ReleaseEverything();
    return true;
}

void QuarvidRenderer::ReleaseEverything()
{
    // Leave runs only when a window was set up by Initialize.
    if (m_initialized)
        m_windowMode.Leave(m_window);
    // Runs while m_environment is still set, because FindLoader needs it, and before the maps are
    // cleared, so the loader's slots are emptied while their objects still exist.
    ReleaseAssets(FindLoader());
    m_stageTexture = nullptr;
    m_stageUnknown = false;
    m_fonts.clear();
    m_defaultFont = nullptr;
    m_defaultFontTexture.reset();
    m_textures.clear();
    // Swapping with an empty vector frees the memory, which clear would keep.
    std::vector<uint32_t>().swap(m_backBuffer);
    m_surface = Surface{};
    m_viewport = Viewport{};
    m_initialized = false;
    m_inScene = false;
    m_window = nullptr;
    m_environment = nullptr;
    m_width = m_height = m_depth = 0;
}

bool QuarvidRenderer::WindowResized()
{
    // Present reads the client area every frame.
    return m_initialized;
}

bool QuarvidRenderer::BeginScene()
{
    // Refuses a nested BeginScene and any scene while the window is minimised.
    if (!m_initialized || m_inScene || IsIconic(m_window))
        return false;
    ResetViewport();
    m_inScene = true;
    return true;
}

bool QuarvidRenderer::EndScene()
{
    if (!Drawing())
        return false;
    m_inScene = false;
    return true;
}

bool QuarvidRenderer::Present(const RECT*, const RECT*)
{
    return m_initialized && PresentPixels(m_window, m_backBuffer.data(), m_width, m_height);
}

bool QuarvidRenderer::ToggleFullScreen()
{
    return m_initialized && m_windowMode.Toggle(m_window);
}

bool QuarvidRenderer::IsFullScreen()
{
    return m_initialized && m_windowMode.IsFullScreen();
}

bool QuarvidRenderer::SetRenderState(int, int, int)
{
    return m_initialized;
}

void QuarvidRenderer::ResetViewport()
{
    m_viewport = Viewport{0, 0, m_width, m_height};
    m_surface.clip = PixelRect{0, 0, m_width, m_height};
}

bool QuarvidRenderer::SetViewport(const Viewport& viewport)
{
    if (!m_initialized)
        return false;
    // 64-bit edges keep x + width from overflowing. Example: x 100 with width 1000 on a 640-wide
    // buffer clips to right 640, giving a viewport width of 540.
    PixelRect wanted{viewport.x, viewport.y, int64_t(viewport.x) + viewport.width,
                     int64_t(viewport.y) + viewport.height};
    PixelRect clip = wanted.Intersect(PixelRect{0, 0, m_width, m_height});
    // An empty intersection becomes the zero rectangle, so every draw is clipped away.
    if (clip.Empty())
        clip = PixelRect{0, 0, 0, 0};
    m_surface.clip = clip;
    m_viewport = Viewport{int(clip.left), int(clip.top), int(clip.right - clip.left), int(clip.bottom - clip.top)};
    return true;
}

bool QuarvidRenderer::GetViewport(Viewport& viewport)
{
    if (!m_initialized)
        return false;
    viewport = m_viewport;
    return true;
}

int QuarvidRenderer::Width()
{
    return m_width;
}

int QuarvidRenderer::Height()
{
    return m_height;
}

bool QuarvidRenderer::StartRenderPass(int first, int)
{
    // Only pass 1 clears the buffer, to all-zero pixels.
    if (!Drawing() || first != 1)
        return false;
    std::fill(m_backBuffer.begin(), m_backBuffer.end(), 0u);
    return true;
}

QuarvidTexture* QuarvidRenderer::FindTexture(const VTexture* texture) const
{
    auto it = m_textures.find(texture);
    return it == m_textures.end() ? nullptr : it->second.get();
}

QuarvidFont* QuarvidRenderer::FindFont(const VFont* font) const
{
    auto it = m_fonts.find(font);
    return it == m_fonts.end() ? nullptr : it->second.get();
}

QuarvidTexture* QuarvidRenderer::NewTexture(int width, int height, int format)
{
    try
    {
        auto texture = std::make_unique<QuarvidTexture>();
        // The stored format depends only on whether the source format has alpha.
        texture->format = QZ::Graphic::ImageData::FormatHasAlpha(uint32_t(format)) ? 7 : 6;
        texture->width = width;
        texture->height = height;
        texture->pixels.assign(size_t(width) * size_t(height), 0);
        QuarvidTexture* created = texture.get();
        // The map key is the same pointer the caller receives, so FindTexture can check any
        // VTexture* a caller passes back.
        m_textures.emplace(created, std::move(texture));
        return created;
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("Quarvid::CreateTexture no memory for %dx%d", width, height);
        return nullptr;
    }
}

QuarvidFont* QuarvidRenderer::NewFont(std::unique_ptr<QuarvidFont> font)
{
    if (!font)
        return nullptr;
    QuarvidFont* created = font.get();
    m_fonts.emplace(created, std::move(font));
    return created;
}

VTexture* QuarvidRenderer::CreateTexture(int width, int height, int format, int)
{
    if (!m_initialized || !ValidSize(width) || !ValidSize(height) || format <= 0 || format == 10 || format > 13)
        return nullptr;
    return NewTexture(width, height, format);
}

bool QuarvidRenderer::ReleaseTexture(VTexture* texture)
{
    QuarvidTexture* known = FindTexture(texture);
    if (!known)
    {
        DebugLog("Quarvid::ReleaseTexture unknown texture %p", static_cast<void*>(texture));
        return false;
    }
    // Asset textures are freed only by ReleaseAssets.
    if (known->asset)
    {
        DebugLog("Quarvid::ReleaseTexture texture %p belongs to an image asset", static_cast<void*>(texture));
        return false;
    }
    // The binding is cleared before the texture is freed, so DrawQuad cannot reach freed memory.
    if (m_stageTexture == known)
        m_stageTexture = nullptr;
    m_textures.erase(texture);
    return true;
}

bool QuarvidRenderer::SetTexture(int stage, VTexture* texture)
{
    if (!m_initialized || stage != 0)
        return false;
    m_stageTexture = texture ? FindTexture(texture) : nullptr;
    // A null texture unbinds, and quads then draw white. A non-null pointer this renderer does not
    // know sets m_stageUnknown, which makes DrawQuad refuse.
    m_stageUnknown = texture && !m_stageTexture;
    return !m_stageUnknown;
}

bool QuarvidRenderer::UploadTexture(VTexture* texture, const QZ::Graphic::ContextDescriptor& pixels, int, int)
{
    QuarvidTexture* known = FindTexture(texture);
    if (!known)
    {
        if (m_initialized)
            DebugLog("Quarvid::UploadTexture unknown texture %p", static_cast<void*>(texture));
        return false;
    }
    return UploadPixels(*known, pixels);
}

bool QuarvidRenderer::SetStateRecord(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return m_initialized;
}

VFont* QuarvidRenderer::DefaultFont()
{
    return m_defaultFont;
}

bool QuarvidRenderer::SetBlendMode(int mode)
{
    // Only modes 1, 2, 3, 4 and 6 are accepted. Anything else keeps the current mode.
    if (!m_initialized || (mode != 1 && mode != 2 && mode != 3 && mode != 4 && mode != 6))
        return false;
    m_blendMode = mode;
    return true;
}

bool QuarvidRenderer::SaveScreenshot(const char* fileName)
{
    return m_initialized && WriteScreenshot(fileName, m_backBuffer.data(), m_width, m_height, m_width);
}
}

/*
 * Builds a test renderer, exported through FAKE_EXPORT as the module's VRenderer, that turns
 * renderer calls into text reports to the environment instead of drawing anything. Record sends
 * each report through Report with whatever environment is stored, so calls made before Initialize
 * or SetEnvironment pass a null environment. Fonts are fixed-metric objects held inside the
 * renderer and lent to the asset loader while it is initialised.
 */
#include "Data/IAssetLoader.h"
#include "Data/VAsset.h"
#include "FakeModule.h"
#include "RecordingRenderer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// The recording renderer as a module. Every call it records, and the frame's
// calls below, go to the test's probe as "<module>.<call>"; Initialize,
// BeginScene and ToggleFullScreen return the probe's answer, so a test can
// refuse them. Its size is the one it was initialised with, then the
// window's client area after each WindowResized. A successful Initialize
// gives the first font assets of the "AssetLoader" fonts of its own, lying
// in the module, and tells the GUI; Release takes them back.
class StubRenderer final : public RecordingRenderer
{
public:
    // A null environment keeps the earlier one here, but it is still passed on to the base class.
    void SetEnvironment(QZ::IEnvironment* environment) override
    {
        if (environment)
            m_environment = environment;
        VRenderer::SetEnvironment(environment);
    }

    // Size and window are stored before Report, so a refused Initialize still changes them. Fonts
    // are built only when the probe agrees. A null window adds " no window" to the report.
    bool Initialize(int width, int height, int depth, HWND window, int, QZ::IEnvironment* environment) override
    {
        m_environment = environment;
        m_window = window;
        this->width = width;
        this->height = height;
        if (!Report(m_environment, ("Initialize " + Join({width, height, depth}) + (window ? "" : " no window")).c_str()))
            return false;
        BuildFonts();
        return true;
    }
    bool Release() override
    {
        Record("Release");
        ReleaseFonts();
        return true;
    }
    bool Shutdown() override
    {
        Record("Shutdown");
        return true;
    }
    bool WindowResized() override
    {
        RECT client;
        // The client rectangle starts at zero, so right and bottom are the width and height. With
        // no window, or if the call fails, the old size is kept and still recorded.
        if (m_window && GetClientRect(m_window, &client))
        {
            width = client.right;
            height = client.bottom;
        }
        Record("WindowResized " + Join({width, height}));
        return true;
    }
    bool BeginScene() override { return Report(m_environment, "BeginScene"); }
    bool EndScene() override
    {
        Record("EndScene");
        return true;
    }
    bool Present(const RECT* source, const RECT* destination) override
    {
        // Either rectangle being non-null gives the single "with rectangles" record. The
        // rectangles' values are not recorded.
        Record(source || destination ? "Present with rectangles" : "Present");
        return true;
    }
    bool ToggleFullScreen() override
    {
        if (!Report(m_environment, "ToggleFullScreen"))
            return false;
        // The flag flips only after the probe agrees, so a refused toggle leaves IsFullScreen
        // unchanged.
        m_fullScreen = !m_fullScreen;
        return true;
    }
    bool IsFullScreen() override { return m_fullScreen; }
    VFont* DefaultFont() override
    {
        Record("DefaultFont");
        return &m_font;
    }
    bool DrawText(VFont* font, int64_t x, int64_t y, const char* text, uint32_t colour, float z) override
    {
        if (!OwnsFont(font))
            Record("DrawText with a font not its own");
        // A foreign font is still drawn by the base after the extra record, so the test sees both.
        return RecordingRenderer::DrawText(font, x, y, text, colour, z);
    }
    // Records the file name only; writes nothing.
    bool SaveScreenshot(const char* path) override
    {
        // Only backslashes separate folders. For example, "C:\shots\a.png" records "SaveScreenshot
        // a.png", while a path using forward slashes is recorded whole.
        const char* name = std::strrchr(path, '\\');
        Record(std::string("SaveScreenshot ") + (name ? name + 1 : path));
        return true;
    }

protected:
    void Record(std::string call) override { Report(m_environment, call.c_str()); }

private:
    class Font final : public VFont
    {
    public:
        // Width is 8 per byte, so "abc" is 24 wide. Line height is 14 whatever the argument.
        int TextWidth(const char* text) override { return 8 * static_cast<int>(std::strlen(text)); }
        int LineHeight(int) override { return 14; }
    };

    class FontAsset final : public Vantor::Asset::VAsset
    {
    public:
        bool Clear() override { return true; }
        // The match ignores case, so "font" also returns the font. Any other name gives null.
        void* Get(const char* name) override { return _stricmp(name, "Font") == 0 ? &font : nullptr; }
        Font font;
    };

    Vantor::Asset::IAssetLoader* Loader() const
    {
        QZ::IService* service = m_environment ? m_environment->GetService("AssetLoader") : nullptr;
        // The service is cast to an asset loader without a runtime check.
        return static_cast<Vantor::Asset::IAssetLoader*>(service);
    }
    void BuildFonts()
    {
        Vantor::Asset::IAssetLoader* loader = Loader();
        if (!loader)
            return;
        // At most FontCount slots are filled. A loader reporting 6 fonts gets 4, and one reporting
        // 2 gets 2.
        m_builtFonts = std::min<uint32_t>(loader->AssetCount(Vantor::Asset::AssetFont), FontCount);
        for (uint32_t i = 0; i < m_builtFonts; ++i)
            loader->SetAsset(Vantor::Asset::AssetFont, i, &m_fontAssets[i]);
        // The GUI is notified whenever a loader exists, even if no fonts were built.
        m_environment->NotifyService("GUI", "AssetsLoaded", loader);
    }
    void ReleaseFonts()
    {
        Vantor::Asset::IAssetLoader* loader = Loader();
        // Only the slots this renderer filled are cleared. The count returns to zero even when the
        // loader is gone.
        for (uint32_t i = 0; loader && i < m_builtFonts; ++i)
            loader->SetAsset(Vantor::Asset::AssetFont, i, nullptr);
        m_builtFonts = 0;
    }
    bool OwnsFont(const VFont* font) const
    {
        for (const FontAsset& asset : m_fontAssets)
            if (font == &asset.font)
                return true;
        // The default font also counts as its own, alongside every asset font, whether lent out or
        // not.
        return font == &m_font;
    }

    static constexpr uint32_t FontCount = 4;
    QZ::IEnvironment* m_environment = nullptr;
    HWND m_window = nullptr;
    bool m_fullScreen = false;
    Font m_font;
    FontAsset m_fontAssets[FontCount];
    // Number of loader slots currently holding this renderer's fonts, from 0 to FontCount.
    uint32_t m_builtFonts = 0;
};
}

FAKE_EXPORT(VRenderer, StubRenderer())

/*
 * A renderer module for the tests that draws nothing. Its life-cycle calls and ToggleFullScreen
 * report to the probe through the environment it holds, while every other call answers a fixed
 * value. FAKE_EXPORT hands out one static instance, or null, or no export at all, as FAKE_CASE
 * selects.
 */
#include "App/VRenderer.h"
#include "FakeModule.h"

namespace
{
// Reports registration, Shutdown and Release; draws nothing.
class FakeRenderer final : public VRenderer
{
public:
    // A null environment does not replace the one already held, so later reports still reach the
    // probe. The base class is called in either case.
    void SetEnvironment(QZ::IEnvironment* environment) override
    {
        if (environment)
            m_environment = environment;
        VRenderer::SetEnvironment(environment);
    }
    void Init() override { Report(m_environment, "Init"); }
    void Exit() override { Report(m_environment, "Exit"); }

    bool ReleaseTexture(VTexture*) override { return true; }
    // Unlike SetEnvironment, this replaces the held environment even with null, after which every
    // Report returns false.
    bool Initialize(int, int, int, HWND, int, QZ::IEnvironment* environment) override
    {
        m_environment = environment;
        Report(m_environment, "Initialize");
        return FAKE_CASE != FAKE_FAILING_INITIALIZE;
    }
    bool Release() override
    {
        Report(m_environment, "Release");
        return true;
    }
    bool Shutdown() override
    {
        Report(m_environment, "Shutdown");
        return true;
    }
    bool WindowResized() override { return true; }
    // The one drawing call that answers false.
    bool BeginScene() override { return false; }
    bool EndScene() override { return true; }
    bool Present(const RECT*, const RECT*) override { return true; }
    // Flips the flag that IsFullScreen returns, so two toggles restore the window state.
    bool ToggleFullScreen() override
    {
        m_fullScreen = !m_fullScreen;
        Report(m_environment, "ToggleFullScreen");
        return true;
    }
    bool IsFullScreen() override { return m_fullScreen; }
    bool SetRenderState(int, int, int) override { return true; }
    bool SetViewport(const Viewport&) override { return true; }
    bool GetViewport(Viewport&) override { return true; }
    // The size is fixed at 800 by 600 whatever Initialize was given.
    int Width() override { return 800; }
    int Height() override { return 600; }
    bool StartRenderPass(int, int) override { return true; }
    // No texture or font is ever created; callers receive null.
    VTexture* CreateTexture(int, int, int, int) override { return nullptr; }
    bool SetTexture(int, VTexture*) override { return true; }
    bool UploadTexture(VTexture*, const QZ::Graphic::ContextDescriptor&, int, int) override { return true; }
    bool SetStateRecord(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return true; }
    VFont* DefaultFont() override { return nullptr; }
    bool DrawTextScaled(VFont*, int64_t, int64_t, const char*, float, float, uint32_t, int, int, int, float) override
    {
        return true;
    }
    bool DrawText(VFont*, int64_t, int64_t, const char*, uint32_t, float) override { return true; }
    bool DrawFrameBox(const Point&, const Point&, uint32_t, float) override { return true; }
    bool FillBox(int64_t, int64_t, int, int, uint32_t, int, int, int, float) override { return true; }
    bool DrawBox(int64_t, int64_t, int, int, const std::array<float, 8>&, uint32_t, int, int, int, float) override
    {
        return true;
    }
    bool DrawQuad(const std::array<QuadCorner, 4>&, uint32_t, int, int, int, float) override { return true; }
    bool DrawSection(int64_t, int64_t, const ImageSection&, uint32_t, int, int, int, float) override { return true; }
    bool SetBlendMode(int) override { return true; }
    bool SaveScreenshot(const char*) override { return true; }

private:
    QZ::IEnvironment* m_environment = nullptr;
    bool m_fullScreen = false;
};
}

FAKE_EXPORT(VRenderer, FakeRenderer())

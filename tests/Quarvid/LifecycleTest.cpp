/*
 * Tests the renderer's lifecycle through a ModuleHost. Failed Initialize calls must leave the
 * renderer as they found it. Release and Shutdown may be repeated, and the renderer can be
 * initialised again afterwards. BeginScene and EndScene must pair strictly. ExpectUninitialised is
 * the shared check that, after a failed setup or a release, every query answers zero or null and
 * every action answers false. Each test builds its own host, so the module, window and environment
 * are fresh per test and torn down at its end.
 */
#include "App/ImageSection.h"
#include "ModuleHost.h"

#include <gtest/gtest.h>

namespace
{
// Every operation of an uninitialised renderer answers false, null or 0.
void ExpectUninitialised(VRenderer& renderer)
{
    ImageSection section;
    VRenderer::Viewport viewport;
    EXPECT_EQ(renderer.Width(), 0);
    EXPECT_EQ(renderer.Height(), 0);
    EXPECT_FALSE(renderer.BeginScene());
    EXPECT_FALSE(renderer.EndScene());
    EXPECT_FALSE(renderer.Present(nullptr, nullptr));
    EXPECT_FALSE(renderer.ToggleFullScreen());
    EXPECT_FALSE(renderer.IsFullScreen());
    EXPECT_FALSE(renderer.WindowResized());
    EXPECT_FALSE(renderer.SetRenderState(0, 1, 0));
    EXPECT_FALSE(renderer.SetViewport(viewport));
    EXPECT_FALSE(renderer.GetViewport(viewport));
    EXPECT_FALSE(renderer.StartRenderPass(1, 1));
    EXPECT_EQ(renderer.CreateTexture(4, 4, 7, 0), nullptr);
    EXPECT_FALSE(renderer.SetTexture(0, nullptr));
    EXPECT_FALSE(renderer.SetStateRecord(0, 0xFF808080, 0, 0, 0));
    EXPECT_EQ(renderer.DefaultFont(), nullptr);
    EXPECT_FALSE(renderer.DrawText(nullptr, 0, 0, "x", 0xFFFFFFFF, 0.0f));
    EXPECT_FALSE(renderer.FillBox(0, 0, 4, 4, 0xFFFFFFFF, 0, 0, 0, 0.0f));
    EXPECT_FALSE(renderer.DrawSection(0, 0, section, 0xFFFFFFFF, -1, -1, -1, 0.0f));
    EXPECT_FALSE(renderer.SetBlendMode(3));
    // Besides answering false, the screenshot call must not create the file; the next line checks
    // that the path has no attributes, that is, it does not exist.
    EXPECT_FALSE(renderer.SaveScreenshot(TestFilePath("never.tga").c_str()));
    EXPECT_EQ(GetFileAttributesA(TestFilePath("never.tga").c_str()), INVALID_FILE_ATTRIBUTES);
}
}

TEST(QuarvidLifecycle, BadArgumentsLeaveTheRendererAsItWas)
{
    ModuleHost host;
    ASSERT_NE(host.renderer, nullptr);
    VRenderer& renderer = *host.renderer;
    struct Case
    {
        int width, height, depth;
        bool window, environment;
    };
    // Each case spoils one argument of an otherwise valid 800 x 600 x 16 call: zero width, zero
    // height, a width of 16385, a negative height, depths 8 and 15, no window, or no environment.
    const Case cases[] = {{0, 600, 16, true, true},    {800, 0, 16, true, true},   {16385, 600, 16, true, true},
                          {800, -1, 32, true, true},   {800, 600, 8, true, true},  {800, 600, 15, true, true},
                          {800, 600, 16, false, true}, {800, 600, 16, true, false}};
    for (const Case& c : cases)
    {
        // The trace labels only size and depth, so the last two cases both show as 800x600@16.
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.depth));
        EXPECT_FALSE(renderer.Initialize(c.width, c.height, c.depth, c.window ? host.window.Handle() : nullptr, 0,
                                         c.environment ? &host.environment : nullptr));
        // Width staying 0 shows that a rejected call did not half-initialise the renderer.
        EXPECT_EQ(renderer.Width(), 0);
    }
    ExpectUninitialised(renderer);

    // A 24-bit 320 x 200 setup is valid; the same bad cases are then replayed against a live
    // renderer.
    ASSERT_TRUE(renderer.Initialize(320, 200, 24, host.window.Handle(), 0, &host.environment));
    for (const Case& c : cases)
        EXPECT_FALSE(renderer.Initialize(c.width, c.height, c.depth, c.window ? host.window.Handle() : nullptr, 0,
                                         c.environment ? &host.environment : nullptr));
    // The rejected calls must not have released or resized the live renderer: its size is
    // unchanged and a scene still opens and closes.
    EXPECT_EQ(renderer.Width(), 320);
    EXPECT_EQ(renderer.Height(), 200);
    EXPECT_TRUE(renderer.BeginScene());
    EXPECT_TRUE(renderer.EndScene());
}

TEST(QuarvidLifecycle, ReleaseAndShutdownAreIdempotentAndLeaveItReusable)
{
    ModuleHost host;
    VRenderer& renderer = *host.renderer;
    // Each depth runs the whole cycle: initialise, create a texture, reinitialise smaller, then
    // release.
    for (int depth : {16, 24, 32})
    {
        ASSERT_TRUE(host.Initialize(800, 600, depth));
        EXPECT_EQ(renderer.Width(), 800);
        EXPECT_NE(renderer.DefaultFont(), nullptr);
        VTexture* texture = renderer.CreateTexture(8, 8, 6, 0);
        ASSERT_NE(texture, nullptr);
        // A second initialisation releases the first: its texture is gone.
        ASSERT_TRUE(host.Initialize(640, 480, depth));
        // The texture pointer from the first initialisation is stale now, so releasing it must be
        // refused.
        EXPECT_FALSE(renderer.ReleaseTexture(texture));
        EXPECT_EQ(renderer.Width(), 640);
        EXPECT_TRUE(renderer.Release());
        // After Release the renderer must give the uninitialised answers again, ready for the next
        // depth.
        ExpectUninitialised(renderer);
    }
    ASSERT_TRUE(host.Initialize());
    // Shutdown is followed by two Releases, and both still answer true. Repeating them is
    // harmless, and a later Initialize must still work.
    EXPECT_TRUE(renderer.Shutdown());
    EXPECT_TRUE(renderer.Release());
    EXPECT_TRUE(renderer.Release());
    ExpectUninitialised(renderer);
    ASSERT_TRUE(host.Initialize());
    EXPECT_TRUE(renderer.BeginScene());
}

TEST(QuarvidLifecycle, ScenesDoNotNest)
{
    ModuleHost host;
    VRenderer& renderer = *host.renderer;
    ASSERT_TRUE(host.Initialize());
    // Drawing is refused before BeginScene even though the renderer is initialised.
    EXPECT_FALSE(renderer.FillBox(0, 0, 4, 4, 0xFFFFFFFF, 0, 0, 0, 0.0f)) << "outside a scene";
    ASSERT_TRUE(renderer.BeginScene());
    EXPECT_FALSE(renderer.BeginScene());
    // Every field here is 40 or less, so reading a width of 800 in the next scene proves that
    // BeginScene resets the viewport.
    VRenderer::Viewport viewport{10, 20, 30, 40};
    EXPECT_TRUE(renderer.SetViewport(viewport));
    EXPECT_TRUE(renderer.EndScene());
    // A second EndScene without a matching BeginScene is refused.
    EXPECT_FALSE(renderer.EndScene());
    ASSERT_TRUE(renderer.BeginScene());
    ASSERT_TRUE(renderer.GetViewport(viewport));
    EXPECT_EQ(viewport.width, 800) << "BeginScene resets the viewport";
    // Blend modes 5 and 0 are rejected even inside an open scene.
    EXPECT_FALSE(renderer.SetBlendMode(5));
    EXPECT_FALSE(renderer.SetBlendMode(0));
    EXPECT_TRUE(renderer.EndScene());
    // While the window is minimised BeginScene must fail; the window is restored afterwards.
    ShowWindow(host.window.Handle(), SW_MINIMIZE);
    EXPECT_FALSE(renderer.BeginScene()) << "minimised";
    ShowWindow(host.window.Handle(), SW_RESTORE);
}

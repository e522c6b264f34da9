/*
 * Runs each golden scene file through the real renderer and checks the result twice. The first
 * check reads the window's client area back after presenting; the second reads the screenshot the
 * renderer saves. SceneRunner uploads the scene's textures, opens one scene, turns each call's
 * words into a renderer call and presents. It keeps the created textures by name and releases them
 * when it is destroyed. ExpectRegion compares one expected region with either frame, and the suite
 * is instantiated once per .txt file found in QZ_QUARVID_SCENES.
 */
#include "App/ImageSection.h"
#include "Grafik/ContextDescriptor.h"
#include "ModuleHost.h"
#include "SceneFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace
{
uint32_t Hex(const std::string& text)
{
    return uint32_t(std::stoul(text, nullptr, 16));
}

class SceneRunner
{
public:
    explicit SceneRunner(ModuleHost& host) : m_host(host), m_renderer(*host.renderer) {}

    // The runner is declared after the host in the test, so these releases run while the host's
    // renderer still exists.
    ~SceneRunner()
    {
        for (auto& [name, texture] : m_textures)
            m_renderer.ReleaseTexture(texture);
    }

    void Run(const Scene& scene)
    {
        // Textures are uploaded before BeginScene, so any call can refer to any of them by name.
        for (const auto& [name, texture] : scene.textures)
            Upload(name, texture);
        ASSERT_TRUE(m_renderer.BeginScene());
        ASSERT_TRUE(m_renderer.StartRenderPass(1, 1));
        for (const Scene::Call& call : scene.calls)
        {
            SCOPED_TRACE("line " + std::to_string(call.line));
            Call(call);
        }
        ASSERT_TRUE(m_renderer.EndScene());
        // Present with null arguments shows the frame, and pumping lets the window handle the
        // resulting messages before its pixels are read.
        ASSERT_TRUE(m_renderer.Present(nullptr, nullptr));
        m_host.window.Pump();
    }

private:
    void Upload(const std::string& name, const Scene::Texture& texture)
    {
        VTexture* created = m_renderer.CreateTexture(texture.width, texture.height, texture.format, 0);
        ASSERT_NE(created, nullptr) << name;
        QZ::Graphic::ContextDescriptor pixels;
        // The grid's ARGB rows are copied one at a time into an A8R8G8B8 buffer, since GetRow
        // addresses each row on its own.
        ASSERT_TRUE(pixels.CreateData(texture.width, texture.height, QZ::Graphic::FormatA8R8G8B8, 0));
        for (int y = 0; y < texture.height; ++y)
            std::memcpy(pixels.GetRow(y), texture.argb.data() + size_t(y) * texture.width, size_t(texture.width) * 4);
        // When the renderer chose an X8R8G8B8 texture, the pixels are converted to that format
        // before upload.
        if (created->format == QZ::Graphic::FormatX8R8G8B8)
            pixels.ConvertSelfTo(QZ::Graphic::FormatX8R8G8B8, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_TRUE(m_renderer.UploadTexture(created, pixels, 0, 0));
        m_textures[name] = created;
    }

    VTexture* TextureNamed(const std::string& name)
    {
        auto it = m_textures.find(name);
        // An unknown name gives null, which the drawing calls receive as it is.
        return it == m_textures.end() ? nullptr : it->second;
    }

    void Call(const Scene::Call& call)
    {
        const std::vector<std::string>& w = call.words;
        // These helpers read word n as an int, a 64-bit int or a float; at throws when the line
        // has too few words.
        auto i = [&](size_t n) { return std::stoi(w.at(n)); };
        auto l = [&](size_t n) { return int64_t(std::stoll(w.at(n))); };
        auto f = [&](size_t n) { return std::stof(w.at(n)); };
        // Calls are chosen by their first word. For text and scaledtext the string comes from
        // call.text, so it may contain spaces, while the numbers still come from call.words.
        const std::string& kind = w[0];
        if (kind == "blend")
            EXPECT_TRUE(m_renderer.SetBlendMode(i(1)));
        else if (kind == "viewport")
            EXPECT_TRUE(m_renderer.SetViewport(VRenderer::Viewport{i(1), i(2), i(3), i(4)}));
        else if (kind == "section")
        {
            // A section line holds a name and five ints for the section, then x, y, a colour and
            // two more ints, taking words 1 to 11.
            ImageSection section(TextureNamed(w.at(1)), i(2), i(3), i(4), i(5), i(6));
            m_renderer.DrawSection(l(7), l(8), section, Hex(w.at(9)), i(10), i(11), -1, 0.0f);
        }
        else if (kind == "fill")
            m_renderer.FillBox(l(1), l(2), i(3), i(4), Hex(w.at(5)), 0, 0, 0, 0.0f);
        else if (kind == "box")
            m_renderer.DrawBox(l(1), l(2), i(3), i(4), {}, Hex(w.at(5)), 0, 0, 0, 0.0f);
        else if (kind == "frame")
            m_renderer.DrawFrameBox(Point(i(1), i(2)), Point(i(3), i(4)), Hex(w.at(5)), 0.0f);
        else if (kind == "quad")
        {
            // A quad line holds a texture name or none, a colour, then four corners of four floats
            // each in words 3 to 18. The texture is unset afterwards so that it does not carry
            // into later calls.
            m_renderer.SetTexture(0, w.at(1) == "none" ? nullptr : TextureNamed(w.at(1)));
            std::array<VRenderer::QuadCorner, 4> corners;
            for (size_t c = 0; c < 4; ++c)
                corners[c] = {f(3 + 4 * c), f(4 + 4 * c), f(5 + 4 * c), f(6 + 4 * c)};
            m_renderer.DrawQuad(corners, Hex(w.at(2)), 0, 0, 0, 0.0f);
            m_renderer.SetTexture(0, nullptr);
        }
        else if (kind == "text")
            m_renderer.DrawText(m_renderer.DefaultFont(), l(1), l(2), call.text.c_str(), Hex(w.at(3)), 0.0f);
        else if (kind == "scaledtext")
            m_renderer.DrawTextScaled(m_renderer.DefaultFont(), l(1), l(2), call.text.c_str(), f(3), f(4),
                                      Hex(w.at(5)), 0, 0, 0, 0.0f);
        else
            ADD_FAILURE() << "unknown call " << kind;
    }

    // The host must outlive the runner; the renderer reference is taken from it once, at
    // construction.
    ModuleHost& m_host;
    VRenderer& m_renderer;
    std::map<std::string, VTexture*> m_textures;
};

// Compares one expected region with a frame; reports the first few wrong
// pixels.
void ExpectRegion(const Scene::Expect& expect, const std::vector<uint32_t>& frame, int width, int height,
                  const char* what)
{
    // All wrong pixels are counted, but only the first five are reported, so a bad frame does not
    // flood the log.
    int wrong = 0;
    for (int y = 0; y < expect.height; ++y)
        for (int x = 0; x < expect.width; ++x)
        {
            int fx = expect.x + x;
            int fy = expect.y + y;
            // A fatal assertion here ends only this ExpectRegion call, not the test.
            ASSERT_TRUE(fx >= 0 && fy >= 0 && fx < width && fy < height) << "region outside the frame";
            uint32_t want = expect.rgb[size_t(y) * expect.width + x];
            // Both frames are top-down rows of 0xRRGGBB, indexed the same way as the expected
            // grid.
            uint32_t got = frame[size_t(fy) * width + fx];
            if (want != got && ++wrong <= 5)
                ADD_FAILURE() << what << " at line " << expect.line << ": pixel (" << fx << ", " << fy
                              << ") is " << std::hex << got << ", expected " << want;
        }
}

std::vector<std::string> SceneFiles()
{
    std::vector<std::string> files;
    std::string folder = QZ_QUARVID_SCENES;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path().string());
    // directory_iterator gives no set order, so sorting keeps the list of tests stable.
    std::sort(files.begin(), files.end());
    return files;
}
}

class SceneTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(SceneTest, WindowAndScreenshotShowTheExpectedPixels)
{
    Scene scene;
    std::string error;
    ASSERT_TRUE(ReadScene(GetParam(), scene, error)) << error;
    ModuleHost host;
    ASSERT_NE(host.renderer, nullptr);
    ASSERT_TRUE(host.Initialize());
    SceneRunner runner(host);
    runner.Run(scene);
    int width = 0, height = 0;
    std::vector<uint32_t> window = host.window.ReadClient(width, height);
    // The readback and the screenshot must both cover the full 800 x 600 client area, since region
    // coordinates assume that layout.
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    std::string shot = TestFilePath("scene.tga");
    // The screenshot is written to the test folder and read back as a 24-bit TGA.
    ASSERT_TRUE(host.renderer->SaveScreenshot(shot.c_str()));
    std::vector<uint32_t> screenshot;
    int shotWidth = 0, shotHeight = 0;
    ASSERT_TRUE(ReadScreenshot(shot, screenshot, shotWidth, shotHeight));
    ASSERT_EQ(shotWidth, 800);
    ASSERT_EQ(shotHeight, 600);
    // Each region is checked against both frames, so a difference between the window and the
    // screenshot is reported separately.
    for (const Scene::Expect& expect : scene.expects)
    {
        ExpectRegion(expect, window, width, height, "window");
        ExpectRegion(expect, screenshot, shotWidth, shotHeight, "screenshot");
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTest, ::testing::ValuesIn(SceneFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so any
                             // other character of the file's stem becomes '_'; for example,
                             // blend-modes.txt gives blend_modes.
                             std::string name = std::filesystem::path(info.param).stem().string();
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

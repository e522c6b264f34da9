/*
 * Tests that Ptero and Scream actors draw themselves on DrawYourself events through the
 * application's renderer. ActorDrawTest writes a small asset project, loads it, and lets a
 * DrawingApplication built on a QuadRenderer create its assets. It then replaces the project's
 * three image-section entries with SectionAsset objects that cut pieces out of one 64 by 64
 * texture. QuadRenderer also keeps each quad's corners, so tests can check positions and UVs.
 * Release clears the installed entries first, then releases and destroys the application.
 */
#include "ActorWorld.h"

#include "../App/RecordingRenderer.h"

#include "Quellon2013.h"
#include "Data/VAsset.h"
#include "Data/VAssetLoader.h"
#include "World/ObjectEvent.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Vantor::Asset;

namespace
{
// Three image sections, and one animation of two frames, each with Length 100, showing the two
// wing sections in turn.
const char* const Project =
    "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
    "<AssetProject>\r\n"
    "  <AssetGroup Type=\"ImageSection\">\r\n"
    "    <Section Name=\"ActorDraw.Wing.1\" /><Section Name=\"ActorDraw.Wing.2\" /><Section Name=\"ActorDraw.Wave\" />\r\n"
    "  </AssetGroup>\r\n"
    "  <AssetGroup Type=\"Animation\">\r\n"
    "    <Animation Name=\"ActorDraw.Fly\"><Frame Section=\"ActorDraw.Wing.1\" Length=\"100\" />"
    "<Frame Section=\"ActorDraw.Wing.2\" Length=\"100\" /></Animation>\r\n"
    "  </AssetGroup>\r\n"
    "</AssetProject>\r\n";

// A module-made section asset.
class SectionAsset : public VAsset
{
public:
    explicit SectionAsset(const ImageSection& section) : m_section(section) {}
    bool Clear() override { return false; }
    // Only the name "Section" yields the held section; any other name, or null, yields null.
    void* Get(const char* name) override { return name && std::string(name) == "Section" ? &m_section : nullptr; }

private:
    ImageSection m_section;
};

// Records the quads as well.
class QuadRenderer : public RecordingRenderer
{
public:
    bool DrawQuad(const std::array<QuadCorner, 4>& corners, uint32_t colour, int, int, int, float) override
    {
        // The colour is printed in decimal, so full white appears as 4294967295 (0xFFFFFFFF).
        calls.push_back("quad #" + std::to_string(colour));
        quads.push_back(corners);
        return true;
    }
    std::vector<std::array<QuadCorner, 4>> quads;
};

// An application that draws with the given renderer.
class DrawingApplication : public Quellon2013
{
public:
    explicit DrawingApplication(VRenderer* renderer) { m_renderer = renderer; }
    // The renderer belongs to the fixture, so the pointer is cleared before the base destructor
    // runs.
    ~DrawingApplication() override { m_renderer = nullptr; }
};

class ActorDrawTest : public ActorWorld
{
protected:
    // renderer is declared before frame, so it already exists when its address is passed here.
    ActorDrawTest() : frame(std::make_unique<DrawingApplication>(&renderer))
    {
        const std::string path = std::string(QZ_TEST_OUT) + "/actor_draw.assetproject";
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs(Project, file);
        std::fclose(file);
        // EXPECT is used rather than ASSERT because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(VAssetLoader::Instance().LoadProject(path.c_str()));
        EXPECT_TRUE(frame->CreateAssets());
        // The world plays the frame's animations.
        animations = frame->GetAnimations();
        texture = renderer.CreateTexture(64, 64, 0, 0);
        Install("ActorDraw.Wing.1", ImageSection(texture, 0, 0, 40, 20, 0));
        Install("ActorDraw.Wing.2", ImageSection(texture, 0, 20, 40, 20, 0));
        // The sections share one texture: the wings are 40 by 20 at y 0 and y 20, and the wave is
        // 16 by 16 at y 40.
        Install("ActorDraw.Wave", ImageSection(texture, 0, 40, 16, 16, 0));
        // Setup calls are dropped so tests see only their own draw calls.
        renderer.calls.clear();
        Load(25, 18);
    }
    ~ActorDrawTest() override { Release(); }

    // The modules' assets go first, then the application's.
    void Release()
    {
        for (uint32_t index : installed)
            VAssetLoader::Instance().SetAsset(AssetImageSection, index, nullptr);
        // Clearing installed and checking frame lets Release run twice, from a test and again from
        // the destructor, without repeating work.
        installed.clear();
        if (frame)
            frame->ReleaseAssets();
        frame.reset();
    }

    void Install(const char* name, const ImageSection& section)
    {
        VAssetLoader& loader = VAssetLoader::Instance();
        // The entry is found by a linear search on its name. The fixture owns the SectionAsset in
        // assets, while the loader only points to it; the index is kept so Release can clear it.
        for (uint32_t i = 0; i < loader.AssetCount(AssetImageSection); ++i)
        {
            if (std::string(loader.AssetName(AssetImageSection, i)) == name)
            {
                assets.push_back(std::make_unique<SectionAsset>(section));
                loader.SetAsset(AssetImageSection, i, assets.back().get());
                installed.push_back(i);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << name;
    }

    QuadRenderer renderer;
    std::unique_ptr<DrawingApplication> frame;
    VTexture* texture = nullptr;
    std::vector<std::unique_ptr<SectionAsset>> assets;
    std::vector<uint32_t> installed;
};
}

TEST_F(ActorDrawTest, APteroIsAQuadTurnedToItsHeading)
{
    auto* ptero = Spawn<Ptero>("Ptero", 400, 300);
    EXPECT_TRUE(ptero->drawsItself);
    ptero->imageName = "ActorDraw.Wing.1";
    ptero->displayOffset = Point(2, 4);
    struct Row
    {
        float heading;
        std::array<Vector2, 4> corners;
    };
    // 40 x 20 around (402, 304): top-left, top-right, bottom-left, bottom-right.
    const Row rows[] = {
        {0, {{{382, 294}, {422, 294}, {382, 314}, {422, 314}}}},
        {90, {{{412, 284}, {412, 324}, {392, 284}, {392, 324}}}},
        {180, {{{422, 314}, {382, 314}, {422, 294}, {382, 294}}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.heading);
        renderer.calls.clear();
        renderer.quads.clear();
        ptero->heading = row.heading;
        engine.SendEvent(ptero, ObjectEvent(ObjectEventKind::DrawYourself, Point(-50, -60)));
        ASSERT_EQ(renderer.quads.size(), 1u);
        EXPECT_EQ(renderer.calls, (std::vector<std::string>{"texture 0," + std::to_string(RecordingRenderer::IdOf(texture)),
                                                            "quad #4294967295"}));
        Vector2 uv[4];
        // The UVs must match those of the Wing.1 section exactly, in the same corner order.
        ImageSection(texture, 0, 0, 40, 20, 0).GetCornerUVs(uv[0], uv[1], uv[2], uv[3]);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(renderer.quads[0][i].x, row.corners[i].x, 1e-3f) << i;
            EXPECT_NEAR(renderer.quads[0][i].y, row.corners[i].y, 1e-3f) << i;
            EXPECT_EQ(renderer.quads[0][i].u, uv[i].x) << i;
            EXPECT_EQ(renderer.quads[0][i].v, uv[i].y) << i;
        }
    }
}

TEST_F(ActorDrawTest, AnAnimatedPteroDrawsItsCurrentFrame)
{
    auto* ptero = Spawn<Ptero>("Ptero", 400, 300);
    ptero->SetAnimation("ActorDraw.Fly");
    ptero->mode = Ptero::Evading;
    ptero->timer = 5;
    // After the 0.15 update, the two-frame animation is expected to sit at frame index 1, the
    // Wing.2 section.
    ptero->Update(engine, 0.15f);
    EXPECT_EQ(ptero->animationPos.frame, 1);
    engine.SendEvent(ptero, ObjectEvent(ObjectEventKind::DrawYourself, Point()));
    ASSERT_EQ(renderer.quads.size(), 1u);
    Vector2 uv[4];
    ImageSection(texture, 0, 20, 40, 20, 0).GetCornerUVs(uv[0], uv[1], uv[2], uv[3]);
    // Wing.2 starts at y 20, so the first corner's v differs from that of Wing.1.
    EXPECT_EQ(renderer.quads[0][0].v, uv[0].y) << "the second frame's section";
}

TEST_F(ActorDrawTest, ARoarWaveDrawsFadedAtItsScrolledPosition)
{
    auto* wave = Spawn<Scream>(Scream::TypeName, 100, 50);
    wave->imageName = "ActorDraw.Wave";
    wave->displayOffset = Point(2, 3);
    // Alpha follows lifetime over white RGB: 1 gives 0xFF, 0.5 gives 0x7F (127.5 truncated), and 0
    // gives 0x00.
    const std::pair<float, uint32_t> rows[] = {{1, 0xFFFFFFFF}, {0.5f, 0x7FFFFFFF}, {0, 0x00FFFFFF}};
    for (const auto& [life, colour] : rows)
    {
        renderer.calls.clear();
        renderer.draws.clear();
        wave->lifetime = life;
        engine.SendEvent(wave, ObjectEvent(ObjectEventKind::DrawYourself, Point(-10, -20)));
        // The draw lands at 100 + 2 - 10 = 92 and 50 + 3 - 20 = 33, wrapped in the two blend
        // changes.
        EXPECT_EQ(renderer.calls, (std::vector<std::string>{"blend 6", "draw 92,33", "blend 3"}));
        ASSERT_EQ(renderer.draws.size(), 1u);
        EXPECT_EQ(renderer.draws[0].colour, colour) << life;
        EXPECT_EQ(renderer.draws[0].section.height, 16);
    }
}

TEST_F(ActorDrawTest, OtherEventsAndNoApplicationDrawNothing)
{
    auto* wave = Spawn<Scream>(Scream::TypeName, 100, 50);
    auto* ptero = Spawn<Ptero>("Ptero", 400, 300);
    // Events other than DrawYourself make no renderer calls.
    engine.SendEvent(wave, ObjectEvent(ObjectEventKind::Frightened, nullptr, 0));
    engine.SendEvent(ptero, ObjectEvent(ObjectEventKind::Frightened, nullptr, 0));
    EXPECT_TRUE(renderer.calls.empty());
    // After Release there is no application instance, so DrawYourself events draw nothing either.
    Release();
    ASSERT_EQ(Quellon2013::Instance(), nullptr);
    engine.SendEvent(wave, ObjectEvent(ObjectEventKind::DrawYourself, Point()));
    engine.SendEvent(ptero, ObjectEvent(ObjectEventKind::DrawYourself, Point()));
    EXPECT_TRUE(renderer.calls.empty());
}

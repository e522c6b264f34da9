// The gameplay state's cost per frame on level 5 with 40 more humans: its
// update (world, actors, rules, the fixed steps of the spawner) and its
// drawing to a renderer that only counts the calls, also under a long
// tutor text.
#include "Quellon2013.h"
#include "States/CGSGame.h"

#include "App/ImageSection.h"
#include "App/VFont.h"
#include "App/VNullMusic.h"
#include "App/VRenderer.h"
#include "App/VNullSound.h"
#include "Data/VAsset.h"
#include "Data/VAssetLoader.h"
#include "Util/AppPath.h"
#include "World/GameObject.h"
#include "World/JREngine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Frame adds this to the fixed-step remainder and passes it to Update, so each benchmark iteration
// stands for one frame of a 60 Hz loop.
constexpr float FrameTime = 1.0f / 60;
// Load spawns this many "Human.Man" objects in ten columns 48 px apart from x = 64; humans 0 to 19
// go to y 80 and 144, humans 20 to 29 to y 400 and humans 30 to 39 to y 464.
constexpr int ExtraHumans = 40;
// The level is loaded afresh this often, untimed, so the herd keeps its size.
constexpr int FramesPerLevel = 600;

// Each overridden call that returns bool, except IsFullScreen, goes through Count, so `calls`
// totals them; Width, Height, IsFullScreen, CreateTexture and DefaultFont are not counted, and the
// last two hand back null.
class CountingRenderer : public VRenderer
{
public:
    uint64_t calls = 0;

    bool ReleaseTexture(VTexture*) override { return Count(); }
    bool Initialize(int, int, int, HWND, int, QZ::IEnvironment*) override { return Count(); }
    bool Release() override { return Count(); }
    bool Shutdown() override { return Count(); }
    bool WindowResized() override { return Count(); }
    bool BeginScene() override { return Count(); }
    bool EndScene() override { return Count(); }
    bool Present(const RECT*, const RECT*) override { return Count(); }
    bool ToggleFullScreen() override { return Count(); }
    bool IsFullScreen() override { return false; }
    bool SetRenderState(int, int, int) override { return Count(); }
    bool SetViewport(const Viewport&) override { return Count(); }
    // Reports the same 800 x 600 area that Width and Height give, so code that reads the viewport
    // sees one consistent screen.
    bool GetViewport(Viewport& viewport) override
    {
        viewport = Viewport{0, 0, 800, 600};
        return Count();
    }
    int Width() override { return 800; }
    int Height() override { return 600; }
    bool StartRenderPass(int, int) override { return Count(); }
    VTexture* CreateTexture(int, int, int, int) override { return nullptr; }
    bool SetTexture(int, VTexture*) override { return Count(); }
    bool UploadTexture(VTexture*, const QZ::Graphic::ContextDescriptor&, int, int) override { return Count(); }
    bool SetStateRecord(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return Count(); }
    VFont* DefaultFont() override { return nullptr; }
    bool DrawTextScaled(VFont*, int64_t, int64_t, const char*, float, float, uint32_t, int, int, int, float) override
    {
        return Count();
    }
    bool DrawText(VFont*, int64_t, int64_t, const char*, uint32_t, float) override { return Count(); }
    bool DrawFrameBox(const Point&, const Point&, uint32_t, float) override { return Count(); }
    bool FillBox(int64_t, int64_t, int, int, uint32_t, int, int, int, float) override { return Count(); }
    bool DrawBox(int64_t, int64_t, int, int, const std::array<float, 8>&, uint32_t, int, int, int, float) override
    {
        return Count();
    }
    bool DrawQuad(const std::array<QuadCorner, 4>&, uint32_t, int, int, int, float) override { return Count(); }
    bool DrawSection(int64_t, int64_t, const ImageSection&, uint32_t, int, int, int, float) override { return Count(); }
    bool SetBlendMode(int) override { return Count(); }
    bool SaveScreenshot(const char*) override { return Count(); }

private:
    // Always answers true, so the drawing code takes its success path after each counted call.
    bool Count()
    {
        ++calls;
        return true;
    }
};

// Every text measures 8 px per byte, so "word " is 40 px wide, and each line is 16 px high
// whatever the argument; ModuleAssets installs this one font for every font asset.
class FixedFont : public VFont
{
public:
    int TextWidth(const char* text) override { return 8 * int(std::strlen(text)); }
    int LineHeight(int) override { return 16; }
};

// What the renderer and sound modules make of the image sections, fonts and
// sounds, so that every look-up finds its asset as in the game.
class ModuleAssets
{
public:
    // Each image-section slot gets a Part over the one shared m_section, and each font slot gets a
    // Part over the one shared m_font. Each sound gets its own id, i + 1, so the ids run 1 to
    // count. m_soundIds is sized before any address is taken and never grows afterwards, so the
    // pointers handed out stay valid.
    ModuleAssets()
    {
        Vantor::Asset::VAssetLoader& loader = Vantor::Asset::VAssetLoader::Instance();
        for (uint32_t i = 0; i < loader.AssetCount(Vantor::Asset::AssetImageSection); ++i)
            Install(Vantor::Asset::AssetImageSection, i, "Section", &m_section);
        for (uint32_t i = 0; i < loader.AssetCount(Vantor::Asset::AssetFont); ++i)
            Install(Vantor::Asset::AssetFont, i, "Font", static_cast<VFont*>(&m_font));
        m_soundIds.resize(loader.AssetCount(Vantor::Asset::AssetSound));
        for (uint32_t i = 0; i < m_soundIds.size(); ++i)
        {
            m_soundIds[i] = i + 1;
            Install(Vantor::Asset::AssetSound, i, "Sound", &m_soundIds[i]);
        }
    }

    // The body runs before m_parts is destroyed, so each slot is set back to null while its Part
    // still exists and the loader is left holding no pointer to a freed Part.
    ~ModuleAssets()
    {
        for (const auto& [type, index] : m_installed)
            Vantor::Asset::VAssetLoader::Instance().SetAsset(type, index, nullptr);
    }

private:
    // Get hands back the wrapped pointer only for its exact name; any other name, or null, gives
    // null.
    class Part : public Vantor::Asset::VAsset
    {
    public:
        Part(const char* name, void* part) : m_name(name), m_part(part) {}
        bool Clear() override { return false; }
        void* Get(const char* name) override { return name && std::strcmp(name, m_name) == 0 ? m_part : nullptr; }

    private:
        const char* m_name;
        void* m_part;
    };

    // m_parts owns the Part and the loader gets only the raw pointer; m_installed records the slot
    // so the destructor can empty it again.
    void Install(int32_t type, uint32_t index, const char* name, void* part)
    {
        m_parts.push_back(std::make_unique<Part>(name, part));
        Vantor::Asset::VAssetLoader::Instance().SetAsset(type, index, m_parts.back().get());
        m_installed.emplace_back(type, index);
    }

    ImageSection m_section;
    FixedFont m_font;
    std::vector<uint32_t> m_soundIds;
    std::vector<std::unique_ptr<Part>> m_parts;
    std::vector<std::pair<int32_t, uint32_t>> m_installed;
};

// The application with silent sound and music and no input, the built
// content with the module-made assets, and the gameplay state on level 5.
class Level5
{
public:
    // Services are set before anything in the app runs. The project is loaded before ModuleAssets
    // is made, because ModuleAssets sizes its installs from the loader's asset counts. The game is
    // initialised last, then Load sets up the level.
    Level5()
    {
        m_services.sound = &m_sound;
        m_services.music = &m_music;
        m_app.SetStandInServices(&m_services);
        m_app.SetSettingsPath(AppPath("bench-settings.cfg"));
        Vantor::Asset::VAssetLoader::Instance().LoadProject(AppPath("Fernlock.assetproject"));
        m_app.CreateAssets();
        m_moduleAssets = std::make_unique<ModuleAssets>();
        m_app.LoadGameSettings();
        game.Init();
        Load();
    }

    // The order reverses the constructor: the game exits and the world is emptied first, then the
    // module parts leave the loader before the app releases its own assets.
    ~Level5()
    {
        game.Exit();
        m_app.World.Clear();
        m_moduleAssets.reset();
        m_app.ReleaseAssets();
    }

    // Level 5 again, its tutor pushed away, with the extra humans spread
    // over its open ground.
    void Load()
    {
        // A fixed seed on every load, so any use of std::rand starts from the same sequence each
        // time the level is reloaded.
        std::srand(5);
        // NextLevel starts from this number; together the two lines give the level 5 named in the
        // comment above.
        game.LevelNumber = 4;
        game.NextLevel();
        game.Tutor.Clear();
        m_app.World.StartScript("s_TutorPushed = true;");
        for (int i = 0; i < ExtraHumans; ++i)
            m_app.World.SpawnObject("Human.Man", 64 + (i % 10) * 48, i < 20 ? 80 + (i / 10) * 64 : 400 + (i / 30) * 64);
        // Spent counts frames from this load; m_fixedTime is not reset and carries over.
        m_frames = 0;
    }

    // After a while, or once the level is decided, the level is loaded again.
    bool Spent() const { return m_frames >= FramesPerLevel || game.Won || game.Failed || !game.Raptor; }

    // With 1/60 s frames the remainder passes 0.05 s about every third frame, and each time it
    // does FixedUpdate runs twice, so there are about 40 fixed steps per second. Update runs once
    // every frame.
    void Frame()
    {
        ++m_frames;
        m_fixedTime += FrameTime;
        while (m_fixedTime >= 0.05f)
        {
            m_fixedTime -= 0.05f;
            game.FixedUpdate();
            game.FixedUpdate();
        }
        game.Update(FrameTime);
    }

    // Humans in the world now.
    int Humans() const
    {
        // Reported after the run as the humans counter, to show how big the herd still was.
        int humans = 0;
        for (const QZ::Gamebase::GameObject* object : m_app.World.Objects())
            humans += object->name == "Human.Man";
        return humans;
    }

    // Public so the benchmarks can call Display and read Tutor directly.
    CGSGame game;

private:
    Quellon2013 m_app;
    VNullSound m_sound;
    VNullMusic m_music;
    Quellon2013::Services m_services;
    std::unique_ptr<ModuleAssets> m_moduleAssets;
    int m_frames = 0;
    // Keeps the leftover time below 0.05 s from one frame to the next.
    float m_fixedTime = 0;
};

// One iteration is one Frame. Reloading happens between PauseTiming and ResumeTiming, so it stays
// out of the measured time.
void BM_GameUpdate(benchmark::State& state)
{
    Level5 level;
    for (auto _ : state)
    {
        if (level.Spent())
        {
            state.PauseTiming();
            level.Load();
            state.ResumeTiming();
        }
        level.Frame();
    }
    // kIsRate divides the iteration count by the elapsed time, so this reads as frames per second.
    state.counters["updates/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["humans"] = double(level.Humans());
}
BENCHMARK(BM_GameUpdate)->MinTime(2.0);

// The 60 frames (one second of game time) put the world in motion first. After that only Display
// runs, so every pass draws the same unchanged state, and calls/display is the average number of
// counted renderer calls per pass.
void BM_GameDisplay(benchmark::State& state)
{
    Level5 level;
    for (int i = 0; i < 60; ++i)
        level.Frame();
    CountingRenderer renderer;
    for (auto _ : state)
        level.game.Display(&renderer);
    state.counters["displays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["calls/display"] = double(renderer.calls) / double(state.iterations());
}
BENCHMARK(BM_GameDisplay)->MinTime(2.0);

// The gameplay screen under a tutor text that a script set: 0 words and 1
// line feeds of the most a script may set, 2 five megabytes of words, which
// the script function cuts.
void BM_TutorDisplay(benchmark::State& state)
{
    Level5 level;
    std::string text;
    // Argument 2 asks for 5 << 20 = 5,242,880 bytes; arguments 0 and 1 ask for
    // CGSGame::ScriptTextLimit.
    const size_t length = state.range(0) == 2 ? size_t(5) << 20 : CGSGame::ScriptTextLimit;
    // Appends until the length is reached, so the five-byte "word " may overshoot by up to 4
    // bytes.
    while (text.size() < length)
        text += state.range(0) == 1 ? "\n" : "word ";
    JREngine& world = Quellon2013::Instance()->World;
    // The text reaches TutorText through a script global, so it takes the same path as a script's
    // own call.
    world.SetGlobalString("text", text);
    world.DoString("TutorText(text)");
    CountingRenderer renderer;
    for (auto _ : state)
        level.game.Display(&renderer);
    state.counters["displays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The number of lines the tutor holds after TutorText, which shows how the text was cut.
    state.counters["lines"] = double(level.game.Tutor.Lines().size());
}
BENCHMARK(BM_TutorDisplay)->Arg(0)->Arg(1)->Arg(2)->MinTime(1.0);
}

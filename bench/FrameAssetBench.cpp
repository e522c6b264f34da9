// Tile and section lookups of the application frame over a 26 x 20 grid.
#include "App/Frame/CVFrameApp.h"
#include "Data/VAsset.h"
#include "Data/VAssetLoader.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One grid pass is 26 * 20 = 520 tile lookups, which is the item count reported.
constexpr int GridWidth = 26;
constexpr int GridHeight = 20;
// Matches the ten sections and the ten tiles of each tileset written into the project.
constexpr int TileCount = 10;

// A module-made section asset.
class SectionAsset : public Vantor::Asset::VAsset
{
public:
    // Get ignores the name it is asked for and always returns the one section.
    bool Clear() override { return false; }
    void* Get(const char*) override { return &section; }
    ImageSection section;
};

// A frame over a project with ten sections, a still and an animated tileset.
class Scene
{
public:
    // Writes the project XML to the temporary folder and loads it into the loader singleton. Then,
    // between CreateAssets and SetupAssets, it puts a width-32 SectionAsset in every image-section
    // slot, so setup already sees the replacements.
    Scene()
    {
        std::string text = "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<AssetProject>\r\n"
                           "<AssetGroup Type=\"ImageSection\">";
        for (int i = 0; i < TileCount; ++i)
            text += "<Section Name=\"Tile." + std::to_string(i) + "\" />";
        text += "</AssetGroup><AssetGroup Type=\"Animation\"><Animation Name=\"Flow\">";
        // "Flow" steps through the first four sections at 100 ms each.
        for (int i = 0; i < 4; ++i)
            text += "<Frame Section=\"Tile." + std::to_string(i) + "\" Length=\"100\" />";
        text += "</Animation></AssetGroup><AssetGroup Type=\"Tileset\"><Tileset Name=\"Still\">";
        for (int i = 0; i < TileCount; ++i)
            text += "<Tile Section=\"Tile." + std::to_string(i) + "\" Type=\"1\" />";
        text += "</Tileset><Tileset Name=\"Animated\">";
        // Still tiles use type 1 and a section, while animated tiles use type 2 and all point at
        // "Flow".
        for (int i = 0; i < TileCount; ++i)
            text += "<Tile Animation=\"Flow\" Type=\"2\" />";
        text += "</Tileset></AssetGroup></AssetProject>\r\n";

        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        m_path = std::string(folder) + "frame-bench.assetproject";
        // Binary mode keeps the "\r\n" pairs unchanged.
        if (FILE* file = std::fopen(m_path.c_str(), "wb"))
        {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        auto& loader = Vantor::Asset::VAssetLoader::Instance();
        loader.LoadProject(m_path.c_str());
        frame.CreateAssets();
        for (uint32_t i = 0; i < loader.AssetCount(Vantor::Asset::AssetImageSection); ++i)
        {
            m_sections.push_back(std::make_unique<SectionAsset>());
            m_sections.back()->section.width = 32;
            loader.SetAsset(Vantor::Asset::AssetImageSection, i, m_sections.back().get());
        }
        frame.SetupAssets();
    }
    // Clears every section slot first, because the loader singleton outlives the scene and
    // m_sections is destroyed after this body runs. It then releases the frame's assets and
    // deletes the temporary file.
    ~Scene()
    {
        auto& loader = Vantor::Asset::VAssetLoader::Instance();
        for (uint32_t i = 0; i < loader.AssetCount(Vantor::Asset::AssetImageSection); ++i)
            loader.SetAsset(Vantor::Asset::AssetImageSection, i, nullptr);
        frame.ReleaseAssets();
        DeleteFileA(m_path.c_str());
    }

    // Public so the benchmarks can call Tile and Section directly.
    CVFrameApp frame;

private:
    std::string m_path;
    std::vector<std::unique_ptr<SectionAsset>> m_sections;
};

void TileGrid(benchmark::State& state, const char* tileset)
{
    Scene scene;
    for (auto _ : state)
    {
        for (int y = 0; y < GridHeight; ++y)
            for (int x = 0; x < GridWidth; ++x)
                benchmark::DoNotOptimize(scene.frame.Tile(tileset, (x + y) % TileCount));
        // Advances by 0.016 s after each full grid, so the animated tileset moves through its
        // frames while the still one is unaffected.
        scene.frame.AdvanceTileAnimations(0.016f);
    }
    state.SetItemsProcessed(state.iterations() * GridWidth * GridHeight);
}

void BM_StillTiles(benchmark::State& state)
{
    TileGrid(state, "Still");
}
BENCHMARK(BM_StillTiles);

void BM_AnimatedTiles(benchmark::State& state)
{
    TileGrid(state, "Animated");
}
BENCHMARK(BM_AnimatedTiles);

void BM_Sections(benchmark::State& state)
{
    Scene scene;
    // Four lookups by name per iteration, matching the four items counted.
    const std::string names[] = {"Tile.0", "Tile.3", "Tile.7", "Tile.9"};
    for (auto _ : state)
    {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(scene.frame.Section(name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_Sections);
}

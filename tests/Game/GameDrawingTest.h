/*
 * Sets up a Quellon2013 application for drawing tests. It writes an asset project to disk and
 * loads it, then replaces each image section and the "GUI" font with a Stub whose Get returns a
 * fixed pointer, so a drawn section's x shows which asset was drawn. The renderer records every
 * call as text, and FixedFont makes text widths predictable. The object factory builds screams,
 * event recorders or plain objects, all with one rectangle. Load writes a map of tile layers to a
 * file, loads it into the world and clears the recording, so a test sees only its own drawing.
 */
#pragma once
#include "MenuFakes.h"
#include "RecordingRenderer.h"

#include "Actors/DObject.h"
#include "Actors/Scream.h"
#include "Quellon2013.h"
#include "App/VFont.h"
#include "Data/VAsset.h"
#include "Data/VAssetLoader.h"
#include "World/MapFile.h"
#include "World/ObjectEvent.h"
#include "World/TileLayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Draws itself by recording the events it receives.
class EventRecorder : public DObject
{
public:
    // Setting drawsItself makes DrawWorld send this object a DrawYourself event; the world tests
    // expect exactly one such event per DrawWorld.
    EventRecorder() { drawsItself = true; }
    void HandleMessage(JREngine& engine, ObjectEvent& event) override
    {
        // Each event is copied before it goes on to the base handler, so the record holds the
        // event as it arrived.
        events.push_back(event);
        DObject::HandleMessage(engine, event);
    }
    std::vector<ObjectEvent> events;
};

// Every text 10 pixels per character, lines 20 high; counts the characters
// it measured.
class FixedFont : public VFont
{
public:
    int TextWidth(const char* text) override
    {
        // Width is 10 per character, so "abc" gives 30. Each call adds its length to measured,
        // which the long-text tests compare with twice the text's length.
        const size_t length = std::strlen(text);
        measured += length;
        return 10 * int(length);
    }
    // The argument is ignored: every line is 20 pixels high.
    int LineHeight(int) override { return 20; }

    size_t measured = 0;
};

// Records the debug frames as "frame X,Y,W,H,#AARRGGBB" too.
class DrawingRenderer : public RecordingRenderer
{
public:
    // Draws nothing and reports success. A green 16 by 12 frame at 56,124 is recorded as "frame
    // 56,124,16,12,#FF00FF00".
    bool DrawFrameBox(const Point& topLeft, const Point& size, uint32_t colour, float) override
    {
        calls.push_back("frame " + Join({topLeft.x, topLeft.y, size.x, size.y}) + "," + Hex(colour));
        return true;
    }

    // The calls that start with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        // rfind at position 0 matches only when the call begins with the prefix; the calls keep
        // their recorded order.
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
};

// An application that draws with the test's renderer, a world with the
// test's layers and plain objects, and the assets the drawing asks for:
// the font "GUI", the portrait, a tileset whose tile n shows a section at
// x n, and an animation. A stub section's x tells which one was drawn.
class GameDrawingTest : public ::testing::Test
{
protected:
    // Every layer that Load writes uses this tileset, which must match the Tileset entry in the
    // project the constructor writes.
    static constexpr const char* Tileset = "GameDrawing.Tiles";
    // Each fixture overwrites both files, and each Load overwrites the level file.
    static constexpr const char* ProjectPath = QZ_TEST_OUT "/game_drawing.assetproject";
    static constexpr const char* LevelPath = QZ_TEST_OUT "/game_drawing.dat";

    // One tile layer to load: its size in 32-pixel cells, the single value that fills every cell,
    // its parallax flag, and its type as stored in the map record.
    struct Layer
    {
        std::string name;
        int32_t columns;
        int32_t rows;
        // The default 1 is tile 1 of the tileset, whose section has x 1.
        uint16_t cell = 1;
        bool parallax = false;
        uint32_t type = 0;
    };

    // Puts the fixture's renderer into m_renderer and clears it again in its own destructor,
    // before the base destructor runs, because the fixture owns the renderer.
    class Application : public Quellon2013
    {
    public:
        explicit Application(VRenderer* renderer) { m_renderer = renderer; }
        ~Application() override { m_renderer = nullptr; }
    };

    // renderer is declared before app, so its address is valid when the application takes it.
    GameDrawingTest() : app(std::make_unique<Application>(&renderer))
    {
        // The project holds seven image sections, the GUI font, a two-frame animation with 100 per
        // frame, and a three-tile tileset whose first tile has type 15.
        FILE* file = std::fopen(ProjectPath, "wb");
        std::fputs(
            "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<AssetProject>\r\n"
            "<AssetGroup Type=\"ImageSection\"><Section Name=\"GameDrawing.Tile.0\" />"
            "<Section Name=\"GameDrawing.Tile.1\" /><Section Name=\"GameDrawing.Tile.2\" />"
            "<Section Name=\"GameDrawing.Still\" /><Section Name=\"GameDrawing.Run.1\" />"
            "<Section Name=\"GameDrawing.Run.2\" /><Section Name=\"Tutor.Talk.1\" /></AssetGroup>\r\n"
            "<AssetGroup Type=\"Font\"><Font Name=\"GUI\" /></AssetGroup>\r\n"
            "<AssetGroup Type=\"Animation\"><Animation Name=\"GameDrawing.Run\">"
            "<Frame Section=\"GameDrawing.Run.1\" Length=\"100\" /><Frame Section=\"GameDrawing.Run.2\" Length=\"100\" />"
            "</Animation></AssetGroup>\r\n"
            "<AssetGroup Type=\"Tileset\"><Tileset Name=\"GameDrawing.Tiles\"><Tile Section=\"GameDrawing.Tile.0\" Type=\"15\" />"
            "<Tile Section=\"GameDrawing.Tile.1\" Type=\"0\" /><Tile Section=\"GameDrawing.Tile.2\" Type=\"0\" />"
            "</Tileset></AssetGroup>\r\n</AssetProject>\r\n",
            file);
        std::fclose(file);
        // Install finds loader slots by name, so the project must be loaded and its assets created
        // before the stubs go in.
        EXPECT_TRUE(Vantor::Asset::VAssetLoader::Instance().LoadProject(ProjectPath));
        EXPECT_TRUE(app->CreateAssets());
        // Tile n gets a section with x n, the still image x 10, the run frames 11 and 12, and the
        // portrait 20.
        for (int32_t n = 0; n < 3; ++n)
            Install(Vantor::Asset::AssetImageSection, ("GameDrawing.Tile." + std::to_string(n)).c_str(), "Section",
                    Section(n));
        Install(Vantor::Asset::AssetImageSection, "GameDrawing.Still", "Section", Section(10));
        Install(Vantor::Asset::AssetImageSection, "GameDrawing.Run.1", "Section", Section(11));
        Install(Vantor::Asset::AssetImageSection, "GameDrawing.Run.2", "Section", Section(12));
        Install(Vantor::Asset::AssetImageSection, "Tutor.Talk.1", "Section", Section(20));
        // The cast to VFont* before void* means Get("Font") returns a pointer to the VFont base of
        // the fixture's font.
        Install(Vantor::Asset::AssetFont, "GUI", "Font", static_cast<VFont*>(&font));
        services.input = &input;
        app->SetStandInServices(&services);
        // Every spawned object goes through Create, which is bound to this fixture.
        ObjectFactory factory;
        factory.Bind<&GameDrawingTest::Create>(this);
        app->World.SetObjectFactory(factory);
    }

    ~GameDrawingTest() override
    {
        // The world is cleared first, then each replaced slot is set back to nullptr, then the
        // assets are released and the application is destroyed. The application goes while the
        // stubs and sections it may reach still exist.
        app->World.Clear();
        for (const Installed& stub : installed)
            Vantor::Asset::VAssetLoader::Instance().SetAsset(stub.type, stub.index, nullptr);
        app->ReleaseAssets();
        app.reset();
    }

    // Loads a map of the layers, in order, with "Main" as the main layer.
    void Load(const std::vector<Layer>& layers)
    {
        // Each layer measures columns * 32 by rows * 32 pixels. For example, {"Main", 25, 18} is
        // 800 by 576 with 450 cells of the same value.
        MapFile map;
        for (const Layer& layer : layers)
        {
            MapTileLayer record;
            record.name = layer.name;
            record.type = layer.type;
            record.tileset = Tileset;
            record.width = layer.columns * 32;
            record.height = layer.rows * 32;
            record.parallax = layer.parallax ? 1 : 0;
            record.cells.assign(size_t(layer.columns * layer.rows), layer.cell);
            map.records.emplace_back(record);
        }
        const ByteBuffer bytes = map.ToBytes();
        FILE* out = std::fopen(LevelPath, "wb");
        // On failure the assertion returns from Load before any map is loaded.
        ASSERT_TRUE(out);
        std::fwrite(bytes.Data(), 1, bytes.Size(), out);
        std::fclose(out);
        // Whatever loading recorded is cleared afterwards, so tests start with empty lists.
        app->World.LoadMap(LevelPath, "Main", "Player");
        renderer.calls.clear();
        renderer.draws.clear();
    }

    void SetCamera(int32_t x, int32_t y) { app->World.Map().cameraPosition = Point(x, y); }

    QZ::Gamebase::TileLayer* FindLayer(const std::string& name)
    {
        QZ::Gamebase::Layer* layer = app->World.Map().FindLayer(name);
        // Null when no layer has the name or the layer is not a tile layer.
        return layer ? layer->AsTileLayer() : nullptr;
    }

    DObject* Spawn(const std::string& type, int32_t x, int32_t y)
    {
        // The static_cast relies on Create, which always returns a DObject.
        return static_cast<DObject*>(app->World.SpawnObject(type, x, y));
    }

    QZ::Gamebase::GameObject* Create(const std::string& type, int32_t x, int32_t y, bool&)
    {
        // Only Scream::TypeName and "Recorder" are special; any other type becomes a plain
        // DObject. Every object gets the rectangle at -4,-6, 16 by 12. With the camera at 40,70,
        // an object at 100,200 is framed at 56,124.
        DObject* object = type == Scream::TypeName ? new Scream
                          : type == "Recorder"     ? new EventRecorder
                                                   : new DObject;
        object->position = Point(x, y);
        object->SetRect(Rect(-4, -6, 16, 12));
        return object;
    }

    // Only x and the 32 by 32 size are set, and x serves as the section's label in recorded draws.
    static ImageSection Section(int32_t x)
    {
        ImageSection section;
        section.x = x;
        section.width = 32;
        section.height = 32;
        return section;
    }

    // The copy lives in sections behind a unique_ptr, so the pointer given to the loader stays put
    // as the vector grows.
    void Install(int32_t type, const char* name, const char* part, const ImageSection& section)
    {
        sections.push_back(std::make_unique<ImageSection>(section));
        Install(type, name, part, static_cast<void*>(sections.back().get()));
    }
    // Searches the loader's entries of the type for the name, replaces the first match with a Stub
    // and records the slot for the destructor. A name not in the project adds a test failure and
    // installs nothing.
    void Install(int32_t type, const char* name, const char* part, void* answer)
    {
        Vantor::Asset::VAssetLoader& loader = Vantor::Asset::VAssetLoader::Instance();
        for (uint32_t i = 0; i < loader.AssetCount(type); ++i)
        {
            if (std::string(loader.AssetName(type, i)) == name)
            {
                stubs.push_back(std::make_unique<Stub>(part, answer));
                loader.SetAsset(type, i, stubs.back().get());
                installed.push_back({type, i});
                return;
            }
        }
        ADD_FAILURE() << "no entry " << name;
    }

    // Answers Get only for its one part name, such as "Section", with the stored pointer, and null
    // for any other name or a null one; Clear returns false.
    class Stub : public Vantor::Asset::VAsset
    {
    public:
        Stub(const char* part, void* answer) : m_part(part), m_answer(answer) {}
        bool Clear() override { return false; }
        void* Get(const char* name) override { return name && m_part == name ? m_answer : nullptr; }

    private:
        std::string m_part;
        void* m_answer;
    };

    // A loader slot that holds a Stub and is reset to nullptr in the destructor.
    struct Installed
    {
        int32_t type;
        uint32_t index;
    };

    // renderer, font, input and services are built before app and outlive it. The destructor body
    // resets app before sections and stubs are destroyed.
    DrawingRenderer renderer;
    FixedFont font;
    MenuInput input;
    Quellon2013::Services services;
    std::unique_ptr<Application> app;
    std::vector<std::unique_ptr<ImageSection>> sections;
    std::vector<std::unique_ptr<Stub>> stubs;
    std::vector<Installed> installed;
};

/*
 * Tests the level file format both ways: MapFile reads bytes into records and writes them back,
 * and LayeredMap::Load turns records into layers, objects, properties, trigger areas, extra data
 * and camera bounds. Fixture builds one level holding every record kind used here. LoadBytes reads
 * and then loads, failing if either step fails, so a damaged file still loads what was read before
 * the damage. The tests expect exact byte round trips even for cut or mutated input, a failed load
 * with an emptied grid for headers and lengths that lie, and failure for a cut exactly when it
 * falls inside a payload.
 */
#include "World/LayeredMap.h"
#include "World/MapFile.h"
#include "World/SectionedLayer.h"
#include "World/TileLayer.h"

#include "ViewerRecorder.h"
#include "WorldFixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace QZ::Gamebase;

namespace
{
MapFile Fixture()
{
    // A 4 by 3 grid listed row by row, so cell (2, 1) is index 2 + 1 * 4 = 6 and cell (3, 2) is
    // index 11, the 0xFFFF that the load test reads back; the trailing 1 on Spawner is its flags.
    MapFile file = MakeLevel(4, 3, {Placed("Raptor", 40, 40), Placed("Spawner", 100, 40, 1)},
                             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFFFF});
    // A second layer with no grid, which makes the two layers that the load test counts.
    MapSectionedLayer water;
    water.name = "Water";
    file.records.emplace_back(water);
    file.records.emplace_back(MapCameraBounds{0, 0, 128, 96, {}});
    MapTrigger trigger;
    trigger.id = 3;
    trigger.width = 64;
    trigger.height = 64;
    trigger.type = 1;
    trigger.firstText = "goal";
    // Links trigger area 3 to extra data record 7 below by id.
    trigger.extraDataId = 7;
    file.records.emplace_back(trigger);
    MapExtraData extra;
    extra.id = 7;
    extra.type = 2;
    extra.tileX = 3;
    extra.tileY = 4;
    file.records.emplace_back(extra);
    file.records.emplace_back(MapProperty{"OnLoad", "MapGoal(3)", {}});
    // A chunk carried as raw bytes, so the round trip covers a record that is kept as its id and
    // payload.
    file.records.emplace_back(MapRawChunk{0x7000, ByteBuffer("0100000000000000"), 8});
    return file;
}

// Object factory for loads: every type gets a bare GameObject at the placed position, and the name
// and the bool argument are ignored.
struct LoadCounter
{
    QZ::Gamebase::GameObject* Create(const std::string&, int32_t x, int32_t y, bool&)
    {
        auto* object = new QZ::Gamebase::GameObject;
        object->position = Point(x, y);
        return object;
    }
};

// Read's result is kept and Load still runs, so records read before a fault are applied; the order
// of the && matters, because with the read result first a failed read would skip the load.
bool LoadBytes(LayeredMap& map, const ByteBuffer& bytes)
{
    MapFile file;
    bool sound = file.Read(bytes);
    return map.Load(file) && sound;
}
}

TEST(MapFileTest, RecordsRoundTripByteForByte)
{
    const ByteBuffer bytes = Fixture().ToBytes();
    MapFile read;
    ASSERT_TRUE(read.Read(bytes));
    EXPECT_EQ(read.records.size(), Fixture().records.size());
    EXPECT_EQ(read.ToBytes(), bytes);
    // Damage is kept too: a cut file writes back as it was read.
    for (uint32_t cut = 0; cut < bytes.Size(); cut += 7)
    {
        // A cut of 0 is the empty file, which must write back as empty.
        ByteBuffer shorter = bytes.SubBuffer(0, cut);
        MapFile damaged;
        damaged.Read(shorter);
        EXPECT_EQ(damaged.ToBytes(), shorter) << cut;
    }
}

TEST(MapFileTest, LoadAppliesTheChunks)
{
    LayeredMap map;
    LoadCounter counter;
    ObjectFactory factory;
    factory.Bind<&LoadCounter::Create>(&counter);
    map.SetObjectFactory(factory);
    ASSERT_TRUE(LoadBytes(map, Fixture().ToBytes()));
    ASSERT_EQ(map.Layers().size(), 2u);
    TileLayer* main = map.FindLayer("Main")->AsTileLayer();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Field(2, 1), 6);
    EXPECT_EQ(main->Field(3, 2), 0xFFFF);
    EXPECT_EQ(map.FindLayer("Water")->AsTileLayer(), nullptr);
    EXPECT_TRUE(map.FindObject("Main", "Raptor"));
    EXPECT_EQ(map.FindObject("Main", "Spawner")->flags, 1u);
    EXPECT_EQ(map.Properties()["OnLoad"], "MapGoal(3)");
    EXPECT_EQ(map.TriggerAreas()[3].extraDataId, 7);
    EXPECT_EQ(map.ExtraDataRecords()[7].tileY, 4);
    // A rect inside the 128 by 96 bounds record selects that record as the current bounds.
    EXPECT_TRUE(map.UpdateCameraBounds(Rect(10, 10, 4, 4)));
    EXPECT_EQ(map.currentCameraBounds, Rect(0, 0, 128, 96));
}

TEST(MapFileTest, BadInputFailsCleanly)
{
    ViewerRecorder viewer;
    // One Main tile layer with the given tile size and grid size but no cells written, so width
    // times height is only a claim.
    auto tileLayer = [](uint32_t tw, uint32_t th, int32_t w, int32_t h) {
        MapTileLayer layer;
        layer.name = "Main";
        layer.tileWidth = tw;
        layer.tileHeight = th;
        layer.width = w;
        layer.height = h;
        MapFile file;
        file.records.emplace_back(layer);
        return file.ToBytes();
    };
    // Builds a chunk by hand: a 2-byte id, a 4-byte payload length, then the payload, the same
    // 6-byte header the truncation test counts.
    auto chunk = [](uint16_t id, const char* hex) {
        ByteBuffer bytes;
        ByteBuffer payload{std::string_view(hex)};
        bytes.AppendU16(id);
        bytes.AppendU32(payload.Size());
        bytes.Append(payload);
        return bytes;
    };
    struct Case
    {
        const char* what;
        ByteBuffer bytes;
        // How many layers the map must still hold after the failed load.
        size_t layers;
    };
    ByteBuffer lyingGrid = tileLayer(32, 32, 64, 64);
    const Case cases[] = {
        {"tile width 0", tileLayer(0, 32, 64, 64), 1},
        {"tile width -1", tileLayer(0xFFFFFFFF, 32, 64, 64), 1},
        {"tile width 2^31", tileLayer(0x80000000, 32, 64, 64), 1},
        {"overflowing grid", tileLayer(1, 1, INT32_MAX, INT32_MAX), 1},
        {"string count too large", chunk(0x7010, "FFFFFF7F41"), 1},
        {"length past the file", chunk(0x7011, "0400000057617465").SubBuffer(0, 9) + ByteBuffer("00"), 1},
        {"objects first", chunk(0x7020, "2170090000000100000041"), 0},
        {"nested length past the objects", tileLayer(32, 32, 32, 32) + chunk(0x7020, "2170FF0000000100000041"), 1},
    };
    for (const Case& c : cases)
    {
        LayeredMap map;
        LoadCounter counter;
        ObjectFactory factory;
        factory.Bind<&LoadCounter::Create>(&counter);
        map.SetObjectFactory(factory);
        // Every case must fail in the read or in the load.
        EXPECT_FALSE(LoadBytes(map, c.bytes)) << c.what;
        EXPECT_EQ(map.Layers().size(), c.layers) << c.what;
        if (!map.Layers().empty())
        {
            // A tile layer left behind must hold no cells, so a rejected header never leaves a
            // partly built grid.
            if (TileLayer* tiles = map.Layers()[0]->AsTileLayer())
            {
                EXPECT_EQ(tiles->CellCount(), 0) << c.what;
            }
        }
    }
    // The recorder lives across all the cases, so this only asks that some failure was logged
    // under LayeredMap::Load.
    EXPECT_TRUE(viewer.ReceivedContaining("LayeredMap::Load"));
    // A grid that claims more cells than the chunk holds.
    LayeredMap map;
    // Dropping the last 10 bytes leaves a 64 by 64 grid whose cells no longer fit; the layer
    // stays, named Main, with no cells.
    EXPECT_FALSE(LoadBytes(map, lyingGrid.SubBuffer(0, lyingGrid.Size() - 10)));
    ASSERT_EQ(map.Layers().size(), 1u);
    EXPECT_EQ(map.Layers()[0]->name, "Main");
    EXPECT_EQ(map.Layers()[0]->AsTileLayer()->CellCount(), 0);
}

// A file cut anywhere inside a chunk's payload fails its load; cut at a
// chunk's start or inside its header, it loads what came before.
TEST(MapFileTest, TruncationAtEachByteFailsInsideAPayload)
{
    const MapFile fixture = Fixture();
    const ByteBuffer bytes = fixture.ToBytes();
    // Half-open [begin, end) payload ranges: each record has 6 header bytes, so a first payload of
    // s bytes spans 6 to 6 + s, and the next header starts at 6 + s.
    std::vector<std::pair<uint32_t, uint32_t>> payloads;
    uint32_t at = 0;
    for (const MapRecord& record : fixture.records)
    {
        const uint32_t size = MapFile::Encode(record).Size();
        payloads.emplace_back(at + 6, at + 6 + size);
        at += 6 + size;
    }
    for (uint32_t cut = 0; cut < bytes.Size(); ++cut)
    {
        bool insidePayload = false;
        for (const auto& [begin, end] : payloads)
            insidePayload = insidePayload || (cut >= begin && cut < end);
        LayeredMap map;
        LoadCounter counter;
        ObjectFactory factory;
        factory.Bind<&LoadCounter::Create>(&counter);
        map.SetObjectFactory(factory);
        EXPECT_EQ(LoadBytes(map, bytes.SubBuffer(0, cut)), !insidePayload) << cut;
        // Never more than the fixture's two layers, however the cut falls.
        EXPECT_LE(map.Layers().size(), 2u);
    }
}

// A sectioned layer named Main loads but gives no tile grid.
TEST(MapFileTest, MainAsASectionedLayerIsNoGrid)
{
    MapFile file;
    MapSectionedLayer layer;
    layer.name = "Main";
    layer.type = 0;
    file.records.emplace_back(layer);
    LayeredMap map;
    EXPECT_TRUE(map.Load(file));
    EXPECT_EQ(map.FindLayer("Main")->AsTileLayer(), nullptr);
}

// The fixed seed makes the 2000 mutants the same on every run.
TEST(MapFileTest, MutantsLoadOrFailCleanly)
{
    const ByteBuffer good = Fixture().ToBytes();
    std::mt19937 random(1234);
    for (int i = 0; i < 2000; ++i)
    {
        const ByteBuffer mutant = Mutant(good, random);
        LayeredMap map;
        LoadCounter counter;
        ObjectFactory factory;
        factory.Bind<&LoadCounter::Create>(&counter);
        map.SetObjectFactory(factory);
        // The load's result is ignored: a mutant may load or fail, but it must do so without
        // crashing.
        LoadBytes(map, mutant);
        MapFile again;
        again.Read(mutant);
        // Whatever the damage, reading and writing must give back the mutant byte for byte.
        EXPECT_EQ(again.ToBytes(), mutant) << i;
    }
}

/*
 * Loads the shared fixture project through VAssetLoader and builds one data asset for each loaded
 * entry of five kinds: spline, animation, tileset, parameter table and value table. It then checks
 * what each asset answers. The fixture owns every built asset through a vector of unique pointers,
 * while the loader holds only raw pointers to them, so TearDown must empty each loader slot before
 * that vector frees the assets. Assets are found by name through the loader and cast to their
 * kind. The generic Get lookup is probed with mixed case, unknown and null names. Two tests build
 * Spline and value objects directly, without the loader.
 */
#include "Data/DataAssetBuilder.h"
#include "Data/Spline.h"
#include "Data/VAssetAnimation.h"
#include "Data/VAssetLoader.h"
#include "Data/VAssetSpline.h"
#include "Data/VAssetTileset.h"
#include "Data/VAssetValueList.h"
#include "Data/VAssetValueTable.h"
#include "Data/XMLElement.h"

#include "AssetFixture.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Vantor::Asset;

namespace
{
// The fixture project loaded, with one data asset built per entry of the
// data kinds, as the application frame does.
class DataAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The project is written to a temporary file because LoadProject reads from a path; a
        // failed load stops the test before anything is built.
        TempFile project("data.assetproject");
        project.Write(FixtureProject());
        ASSERT_TRUE(loader.LoadProject(project.Path()));
        for (uint32_t i = 0; i < loader.AssetCount(AssetSpline); ++i)
            Keep(AssetSpline, i, BuildSplineAsset(*loader.AssetInfo(AssetSpline, int32_t(i))));
        // BuildAnimationAsset also appends the entry's frames to animations. After this loop the
        // vector holds one AnimationData per animation entry, in loader index order, and each
        // asset's AnimationID is its position there.
        for (uint32_t i = 0; i < loader.AssetCount(AssetAnimation); ++i)
            Keep(AssetAnimation, i, BuildAnimationAsset(*loader.AssetInfo(AssetAnimation, int32_t(i)), animations));
        for (uint32_t i = 0; i < loader.AssetCount(AssetTileset); ++i)
            Keep(AssetTileset, i, BuildTilesetAsset(*loader.AssetInfo(AssetTileset, int32_t(i))));
        for (uint32_t i = 0; i < loader.AssetCount(AssetParameterTable); ++i)
            Keep(AssetParameterTable, i, BuildValueListAsset(*loader.AssetInfo(AssetParameterTable, int32_t(i))));
        for (uint32_t i = 0; i < loader.AssetCount(AssetValueTable); ++i)
            Keep(AssetValueTable, i, BuildValueTableAsset(*loader.AssetInfo(AssetValueTable, int32_t(i))));
    }

    void TearDown() override
    {
        // These are the same five kinds that SetUp filled. Members are destroyed after TearDown in
        // reverse order, so assets is freed first and the loader must no longer point into it by
        // then.
        for (int32_t type : {AssetSpline, AssetAnimation, AssetTileset, AssetParameterTable, AssetValueTable})
        {
            for (uint32_t i = 0; i < loader.AssetCount(type); ++i)
                loader.SetAsset(type, i, nullptr);
        }
    }

    // Ownership stays with assets; the loader only receives the raw pointer, which TearDown clears
    // again.
    void Keep(int32_t type, uint32_t index, VAsset* asset)
    {
        assets.emplace_back(asset);
        loader.SetAsset(type, index, asset);
    }

    template <typename Kind>
    Kind& Find(int32_t type, const char* name)
    {
        // The asset is looked up by name and cast to Kind; a missing name or a wrong kind fails
        // the expectation, with the name as its message.
        auto* asset = dynamic_cast<Kind*>(loader.Asset(type, name));
        EXPECT_NE(asset, nullptr) << name;
        return *asset;
    }

    VAssetLoader loader;
    std::vector<AnimationData> animations;
    std::vector<std::unique_ptr<VAsset>> assets;
};
}

TEST_F(DataAssetTest, AnimationsAnswerFramesAndIdByAnyCase)
{
    // Entries are built in name order: Human.Idle first.
    auto& raptor = Find<VAssetAnimation>(AssetAnimation, "Raptor.Run.L");
    // The fixture's two animation entries give two AnimationData entries; Raptor.Run.L, second in
    // name order, gets id 1.
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(raptor.AnimationID(), 1);
    // The id comes back packed into the pointer that Get returns, so it has to be unpacked with
    // IDFromPointer; the key match ignores case.
    for (const char* name : {"AnimationID", "animationid", "ANIMATIONid"})
        EXPECT_EQ(VAssetAnimation::IDFromPointer(raptor.Get(name)), 1) << name;
    // The key "Animation" instead returns a pointer to the asset's own AnimationData; frame
    // lengths are floats, so 50.5 survives parsing.
    auto* data = static_cast<AnimationData*>(raptor.Get("aNiMaTiOn"));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->frames.size(), 2u);
    EXPECT_EQ(data->frames[0].section, "Raptor.Run.L.1");
    EXPECT_FLOAT_EQ(data->frames[0].length, 100.0f);
    EXPECT_FLOAT_EQ(data->frames[1].length, 50.5f);
    EXPECT_FALSE(data->flag);
    EXPECT_EQ(animations[1].frames.size(), 2u);
    // A name that only resembles a key, a key of another asset kind and a null name all give
    // nullptr.
    EXPECT_EQ(raptor.Get("Animations"), nullptr);
    EXPECT_EQ(raptor.Get("Spline"), nullptr);
    EXPECT_EQ(raptor.Get(nullptr), nullptr);
    EXPECT_FALSE(raptor.Clear());

    auto& idle = Find<VAssetAnimation>(AssetAnimation, "Human.Idle");
    EXPECT_EQ(VAssetAnimation::IDFromPointer(idle.Get("AnimationID")), 0);
    // The first frame of Human.Idle has a length of 0.
    EXPECT_FLOAT_EQ(animations[0].frames.at(0).length, 0.0f);

    // Ids far from zero travel through the pointer unharmed.
    VAssetAnimation big(AnimationData{});
    // A negative id has to come back out of the packed pointer with its sign intact.
    big.SetAnimationID(-7);
    EXPECT_EQ(VAssetAnimation::IDFromPointer(big.Get("AnimationID")), -7);
}

TEST_F(DataAssetTest, SplinePointsGetMirroredControls)
{
    auto& asset = Find<VAssetSpline>(AssetSpline, "Path");
    // "SPLINE" reaches the Spline object, because key lookup ignores case here too.
    auto* spline = static_cast<Spline*>(asset.Get("SPLINE"));
    ASSERT_NE(spline, nullptr);
    ASSERT_EQ(spline->points.size(), 2u);
    const SplinePoint& first = spline->points[0];
    EXPECT_FLOAT_EQ(first.position.x, 10);
    EXPECT_FLOAT_EQ(first.position.y, 20);
    // Control 2 of the first point is set at load by mirroring control 1 through the position,
    // which gives (20, 20, 0) for a point at (10, 20).
    EXPECT_FLOAT_EQ(first.control2.x, 20);
    EXPECT_FLOAT_EQ(first.control2.y, 20);
    EXPECT_FLOAT_EQ(first.control2.z, 0);
    // Control 1 on the position: control 2 collapses onto it.
    EXPECT_FLOAT_EQ(spline->points[1].control2.x, 5);
    EXPECT_FLOAT_EQ(spline->points[1].control2.y, 5);
    // After loading, the sample flag is set but no samples have been made yet.
    EXPECT_TRUE(spline->samplesFlag);
    EXPECT_TRUE(spline->samples.empty());
    EXPECT_EQ(asset.Get("Animation"), nullptr);

    // An entry of another type reads as an empty spline.
    auto* other = static_cast<Spline*>(Find<VAssetSpline>(AssetSpline, "NotASpline").Get("Spline"));
    EXPECT_TRUE(other->points.empty());
    // Parsing a null element fails.
    EXPECT_FALSE(other->ParseXML(nullptr));
}

TEST(SplineInsert, FrontAndEnd)
{
    Spline spline;
    // InsertPoint takes a target index and returns where the point landed. Any index past the end
    // appends, so 99 gives 0, 1 and 2 as the spline grows.
    for (int i = 0; i < 3; ++i)
    {
        SplinePoint point;
        point.position = Vector3(float(i), 0, 0);
        EXPECT_EQ(spline.InsertPoint(point, 99), uint32_t(i));
    }
    SplinePoint front;
    front.position = Vector3(-1, 0, 0);
    // With both align and equalLength off, control 2 is kept as given, so (3, 3, 3) survives the
    // insert.
    front.align = false;
    front.equalLength = false;
    front.control2 = Vector3(3, 3, 3);
    EXPECT_EQ(spline.InsertPoint(front, 0), 0u);
    EXPECT_FLOAT_EQ(spline.points[0].position.x, -1);
    EXPECT_FLOAT_EQ(spline.points[0].control2.y, 3);
    // Index 7 on a spline of four points appends at index 4.
    EXPECT_EQ(spline.InsertPoint(SplinePoint(), 7), 4u);

    // Align only: the direction turns, the length of control 2 stays.
    SplinePoint aligned;
    aligned.equalLength = false;
    aligned.control1 = Vector3(-1, 0, 0);
    aligned.control2 = Vector3(0, 4, 0);
    // Control 1 points along -x, so control 2 is turned to +x while keeping its length of 4, which
    // gives (4, 0).
    spline.InsertPoint(aligned, 99);
    EXPECT_FLOAT_EQ(spline.points.back().control2.x, 4);
    EXPECT_FLOAT_EQ(spline.points.back().control2.y, 0);
}

TEST_F(DataAssetTest, TilesetTilesByNumber)
{
    auto& tiles = Find<VAssetTileset>(AssetTileset, "Jungle");
    // Four tiles are read from the Jungle entry.
    ASSERT_EQ(tiles.Tiles().size(), 4u);
    EXPECT_EQ(tiles.TileType(0), 1);
    EXPECT_EQ(tiles.TileSection(0), "Grass");
    EXPECT_EQ(tiles.Tiles()[0].animation, "");
    EXPECT_EQ(tiles.Tiles()[1].animation, "Water");
    EXPECT_EQ(tiles.TileSection(1), "");
    EXPECT_EQ(tiles.TileType(1), 6);
    // An empty "Animation" still makes an animated tile.
    EXPECT_EQ(tiles.TileType(2), -2);
    EXPECT_EQ(tiles.Tiles()[2].section, "");
    EXPECT_EQ(tiles.TileType(3), 0);
    // An index below 0, or at or above the tile count, gives type 0 and an empty section.
    EXPECT_EQ(tiles.TileType(-1), 0);
    EXPECT_EQ(tiles.TileType(4), 0);
    EXPECT_EQ(tiles.TileSection(-1), "");
    // Every out-of-range section lookup returns a reference to the same empty string, so indexes 9
    // and -3 give the same address.
    EXPECT_EQ(&tiles.TileSection(9), &tiles.TileSection(-3));

    // Tiles returns a mutable reference. TileAnimationPos reads back the position stored for tile
    // 1, and for a bad index it gives a zeroed AnimationPos.
    tiles.Tiles()[1].animationPos = AnimationPos(5);
    tiles.Tiles()[1].animationPos.frame = 2;
    EXPECT_EQ(tiles.TileAnimationPos(1).animationID, 5);
    EXPECT_EQ(tiles.TileAnimationPos(1).frame, 2);
    AnimationPos outside = tiles.TileAnimationPos(10);
    EXPECT_EQ(outside.animationID, 0);
    EXPECT_EQ(outside.frame, 0);
    EXPECT_FLOAT_EQ(outside.time, 0);
    EXPECT_EQ(tiles.Get("Tileset"), nullptr);
    // Clear returns false and drops every tile.
    EXPECT_FALSE(tiles.Clear());
    EXPECT_TRUE(tiles.Tiles().empty());
}

TEST_F(DataAssetTest, ParameterAndValueTables)
{
    auto& human = Find<VAssetValueList>(AssetParameterTable, "Human");
    // Keys come back sorted by name, and KeyAt gives an empty string for any index outside 0 to
    // Count-1.
    EXPECT_EQ(human.Count(), 3u);
    EXPECT_EQ(human.KeyAt(0), "Animation");
    EXPECT_EQ(human.KeyAt(2), "Speed");
    EXPECT_EQ(human.KeyAt(3), "");
    EXPECT_EQ(human.KeyAt(-1), "");
    EXPECT_EQ(human.Value("Note"), "a & b");
    // Value lookup is case sensitive and leaves out the Name attribute, so "Name" and "speed" both
    // give an empty string.
    EXPECT_EQ(human.Value("Name"), "");
    EXPECT_EQ(human.Value("speed"), "");
    // Setting an existing key replaces its value without adding a key.
    human.SetValue("Speed", "41");
    EXPECT_EQ(human.Value("Speed"), "41");
    EXPECT_EQ(human.Count(), 3u);

    auto& levels = Find<VAssetValueTable>(AssetValueTable, "Levels");
    ASSERT_EQ(levels.Count(), 3u);
    EXPECT_EQ(levels.Value(0), "one");
    EXPECT_EQ(levels.Value(1), "two <2>");
    EXPECT_EQ(levels.Value(2), "three");
    EXPECT_EQ(levels.Value(3), "");

    VAssetValueTable grown;
    // Setting index 5 on an empty table grows it to six entries and leaves 0 to 4 empty.
    grown.SetValue(5, "x");
    EXPECT_EQ(grown.Count(), 6u);
    EXPECT_EQ(grown.Value(4), "");
    EXPECT_EQ(grown.Value(5), "x");
    EXPECT_FALSE(grown.Clear());
    EXPECT_EQ(grown.Count(), 0u);

    // The attributes are added as Name, b, a. The built list leaves out Name and sorts the rest,
    // so a comes first and the count is 2.
    QZ::Strings::XMLElement entry("T");
    entry.SetAttribute("Name", "T");
    entry.SetAttribute("b", "2");
    entry.SetAttribute("a", "1");
    std::unique_ptr<VAssetValueList> list(BuildValueListAsset(entry));
    EXPECT_EQ(list->KeyAt(0), "a");
    EXPECT_EQ(list->Count(), 2u);
}

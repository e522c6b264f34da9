/*
 * Checks VAssetLoader against the shared fixture project: how entries are indexed and looked up
 * per type, how duplicate names and a second project replace entries, which loads fail, and what
 * ReleaseAll reports. Each test gets a fresh fixture whose constructor writes the project to a
 * temp file and whose loader starts empty, and each test calls LoadProject before it queries
 * anything. Log output is checked through a ViewerRecorder created before the call whose messages
 * matter.
 */
#include "Data/VAssetLoader.h"

#include "Data/VAsset.h"
#include "Data/XMLElement.h"

#include "AssetFixture.h"
#include "TempFile.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace Vantor::Asset;

namespace
{
// Minimal asset used only as a distinct address to store in the loader's slots; neither override
// does any work.
class StubAsset : public VAsset
{
public:
    bool Clear() override { return false; }
    void* Get(const char*) override { return nullptr; }
};

class VAssetLoaderTest : public ::testing::Test
{
protected:
    VAssetLoaderTest() : project("loader.assetproject") { project.Write(FixtureProject()); }
    ~VAssetLoaderTest() override
    {
        // Empties every slot of types 1 to 13 before the loader is destroyed. The StubAssets the
        // tests set are locals that are already gone by now, so the loader must not hold pointers
        // to them.
        for (int32_t type = 1; type <= 13; ++type)
        {
            for (uint32_t i = 0; i < loader.AssetCount(type); ++i)
                loader.SetAsset(type, i, nullptr);
        }
    }

    std::string Name(int32_t type, int32_t index)
    {
        QZ::Strings::XMLElement* info = loader.AssetInfo(type, index);
        // Returns "<null>" for a missing entry, so it compares unequal to any real name.
        return info ? info->Attribute("Name") : "<null>";
    }

    TempFile project;
    VAssetLoader loader;
};
}

TEST_F(VAssetLoaderTest, IndexesFollowTheByteOrderOfNames)
{
    ViewerRecorder viewer;
    ASSERT_TRUE(loader.LoadProject(project.Path()));
    // Entries are sorted by raw byte value, so uppercase "B" (0x42) comes before every lowercase
    // name.
    EXPECT_EQ(loader.AssetCount(AssetImage), 4u);
    EXPECT_EQ(Name(AssetImage, 0), "B");
    EXPECT_EQ(Name(AssetImage, 1), "a");
    EXPECT_EQ(Name(AssetImage, 2), "b");
    EXPECT_EQ(Name(AssetImage, 3), "c");
    // An index past the last entry gives null info and an empty name rather than a null pointer.
    EXPECT_EQ(Name(AssetImage, 4), "<null>");
    EXPECT_EQ(std::string(loader.AssetName(AssetImage, 3)), "c");
    EXPECT_EQ(std::string(loader.AssetName(AssetImage, 9)), "");

    // The later entry of a name wins, and the replacement is logged.
    EXPECT_EQ(std::string(loader.AssetAttribute(AssetImage, 1, "File")), "again.png");
    // The message carries the replaced element's address, which varies, so only fragments around
    // it are matched.
    EXPECT_TRUE(viewer.ReceivedContaining(", type 1) for a"));
    EXPECT_TRUE(viewer.ReceivedContaining("[Error]Asset Info was already allocated! ("));

    // Unknown and missing types and other elements add nothing.
    uint32_t total = 0;
    // Types -1, 0 and 14 lie outside the loaded range and add zero; the expected total of 18 is
    // the fixture's per-type counts summed.
    for (int32_t type = -1; type <= 14; ++type)
        total += loader.AssetCount(type);
    EXPECT_EQ(total, 4u + 1 + 2 + 1 + 1 + 1 + 1 + 2 + 2 + 1 + 1 + 1);
    EXPECT_EQ(loader.AssetCount(0), 0u);
    EXPECT_EQ(loader.AssetCount(AssetFont), 0u);
    // Index -1 asks for the group element; a type with no group answers null.
    EXPECT_EQ(loader.AssetInfo(AssetFont, -1), nullptr);
}

TEST_F(VAssetLoaderTest, GroupElementIsTheFirstGroupWithChildren)
{
    ASSERT_TRUE(loader.LoadProject(project.Path()));
    QZ::Strings::XMLElement* group = loader.AssetInfo(AssetGUIComponent, -1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Attribute("TextTable"), "GUI");
    EXPECT_EQ(group->ChildCount(), 1u);
    EXPECT_EQ(group->FirstChild()->Attribute("Name"), "Main");
    // The count is 2 while the returned group holds 1 child, so a type's entries can come from
    // more than one group, and only the first group with children is returned.
    EXPECT_EQ(loader.AssetCount(AssetGUIComponent), 2u);
    // Only -1 is special; other negative or past-the-end indices give null.
    EXPECT_EQ(loader.AssetInfo(AssetGUIComponent, -2), nullptr);
    EXPECT_EQ(loader.AssetInfo(AssetGUIComponent, 2), nullptr);
    EXPECT_EQ(loader.AssetInfo(AssetFont, 0), nullptr);
}

TEST_F(VAssetLoaderTest, AttributesComeFromSharedStorage)
{
    ASSERT_TRUE(loader.LoadProject(project.Path()));
    const char* file = loader.AssetAttribute(AssetTextbase, 0, "File");
    EXPECT_STREQ(file, "data\\texts.db");
    const char* missing = loader.AssetAttribute(AssetTextbase, 0, "Missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing, "");
    // AssetAttribute answers from shared storage: the second call returned the same address, so
    // `file` now reads "" too. A caller must copy a result before the next call.
    EXPECT_EQ(missing, file);
    EXPECT_STREQ(loader.AssetAttribute(AssetTextbase, 1, "File"), "");
    // An unknown index or type also returns the shared empty value, not null.
    EXPECT_STREQ(loader.AssetAttribute(42, 0, "File"), "");
    EXPECT_STREQ(loader.AssetAttribute(AssetParameterTable, 0, "Note"), "a & b");
}

TEST_F(VAssetLoaderTest, AssetsBySetIndexAndExactName)
{
    ASSERT_TRUE(loader.LoadProject(project.Path()));
    StubAsset lower;
    StubAsset upper;
    loader.SetAsset(AssetImage, 2, &lower);
    loader.SetAsset(AssetImage, 0, &upper);
    // Index 4 is one past the four images, and fonts have no entries, so this call and the next
    // are ignored, as the unchanged counts below show.
    loader.SetAsset(AssetImage, 4, &upper);
    loader.SetAsset(AssetFont, 0, &upper);
    EXPECT_EQ(loader.AssetCount(AssetImage), 4u);
    EXPECT_EQ(loader.AssetCount(AssetFont), 0u);
    // Name lookup is case-sensitive: "b" and "B" resolve to different slots.
    EXPECT_EQ(loader.Asset(AssetImage, "b"), &lower);
    EXPECT_EQ(loader.Asset(AssetImage, "B"), &upper);
    EXPECT_EQ(loader.Asset(AssetImage, 2u), &lower);
    EXPECT_EQ(loader.Asset(AssetImage, 1u), nullptr);
    EXPECT_EQ(loader.Asset(AssetImage, 4u), nullptr);
    EXPECT_EQ(loader.Asset(AssetImage, "none"), nullptr);
    // A null name finds nothing instead of failing.
    EXPECT_EQ(loader.Asset(AssetImage, static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(loader.Asset(AssetFont, "b"), nullptr);
}

TEST_F(VAssetLoaderTest, ASecondProjectAddsAndReplaces)
{
    ASSERT_TRUE(loader.LoadProject(project.Path()));
    StubAsset asset;
    loader.SetAsset(AssetImage, 1, &asset);
    QZ::Strings::XMLElement* old = loader.AssetInfo(AssetImage, 1);
    char address[64];
    // Builds the text the loader logs for a replaced entry, using the old element's address taken
    // before the second load.
    std::snprintf(address, sizeof address, "(%p, type 1) for a", static_cast<void*>(old));

    TempFile more("more.assetproject");
    more.Write("<AssetProject><AssetGroup Type='Image'><Image Name='a' File='third.png'/>"
               "<Image Name='d'/></AssetGroup></AssetProject>");
    ViewerRecorder viewer;
    ASSERT_TRUE(loader.LoadProject(more.Path()));
    EXPECT_TRUE(viewer.ReceivedContaining(address));
    // Adding "d" makes five images; "d" sorts after "c", so it takes index 4 and the earlier
    // indices keep their names.
    EXPECT_EQ(loader.AssetCount(AssetImage), 5u);
    EXPECT_STREQ(loader.AssetAttribute(AssetImage, 1, "File"), "third.png");
    // Replacing "a" drops the asset set on its old entry.
    EXPECT_EQ(loader.Asset(AssetImage, "a"), nullptr);
    EXPECT_EQ(Name(AssetImage, 4), "d");
    // Types absent from the second project keep their entries.
    EXPECT_EQ(loader.AssetCount(AssetSpline), 2u);
}

TEST_F(VAssetLoaderTest, FailedLoadsAddNothing)
{
    TempFile other("other.assetproject");
    // The texts are a wrong root element name, an element left unclosed and an empty file.
    const std::string texts[] = {"<Project><AssetGroup Type='Image'><Image Name='x'/></AssetGroup></Project>",
                                 "<AssetProject><AssetGroup Type='Image'><Image Name='x'></AssetGroup>", ""};
    for (const std::string& text : texts)
    {
        other.Write(text);
        EXPECT_FALSE(loader.LoadProject(other.Path())) << text;
    }
    // A path that does not exist and a null path also fail.
    EXPECT_FALSE(loader.LoadProject((std::string(other.Path()) + ".none").c_str()));
    EXPECT_FALSE(loader.LoadProject(nullptr));
    // None of the failed loads added entries.
    EXPECT_EQ(loader.AssetCount(AssetImage), 0u);

    // The project element may stand deeper in the document.
    other.Write("<Wrapper><AssetProject><AssetGroup Type='Image'><Image Name='x'/></AssetGroup>"
                "</AssetProject></Wrapper>");
    EXPECT_TRUE(loader.LoadProject(other.Path()));
    EXPECT_EQ(loader.AssetCount(AssetImage), 1u);
}

TEST_F(VAssetLoaderTest, ReleaseReportsAssetsStillSet)
{
    ASSERT_TRUE(loader.LoadProject(project.Path()));
    StubAsset asset;
    loader.SetAsset(AssetSound, 0, &asset);
    ViewerRecorder viewer;
    loader.ReleaseAll();
    // Received compares the whole message, including the zero byte appended here.
    EXPECT_TRUE(viewer.Received(std::string("[Error]Asset #Roar.1 is still allocated!\n") + '\0'));
    // ReleaseAll empties the entry lists and drops the group elements.
    EXPECT_EQ(loader.AssetCount(AssetSound), 0u);
    EXPECT_EQ(loader.AssetInfo(AssetGUIComponent, -1), nullptr);
    // Instance returns the same object on each call.
    EXPECT_EQ(&VAssetLoader::Instance(), &VAssetLoader::Instance());
}

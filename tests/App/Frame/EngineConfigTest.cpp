/*
 * Tests EngineConfig::Read, which loads an XML file and fills optional module names for renderer,
 * sound, music and input, plus the renderer's flags. The fixture writes each text to "vantor.cfg"
 * in a scratch folder and reads it back, so every test covers file reading as well as parsing.
 * Cases cover a full file, a root nested deeper, broken or missing files, refused module names,
 * depth parsing and random mutations.
 */
#include "App/EngineConfig.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// The renderer attributes and the four differently suffixed module names let one read check both
// the flags and that every name ends in ".dll".
const char* const FullConfig = "<VantorConfig>"
                               "<Renderer Windowed=\"Yes\" Depth=\"32\">quarvid.so</Renderer>"
                               "<Sound>tellisk</Sound><Music>brenmoor.dll</Music><Input>lisvane.x</Input>"
                               "</VantorConfig>";

class EngineConfigTest : public ::testing::Test
{
protected:
    EngineConfig Read(const std::string& text) { return EngineConfig::Read(folder.Write("vantor.cfg", text)); }

    ScratchFolder folder{"qz-engine-config"};
};
}

TEST_F(EngineConfigTest, ReadsEveryModuleWithTheDllExtension)
{
    EngineConfig config = Read(FullConfig);
    ASSERT_TRUE(config.hasRoot);
    ASSERT_TRUE(config.renderer);
    // Whatever extension the file gives, or none, becomes ".dll": "quarvid.so" turns into
    // "quarvid.dll" and "tellisk" into "tellisk.dll".
    EXPECT_EQ(config.renderer->module, "quarvid.dll");
    EXPECT_TRUE(config.renderer->windowed);
    EXPECT_EQ(config.renderer->depth, 32);
    EXPECT_EQ(config.sound, "tellisk.dll");
    EXPECT_EQ(config.music, "brenmoor.dll");
    EXPECT_EQ(config.input, "lisvane.dll");
}

TEST_F(EngineConfigTest, RootIsFoundBelowOtherElementsAndMissingPartsStayEmpty)
{
    // The root element is found inside another element. Windowed must be exactly "Yes", so "yes"
    // reads as false, and a missing Depth reads as 0.
    EngineConfig config = Read("<Outer><VantorConfig><Renderer Windowed=\"yes\">a.dll</Renderer></VantorConfig></Outer>");
    ASSERT_TRUE(config.renderer);
    EXPECT_FALSE(config.renderer->windowed);
    EXPECT_EQ(config.renderer->depth, 0);
    EXPECT_FALSE(config.sound);
    EXPECT_FALSE(config.music);
    EXPECT_FALSE(config.input);
}

TEST_F(EngineConfigTest, BadFilesGiveNothing)
{
    EXPECT_FALSE(EngineConfig::Read(folder.File("missing.cfg")).hasRoot);
    // hasRoot is false for a missing file, and none of these texts yields a renderer or a sound
    // module.
    const char* const bad[] = {"", "not xml at all", "<Other><Renderer>a.dll</Renderer></Other>", "<VantorConfig",
                               "\xff\xfe<\0"};
    for (const char* text : bad)
    {
        EngineConfig config = Read(text);
        EXPECT_FALSE(config.renderer) << text;
        EXPECT_FALSE(config.sound) << text;
    }
}

TEST_F(EngineConfigTest, RefusesNamesThatAreNotPlainFileNames)
{
    // Names with folder parts, drive letters, over-long text, reserved device names in any case or
    // with an extension, and names made only of dots and spaces are all dropped. The root itself
    // is still found.
    const std::string names[] = {"", "..\\x.dll", "C:\\x.dll", "sub/x.dll", "C:x.dll",
                                 std::string(10000, 'a'), "CON", "aux.dll", "Com1", "nUl.txt",
                                 "lpt9", "..", ".", "...", ". ."};
    for (const std::string& name : names)
    {
        EngineConfig config = Read("<VantorConfig><Renderer>" + name + "</Renderer><Sound>" + name +
                                   "</Sound></VantorConfig>");
        EXPECT_TRUE(config.hasRoot);
        EXPECT_FALSE(config.renderer) << name.substr(0, 20);
        EXPECT_FALSE(config.sound) << name.substr(0, 20);
    }
}

TEST_F(EngineConfigTest, DepthThatIsNotANumberIsZero)
{
    // Depth takes the leading number and detects its base, so "24bit" gives 24, "-8" gives -8 and
    // "0x20" gives 32. Text with no number gives 0.
    const std::pair<const char*, int> cases[] = {{"abc", 0}, {"", 0}, {"24bit", 24}, {"-8", -8}, {"0x20", 32}};
    for (auto [depth, expected] : cases)
    {
        EngineConfig config =
            Read(std::string("<VantorConfig><Renderer Depth=\"") + depth + "\">r.dll</Renderer></VantorConfig>");
        ASSERT_TRUE(config.renderer);
        EXPECT_EQ(config.renderer->depth, expected) << depth;
    }
}

TEST_F(EngineConfigTest, MutatedFilesLoadOrChangeNothing)
{
    std::string good = FullConfig;
    uint32_t seed = 12345;
    // A fixed-seed linear congruential generator makes the 300 mutations the same on every run,
    // and the shift keeps its high bits.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int i = 0; i < 300; ++i)
    {
        std::string mutant = good;
        // Each mutant gets one to four edits: overwrite a byte, erase up to eight bytes, or cut
        // the text short. An emptied text stops the edits, because the next position would be
        // taken modulo zero.
        for (int j = 0, n = 1 + static_cast<int>(next() % 4); j < n; ++j)
        {
            size_t at = next() % mutant.size();
            switch (next() % 3)
            {
            case 0:
                mutant[at] = static_cast<char>(next());
                break;
            case 1:
                mutant.erase(at, 1 + next() % 8);
                break;
            default:
                mutant.resize(at);
                break;
            }
            if (mutant.empty())
                break;
        }
        EngineConfig config = Read(mutant);
        // Mutants may load or fail, but any module name that does come out must still pass
        // IsPlainModuleName.
        for (const std::optional<std::string>* name : {&config.sound, &config.music, &config.input})
        {
            if (*name)
            {
                EXPECT_TRUE(IsPlainModuleName(**name));
            }
        }
        if (config.renderer)
        {
            EXPECT_TRUE(IsPlainModuleName(config.renderer->module));
        }
    }
}

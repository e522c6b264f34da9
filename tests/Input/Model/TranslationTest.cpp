/*
 * Feeds Windows key messages through the input fixture and checks the key codes the input service
 * reports and the events its listeners get. It also checks how a left Control press that opens an
 * AltGr sequence is dropped.
 */
#include "InputFixture.h"

namespace
{
class TranslationTest : public InputFixture
{
};

TEST_F(TranslationTest, KeyMessagesGiveScanCodeKeys)
{
    struct Case
    {
        WPARAM windowsKey;
        int scanCode;
        bool extended;
        int32_t keyCode;
    };
    // Each expected code is the scan code, plus 128 when the extended flag is set, so Up 72
    // becomes 200 and right Control 29 becomes 157.
    const Case cases[] = {
        {VK_CONTROL, 29, false, 29}, {VK_CONTROL, 29, true, 157}, {VK_RETURN, 28, false, 28},
        {VK_RETURN, 28, true, 156},  {VK_UP, 72, true, 200},      {VK_LEFT, 75, true, 203},
        {VK_RIGHT, 77, true, 205},   {VK_DOWN, 80, true, 208},    {VK_UP, 72, false, 72},
        {VK_LEFT, 75, false, 75},    {VK_RIGHT, 77, false, 77},   {VK_DOWN, 80, false, 80},
        {VK_SHIFT, 54, false, 54},   {VK_SHIFT, 42, false, 42},   {VK_DELETE, 83, true, 211},
        {VK_DELETE, 83, false, 83},  {VK_MENU, 56, true, 184},    {VK_HOME, 71, true, 199},
        {VK_INSERT, 82, false, 82},  {'A', 30, false, 30},        {VK_F3, 61, false, 61},
        {'N', 49, false, 49},        {VK_ESCAPE, 1, false, 1},    {VK_SPACE, 57, false, 57},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.windowsKey << " " << c.scanCode << " " << c.extended);
        recorder.events.clear();
        KeyDown(c.windowsKey, c.scanCode, c.extended);
        EXPECT_TRUE(input.KeyPressed(c.keyCode));
        EXPECT_EQ(input.GetFirstPressedVKey(), c.keyCode);
        ASSERT_FALSE(recorder.OfType(7).empty());
        EXPECT_EQ(recorder.OfType(7).front().param1, c.keyCode);
        // Events of type 5 carry the Windows key itself, while types 7 and 8 carry the translated
        // code for press and release.
        EXPECT_EQ(recorder.OfType(5).front().param1, static_cast<int32_t>(c.windowsKey));
        KeyUp(c.windowsKey, c.scanCode, c.extended);
        EXPECT_FALSE(input.KeyPressed(c.keyCode));
        ASSERT_FALSE(recorder.OfType(8).empty());
        EXPECT_EQ(recorder.OfType(8).front().param1, c.keyCode);
    }
}

// AltGr arrives as a left Control press followed by an extended right Alt.
TEST_F(TranslationTest, AltGrDropsTheSystemsLeftControl)
{
    KeyDown(VK_CONTROL, 29);
    KeyDown(VK_MENU, 56, true);
    EXPECT_FALSE(input.KeyPressed(29));
    EXPECT_TRUE(input.KeyPressed(184));
    EXPECT_TRUE(input.AltPressed());
    EXPECT_FALSE(input.CtrlPressed());
    KeyUp(VK_MENU, 56, true);
    KeyUp(VK_CONTROL, 29);
    EXPECT_FALSE(input.KeyPressed(184));
}

TEST_F(TranslationTest, RealLeftControlSurvivesAltGr)
{
    KeyDown(VK_CONTROL, 29);
    // A second Control press before the extended Alt keeps the left Control held.
    KeyDown(VK_CONTROL, 29);
    KeyDown(VK_MENU, 56, true);
    EXPECT_TRUE(input.KeyPressed(29));
    EXPECT_TRUE(input.KeyPressed(184));
}

TEST_F(TranslationTest, RightAltAfterOtherKeyKeepsLeftControl)
{
    KeyDown(VK_CONTROL, 29);
    // Another key between the Control and the Alt likewise keeps the left Control.
    KeyDown('A', 30);
    KeyDown(VK_MENU, 56, true);
    EXPECT_TRUE(input.KeyPressed(29));
}

TEST_F(TranslationTest, KeysWithoutKeyCodeChangeNothing)
{
    recorder.events.clear();
    KeyDown(VK_LWIN, 91, true);
    KeyDown(VK_CAPITAL, 58);
    EXPECT_EQ(input.GetFirstPressedVKey(), 0);
    // The Windows and Caps Lock keys each still give one type-5 event but no code, so no key
    // counts as pressed and the first pressed key reads 0.
    EXPECT_EQ(recorder.Types(), (std::vector<uint32_t>{5, 5}));
}
}

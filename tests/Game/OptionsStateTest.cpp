// The options: volume steps, key capture, the in-game variant's rows and
// the requests that leave it.
#include "GameAppFixture.h"
#include "States/CGSOptions.h"

#include "RecordingRenderer.h"
#include "TestProbe.h"

using Requests = std::vector<std::string>;

namespace
{
// One volume case: the row (0 effects, 1 music), the starting volume, one key, the expected volume
// and the expected sound count.
struct VolumeCase
{
    uint32_t row;
    int32_t volume;
    int32_t key;
    int32_t after;
    size_t sounds;
};

// 205 Right, 203 Left, 28 Enter; row 0 effects, row 1 music (silent steps,
// but confirm plays "Menu").
const VolumeCase VolumeCases[] = {
    {0, 100, 205, 100, 1}, {0, 100, 28, 0, 1},  {0, 100, 203, 90, 1}, {0, 95, 205, 100, 1},
    {0, 95, 203, 80, 1},   {0, 95, 28, 100, 1}, {1, 0, 203, 0, 0},    {1, 0, 205, 10, 0},
    {1, 0, 77, 10, 0},     {1, 35, 75, 20, 0},  {1, 100, 57, 0, 1},   {0, 40, 220, 50, 1},
};

// Indexed by row, giving the setting that row changes.
const char* const VolumeKeys[] = {"FX.Volume", "Music.Volume"};
}

class OptionsStateTest : public GameAppTest
{
protected:
    void SetUp() override
    {
        GameAppTest::SetUp();
        app->LoadGameSettings();
    }

    // "Submenu" must be set before Init, which builds the row list from it; the sounds Init plays
    // are then dropped.
    void Open(bool inGame)
    {
        if (inGame)
            options.Params["Submenu"] = "1";
        options.Init();
        sound.calls.clear();
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const TextMenu::Entry& entry : options.Menu.Entries)
            texts.push_back(entry.Text);
        return texts;
    }

    CGSOptions options;
};

// The table follows the step rules: Left from 95 cuts to 90 and subtracts ten, giving 80; Right
// caps at 100, Left stops at 0, and confirm wraps 100 to 0. Keys 77, 75 and 220 behave like Right,
// Left and Right.
TEST_F(OptionsStateTest, VolumeStepsRoundToTensAndStopOrWrap)
{
    Open(false);
    for (const VolumeCase& test : VolumeCases)
    {
        app->SetInt(VolumeKeys[test.row], test.volume);
        options.Menu.Selected = test.row;
        sound.calls.clear();
        EXPECT_TRUE(Frame(options, {test.key}).empty());
        EXPECT_EQ(app->GetInt(VolumeKeys[test.row]), test.after)
            << "row " << test.row << " from " << test.volume << " key " << test.key;
        EXPECT_EQ(sound.Plays(), test.sounds) << "row " << test.row << " key " << test.key;
        const std::string label = test.row == 0 ? "FX Volume " : "Music Volume ";
        EXPECT_EQ(options.Menu.Entries[test.row].Text, label + std::to_string(test.after) + "%");
    }
    // The last case left effects at 50, and the app's effects volume reads that setting.
    EXPECT_EQ(app->GetEffectsVolume(), 50);
}

TEST(OptionsVolumeTest, StepArithmetic)
{
    struct Case
    {
        int32_t volume, up, down, confirm;
    };
    // Expectations: up cuts toward zero to a multiple of ten and adds ten, capped at 100 but not
    // raised from below, so -20 gives -10. Down does the same minus ten, never below 0. Confirm
    // equals up except that 100 or more gives 0.
    const Case cases[] = {{0, 10, 0, 10},      {5, 10, 0, 10},      {95, 100, 80, 100}, {100, 100, 90, 0},
                          {500, 100, 490, 0},  {-20, -10, 0, -10},  {-5, 10, 0, 10},
                          {INT32_MAX, 100, 2147483630, 0}, {INT32_MIN, -2147483630, 0, -2147483630}};
    for (const Case& test : cases)
    {
        EXPECT_EQ(CGSOptions::VolumeUp(test.volume), test.up) << test.volume;
        EXPECT_EQ(CGSOptions::VolumeDown(test.volume), test.down) << test.volume;
        EXPECT_EQ(CGSOptions::VolumeConfirm(test.volume), test.confirm) << test.volume;
    }
}

TEST_F(OptionsStateTest, TitleVariantHasNineRowsAndLeavesByPoppingOnly)
{
    Open(false);
    // Key names come from the test input, which names virtual key N as "KeyN".
    EXPECT_EQ(Texts(), (std::vector<std::string>{"FX Volume 100%", "Music Volume 80%", "Move Left: Key203",
                                                 "Move Right: Key205", "Move Up: Key200", "Move Down: Key208",
                                                 "Roar: Key29", "Window Mode: Windowed", "Back to Main Menu"}));
    EXPECT_EQ(options.Menu.Selected, 0u);
    // Up from the first row wraps to the last, row 8.
    EXPECT_EQ(Frame(options, {200}), Requests{});
    EXPECT_EQ(options.Menu.Selected, 8u);
    EXPECT_EQ(Frame(options, {28}), Requests{"App.PopState"});
    EXPECT_EQ(Frame(options, {1}), Requests{"App.PopState"});
}

TEST_F(OptionsStateTest, InGameVariantHasTenRowsWithResumeSelected)
{
    Open(true);
    ASSERT_EQ(options.Menu.Entries.size(), 10u);
    EXPECT_EQ(options.Menu.Entries[9].Text, "Resume Game");
    EXPECT_EQ(options.Menu.Selected, 9u);
    EXPECT_EQ(Frame(options, {28}), Requests{"App.PopState"});
    EXPECT_EQ(Frame(options, {1}), Requests{"App.PopState"});
    EXPECT_EQ(Frame(options, {208}), Requests{});
    EXPECT_EQ(options.Menu.Selected, 0u);
    options.Menu.Selected = 8;
    // Space on row 8 asks to pop the options and then change to the title menu.
    EXPECT_EQ(Frame(options, {57}), (Requests{"App.PopState", "App.ChangeState GSMenu"}));
}

TEST_F(OptionsStateTest, OnlyASubmenuOfOneIsTheInGameVariant)
{
    // Any value other than "1", here "2", builds the nine-row title variant.
    options.Params["Submenu"] = "2";
    options.Init();
    EXPECT_EQ(options.Menu.Entries.size(), 9u);
}

TEST_F(OptionsStateTest, CaptureWaitsForEnterToBeReleasedThenBindsTheNewKey)
{
    Open(false);
    // Row 2 is Move Left, binding 0. Enter starts capturing, but while Enter is held it is never
    // bound; after release the next key, 30, is bound and one sound plays.
    options.Menu.Selected = 2;
    input.Press(28);
    options.Update(0.0f);
    EXPECT_TRUE(options.Capturing);
    EXPECT_EQ(options.Menu.Entries[2].Text, "Press wanted key");
    options.Update(0.0f);
    EXPECT_TRUE(options.Capturing);
    EXPECT_EQ(app->GetKeyBinding(0), 203);
    input.Release(28);
    sound.calls.clear();
    input.Press(30);
    options.Update(0.0f);
    EXPECT_FALSE(options.Capturing);
    EXPECT_EQ(app->GetKeyBinding(0), 30);
    EXPECT_EQ(options.Menu.Entries[2].Text, "Move Left: Key30");
    EXPECT_EQ(sound.Plays(), 1u);
}

// The test input reports the lowest held key first. With Enter (28) and 40 held, Enter is the
// lowest and is skipped; with 20 held, 20 comes first and is bound to Move Right, binding 1.
TEST_F(OptionsStateTest, WhileEnterIsHeldOnlyALowerKeyIsBound)
{
    Open(false);
    options.Menu.Selected = 3;
    input.Press(28);
    options.Update(0.0f);
    input.Press(40);
    options.Update(0.0f);
    EXPECT_TRUE(options.Capturing);
    EXPECT_EQ(app->GetKeyBinding(1), 205);
    input.Release(40);
    input.Press(20);
    options.Update(0.0f);
    EXPECT_FALSE(options.Capturing);
    EXPECT_EQ(app->GetKeyBinding(1), 20);
}

TEST_F(OptionsStateTest, TheCapturedKeyDoesNotAlsoMoveTheSelection)
{
    Open(false);
    options.Menu.Selected = 2;
    Frame(options, {28});
    ASSERT_TRUE(options.Capturing);
    // Down is both captured and held through two updates; the selection staying on row 2 shows the
    // same key press did not also move it.
    input.Press(208);
    options.Update(0.0f);
    options.Update(0.0f);
    input.Release(208);
    EXPECT_EQ(options.Menu.Selected, 2u);
    EXPECT_EQ(app->GetKeyBinding(0), 208);
    // Both actions now hold the key.
    EXPECT_EQ(app->GetKeyBinding(3), 208);
}

TEST_F(OptionsStateTest, EscapeCancelsACaptureAndASecondEscapeLeaves)
{
    Open(false);
    // Row 6 is Roar, binding 4; Escape during capture restores the label and binding and plays one
    // sound, and only a second Escape leaves.
    options.Menu.Selected = 6;
    Frame(options, {28});
    ASSERT_TRUE(options.Capturing);
    sound.calls.clear();
    EXPECT_EQ(Frame(options, {1}), Requests{});
    EXPECT_FALSE(options.Capturing);
    EXPECT_EQ(options.Menu.Entries[6].Text, "Roar: Key29");
    EXPECT_EQ(app->GetKeyBinding(4), 29);
    EXPECT_EQ(sound.Plays(), 1u);
    EXPECT_EQ(Frame(options, {1}), Requests{"App.PopState"});
}

TEST_F(OptionsStateTest, WithoutInputNothingMovesAndKeyNamesAreEmpty)
{
    // With input off before Open, key names are empty; no key acts, and even a forced capture
    // stays open.
    UseInput(false);
    Open(true);
    EXPECT_EQ(options.Menu.Entries[2].Text, "Move Left: ");
    for (int32_t key : {1, 28, 57, 205, 203, 208, 200})
        EXPECT_EQ(Frame(options, {key}), Requests{}) << key;
    EXPECT_EQ(options.Menu.Selected, 9u);
    EXPECT_EQ(app->GetInt("FX.Volume"), 100);
    options.Menu.Selected = 2;
    options.Capturing = true;
    options.Update(0.0f);
    EXPECT_TRUE(options.Capturing);
}

// The row switches the renderer itself: the frame announces no switch and
// keeps its own flag until the renderer reports a new window size.
TEST_F(OptionsStateTest, WindowModeTogglesFullScreenThroughTheRenderer)
{
    TestProbe probe;
    ASSERT_TRUE(app->LoadRenderer(QZ_TEST_MODULES "/stubrender_a.dll"));
    FrameEventRecorder frameEvents(*app);
    const bool flag = app->IsFullScreenFlag();
    Open(false);
    options.Menu.Selected = 7;
    EXPECT_EQ(Texts()[7], "Window Mode: Windowed");
    struct Case
    {
        bool refused;
        const char* text;
    };
    const Case cases[] = {{false, "Window Mode: Full Screen"},
                          {false, "Window Mode: Windowed"},
                          {true, "Window Mode: Windowed"},
                          {false, "Window Mode: Full Screen"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        probe.events.clear();
        // A refused toggle leaves the label on Windowed, yet the call is still made once; the four
        // cases end in full screen.
        probe.refused = c.refused ? std::vector<std::string>{"stubrender_a.ToggleFullScreen"} : std::vector<std::string>{};
        sound.calls.clear();
        EXPECT_EQ(Frame(options, {28}), Requests{});
        EXPECT_EQ(OutsideReports(probe.events), std::vector<std::string>{"stubrender_a.ToggleFullScreen"});
        EXPECT_EQ(Texts()[7], c.text);
        EXPECT_EQ(sound.Plays(), 1u);
        EXPECT_EQ(options.Menu.Selected, 7u);
    }
    EXPECT_TRUE(app->GetRenderer()->IsFullScreen());
    // No frame event and no change to the app's flag, matching the comment above.
    EXPECT_EQ(frameEvents.types, std::vector<int32_t>{});
    EXPECT_EQ(app->IsFullScreenFlag(), flag);
    // Loading null removes the stub renderer before the fixture ends.
    app->LoadRenderer(nullptr);
}

TEST_F(OptionsStateTest, DisplayDarkensTheScreenAndCentresTheRows)
{
    struct Case
    {
        bool inGame;
        const char* firstRowY;
    };
    // The first row starts at 165 with nine rows and 150 with ten. Both fit rows thirty pixels
    // apart centred on 300: 300 - 9 × 30 / 2 = 165 and 300 - 10 × 30 / 2 = 150.
    for (const Case& test : {Case{false, ",165,"}, Case{true, ",150,"}})
    {
        CGSOptions state;
        if (test.inGame)
            state.Params["Submenu"] = "1";
        state.Init();
        RecordingRenderer renderer;
        state.Display(&renderer);
        ASSERT_GE(renderer.calls.size(), 4u);
        EXPECT_EQ(renderer.calls[0], "blend 4");
        // The dark fill covers all 800 by 600 pixels with alpha 0xC0, between two blend mode
        // changes.
        EXPECT_EQ(renderer.calls[2], "fill 0,0,800,600,#C0000000");
        EXPECT_EQ(renderer.calls[3], "blend 6");
        EXPECT_NE(renderer.calls[4].find(test.firstRowY), std::string::npos) << renderer.calls[4];
    }
}

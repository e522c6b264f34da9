/*
 * Tests the per-virtual-key state the service keeps. It covers once-per-press reporting, the
 * release flag, the lowest held key, repeat timing from the system keyboard settings, no events
 * while inactive, swapped mouse buttons, and cursor-motion keys with their threshold, plus one
 * cursor read per update. Mouse, cursor and repeat state comes from platform values polled in
 * UpdateAt; keyboard state comes from the messages that KeyDown and KeyUp send.
 */
#include "InputFixture.h"

namespace
{
class KeyStateTest : public InputFixture
{
};

// Left mouse button, read by each update, against pressed-once reporting.
TEST_F(KeyStateTest, PressIsReportedOncePerPress)
{
    struct Step
    {
        bool down;
        bool ask;
        bool expected;
    };
    // KeyPressed follows down at every step, but ReleasedKeyPressed is true only for the first ask
    // after a release. A press nobody asks about does not carry over to the next press.
    const Step steps[] = {
        {true, true, true},   // the first key-down after start-up counts
        {true, true, false},  // held through updates: once
        {true, true, false},
        {false, true, false}, // up for one update
        {true, true, true},   // pressed again
        {true, false, false},
        {false, false, false},
        {true, true, true},
    };
    uint32_t tick = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(tick);
        platform.Press(VK_LBUTTON, step.down);
        UpdateAt(tick += 10);
        EXPECT_EQ(input.KeyPressed(216), step.down);
        if (step.ask)
        {
            EXPECT_EQ(input.ReleasedKeyPressed(216), step.expected);
        }
    }
}

TEST_F(KeyStateTest, ReleaseFlagCanBeSpentWithoutReport)
{
    KeyDown('A', 30);
    // After a press, VKeyReleased reports the flag that lets one press be reported, not whether
    // the key is up.
    EXPECT_TRUE(input.VKeyReleased(30));
    // Spending the flag reports true, and the held press is then never reported.
    EXPECT_TRUE(input.VKeySetReleaseFlag(30));
    EXPECT_FALSE(input.VKeyReleased(30));
    EXPECT_FALSE(input.ReleasedVKeyPressed(30));
    // The release sets the flag again, so the next press is reported exactly once.
    KeyUp('A', 30);
    EXPECT_TRUE(input.VKeyReleased(30));
    KeyDown('A', 30);
    EXPECT_TRUE(input.ReleasedKeyPressed(30));
    EXPECT_FALSE(input.ReleasedKeyPressed(30));
}

TEST_F(KeyStateTest, FirstPressedVirtualKeyIsTheLowestHeld)
{
    EXPECT_EQ(input.GetFirstPressedVKey(), 0);
    KeyDown('Z', 44);
    KeyDown('A', 30);
    // The lowest index among the held keys wins, whatever order they were pressed in.
    EXPECT_EQ(input.GetFirstPressedVKey(), 30);
    KeyUp('A', 30);
    EXPECT_EQ(input.GetFirstPressedVKey(), 44);
}

// Repeats follow the system keyboard delay and speed; the slowest speed
// repeats every 400 ms, the fastest every 28 ms.
TEST_F(KeyStateTest, HeldKeysRepeatAfterTheDelay)
{
    struct Case
    {
        uint32_t delay;
        uint32_t speed;
        std::vector<uint32_t> repeats;
    };
    // The delay setting gives 250 ms times (delay + 1), so 1 gives 500. Speed gives 400 - 12 *
    // speed ms between repeats, so 31 gives 28, 0 gives 400 and 15 gives 220.
    const Case cases[] = {{1, 31, {500, 528, 556}}, {0, 0, {250, 650, 1050}}, {3, 15, {1000, 1220}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay * 100 + c.speed);
        input.Release();
        platform.keyboardDelay = c.delay;
        platform.keyboardSpeed = c.speed;
        ASSERT_TRUE(input.Initialize(&environment, window));
        platform.Press(VK_LBUTTON, true);
        UpdateAt(0);
        // The first update after the press already counts as a repeat.
        ASSERT_TRUE(input.VKeyRepeated(216));
        std::vector<uint32_t> repeats;
        for (uint32_t tick = 1; tick <= c.repeats.back(); ++tick)
        {
            UpdateAt(tick);
            if (input.VKeyRepeated(216))
                repeats.push_back(tick);
        }
        EXPECT_EQ(repeats, c.repeats);
        // The button is released so the next case starts with it up.
        platform.Press(VK_LBUTTON, false);
        UpdateAt(c.repeats.back() + 1);
    }
}

TEST_F(KeyStateTest, RepeatsSendPressEventsOnlyWhileActive)
{
    platform.Press(VK_LBUTTON, true);
    UpdateAt(0);
    UpdateAt(500);
    UpdateAt(528);
    // The initial press at tick 0 plus the repeats at 500 and 528.
    EXPECT_EQ(recorder.OfType(7).size(), 3u);

    // While inactive, no events are sent for 1400 ticks, but the polled button still reads as
    // held.
    Send(WM_ACTIVATE, WA_INACTIVE, 0);
    recorder.events.clear();
    for (uint32_t tick = 600; tick < 2000; tick += 10)
        UpdateAt(tick);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(input.KeyPressed(216));
}

TEST_F(KeyStateTest, DeactivationLetsHeldKeysGoWithoutEvents)
{
    KeyDown(VK_LEFT, 75, true);
    ASSERT_TRUE(input.KeyPressed(203));
    recorder.events.clear();
    Send(WM_ACTIVATE, WA_INACTIVE, 0);
    // Deactivation drops the held arrow key without sending any release event.
    EXPECT_FALSE(input.KeyPressed(203));
    EXPECT_TRUE(recorder.events.empty());
    Send(WM_ACTIVATE, WA_ACTIVE, 0);
    KeyDown(VK_LEFT, 75, true);
    // After reactivation, the new press is reported once.
    EXPECT_TRUE(input.ReleasedKeyPressed(203));
}

// The minimised flag in the high word does not keep the window active.
TEST_F(KeyStateTest, ActivationReadsTheLowWord)
{
    // The minimised flag with WA_INACTIVE in the low word: key state still updates but nothing is
    // sent. Adding WA_ACTIVE to the low word makes the next press send one event.
    Send(WM_ACTIVATE, 0x10000, 0);
    KeyDown('A', 30);
    EXPECT_TRUE(input.KeyPressed(30));
    EXPECT_TRUE(recorder.events.empty());
    Send(WM_ACTIVATE, 0x10000 | WA_ACTIVE, 0);
    KeyDown('B', 48);
    EXPECT_EQ(recorder.OfType(7).size(), 1u);
}

TEST_F(KeyStateTest, MouseButtonsFollowSwappedSetting)
{
    input.Release();
    // The swap setting is read at start-up, hence the restart.
    platform.swapped = true;
    ASSERT_TRUE(input.Initialize(&environment, window));
    platform.Press(VK_LBUTTON, true);
    UpdateAt(10);
    // The physical left button reports as 217, and GetMouseButtons uses 1 for left, 2 for right
    // and 4 for middle.
    EXPECT_TRUE(input.KeyPressed(217));
    EXPECT_FALSE(input.KeyPressed(216));
    EXPECT_EQ(input.GetMouseButtons(), 2);
    platform.Press(VK_LBUTTON, false);
    platform.Press(VK_RBUTTON, true);
    platform.Press(VK_MBUTTON, true);
    UpdateAt(20);
    // With swapping, the physical right button reports as left (1), and middle stays 4.
    EXPECT_EQ(input.GetMouseButtons(), 1 | 4);
    input.ReleaseMouseButtons();
    EXPECT_EQ(input.GetMouseButtons(), 0);
}

// Motion keys need more than the threshold of 5 pixels per update.
TEST_F(KeyStateTest, CursorMotionBeyondThresholdPressesMotionKeys)
{
    struct Move
    {
        POINT to;
        int32_t held;
    };
    // Each move is measured from the previous update. A move of 6 pixels presses 213 (right), 212
    // (left), 215 (down) or 214 (up), while a move of exactly 5 or no move presses none.
    const Move moves[] = {{{0, 0}, 0},   {{5, 0}, 0},   {{11, 0}, 213}, {{5, 0}, 212},
                          {{5, 5}, 0},   {{5, 11}, 215}, {{5, 5}, 214},  {{5, 5}, 0}};
    for (const Move& move : moves)
    {
        SCOPED_TRACE(move.to.x * 1000 + move.to.y);
        platform.cursor = move.to;
        UpdateAt(platform.tick + 16);
        for (int32_t key = 212; key <= 215; ++key)
            EXPECT_EQ(input.KeyPressed(key), key == move.held) << key;
    }
}

TEST_F(KeyStateTest, UpdateReadsTheCursorOnce)
{
    int before = platform.cursorReads;
    UpdateAt(10);
    UpdateAt(20);
    // Two updates make exactly two cursor reads.
    EXPECT_EQ(platform.cursorReads - before, 2);
}

TEST_F(KeyStateTest, AxisParametersChangeThresholdAndDeadZone)
{
    // A threshold of 10 on axis 0 means a move of 8 pixels no longer presses a key, while the next
    // move of 11 does.
    EXPECT_TRUE(input.SetAxisParameters(0, 10, -1));
    platform.cursor = {0, 0};
    UpdateAt(10);
    platform.cursor = {8, 0};
    UpdateAt(20);
    EXPECT_FALSE(input.KeyPressed(213));
    platform.cursor = {19, 0};
    UpdateAt(30);
    EXPECT_TRUE(input.KeyPressed(213));
}
}

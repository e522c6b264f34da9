/*
 * Tests joystick handling through the scripted platform. It checks which joysticks start-up adds
 * as devices, how axes and buttons become virtual keys, that a failed reading keeps the previous
 * keys, and that absent joysticks are not polled. Restart releases the service, sets the joystick
 * count and the result codes for ids 0 and 1, and starts the service again, because those values
 * are used at start-up.
 */
#include "InputFixture.h"

namespace
{
class JoystickTest : public InputFixture
{
public:
    void Restart(uint32_t count, uint32_t first, uint32_t second)
    {
        input.Release();
        platform.joystickCount = count;
        platform.joystickResult[0] = first;
        platform.joystickResult[1] = second;
        ASSERT_TRUE(input.Initialize(&environment, window));
    }
};

// 165 is what the system answers for every id when there are no joysticks,
// 167 an unplugged one; only a reading that succeeds adds a device.
TEST_F(JoystickTest, StartUpAddsJoysticksThatRead)
{
    struct Case
    {
        uint32_t count;
        uint32_t first;
        uint32_t second;
        std::vector<std::string> extra;
    };
    // Only ids 0 and 1 get scripted results, so even a count of 16 adds at most two joysticks.
    const Case cases[] = {{0, 0, 0, {}},
                          {2, 165, 165, {}},
                          {2, 167, 167, {}},
                          {2, 0, 167, {"Joystick 1"}},
                          {2, 165, 0, {"Joystick 2"}},
                          {16, 0, 0, {"Joystick 1", "Joystick 2"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.first << " " << c.second);
        Restart(c.count, c.first, c.second);
        std::vector<std::string> extra;
        // Indices 0 to 2 are the fixed Keyboard, Mouse and Joystick entries, so added joysticks
        // are listed from 3 until an empty name.
        for (uint32_t device = 3; *input.GetDeviceName(device); ++device)
            extra.push_back(input.GetDeviceName(device));
        EXPECT_EQ(extra, c.extra);
    }
}

TEST_F(JoystickTest, AxesPressBeyondTheDeadZone)
{
    Restart(2, 0, 0);
    struct Case
    {
        uint32_t x;
        uint32_t y;
        uint32_t buttons;
        std::vector<int32_t> held;
    };
    // A dead zone of 16000 around the centre 0x8000: low is 16768 and high is 48768. These exact
    // values leave the axis unpressed, and one step further presses it.
    const uint32_t low = 0x8000 - 16000;
    const uint32_t high = 0x8000 + 16000;
    // The first joystick's keys are 219 left, 220 right, 221 up and 222 down, then 223 for button
    // bit 0 and 224 for bit 1.
    const Case cases[] = {{0x8000, 0x8000, 0, {}},
                          {low, 0x8000, 0, {}},
                          {low - 1, 0x8000, 0, {219}},
                          {high, high, 0, {}},
                          {high + 1, high + 1, 0, {220, 222}},
                          {0x8000, low - 1, 0, {221}},
                          {0x8000, 0x8000, 1, {223}},
                          {0x8000, 0x8000, 2, {224}},
                          {0x8000, 0x8000, 0xFFFFFFFC, {}},
                          {0, 65535, 3, {219, 222, 223, 224}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.buttons);
        for (int id = 0; id < 2; ++id)
            platform.joystick[id] = {c.x, c.y, c.buttons};
        // The joystick is read at most every 16 ticks, so each case advances that far.
        UpdateAt(platform.tick + 16);
        std::vector<int32_t> held;
        std::vector<int32_t> second;
        for (int32_t key = 219; key <= 254; ++key)
        {
            if (input.KeyPressed(key))
                held.push_back(key);
            // Both joysticks get the same reading, and the second joystick's keys sit 36 above the
            // first's.
            if (input.KeyPressed(key + 36))
                second.push_back(key);
        }
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(second, c.held);
    }
}

TEST_F(JoystickTest, FailedReadingKeepsTheKeys)
{
    Restart(1, 0, 167);
    // The x axis at 0 presses left, and bit 0 presses button 0.
    platform.joystick[0] = {0, 0x8000, 1};
    UpdateAt(16);
    EXPECT_TRUE(input.KeyPressed(219));
    // Result 167 makes the reading fail, so the centred values are ignored and both keys stay
    // held.
    platform.joystickResult[0] = 167;
    platform.joystick[0] = {0x8000, 0x8000, 0};
    UpdateAt(32);
    EXPECT_TRUE(input.KeyPressed(219));
    EXPECT_TRUE(input.KeyPressed(223));
}

TEST_F(JoystickTest, AbsentJoysticksAreNotRead)
{
    Restart(2, 165, 165);
    // No device was added, so updates never call the joystick reading.
    int before = platform.joystickReads;
    UpdateAt(16);
    UpdateAt(32);
    EXPECT_EQ(platform.joystickReads, before);
}
}

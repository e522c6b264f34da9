/*
 * Feeds the service window messages with values past their normal ranges and checks the recorded
 * events, the key state and that each message still reaches the program's handler. The messages
 * cover character and key codes past the tables, wheel deltas at the 16-bit limits, minimised
 * deactivation, and cursor points beyond 16 bits. SetUp registers MainApp before the fixture
 * starts the service, and TearDown removes it only after the fixture's tear-down, so the handler
 * stays in the subclass chain behind the service for the whole test. Decode unpacks the point that
 * motion events carry in param1.
 */
#include "InputFixture.h"

namespace
{
// Messages with values no keyboard or mouse sends: no trap, the expected
// events, and the message still reaches the handler behind the service.
class BadMessageTest : public InputFixture
{
public:
    struct MainApp
    {
        // Incremented for every message that gets past the service; tests compare it against a
        // count taken before sending, or against a total.
        int messages = 0;
        LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM)
        {
            ++messages;
            return 0;
        }
    };

    void SetUp() override
    {
        // Added before InputFixture::SetUp so the program's handler is already in the chain when
        // the service starts.
        manager.AddHandler("MainApp", MakeDelegate<&MainApp::OnMessage>(&mainApp));
        InputFixture::SetUp();
    }
    void TearDown() override
    {
        InputFixture::TearDown();
        manager.RemoveHandler("MainApp");
    }

    // GUI decoding of a packed point.
    static Point Decode(int32_t param1)
    {
        // The low 16 bits, sign-extended, are y; x is what remains divided by 65536. For example,
        // 65538 gives y = 2 and x = (65538 - 2) / 65536 = 1.
        int32_t y = static_cast<int16_t>(param1 & 0xFFFF);
        // Computed in 64 bits because param1 minus a positive y can fall below the int32 range.
        int64_t x = (int64_t(param1) - y) / 65536;
        return Point(static_cast<int32_t>(x), y);
    }

    MainApp mainApp;
};

TEST_F(BadMessageTest, CharacterCodesOutsideTheTable)
{
    struct Case
    {
        WPARAM code;
        int32_t keyCode;
        int32_t character;
    };
    // Only 0x41 maps to a key code (30). The other codes, including one with bit 32 set, expect
    // key code 0, but the character field still carries the low value.
    const Case cases[] = {{0x41, 30, 0x41}, {239, 0, 239}, {240, 0, 240}, {0xFFFF, 0, 0xFFFF},
                          {(WPARAM(1) << 32) | 0x41, 0, 0x41}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        recorder.events.clear();
        int before = mainApp.messages;
        // An lParam of 1 is a repeat count of one.
        Send(WM_CHAR, c.code, 1);
        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_EQ(recorder.events[0], (InputEventRecorder::Event{2, c.keyCode, c.character, ""}));
        EXPECT_EQ(mainApp.messages, before + 1);
    }
}

TEST_F(BadMessageTest, KeyCodesOutsideTheTable)
{
    for (WPARAM code : {WPARAM(240), WPARAM(0xFFFF), (WPARAM(1) << 32) | 0x41})
    {
        recorder.events.clear();
        // Scan code 0xFF with the extended flag, first as a press, then as a release.
        Send(WM_KEYDOWN, code, KeyParam(0xFF, true, false));
        Send(WM_KEYUP, code, KeyParam(0xFF, true, true));
        EXPECT_EQ(recorder.Types(), (std::vector<uint32_t>{5, 6}));
        EXPECT_EQ(input.GetFirstPressedVKey(), 0);
    }
    // Three codes times down and up gives six messages, and every one is passed on.
    EXPECT_EQ(mainApp.messages, 6);
}

TEST_F(BadMessageTest, WheelAtItsLimitsSendsOneEventPerNotch)
{
    struct Case
    {
        WPARAM wParam;
        uint32_t type;
        size_t count;
    };
    // The wheel delta sits in the high word. With 120 per notch, 32767 / 120 and 32768 / 120 both
    // truncate to 273 events, 119 gives none, and -240 gives two downward (type 4) events. The
    // last case sets bits above the high word and still counts as -32768.
    const Case cases[] = {{WPARAM(0x8000) << 16, 4, 273}, {WPARAM(0x7FFF) << 16, 3, 273},
                          {WPARAM(119) << 16, 3, 0},      {WPARAM(uint16_t(-240)) << 16, 4, 2},
                          {WPARAM(0xFFFF8000) << 16, 4, 273}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wParam);
        recorder.events.clear();
        Send(WM_MOUSEWHEEL, c.wParam, 0);
        EXPECT_EQ(recorder.events.size(), c.count);
        EXPECT_EQ(recorder.OfType(c.type).size(), c.count);
    }
    // After all the wheel events, neither wheel virtual key (291 up, 292 down) is left held.
    EXPECT_FALSE(input.KeyPressed(291));
    EXPECT_FALSE(input.KeyPressed(292));
}

TEST_F(BadMessageTest, MinimisedDeactivationDeactivates)
{
    // wParam 0x10000 has WA_INACTIVE in the low word and a nonzero minimised flag in the high
    // word. The service goes inactive, so the character, the wheel and the update produce no
    // events, yet all three messages reach MainApp.
    Send(WM_ACTIVATE, 0x10000, 0);
    recorder.events.clear();
    Send(WM_CHAR, 'a', 1);
    Send(WM_MOUSEWHEEL, WPARAM(120) << 16, 0);
    UpdateAt(10);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(mainApp.messages, 3);
}

TEST_F(BadMessageTest, PointsAreClampedAndDecodeExactly)
{
    // MAKELPARAM keeps each coordinate as 16 bits. The motion event decodes back to (-5, -7),
    // param2 carries MK_LBUTTON as 1, and the left-button virtual key 216 is held.
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, -7));
    ASSERT_EQ(recorder.OfType(1).size(), 1u);
    EXPECT_EQ(Decode(recorder.OfType(1)[0].param1), Point(-5, -7));
    EXPECT_EQ(recorder.OfType(1)[0].param2, 1);
    EXPECT_EQ(input.GetMousePos(), Point(-5, -7));
    EXPECT_TRUE(input.KeyPressed(216));

    struct Case
    {
        POINT cursor;
        Point reported;
    };
    // Coordinates are clamped to 16 bits. Since -32768 * 65536 is already INT32_MIN, a negative y
    // would push the packed value below it, so with y = -40000 the reported x stops at -32767,
    // while with y = 0 it reaches -32768.
    const Case cases[] = {{{40000, 5}, {32767, 5}},          {{-40000, -40000}, {-32767, -32768}},
                          {{-40000, 0}, {-32768, 0}},
                          {{32767, 32767}, {32767, 32767}},   {{-1, 0}, {-1, 0}},
                          {{0, -1}, {0, -1}},                  {{123, 456}, {123, 456}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cursor.x);
        recorder.events.clear();
        platform.cursor = c.cursor;
        // Each update reads platform.cursor and sends exactly one motion event.
        UpdateAt(platform.tick + 1);
        ASSERT_EQ(recorder.OfType(1).size(), 1u);
        EXPECT_EQ(Decode(recorder.OfType(1)[0].param1), c.reported);
    }
    EXPECT_EQ(VBasicInput::PackPoint(Point(1, 2)), 65538);
    // Packing is x * 65536 + y. Here x is kept at -32767 for the same reason as the clamped cursor
    // cases, so the result still fits in int32.
    EXPECT_EQ(VBasicInput::PackPoint(Point(-32768, -1)), -32767 * 65536 - 1);
    EXPECT_EQ(input.GetMousePos(), Point(123, 456));
}
}

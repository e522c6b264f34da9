/*
 * Checks the order and content of the events the service sends listeners for key presses and
 * releases, and the modifier flags those events carry. It also covers actions that are peeked or
 * consumed, key handlers that fire per trigger or remove themselves, and a listener that releases
 * the service in the middle of processing. KeyEvents keeps only events of type 7 and above, so the
 * type 5 and 6 events sent per message are left out of the comparisons.
 */
#include "InputFixture.h"

#include <memory>

namespace
{
using Event = InputEventRecorder::Event;

class EventTest : public InputFixture
{
public:
    std::vector<Event> KeyEvents() const
    {
        std::vector<Event> found;
        for (const Event& event : recorder.events)
            if (event.type >= 7)
                found.push_back(event);
        return found;
    }
};

TEST_F(EventTest, PressAndReleaseSendKeyThenVirtualKeyThenAction)
{
    // One action per trigger on virtual key 30. A press sends 7, 9 and the action event 11 named
    // "Down", then 5; a release sends 8, 10, 11 named "Up", then 6.
    input.AddAction("Down", 30, Vantor::TriggerPressed);
    input.AddAction("Up", 30, Vantor::TriggerReleased);
    KeyDown('A', 30);
    EXPECT_EQ(recorder.Types(), (std::vector<uint32_t>{7, 9, 11, 5}));
    EXPECT_EQ(KeyEvents(), (std::vector<Event>{{7, 30, 0, ""}, {9, 30, 0, ""}, {11, 0, 0, "Down"}}));
    recorder.events.clear();
    KeyUp('A', 30);
    EXPECT_EQ(recorder.Types(), (std::vector<uint32_t>{8, 10, 11, 6}));
    EXPECT_EQ(KeyEvents(), (std::vector<Event>{{8, 30, 0, ""}, {10, 30, 0, ""}, {11, 0, 0, "Up"}}));
}

TEST_F(EventTest, KeyEventsCarryModifiers)
{
    struct Case
    {
        UINT message;
        WPARAM windowsKey;
        int scanCode;
        bool extended;
        int32_t flags;
    };
    // A modifier is pressed before each key. Both Control variants give flag 1, both Shift scan
    // codes 42 and 54 give 2, and Alt through WM_SYSKEYDOWN gives 4.
    const Case cases[] = {{WM_KEYDOWN, VK_CONTROL, 29, false, 1}, {WM_KEYDOWN, VK_CONTROL, 29, true, 1},
                          {WM_KEYDOWN, VK_SHIFT, 42, false, 2},   {WM_KEYDOWN, VK_SHIFT, 54, false, 2},
                          {WM_SYSKEYDOWN, VK_MENU, 56, false, 4}, {WM_SYSKEYDOWN, VK_MENU, 56, true, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scanCode);
        Send(c.message, c.windowsKey, KeyParam(c.scanCode, c.extended, false));
        recorder.events.clear();
        KeyDown('A', 30);
        KeyUp('A', 30);
        EXPECT_EQ(KeyEvents(), (std::vector<Event>{{7, 30, c.flags, ""}, {9, 30, c.flags, ""},
                                                    {8, 30, c.flags, ""}, {10, 30, c.flags, ""}}));
        // The per-message event of type 5 carries the same flags in param2.
        EXPECT_EQ(recorder.OfType(5).at(0).param2, c.flags);
        // WM_KEYUP and WM_SYSKEYUP follow their down messages by one, so this releases the
        // modifier and the next case starts without it.
        Send(c.message + 1, c.windowsKey, KeyParam(c.scanCode, c.extended, true));
    }
}

TEST_F(EventTest, ActionsArePeekedOrConsumed)
{
    input.AddAction("Roar", 29, Vantor::TriggerPressed);
    input.AddAction("Run", 42, Vantor::TriggerHeld);
    input.AddAction("Rest", 42, Vantor::TriggerReleased);
    // Before any key is held, the pressed action is inactive, the released-trigger action reads
    // active, and an unknown name is inactive.
    EXPECT_FALSE(input.IsActionActive("Roar", true));
    EXPECT_TRUE(input.IsActionActive("Rest", false));
    EXPECT_FALSE(input.IsActionActive("Nothing", false));

    KeyDown(VK_CONTROL, 29);
    KeyDown(VK_SHIFT, 42);
    // A true second argument peeks and leaves the press in place; false consumes it, so the query
    // after it reads false.
    EXPECT_TRUE(input.IsActionActive("Roar", true));
    EXPECT_TRUE(input.IsActionActive("Roar", true));
    EXPECT_TRUE(input.IsActionActive("Roar", false));
    EXPECT_FALSE(input.IsActionActive("Roar", false));
    EXPECT_TRUE(input.IsActionActive("Run", false));
    EXPECT_FALSE(input.IsActionActive("Rest", false));

    const char* name = nullptr;
    // Shift's held action is named. Control yields no name once Roar's press has been consumed
    // above.
    ASSERT_TRUE(input.GetActiveActionName(42, name));
    EXPECT_STREQ(name, "Run");
    EXPECT_FALSE(input.GetActiveActionName(29, name));

    // After removal, Run is inactive even though Shift is still held.
    input.RemoveAction("Run");
    EXPECT_FALSE(input.IsActionActive("Run", false));
}

// A handler that removes its own delegate while the service is calling it.
class SelfRemovingHandler
{
public:
    explicit SelfRemovingHandler(VBasicInput& input) : m_input(input) {}
    void OnPress()
    {
        ++calls;
        // A fresh delegate built from the same member and object is what RemoveKeyHandler is given
        // to remove.
        m_input.RemoveKeyHandler(Delegate());
    }
    Delegate<void()> Delegate() { return MakeDelegate<&SelfRemovingHandler::OnPress>(this); }
    int calls = 0;

private:
    VBasicInput& m_input;
};

TEST_F(EventTest, KeyHandlerMayRemoveItself)
{
    SelfRemovingHandler handler(input);
    ASSERT_TRUE(input.AddKeyHandler({handler.Delegate(), 30, Vantor::TriggerPressed}));
    KeyDown('A', 30);
    EXPECT_EQ(handler.calls, 1);
    // Removal during dispatch still lets both key events (7 and 9) go out; no action is
    // registered, so there is no type 11.
    EXPECT_EQ(KeyEvents().size(), 2u);
    KeyUp('A', 30);
    // A new press after the release no longer reaches the removed handler.
    KeyDown('A', 30);
    EXPECT_EQ(handler.calls, 1);
}

class CountingHandler
{
public:
    void OnKey() { ++calls; }
    int calls = 0;
};

TEST_F(EventTest, KeyHandlersRunPerTrigger)
{
    CountingHandler pressed;
    CountingHandler held;
    CountingHandler released;
    input.AddKeyHandler({MakeDelegate<&CountingHandler::OnKey>(&pressed), 216, Vantor::TriggerPressed});
    input.AddKeyHandler({MakeDelegate<&CountingHandler::OnKey>(&held), 216, Vantor::TriggerHeld});
    input.AddKeyHandler({MakeDelegate<&CountingHandler::OnKey>(&released), 216, Vantor::TriggerReleased});
    // The button goes down before tick 10 and up before tick 40. Pressed fires once at 10, held
    // fires at 20 and 30 but not on the pressing update, and released fires once at 40.
    platform.Press(VK_LBUTTON, true);
    UpdateAt(10);
    UpdateAt(20);
    UpdateAt(30);
    platform.Press(VK_LBUTTON, false);
    UpdateAt(40);
    EXPECT_EQ(pressed.calls, 1);
    EXPECT_EQ(held.calls, 2);
    EXPECT_EQ(released.calls, 1);
}

// A listener that releases the service ends the key's processing there.
TEST_F(EventTest, ListenerReleasingTheServiceStopsTheKey)
{
    // For each event type, a listener releases the service when that type arrives; the last
    // recorded event must then be that type and the service must be uninitialised.
    for (uint32_t stopAt : {7u, 9u, 8u, 10u})
    {
        SCOPED_TRACE(stopAt);
        // The service is restarted every round, since the previous round released it.
        input.Release();
        ASSERT_TRUE(input.Initialize(&environment, window));
        input.AddAction("Any", 30, Vantor::TriggerPressed);
        input.AddAction("Any", 30, Vantor::TriggerReleased);
        KeyDown('A', 30);
        if (stopAt == 8 || stopAt == 10)
            KeyDown('A', 30);
        recorder.events.clear();
        recorder.onEvent = [&](const Vantor::tInputEvent& event) {
            if (event.type == stopAt)
                input.Release();
        };
        // For press types, the key is first released with the listener active, which sends only
        // release types, then pressed again, where the stop fires.
        if (stopAt == 7 || stopAt == 9)
        {
            KeyUp('A', 30);
            recorder.events.clear();
            KeyDown('A', 30);
        }
        else
            KeyUp('A', 30);
        recorder.onEvent = nullptr;
        ASSERT_FALSE(recorder.events.empty());
        EXPECT_EQ(recorder.events.back().type, stopAt);
        EXPECT_FALSE(input.IsInitialized());
        // Listeners are reset so the recorder is registered exactly once for the next round.
        input.RemoveAllListeners();
        input.AddListener(&recorder);
    }
}
}

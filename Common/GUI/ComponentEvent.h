#pragma once
#include "Util/Point.h"

#include <cstdint>

namespace GUI
{
class Component;

// A request or an input event delivered down the tree to one component's
// ProcessEvent. Pointer points are in the receiver's client coordinates,
// or its own coordinates for the frame events.
struct ComponentEvent
{
    enum Type : uint32_t
    {
        PointerEntered = 1,
        PointerLeft = 2,
        PointerMoved = 3,
        Wheel = 4,
        LeftDown = 5,
        LeftUp = 6,
        FrameMoved = 7,
        RightDown = 8,
        RightUp = 9,
        FrameLeftDown = 10,
        FrameLeftUp = 11,
        FrameRightDown = 12,
        FrameRightUp = 13,
        KeyDown = 32,
        KeyUp = 33,
        KeyTyped = 34,
        FocusGained = 48,
        FocusLost = 49,
        SetSize = 256,
        SetPosition = 257,
        Closing = 258,
        Added = 259,
        Removed = 260,
        Enable = 261,
        SetClientSize = 262,
        SetCaption = 263,
        StyleChanged = 264,
        FlagsChanged = 265,
        EdgeChanged = 266,
        CustomSectionChanged = 267,
        BuiltFromDocument = 268,
        ScreenSize = 512,
        DragQuery = 768
    };

    explicit ComponentEvent(uint32_t type, Component* component = nullptr) : type(type), component(component) {}

    uint32_t type;
    int32_t value = 0;
    Point point;
    // An integer or a pointer, by type.
    intptr_t param = 0;
    uint16_t key = 0;
    Component* component;
};

// What a component raises to its handlers and listeners.
struct OutputEvent
{
    enum Code : uint32_t
    {
        PointerEntered = 4096,
        PointerLeft = 4097,
        LeftReleased = 4098,
        LeftPressed = 4099,
        PointerMoved = 4100,
        RightReleased = 4101,
        RightPressed = 4102,
        KeyPressed = 4352,
        KeyReleased = 4353,
        KeyTyped = 4354,
        DisplayRequest = 4864,
        FocusLost = 8192,
        FocusGained = 8193,
        BecameActive = 8208,
        StoppedActive = 8209,
        Added = 8224,
        Removed = 8225,
        DragStarted = 8240,
        DroppedNowhere = 8241,
        Dropped = 8242,
        DragQuery = 8243,
        PositionChanged = 36864,
        Deleted = 37120,
        Closed = 37121
    };

    uint32_t type = 0;
    int32_t id = 0;
    intptr_t p1 = 0;
    intptr_t p2 = 0;
    intptr_t p3 = 0;
    intptr_t p4 = 0;
    Component* component = nullptr;
};

// Passed by pointer with the drag events; lives during the raise only.
struct DragRecord
{
    Component* source = nullptr;
    Component* image = nullptr;
    intptr_t data = 0;
    Point offset;
};
}

#pragma once
#include <cstdint>
#include <string>

namespace QZ::Gamebase
{
// The application frame's frame event, copied by value. Types: 1 renderer
// changed, 2 sound installed, 3 input installed, 4 window resized, 6 console
// line entered (text = the line), 8 application shutting down, 9 music
// installed, 10 before and 11 after a switch between window and full screen.
struct tVFrameEvent
{
    enum Type : int32_t
    {
        RendererChanged = 1,
        SoundInstalled = 2,
        InputInstalled = 3,
        WindowResized = 4,
        ConsoleLine = 6,
        ShuttingDown = 8,
        MusicInstalled = 9,
        DisplayModeSwitching = 10,
        DisplayModeSwitched = 11
    };

    explicit tVFrameEvent(int32_t type, int32_t first = 0, int32_t second = 0)
        : type(type), first(first), second(second)
    {
    }
    tVFrameEvent(int32_t type, std::string text, int32_t first = 0, int32_t second = 0)
        : type(type), first(first), second(second), text(std::move(text))
    {
    }

    int32_t type = 0;
    int32_t first = 0;
    int32_t second = 0;
    std::string text;
};
}

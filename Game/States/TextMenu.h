#pragma once
#include <cstdint>
#include <string>
#include <vector>

class VRenderer;
namespace Vantor
{
class VInput;
}

// A vertical menu of text entries: the selected entry's highlight fades in,
// the others' fade out; up and down move the selection with wrap-around.
class TextMenu
{
public:
    struct Entry
    {
        std::string Text;
        // 0 plain to 1 fully highlighted.
        float Highlight = 0.0f;
    };

    static constexpr uint32_t PlainColour = 0xFF98B3C1;
    static constexpr uint32_t HighlightColour = 0xFFFFFFFF;
    static constexpr int32_t LineSpacing = 30;

    // The highlight fade, then down and up (each plays "Menu"); both run in
    // one frame. Without input only the highlights fade.
    void Update(Vantor::VInput* input, float seconds);
    // The entries centred across, 30 pixels apart from y; -1 centres the
    // block vertically.
    void Display(VRenderer* renderer, int32_t y) const;
    void Add(const std::string& text) { Entries.push_back({text, 0.0f}); }
    // The colour of an entry at its highlight.
    static uint32_t EntryColour(float highlight);

    uint32_t Selected = 0;
    std::vector<Entry> Entries;
};

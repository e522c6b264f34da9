/*
 * Drives and draws a text menu: each frame Update fades the highlights toward the selected entry
 * and then moves the selection, and Display draws the entries centred in colours blended by
 * highlight.
 */
#include "States/TextMenu.h"

#include "Math/Clamp.h"
#include "Quellon2013.h"
#include "States/KeyTests.h"
#include "States/MenuSound.h"

#include "App/VFont.h"
#include "App/VRenderer.h"
#include "Grafik/ColorHelpers.h"

namespace
{
constexpr float FadePerSecond = 8.0f;
}

void TextMenu::Update(Vantor::VInput* input, float seconds)
{
    if (Entries.empty())
        return;
    for (size_t i = 0; i < Entries.size(); ++i)
    {
        // At 8 per second a full fade takes 1/8 s; at 60 frames per second that is about 0.133 per
        // frame, so eight frames.
        const float step = i == Selected ? seconds * FadePerSecond : -seconds * FadePerSecond;
        Entries[i].Highlight = math::Clamp(Entries[i].Highlight + step, 0.0f, 1.0f);
    }
    const auto count = static_cast<uint32_t>(Entries.size());
    if (FirstPressed(input, MenuKeys::Down))
    {
        // Wraps around: with 9 entries, down from 8 gives 0, and up from 0 gives (0 + 9 - 1) % 9 =
        // 8.
        Selected = (Selected + 1) % count;
        PlayMenuSound();
    }
    if (FirstPressed(input, MenuKeys::Up))
    {
        Selected = (Selected + count - 1) % count;
        PlayMenuSound();
    }
}

uint32_t TextMenu::EntryColour(float highlight)
{
    return BlendColorsPercent(PlainColour, HighlightColour, static_cast<int>(highlight * 100.0f));
}

void TextMenu::Display(VRenderer* renderer, int32_t y) const
{
    if (Entries.empty() || !renderer)
        return;
    const auto count = static_cast<uint32_t>(Entries.size());
    uint32_t top = static_cast<uint32_t>(y);
    // With y = -1 the block is centred, so a height of 600 and 9 entries give (600 - 270) >> 1 =
    // 165.
    if (y == -1)
        top = (static_cast<uint32_t>(renderer->Height()) - count * LineSpacing) >> 1;
    renderer->SetBlendMode(6);
    Quellon2013* application = Quellon2013::Instance();
    VFont* font = application ? application->Font("GUI") : nullptr;
    int64_t line = static_cast<int32_t>(top);
    for (const Entry& entry : Entries)
    {
        const uint32_t width = font ? static_cast<uint32_t>(font->TextWidth(entry.Text.c_str())) : 0;
        const uint32_t x = (static_cast<uint32_t>(renderer->Width()) - width) >> 1;
        renderer->DrawText(font, static_cast<int32_t>(x), line, entry.Text.c_str(), EntryColour(entry.Highlight),
                           0.0f);
        line += LineSpacing;
    }
}

/*
 * Draws the tutor's text box and the end-of-level banners over the gameplay view. The tutor box is
 * sized from the line count and the font's line height, centred vertically, and clipped at the
 * renderer's height. Its last line holds a hint that names the key bound to the roar action. The
 * won and failed banners both take their y from BannerChain at BannerPosition.
 */
#include "States/CGSGame.h"
#include "States/CGSGameDrawing.h"

#include "Quellon2013.h"

#include "App/VFont.h"
#include "App/VInput.h"
#include "App/VRenderer.h"

#include <algorithm>
#include <vector>

using namespace GameDrawing;

namespace
{
int32_t Measure(VFont* font, const char* text)
{
    return font ? font->TextWidth(text) : 0;
}

// The name of the roar key; "" without input.
std::string RoarKeyName(Quellon2013& application)
{
    Vantor::VInput* input = application.InputService();
    const char* name =
        input ? input->GetVKeyName(uint32_t(application.GetKeyBinding(CGSGame::RoarAction))) : nullptr;
    return name ? name : "";
}

void DrawBanner(VRenderer& renderer, int32_t y)
{
    renderer.SetTexture(0, nullptr);
    // The 420-pixel box starts 10 pixels left of the 400-pixel text span at x 200, which leaves a
    // 10-pixel margin on each side.
    renderer.FillBox(190, y, 420, 80, BoxColour, 0, 0, 0, 0.0f);
}

// Centred on the banner's 400 pixels from x 200.
void DrawBannerLine(VRenderer& renderer, VFont* font, int64_t y, const char* text)
{
    // For example, a 100-pixel text starts at (400 - 100) / 2 + 200 = 350.
    renderer.DrawText(font, (400 - Measure(font, text)) / 2 + 200, y, text, TextColour, 0.0f);
}
}

void CGSGame::DisplayTutor(VRenderer* renderer, VFont* font)
{
    Quellon2013* application = Quellon2013::Instance();
    if (!renderer || !application || Tutor.Empty())
        return;
    const std::vector<std::string>& lines = Tutor.Lines();
    const int64_t lineHeight = font ? font->LineHeight(0) : 0;
    const int64_t height = int64_t(lines.size()) * lineHeight;
    // A box higher than the screen keeps its top edge on it; its last lines
    // run off the bottom and are not drawn.
    const int64_t bottom = renderer->Height();
    // For example, a 600-pixel screen and 4 lines of 20 pixels give (600 - 80) / 2 = 260. The
    // floor of 80 leaves room for the 80 pixels the box reaches above top.
    const int64_t top = std::max<int64_t>((bottom - height) / 2, 80);
    renderer->SetTexture(0, nullptr);
    // The box starts 80 pixels above the text and ends 10 pixels below it. Its height is clamped
    // to INT32_MAX before the int cast.
    renderer->FillBox(190, top - 80, 420, int(std::min<int64_t>(height + 90, INT32_MAX)), BoxColour, 0, 0, 0, 0.0f);
    renderer->DrawSection(530, top - 70, application->Section("Tutor.Talk.1"), 0xFFFFFFFF, -1, -1, -1, 0.0f);
    for (size_t i = 0; i < lines.size() && top + int64_t(i) * lineHeight < bottom; ++i)
        renderer->DrawText(font, 200, top + int64_t(i) * lineHeight, lines[i].c_str(), TextColour, 0.0f);
    // On the last line, which the line feeds of "TutorText" leave empty.
    const int64_t hintTop = top + int64_t(lines.size() - 1) * lineHeight;
    if (hintTop >= bottom)
        return;
    const std::string hint = "Press " + RoarKeyName(*application);
    // The hint is right-aligned to x 600, the right edge of the text span.
    renderer->DrawText(font, 600 - Measure(font, hint.c_str()), hintTop, hint.c_str(), HintColour, 0.0f);
}

void CGSGame::DisplayBanners(VRenderer* renderer, VFont* font)
{
    if (!renderer)
        return;
    if (Won)
    {
        const int32_t y = int32_t(BannerChain.Value(BannerPosition));
        DrawBanner(*renderer, y);
        DrawBannerLine(*renderer, font, int64_t(y) + 30, "WELL DONE");
    }
    if (Failed || LoadFailed)
    {
        const int32_t y = int32_t(BannerChain.Value(BannerPosition));
        DrawBanner(*renderer, y);
        DrawBannerLine(*renderer, font, int64_t(y) + 17, Failed ? "YOU FAILED" : "LEVEL NOT LOADED");
        DrawBannerLine(*renderer, font, int64_t(y) + 47, FailReason.c_str());
    }
}

/*
 * Draws the 24-pixel bar along the bottom of the 800 x 600 view with the saved and goal counts,
 * for example "Humans to save 3/10".
 */
#include "States/CGSGame.h"
#include "States/CGSGameDrawing.h"

#include "App/VRenderer.h"
#include "Util/FormatString.h"

void CGSGame::DisplayBottomBar(VRenderer* renderer, VFont* font)
{
    if (!renderer)
        return;
    renderer->SetTexture(0, nullptr);
    renderer->FillBox(0, 576, 800, 24, GameDrawing::BoxColour, 0, 0, 0, 0.0f);
    const std::string text = (FormatString::Create("Humans to save %1%/%2%") % Saved % Goal).Result();
    renderer->DrawText(font, 5, 582, text.c_str(), GameDrawing::TextColour, 0.0f);
}

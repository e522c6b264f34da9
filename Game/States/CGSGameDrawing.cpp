/*
 * Draws one gameplay frame: the world through the 800 x 600 view first, then the tutor box, the
 * banners and the bottom bar over it, in that order.
 */
#include "States/CGSGame.h"
#include "States/CGSGameDrawing.h"

#include "Quellon2013.h"

#include "App/VRenderer.h"

#include <cstdlib>

void CGSGame::Display(VRenderer* renderer)
{
    Quellon2013* application = Quellon2013::Instance();
    if (!renderer || !application)
        return;
    Rect view(0, 0, GameDrawing::ViewWidth, GameDrawing::ViewHeight);
    // The shake moves the view's top-left corner only.
    if (!IsCovered() && Shake)
    {
        // 2 - rand() % 5 gives -2 to +2; for example, a draw of 4 moves this edge 2 pixels left.
        view.left += 2 - std::rand() % 5;
        view.top += 2 - std::rand() % 5;
    }
    DrawWorld(*application, renderer, application->World, view, false);
    renderer->SetBlendMode(6);
    VFont* font = application->Font("GUI");
    DisplayTutor(renderer, font);
    DisplayBanners(renderer, font);
    DisplayBottomBar(renderer, font);
}

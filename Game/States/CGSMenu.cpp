/*
 * The title menu state. Init loads the background and sets the title music. Each frame, Update
 * reads the menu, Escape and three direct keys, and queues state changes or a shutdown. Display
 * draws the background, the two title halves, the menu and the centred credits.
 */
#include "States/CGSMenu.h"

#include "GameLog.h"
#include "Quellon2013.h"
#include "States/KeyTests.h"
#include "States/MenuSound.h"

#include "App/VFont.h"
#include "App/VRenderer.h"
#include "Data/EventQueue.h"
#include "Util/AppPath.h"

namespace
{
// The credit lines are drawn centred from y 536, 22 pixels apart, so the three lines sit at 536,
// 558 and 580.
const char* const Credits[] = {
    "A raptor, a herd and a deadline",
    "Everything in it made by its own tools",
    "Arrows move, Ctrl roars, Esc leaves",
};
constexpr int32_t CreditTop = 536;
constexpr int32_t CreditSpacing = 22;

void Queue(const char* request, const char* state)
{
    EventQueue::Instance().QueueEvent(request, state, 0, 0, 0, 0);
}
}

// The background starts unattached; Init attaches it to the application's renderer.
CGSMenu::CGSMenu() : Background(nullptr, nullptr) {}

ICloneAble* CGSMenu::Clone() const
{
    auto* clone = new CGSMenu(*this);
    // The copy's class name is set to Name.
    clone->SetClassName(Name);
    return clone;
}

void CGSMenu::Init()
{
    GameLog("State %s init", "GSMenu");
    if (Quellon2013* application = Quellon2013::Instance())
    {
        Background.Attach(application->GetRenderer(), application);
        Background.Load(AppPath("images/doneback.png"), 256, 256);
        application->NextMusic = "title.ogg";
    }
    Menu.Add("Start Game");
    Menu.Add("Options");
    Menu.Add("Quit");
}

void CGSMenu::Update(float seconds)
{
    // No input is read while another state covers this one.
    if (IsCovered())
        return;
    Quellon2013* application = Quellon2013::Instance();
    Vantor::VInput* input = application ? application->InputService() : nullptr;
    Menu.Update(input, seconds);
    // The direct keys are checked before the menu confirm, so one frame can queue more than one
    // request.
    if (FirstPressed(input, {KeyCode(MenuKeys::Escape)}))
        EventQueue::Instance().QueueEvent("App.ShutDown", 0, 0, 0, 0);
    if (FirstPressed(input, {KeyCode(25)}))
        Queue("App.ChangeState", "GSGame");
    if (FirstPressed(input, {KeyCode(24)}))
        Queue("App.PushState", "GSOptions");
    if (FirstPressed(input, {KeyCode(32)}))
        Queue("App.ChangeState", "GSDone");
    if (FirstPressed(input, MenuKeys::Confirm))
    {
        PlayMenuSound();
        // Entries are indexed in the order Init added them: 0 is Start Game, 1 is Options and 2 is
        // Quit.
        switch (Menu.Selected)
        {
        case 0:
            Queue("App.ChangeState", "GSGame");
            break;
        case 1:
            Queue("App.PushState", "GSOptions");
            break;
        case 2:
            EventQueue::Instance().QueueEvent("App.ShutDown", 0, 0, 0, 0);
            break;
        }
    }
}

void CGSMenu::Display(VRenderer* renderer)
{
    if (!renderer)
        return;
    renderer->SetBlendMode(1);
    Background.Display(renderer, 0, 0, 0xFFFFFFFF);
    renderer->SetBlendMode(6);
    Quellon2013* application = Quellon2013::Instance();
    if (!application)
        return;
    renderer->DrawSection(179, 50, application->Section("Title.1"), 0xFFFFFFFF, -1, -1, -1, 0.0f);
    renderer->DrawSection(435, 50, application->Section("Title.2"), 0xFFFFFFFF, -1, -1, -1, 0.0f);
    Menu.Display(renderer, 400);
    VFont* font = application->Font("GUI");
    int32_t y = CreditTop;
    for (const char* line : Credits)
    {
        const int32_t width = font ? font->TextWidth(line) : 0;
        // Each line is centred on the 800-pixel view; with no font the width is 0, which gives x
        // 400.
        renderer->DrawText(font, (800 - width) / 2, y, line, CreditColour, 0.0f);
        y += CreditSpacing;
    }
}

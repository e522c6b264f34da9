/*
 * Ending-screen state. Init requests the closing music and loads the background, and Update waits
 * for a confirm key or Escape before it queues a change to the menu state. Display draws the
 * background, the fixed pictures and centred text lines. Each step fetches the application through
 * Instance and stops early when it is null.
 */
#include "States/CGSDone.h"

#include "GameLog.h"
#include "Quellon2013.h"
#include "States/KeyTests.h"

#include "App/VFont.h"
#include "App/VRenderer.h"
#include "Data/EventQueue.h"
#include "Util/AppPath.h"

namespace
{
struct Picture
{
    int32_t x;
    int32_t y;
    const char* section;
};

// Top-left positions of the named sections that are drawn after the background.
constexpr Picture Pictures[] = {
    {20, 20, "Done.A"},
    {230, 496, "Done.B.1"},
    {486, 496, "Done.B.2"},
    {742, 496, "Done.B.3"},
};

struct Line
{
    int32_t y;
    const char* text;
};

// Only the vertical positions are given; Display centres each line horizontally.
constexpr Line Lines[] = {
    {200, "WELL DONE"},
    {250, "You delivered the herd just"},
    {280, "in time for the big sale!"},
};
}

CGSDone::CGSDone() : Background(nullptr, nullptr) {}

ICloneAble* CGSDone::Clone() const
{
    auto* clone = new CGSDone(*this);
    clone->SetClassName(Name);
    return clone;
}

void CGSDone::Init()
{
    GameLog("State %s init", "GSDone");
    Quellon2013* application = Quellon2013::Instance();
    if (!application)
        return;
    application->NextMusic = "end.ogg";
    Background.Attach(application->GetRenderer(), application);
    Background.Load(AppPath("images/doneback.png"), 256, 256);
}

void CGSDone::Update(float)
{
    Quellon2013* application = Quellon2013::Instance();
    Vantor::VInput* input = application ? application->InputService() : nullptr;
    // A first press of any of these keys, or of the action bound at index 4, leaves for the menu.
    if (FirstPressed(input, {KeyCode(57), KeyCode(28), KeyCode(156), BoundAction(4), KeyCode(223),
                             KeyCode(MenuKeys::Escape)}))
        EventQueue::Instance().QueueEvent("App.ChangeState", "GSMenu", 0, 0, 0, 0);
}

void CGSDone::Display(VRenderer* renderer)
{
    if (!renderer)
        return;
    renderer->SetBlendMode(1);
    Background.Display(renderer, 0, 0, 0xFFFFFFFF);
    renderer->SetBlendMode(6);
    Quellon2013* application = Quellon2013::Instance();
    if (!application)
        return;
    for (const Picture& picture : Pictures)
        renderer->DrawSection(picture.x, picture.y, application->Section(picture.section), 0xFFFFFFFF, -1, -1, -1,
                              0.0f);
    VFont* font = application->Font("GUI");
    for (const Line& line : Lines)
    {
        const uint32_t width = font ? static_cast<uint32_t>(font->TextWidth(line.text)) : 0;
        // Half of the free width: a screen 800 wide with text 300 wide gives x 250, and without a
        // font the width is 0, so x is 400.
        const uint32_t x = (static_cast<uint32_t>(renderer->Width()) - width) >> 1;
        renderer->DrawText(font, static_cast<int32_t>(x), line.y, line.text, 0xFFFFFFFF, 0.0f);
    }
}

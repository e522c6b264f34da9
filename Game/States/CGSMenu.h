#pragma once
#include "States/GameStateBase.h"
#include "States/TextMenu.h"

#include "App/VHugeTexture.h"

// The title menu: background, title, "Start Game", "Options" and "Quit",
// the credits and the title music. P, O and D start the game, open the
// options and show the final screen at once; Escape quits.
class CGSMenu : public GameStateBase
{
public:
    static constexpr const char* Name = "GSMENU";
    static constexpr uint32_t CreditColour = 0xFF6E848F;

    CGSMenu();
    // A copy without screen and manager; the background loads again.
    CGSMenu(const CGSMenu& other) = default;

    ICloneAble* Clone() const override;
    void Init() override;
    void Update(float seconds) override;
    void Display(VRenderer* renderer) override;

    TextMenu Menu;
    VHugeTexture Background;
};

#pragma once
#include "States/GameStateBase.h"

#include "App/VHugeTexture.h"

// The final screen: the closing music, the background, four pictures and
// three lines; any confirm key or Escape returns to a new title menu.
class CGSDone : public GameStateBase
{
public:
    static constexpr const char* Name = "GSDone";

    CGSDone();
    // A copy without screen and manager; the background loads again.
    CGSDone(const CGSDone& other) = default;

    ICloneAble* Clone() const override;
    void Init() override;
    void Update(float seconds) override;
    void Display(VRenderer* renderer) override;

    VHugeTexture Background;
};

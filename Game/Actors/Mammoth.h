#pragma once
#include "Actors/DObject.h"
#include "Util/Point.h"

#include <string>

// Stampedes straight down ("Mammoth.D") or up ("Mammoth.U") through walls
// and re-enters beyond the opposite edge of the screen.
class Mammoth : public DObject
{
public:
    static constexpr int32_t Speed = 150;
    static constexpr int32_t BottomEdge = 600;
    static constexpr int32_t TopEdge = -180;

    // The type decides the direction; any other type stands still.
    explicit Mammoth(const std::string& type);

    void Move(JREngine& engine, float seconds) override;

    // Pixels per second.
    Point stampedeVelocity;
};

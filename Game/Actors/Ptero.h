#pragma once
#include "Actors/DObject.h"
#include "Util/Vector2.h"

#include <cstdint>

// The pterodactyl: flies through walls on a slowly curving course, swerves
// clockwise from roar waves within 80 pixels, is drawn as a quad turned to
// its heading and is removed 900 pixels from the screen centre.
class Ptero : public DObject
{
public:
    enum Mode : int32_t
    {
        Cruising = 0,
        Evading = 1
    };

    static constexpr float Speed = 180.0f;
    static constexpr float EvadeDistance = 80.0f;
    static constexpr float RemoveDistance = 900.0f;

    Ptero();

    // Draws itself on event 20; every event then goes to DObject.
    void HandleMessage(JREngine& engine, ObjectEvent& event) override;
    void Move(JREngine& engine, float seconds) override;
    void Tick(JREngine& engine) override;
    // Starts an evasive turn when a roar wave is near.
    void Evade(JREngine& engine);

    // Pixels per second, recomputed from the heading on every tick.
    Vector2 flightVelocity;
    // Degrees clockwise on the screen from straight up.
    float heading = 0;
    int32_t mode = Cruising;
    // Evading: time left; cruising: 0 until a turn rate has been drawn.
    float timer = 0;
    // Degrees per second.
    float turnRate = 0;
};

#pragma once
#include "Actors/DObject.h"

// The roar wave: flies at its velocity through walls, not carried by flow
// tiles, and fades out over its one-second life.
class Scream : public DObject
{
public:
    static constexpr const char* TypeName = "Scream";
    static constexpr float Life = 1.0f;

    Scream();

    // Draws itself on event 20; every event then goes to DObject.
    void HandleMessage(JREngine& engine, ObjectEvent& event) override;
    void Move(JREngine& engine, float seconds) override;

    // The wave's colour: white with the alpha left of its life.
    uint32_t Colour() const;
};

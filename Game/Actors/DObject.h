#pragma once
#include "App/ImageSection.h"
#include "Util/Point.h"
#include "World/GameObject.h"

#include <cstdint>
#include <string>

// The base of every actor: a continuous move every frame and a decision
// tick every 0.05 seconds, the frame time split exactly at the ticks; drift
// on flow tiles, a lifetime, the tile flags under the actor, and animations
// or still images by name. The raptor and every type without an actor of
// its own are plain DObjects. Names are looked up, and actors that draw
// themselves draw, through the application object; without one they look
// up and draw nothing.
class DObject : public QZ::Gamebase::GameObject
{
public:
    static constexpr float TickLength = 0.05f;
    // Longest frame split into moves and ticks; more time is dropped.
    static constexpr float LongestUpdate = 10.0f;
    static constexpr float FlowSpeed = 60.0f;

    DObject() = default;

    // Moves and ticks through the frame, then checks the trigger areas.
    void Update(JREngine& engine, float seconds) override;
    // After a move: collisions, then the tile flags; every event then goes
    // to the object's default handling.
    void HandleMessage(JREngine& engine, ObjectEvent& event) override;
    // Animation, flow tiles and lifetime; actors extend it and call it last.
    virtual void Move(JREngine& engine, float seconds);
    virtual void Tick(JREngine& engine);

    // The or-ed flags of the main-layer tiles under the rectangle, masked.
    uint32_t TileFlagsUnder(JREngine& engine, uint32_t mask) const;
    // Restarts the animation only when the name changes.
    void SetAnimation(const std::string& name);
    void SetImage(const std::string& name);
    // The current frame of the animation, else the image section.
    ImageSection PictureSection() const;

    float tickAccumulator = 0;
    // 0: unlimited; counts down and flags the object for removal at 0.
    float lifetime = 0;
    // Pixels per second.
    Point velocity;
    int32_t direction = 0;
    bool noFlow = false;
    uint32_t tileFlags = 0;
};

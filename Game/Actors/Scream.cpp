/*
 * Flies a roar wave through walls at its velocity and draws it with an alpha that fades as its
 * one-second lifetime runs out. The base DObject removes it when the lifetime ends.
 */
#include "Actors/Scream.h"

#include "Quellon2013.h"
#include "App/VRenderer.h"
#include "World/JREngine.h"
#include "World/ObjectEvent.h"

#include <algorithm>

Scream::Scream()
{
    // A set lifetime makes DObject::Move flag the wave for removal after one second.
    lifetime = Life;
    // noFlow keeps flow tiles from drifting the wave.
    noFlow = true;
    drawsItself = true;
}

uint32_t Scream::Colour() const
{
    const float scaled = lifetime * 100;
    // Truncated toward zero; NaN and far values end up at the clamp.
    const int32_t percent = scaled >= 100 ? 100 : scaled > 0 ? int32_t(scaled) : 0;
    // Example: lifetime 0.5 gives percent 50 and alpha 255 * 50 / 100 = 127.
    const uint32_t alpha = (255u * uint32_t(percent)) / 100u;
    return (alpha << 24) | 0x00FFFFFFu;
}

void Scream::HandleMessage(JREngine& engine, ObjectEvent& event)
{
    if (event.kind == ObjectEventKind::DrawYourself)
    {
        Quellon2013* frame = Quellon2013::Instance();
        if (VRenderer* renderer = frame ? frame->GetRenderer() : nullptr)
        {
            // Blend mode 6 is set for the wave, then mode 3 after it.
            renderer->SetBlendMode(6);
            // The event's point shifts the draw position on top of position and display offset.
            renderer->DrawSection(int64_t(position.x) + displayOffset.x + event.point.x,
                                  int64_t(position.y) + displayOffset.y + event.point.y, PictureSection(), Colour(), -1,
                                  -1, -1, 0.0f);
            renderer->SetBlendMode(3);
        }
    }
    DObject::HandleMessage(engine, event);
}

void Scream::Move(JREngine& engine, float seconds)
{
    // velocity is whole pixels per second, scaled by the frame time.
    engine.MoveObjectUnchecked(this, float(velocity.x) * seconds, float(velocity.y) * seconds);
    DObject::Move(engine, seconds);
}

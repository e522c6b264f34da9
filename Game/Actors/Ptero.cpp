/*
 * Flies the pterodactyl through walls along its heading. Tick picks a turn rate, evades roar waves
 * and rebuilds the velocity from the heading. Move applies that velocity and turns continuously.
 * Drawing happens on the draw event as a quad rotated to the heading.
 */
#include "Actors/Ptero.h"

#include "Quellon2013.h"
#include "App/VRenderer.h"
#include "World/JREngine.h"
#include "World/ObjectEvent.h"

#include <array>
#include <cstdlib>

Ptero::Ptero()
{
    // Makes the draw event reach HandleMessage, which draws the quad.
    drawsItself = true;
}

void Ptero::Move(JREngine& engine, float seconds)
{
    // Uses the velocity from the last tick. Turning shows up in it only on the next tick.
    engine.MoveObjectUnchecked(this, flightVelocity.x * seconds, flightVelocity.y * seconds);
    heading += turnRate * seconds;
    if (mode == Evading)
    {
        timer -= seconds;
        // Evasion ends with timer 0, so the next cruising tick draws a new turn rate.
        if (timer <= 0)
        {
            mode = Cruising;
            turnRate = 0;
            timer = 0;
        }
    }
    DObject::Move(engine, seconds);
}

void Ptero::Tick(JREngine& engine)
{
    if (mode == Cruising)
    {
        // The timer is counted down only while evading. A drawn cruising rate therefore lasts
        // until the next evasion.
        if (timer == 0)
        {
            timer = float(std::rand() % 100) * 0.01f + 1;
            // -20 to +20 degrees per second.
            turnRate = float(20 - std::rand() % 41);
        }
        Evade(engine);
    }
    flightVelocity = Vector2(0, -Speed).Rotate(heading);
    // Measured from (400, 300); at 900 pixels or more the ptero is flagged for removal.
    if (position.DistanceTo(Point(400, 300)) >= RemoveDistance)
        removeFlag = true;
}

void Ptero::Evade(JREngine& engine)
{
    if (mode == Evading)
        return;
    QZ::Gamebase::GameObject* nearest = nullptr;
    float best = EvadeDistance;
    for (QZ::Gamebase::GameObject* object : engine.Objects())
    {
        // Only roar waves strictly within 80 pixels trigger an evasion.
        if (object->name != "Scream")
            continue;
        const float d = position.DistanceTo(object->position);
        if (d < best)
        {
            best = d;
            nearest = object;
        }
    }
    if (!nearest)
        return;
    mode = Evading;
    timer = 1;
    // 160 to 200 degrees per second, always positive, so each swerve turns the same way.
    turnRate = float(160 + std::rand() % 41);
}

void Ptero::HandleMessage(JREngine& engine, ObjectEvent& event)
{
    if (event.kind == ObjectEventKind::DrawYourself)
    {
        Quellon2013* frame = Quellon2013::Instance();
        if (VRenderer* renderer = frame ? frame->GetRenderer() : nullptr)
        {
            const ImageSection section = PictureSection();
            const float w = float(section.width), h = float(section.height);
            Vector2 uv[4];
            section.GetCornerUVs(uv[0], uv[1], uv[2], uv[3]);
            // The quad is centred on the position, so rotation turns it about its middle.
            const Vector2 topLeft(-w * 0.5f, -h * 0.5f);
            // Corner order top-left, top-right, bottom-left, bottom-right, matching the UV order.
            Vector2 corners[4] = {topLeft, Vector2(w + topLeft.x, topLeft.y), Vector2(topLeft.x, h + topLeft.y),
                                  Vector2(w + topLeft.x, h + topLeft.y)};
            const float x = float(int64_t(position.x) + displayOffset.x);
            const float y = float(int64_t(position.y) + displayOffset.y);
            std::array<VRenderer::QuadCorner, 4> quad;
            for (int i = 0; i < 4; ++i)
            {
                // Each corner is rotated about the centre before the screen position is added.
                corners[i].Rotate(heading);
                quad[size_t(i)] = {corners[i].x + x, corners[i].y + y, uv[i].x, uv[i].y};
            }
            renderer->SetTexture(0, section.texture);
            renderer->DrawQuad(quad, 0xFFFFFFFFu, 0, 0, 0, 0.0f);
        }
    }
    DObject::HandleMessage(engine, event);
}

/*
 * Moves a mammoth vertically at a fixed speed through walls, wrapping it from below 600 to -180 or
 * from above -180 to 600.
 */
#include "Actors/Mammoth.h"

#include "World/JREngine.h"

Mammoth::Mammoth(const std::string& type)
{
    if (type == "Mammoth.D")
        stampedeVelocity = Point(0, Speed);
    else if (type == "Mammoth.U")
        stampedeVelocity = Point(0, -Speed);
}

void Mammoth::Move(JREngine& engine, float seconds)
{
    // The unchecked move ignores walls.
    engine.MoveObjectUnchecked(this, float(stampedeVelocity.x) * seconds, float(stampedeVelocity.y) * seconds);
    // Placed directly: no move, no event.
    if (name == "Mammoth.D" && position.y > BottomEdge)
        engine.SetObjectPosition(this, Point(position.x, TopEdge));
    else if (name == "Mammoth.U" && position.y < TopEdge)
        engine.SetObjectPosition(this, Point(position.x, BottomEdge));
    DObject::Move(engine, seconds);
}

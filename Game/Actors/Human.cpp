/*
 * Drives a human through idle, walking, fleeing and saved states. Move keeps herd links current,
 * counts the flee cooldown down and moves according to the state. Tick takes the random decisions:
 * walk to the leader, wander or flee. CheckFlee aims the flight away from the nearest raptor or
 * roar wave. The run and stand pictures switch to swimming ones on water tiles.
 */
#include "Actors/Human.h"

#include "Actors/Direction.h"
#include "Actors/GameTileFlags.h"
#include "Util/Vector2.h"
#include "World/JREngine.h"
#include "World/ObjectEvent.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Truncates toward zero, so 0.9 becomes 0 and -0.9 becomes 0.
Point Truncated(const Vector2& v)
{
    return Point(int32_t(v.x), int32_t(v.y));
}

// 0.5 to 0.99 seconds.
float WalkTime()
{
    // rand() % 50 gives 0..49, times 0.01 plus 0.5.
    return float(std::rand() % 50) * 0.01f + 0.5f;
}
}

Human::Human()
{
    hop.Set(10, 0.4f, 0);
}

void Human::HandleMessage(JREngine& engine, ObjectEvent& event)
{
    // The base runs first, so the tile flags are current before links may break. Any event
    // reaching a flagged human breaks its links.
    DObject::HandleMessage(engine, event);
    if (event.kind == ObjectEventKind::AboutToBeDeleted || removeFlag)
        BreakHerdLinks();
}

void Human::Move(JREngine& engine, float seconds)
{
    if (TakesPartInHerds())
    {
        // A leader flagged for removal is dropped before anything else, so this human can look for
        // a new herd at once.
        if (m_leader && !m_leader->TakesPartInHerds())
            SetLeader(nullptr);
        if (!m_leader)
            JoinHerd(engine);
        else
        {
            MergeHerds(engine);
            // Joining needs 200 pixels but leaving needs 250, so a human near the edge does not
            // join and leave in turn.
            if (m_leader && position.DistanceTo(m_leader->position) >= LeaveDistance)
                SetLeader(nullptr);
        }
    }
    if (fleeCooldown > 0)
    {
        fleeCooldown -= seconds;
        if (fleeCooldown < 0)
            fleeCooldown = 0;
    }
    hop.Update(seconds);
    switch (state)
    {
    case Walking:
        // Any blocked side ends the walk at once.
        if (engine.MoveObject(this, float(velocity.x) * seconds, float(velocity.y) * seconds) != 0)
        {
            StandStill();
            state = Idle;
        }
        stateTimer -= seconds;
        if (stateTimer <= 0)
        {
            StandStill();
            state = Idle;
        }
        break;
    case Fleeing:
    {
        const uint32_t blocked = engine.MoveObject(this, float(velocity.x) * seconds, float(velocity.y) * seconds);
        // Bounces off walls. Example: velocity.x -40 blocked on the left becomes 40.
        if (blocked & BlockedSide::Left)
            velocity.x = std::abs(velocity.x);
        if (blocked & BlockedSide::Right)
            velocity.x = -std::abs(velocity.x);
        if (blocked & BlockedSide::Top)
            velocity.y = std::abs(velocity.y);
        if (blocked & BlockedSide::Bottom)
            velocity.y = -std::abs(velocity.y);
        stateTimer -= seconds;
        if (stateTimer <= 0)
        {
            StandStill();
            state = Idle;
            threat = nullptr;
        }
        break;
    }
    case Saved:
        // Saved humans move at 10 pixels per second toward the target. The equality check keeps a
        // zero vector away from Normalized.
        if (!(position == target))
        {
            const Point towards = target - position;
            const Vector2 d = Vector2(float(towards.x), float(towards.y)).Normalized() * 10;
            engine.MoveObject(this, d.x * seconds, d.y * seconds);
        }
        // The hop raises the picture by up to its value above a fixed 15-pixel lift.
        displayOffset.y = -15 - int32_t(hop.Value());
        break;
    default: break;
    }
    // The base comes last, so flow and lifetime act after the state's own move.
    DObject::Move(engine, seconds);
}

void Human::Tick(JREngine& engine)
{
    // Saved humans make no decisions and never flee.
    if (state == Saved)
        return;
    if (state == Idle)
    {
        auto walk = [this](const Vector2& v) {
            velocity = Truncated(v);
            stateTimer = WalkTime();
            facingRight = v.x > 0;
            SetRunAnimation();
            state = Walking;
        };
        // When led, a 10% chance per tick walks toward the leader at 20 px/s. Otherwise a 5%
        // chance wanders at 25 px/s in a random direction.
        if (m_leader && std::rand() % 100 >= 90)
        {
            const Point towards = m_leader->position - position;
            walk(Vector2(float(towards.x), float(towards.y)).Normalized() * 20);
        }
        else if (std::rand() % 100 >= 95)
            walk(Vector2(25, 0).Rotate(std::rand() % 360));
    }
    // Runs in idle, walking and fleeing alike, so a threat interrupts any of them.
    CheckFlee(engine);
}

void Human::CheckFlee(JREngine& engine)
{
    if (fleeCooldown > 0)
        return;
    QZ::Gamebase::GameObject* nearest = nullptr;
    float best = FleeDistance;
    for (QZ::Gamebase::GameObject* object : engine.Objects())
    {
        // Only objects named "Raptor" or "Scream" are threats, and only those strictly within 30
        // pixels.
        if (object == this || (object->name != "Raptor" && object->name != "Scream"))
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
    threat = nearest;
    // The angle from the threat to this human, so the flight points away from it.
    float angle = nearest->position.AngleTo(position);
    if (nearest->name == "Scream")
    {
        const auto* wave = dynamic_cast<const DObject*>(nearest);
        // A wave pushes along its own travel direction. It is negated to match screen angles, and
        // a non-DObject counts as direction 0.
        angle = -DirectionAngle(wave ? wave->direction : 0);
    }
    engine.SendEvent(this, ObjectEvent(ObjectEventKind::Frightened, nullptr, 0));
    // 20 - (0..40) adds a spread of -20 to +20 degrees.
    angle += float(20 - std::rand() % 41);
    const Vector2 v = Vector2(75, 0).Rotate(angle);
    velocity = Truncated(v);
    // The flight lasts 0.5 to 1.49 seconds.
    stateTimer = float(std::rand() % 100) * 0.01f + 0.5f;
    facingRight = v.x > 0;
    SetRunAnimation();
    // The cooldown is set only on entering flight. Later ticks can re-aim a flight in progress
    // once the 0.5 seconds are over.
    if (state != Fleeing)
    {
        state = Fleeing;
        fleeCooldown = 0.5f;
    }
}

void Human::SetRunAnimation()
{
    const bool water = (tileFlags & GameTileFlag::Water) != 0;
    if (water)
        SetAnimation(facingRight ? "Human.Swim.R" : "Human.Swim.L");
    else
        SetAnimation(facingRight ? "Human.Run.R" : "Human.Run.L");
}

void Human::StandStill()
{
    const bool water = (tileFlags & GameTileFlag::Water) != 0;
    if (water)
        SetImage(facingRight ? "Human.Swim.R.1" : "Human.Swim.L.1");
    else
        SetImage(facingRight ? "Human.Run.R.1" : "Human.Run.L.1");
}

/*
 * Gives a game object its world bounds, advances its named animation on each update, and applies
 * the default reactions to events. Being touched flags the object for removal, and standing and
 * rider events keep the standingOn and riders links current.
 */
#include "World/GameObject.h"
#include "Data/AnimationAdvance.h"
#include "World/JREngine.h"
#include "World/ObjectEvent.h"

namespace QZ::Gamebase
{
Rect GameObject::GetRect() const
{
    Rect rect = localRect;
    return rect.Offset(position);
}

void GameObject::Update(JREngine& engine, float seconds)
{
    if (!animationName.empty())
        AdvanceAnimation(engine.Animations(), animationPos, seconds * 1000);
}

void GameObject::HandleMessage(JREngine&, ObjectEvent& event)
{
    switch (event.kind)
    {
    case ObjectEventKind::Touched: removeFlag = true; break;
    case ObjectEventKind::StandingOn: standingOn = event.object; break;
    case ObjectEventKind::RiderArrived: riders.push_back(event.object); break;
    case ObjectEventKind::NoLongerStandingOn: standingOn = nullptr; break;
    // Removes every occurrence of the object from riders.
    case ObjectEventKind::RiderLeft: riders.remove(event.object); break;
    default: break;
    }
}
}

#pragma once
#include "Data/AnimationPos.h"
#include "World/LayerObject.h"

#include <list>
#include <string>

class JREngine;
struct ObjectEvent;

namespace QZ::Gamebase
{
// An object of the world: bounds, sub-pixel movement, flags, links, an
// image or an animation, and the default reactions to events.
class GameObject : public LayerObject
{
public:
    GameObject() = default;

    Rect GetRect() const override;
    GameObject* AsGameObject() override { return this; }
    virtual void Update(JREngine& engine, float seconds);
    virtual void HandleMessage(JREngine& engine, ObjectEvent& event);

    void SetRect(const Rect& rect) { localRect = rect; }

    Rect localRect;
    float remainderX = 0;
    float remainderY = 0;
    Point displayOffset;
    bool removeFlag = false;
    bool activeFlag = false;
    bool drawsItself = false;
    GameObject* spawner = nullptr;
    std::string imageName;
    std::string animationName;
    AnimationPos animationPos;
    GameObject* standingOn = nullptr;
    std::list<GameObject*> riders;
};
}

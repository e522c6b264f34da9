/*
 * Holds the gameplay rules: which objects a level spawns and their set-up from parameter lists,
 * the collision and tile tests the world engine asks for, goal areas that count saved humans, and
 * the win and fail checks that start the banner. Humans get handlers for touch and fright events
 * when they are created. Pterodactyls spawn at random on a 600-pixel circle around the view's
 * centre and are tracked until they are deleted. Saved, HumansKilled, HumansCreated and Goal
 * together decide whether the level is won or failed.
 */
#include "States/CGSGame.h"

#include "Actors/GameTileFlags.h"
#include "Actors/Human.h"
#include "Actors/Mammoth.h"
#include "Actors/Ptero.h"
#include "Actors/Scream.h"
#include "GameLog.h"
#include "Math/AcceleratingIterator.h"
#include "Math/NullIterator.h"
#include "Math/SlowingIterator.h"
#include "Quellon2013.h"

#include "Util/TempPrintf.h"
#include "Util/TextConversions.h"
#include "Util/Vector2.h"
#include "World/JREngine.h"
#include "World/TileMoveEvent.h"
#include "World/TriggerArea.h"
#include "World/TriggerEvent.h"

#include <cstdlib>

namespace
{
bool IsKiller(const std::string& name)
{
    // These names are the killers that CollisionFilter and OnHumanKilled test the other object
    // against.
    return name == "Mammoth.D" || name == "Mammoth.U" || name == "Ptero";
}

// The move test's direction as the blocking tile bit it asks for.
uint32_t DirectionMask(int32_t direction)
{
    switch (direction)
    {
    case Direction::None: return 15;
    case Direction::Up: return TileFlag::BlocksUp;
    case Direction::Down: return TileFlag::BlocksDown;
    case Direction::Left: return TileFlag::BlocksLeft;
    case Direction::Right: return TileFlag::BlocksRight;
    default: return 0;
    }
}

// Area flags that let each trigger kind through.
uint32_t TriggerKindFlag(int32_t kind)
{
    switch (kind)
    {
    case TriggerKind::Enter: return 1;
    case TriggerKind::Inside: return 2;
    case TriggerKind::Leave: return 4;
    default: return 0;
    }
}
}

// Builds the object for a map type name and fills in its image, animation, bounds and display
// offset from the application's parameter list for that type. onBottom is set only when Spawn is
// OnBottom and is never cleared here. Humans are counted and get handlers for touch and fright
// events. Without the application, only the position is set.
CGSGame::GameObject* CGSGame::CreateObject(const std::string& type, int32_t x, int32_t y, bool& onBottom)
{
    Quellon2013* application = Quellon2013::Instance();
    DObject* object;
    if (type == Human::TypeName)
    {
        object = new Human;
        if (application)
        {
            application->World.RegisterEventHandler(object, ObjectEventKind::Touched,
                                                    MakeDelegate<&CGSGame::OnHumanKilled>(this));
            application->World.RegisterEventHandler(object, ObjectEventKind::Frightened,
                                                    MakeDelegate<&CGSGame::OnHumanScreamed>(this));
        }
        ++HumansCreated;
    }
    else if (type == Scream::TypeName)
        object = new Scream;
    else if (type == "Ptero")
        object = new Ptero;
    else if (type == "Mammoth.D" || type == "Mammoth.U")
        object = new Mammoth(type);
    else
        object = new DObject;
    object->position = Point(x, y);
    if (!application)
        return object;
    // Every key is looked up under the type's own name, so a type that falls back to DObject still
    // reads its parameters.
    auto value = [&](const char* key) { return application->ParameterList(type, key); };
    auto number = [&](const char* key) { return StringToInt(value(key), 10); };
    object->imageName = value("Image");
    object->animationName = value("Animation");
    if (!object->animationName.empty())
        object->animationPos = application->AnimationPos(object->animationName.c_str());
    object->SetRect(Rect(number("Bounds.Left"), number("Bounds.Top"), number("Bounds.W"), number("Bounds.H")));
    object->displayOffset = Point(number("DisplayOffset.X"), number("DisplayOffset.Y"));
    if (value("Spawn") == "OnBottom")
        onBottom = true;
    return object;
}

// A collision counts only when a human or raptor comes first and a killer second; with the order
// reversed, the result is false.
bool CGSGame::CollisionFilter(GameObject* a, GameObject* b, int32_t)
{
    return a && b && (a->name == Human::TypeName || a->name == "Raptor") && IsKiller(b->name);
}

uint32_t CGSGame::OnCollision(GameObject* a, GameObject* b, int32_t)
{
    // A human or raptor already touched is trampled once. The world also
    // asks this while testing a move, where no touch follows, so the body
    // is left by the death itself (OnHumanKilled).
    if (!a || !b || a->removeFlag || !IsKiller(b->name))
        return 0;
    // For a human, the touch reaches the Touched handler that CreateObject registered.
    if (a->name == Human::TypeName || a->name == "Raptor")
        return CollisionAnswer::TouchFirst;
    return 0;
}

bool CGSGame::OnTileMove(TileMoveEvent& event)
{
    Quellon2013* application = Quellon2013::Instance();
    // Without the application the flags are 0, so nothing blocks and nothing is deadly.
    const uint32_t flags = application ? application->World.TileFlags(event.tileValue) : 0;
    uint32_t result = 0;
    if (flags & DirectionMask(event.direction))
        result = TileMoveResult::Blocks;
    // A deadly tile replaces a blocking result with Touches, even when the direction is blocked.
    if (flags & GameTileFlag::Deadly)
    {
        result = TileMoveResult::Touches;
        GameObject* object = event.object;
        // application cannot be null here, because flags are only nonzero when it exists; of the
        // deadly tiles, only value 3 leaves a trampled body.
        if (object && !object->removeFlag && object->name == Human::TypeName && event.tileValue == 3)
            application->World.SpawnObject("Human.Trampled", object->position.x, object->position.y);
    }
    event.result = result;
    return true;
}

bool CGSGame::OnTrigger(TriggerEvent& event)
{
    Quellon2013* application = Quellon2013::Instance();
    if (!application || !event.object)
        return false;
    // The object's trigger id selects its area. An area that does not allow this kind of trigger
    // is ignored, and so is a once-only area that has already fired.
    auto& areas = application->World.Map().TriggerAreas();
    auto found = areas.find(event.object->triggerId);
    if (found == areas.end())
        return false;
    const TriggerArea& area = found->second;
    const uint32_t needed = TriggerKindFlag(event.kind);
    if (!(area.flags & needed))
        return false;
    if ((area.flags & TriggerArea::OnceOnly) && (area.flags & TriggerArea::Fired))
        return false;
    // A leave event passes the area's second text and other kinds pass the first; OnGoalTrigger
    // ignores the text.
    OnGoalTrigger(event.object, area, event.kind == TriggerKind::Leave ? area.secondText : area.firstText);
    return true;
}

void CGSGame::OnGoalTrigger(QZ::Gamebase::LayerObject* object, const TriggerArea& area, const std::string&)
{
    Quellon2013* application = Quellon2013::Instance();
    // Only areas of type 1 whose extra data record is a script reading "goal" save humans.
    if (!application || !object || area.type != 1)
        return;
    auto& records = application->World.Map().ExtraDataRecords();
    auto record = records.find(area.extraDataId);
    if (record == records.end() || record->second.type != ExtraData::Script || record->second.text != "goal")
        return;
    // A dead human is not saved, and a saved one counts once.
    Human* human = Human::Of(object->AsGameObject());
    if (!human || human->removeFlag || human->state == Human::Saved)
        return;
    human->state = Human::Saved;
    human->StandStill();
    // The mean of five draws across each side; a side below 1 gives its start.
    const int32_t width = area.rect.Width();
    const int32_t height = area.rect.Height();
    int64_t sumX = 0;
    int64_t sumY = 0;
    for (int i = 0; i < 5; ++i)
    {
        // Testing width first keeps the modulo from dividing by zero. For example, draws of 10,
        // 20, 30, 40 and 0 over a 50-wide area at left 100 give 100 / 5 + 100 = 120.
        if (width >= 1)
            sumX += std::rand() % width;
        if (height >= 1)
            sumY += std::rand() % height;
    }
    human->target =
        Point(static_cast<int32_t>(sumX / 5 + area.rect.left), static_cast<int32_t>(sumY / 5 + area.rect.top));
    ++Saved;
    QueueSound("Human.Saved");
    GameLog("Level %d saved %d/%d", LevelNumber, Saved, Goal);
    // The !Won test keeps later saves from restarting the banner and the win sound.
    if (!Won && Saved >= Goal)
    {
        StartBanner();
        Won = true;
        QueueSound("Level.Won");
        GameLog("Level %d won", LevelNumber);
    }
}

// Chains three stages in order and resets BannerPosition, so DisplayBanners reads the banner's y
// from the first stage again.
void CGSGame::StartBanner()
{
    BannerChain.Clear();
    BannerChain.Add(new math::Iterator::SlowingIterator(-100, 260, 0.5f), 0, 0);
    BannerChain.Add(new math::Iterator::NullIterator(260, 10), 0, 0);
    BannerChain.Add(new math::Iterator::AcceleratingIterator(260, 650, 0.5f), 0, 0);
    BannerPosition.Reset();
}

void CGSGame::FailLevel(const std::string& reason)
{
    // Only the first reason is kept and shown.
    if (Failed)
        return;
    Failed = true;
    FailReason = reason;
    StartBanner();
    QueueSound("Level.Failed");
    GameLog("Level %d failed: %s", LevelNumber, reason.c_str());
}

void CGSGame::OnRaptorRemoved(GameObject* object, ObjectEvent&)
{
    // Only the current raptor fails the level; Raptor is cleared first so it no longer names this
    // object.
    if (object != Raptor)
        return;
    Raptor = nullptr;
    FailLevel("You died");
}

void CGSGame::OnHumanKilled(GameObject* object, ObjectEvent& event)
{
    // The engine flags a touched human for removal after this handler, so a
    // second touch before its deletion finds the flag set.
    Human* human = Human::Of(object);
    if (!human || human->removeFlag)
        return;
    QueueSound("Human.Killed");
    // Trampled by a mammoth or pterodactyl; a pit leaves its body from the tile hook.
    if (event.object && IsKiller(event.object->name))
    {
        if (Quellon2013* application = Quellon2013::Instance())
            application->World.SpawnObject("Human.Trampled", human->position.x, human->position.y);
    }
    human->BreakHerdLinks();
    ++HumansKilled;
    GameLog("Level %d killed %d", LevelNumber, HumansKilled);
    // For example, 12 created, 3 killed and a goal of 10 give 12 - 3 = 9 < 10, so too few humans
    // remain to reach the goal.
    if (int64_t(HumansCreated) - HumansKilled < Goal)
        FailLevel("Too many humans died");
}

void CGSGame::OnHumanScreamed(GameObject*, ObjectEvent& event)
{
    // Only value 0 plays a scream, picked from #Scream.1 to #Scream.3.
    if (event.value == 0)
        QueueSound(TempPrintf("#Scream.%d", std::rand() % 3 + 1));
}

void CGSGame::OnPteroRemoved(GameObject* object, ObjectEvent&)
{
    // Dropping the deleted pterodactyl keeps the PteroMaximum cap in SpawnPteros counting only
    // live ones.
    Pteros.remove_if([object](const Ptero* ptero) { return ptero == object; });
}

void CGSGame::SpawnPteros()
{
    Quellon2013* application = Quellon2013::Instance();
    // Nothing spawns while another state covers this one or while the count is at the cap.
    if (IsCovered() || !application || int64_t(Pteros.size()) >= int64_t(PteroMaximum))
        return;
    // A pterodactyl spawns on about 2 of every 100 calls, when rand() % 100 is 98 or 99.
    if (std::rand() % 100 < 98)
        return;
    Vector2 v(600, 0);
    // A random angle in tenths of a degree, from 0 to 359.9, places the spawn on a 600-pixel
    // circle around (400, 300). That is beyond the view's corners, which are 500 pixels from the
    // centre.
    v.Rotate(double(std::rand() % 3600) * double(0.1f));
    const int32_t x = static_cast<int32_t>(v.x) + 400;
    const int32_t y = static_cast<int32_t>(v.y) + 300;
    const float heading = (180 - Vector2(-v.x, v.y).Angle()) - 90;
    JREngine& world = application->World;
    auto* ptero = dynamic_cast<Ptero*>(world.SpawnObject("Ptero", x, y));
    if (!ptero)
        return;
    // The deletion handler keeps Pteros in step with the world.
    world.RegisterEventHandler(ptero, ObjectEventKind::AboutToBeDeleted, MakeDelegate<&CGSGame::OnPteroRemoved>(this));
    ptero->heading = heading;
    Pteros.push_back(ptero);
}

// The rules the gameplay state plugs into the world: the object factory,
// the collision filter and response, the tile hook, the goal, and winning,
// failing and the pterodactyl spawner.
#include "GameStateFixture.h"

#include "Actors/Human.h"
#include "Actors/Mammoth.h"
#include "Actors/Ptero.h"
#include "Actors/Scream.h"
#include "World/JREngine.h"
#include "World/ObjectEvent.h"
#include "World/TileMoveEvent.h"
#include "World/TriggerArea.h"
#include "World/TriggerEvent.h"

#include "Util/Vector2.h"

#include <cmath>
#include <typeinfo>

using QZ::Gamebase::GameObject;

namespace
{
// The expected result of spawning one type at 100,200: the actor's dynamic type, its image, its
// local rectangle compared by corner and size, its display offset, whether it lands at the front
// of the object list, and how much HumansCreated grows.
struct FactoryCase
{
    const char* type;
    const std::type_info& actor;
    const char* image;
    Rect rect;
    Point offset;
    bool front;
    int32_t humans;
};

// Unknown names such as "Rock" and "Mammoth.X" still give a plain DObject with no image, rectangle
// or offset. "Mammoth.D" and "Mammoth.U" share image and rectangle, but only D gets an offset.
// "Human.Trampled" is the one type placed at the front.
const FactoryCase FactoryCases[] = {
    {"Human.Man", typeid(Human), "Test.Human", Rect(-5, -8, 10, 8), Point(-8, -22), false, 1},
    {"Scream", typeid(Scream), "Test.Wave", Rect(-12, -12, 24, 24), Point(0, 0), false, 0},
    {"Ptero", typeid(Ptero), "Test.Fly.1", Rect(-16, -10, 32, 20), Point(0, 0), false, 0},
    {"Mammoth.D", typeid(Mammoth), "Test.Mammoth", Rect(-16, -16, 32, 30), Point(-20, -24), false, 0},
    {"Mammoth.U", typeid(Mammoth), "Test.Mammoth", Rect(-16, -16, 32, 30), Point(0, 0), false, 0},
    {"Raptor", typeid(DObject), "Test.Raptor", Rect(-10, -12, 20, 12), Point(-16, -30), false, 0},
    {"Human.Trampled", typeid(DObject), "Test.Body", Rect(0, 0, 0, 0), Point(-10, -10), true, 0},
    {"Rock", typeid(DObject), "", Rect(0, 0, 0, 0), Point(0, 0), false, 0},
    {"Mammoth.X", typeid(DObject), "", Rect(0, 0, 0, 0), Point(0, 0), false, 0},
};

// For object a meeting b: whether CollisionFilter accepts the pair, what OnCollision answers, and
// how many "Human.Trampled" bodies appear once the touch the answer asks for is sent.
struct PairCase
{
    const char* a;
    const char* b;
    bool filtered;
    uint32_t answer;
    size_t bodies;
};

// Only a human or raptor meeting a mammoth or pterodactyl passes the filter and answers 4, and of
// those only humans leave a body. Reversed pairs, same-kind pairs, screams and a body answer 0.
// Lowercase "ptero" is not the pterodactyl type.
const PairCase PairCases[] = {
    {"Human.Man", "Mammoth.D", true, 4, 1}, {"Human.Man", "Mammoth.U", true, 4, 1},
    {"Human.Man", "Ptero", true, 4, 1},     {"Raptor", "Mammoth.D", true, 4, 0},
    {"Raptor", "Mammoth.U", true, 4, 0},    {"Raptor", "Ptero", true, 4, 0},
    {"Mammoth.D", "Human.Man", false, 0, 0}, {"Ptero", "Raptor", false, 0, 0},
    {"Human.Man", "Raptor", false, 0, 0},   {"Human.Man", "Human.Man", false, 0, 0},
    {"Raptor", "Scream", false, 0, 0},      {"Scream", "Ptero", false, 0, 0},
    {"Human.Trampled", "Mammoth.D", false, 0, 0}, {"Human.Man", "ptero", false, 0, 0},
};

// Flags of the table set for these cases: value 0 to 7.
const std::vector<uint32_t> TileTable = {0xF, 0x0, 0x8, 0xF0, 0x10, 0x1, 0x4, 0x2};

// One OnTileMove call: the tile value and move direction, the moving object, the expected result,
// and the bodies it should leave.
struct TileCase
{
    int32_t value;
    int32_t direction;
    const char* object;
    uint32_t result;
    size_t bodies;
};

// Values 8, -1 and 65535 have no table entry and give 0. The human on value 3 is the only case
// that leaves a body; the raptor on value 3 gets the same result 2 without one.
const TileCase TileCases[] = {
    {0, 0, "Human.Man", 1, 0},  {0, 1, "Human.Man", 1, 0},  {0, 3, "Human.Man", 0, 0},
    {0, 16, "Human.Man", 0, 0}, {1, 0, "Human.Man", 0, 0},  {2, 1, "Human.Man", 1, 0},
    {2, 2, "Human.Man", 0, 0},  {6, 2, "Human.Man", 1, 0},  {7, 4, "Human.Man", 1, 0},
    {7, 8, "Human.Man", 0, 0},  {5, 8, "Human.Man", 1, 0},  {5, 0, "Human.Man", 1, 0},
    {3, 8, "Human.Man", 2, 1},  {3, 0, "Raptor", 2, 0},     {4, 1, "Human.Man", 2, 0},
    {8, 0, "Human.Man", 0, 0},  {-1, 0, "Human.Man", 0, 0}, {65535, 0, "Human.Man", 0, 0},
};
}

// Builds on GameStateTest, which supplies Play, World, ObjectsNamed, RunFrames, game, log and
// script. Adds a level builder and ways to send touches and goal triggers directly.
class GameRulesTest : public GameStateTest
{
protected:
    // A level with a raptor, eight humans and the goal on the right.
    TestLevel Herd(int32_t humans = 8)
    {
        // The humans stand in a row 20 pixels apart from x 200 at y 100, so the eighth is at 340;
        // the raptor starts at 64,300.
        TestLevel level;
        level.objects.push_back({"Raptor", 64, 300});
        for (int32_t i = 0; i < humans; ++i)
            level.objects.push_back({"Human.Man", 200 + 20 * i, 100});
        level.goal = true;
        return level;
    }

    // Event 1 as a tile sends it, or as a collision with the other object does.
    void Touch(GameObject* object, GameObject* by = nullptr)
    {
        // With a toucher, the event carries that object, as a collision does; without one, it
        // carries the object's own position. Both go through the world, so every handler of
        // Touched runs.
        if (by)
            World().SendEvent(object, ObjectEvent(ObjectEventKind::Touched, by, 0));
        else
            World().SendEvent(object, ObjectEvent(ObjectEventKind::Touched, object->position));
    }

    // Sends the trigger event of the kind for an object inside the goal.
    bool Trigger(GameObject* object, int32_t kind)
    {
        // Id 1 is the goal area's id in these levels. The event is raised through the map so the
        // game's trigger hook decides, and the return value says whether it was handled.
        object->triggerId = 1;
        TriggerEvent event{object, kind, 0};
        return World().Map().RaiseTriggerEvent(event);
    }

    std::vector<Human*> Humans()
    {
        std::vector<Human*> humans;
        // Cast to Human so tests can read state, target, leaders and followers.
        for (GameObject* object : ObjectsNamed("Human.Man"))
            humans.push_back(dynamic_cast<Human*>(object));
        return humans;
    }
};

TEST_F(GameRulesTest, TheFactoryMakesEachTypesActorWithItsTable)
{
    Play("empty", TestLevel());
    const int32_t animation = app->AnimationPos("Test.Fly").animationID;
    for (const FactoryCase& test : FactoryCases)
    {
        // A "Rock" spawned before each case puts another object in the list, so the front check
        // means something.
        World().SpawnObject("Rock", 0, 0);
        // Read just before the spawn so that only this spawn's change to HumansCreated is
        // measured.
        const int32_t humans = game.HumansCreated;
        GameObject* object = World().SpawnObject(test.type, 100, 200);
        ASSERT_TRUE(object) << test.type;
        EXPECT_TRUE(typeid(*object) == test.actor) << test.type;
        EXPECT_EQ(object->name, test.type);
        EXPECT_EQ(object->position, Point(100, 200)) << test.type;
        EXPECT_EQ(object->imageName, test.image) << test.type;
        const Rect rect = object->localRect;
        // Compared by left, top, width and height.
        EXPECT_TRUE(rect.left == test.rect.left && rect.top == test.rect.top && rect.Width() == test.rect.Width() &&
                    rect.Height() == test.rect.Height())
            << test.type;
        EXPECT_EQ(object->displayOffset, test.offset) << test.type;
        EXPECT_EQ(*World().Objects().begin() == object, test.front) << test.type;
        EXPECT_EQ(game.HumansCreated - humans, test.humans) << test.type;
        // Only the pterodactyl gets an animation, "Test.Fly", and its animationID must match the
        // one the application reports for that name.
        EXPECT_EQ(object->animationName, std::string(test.type) == "Ptero" ? "Test.Fly" : "") << test.type;
        if (!object->animationName.empty())
        {
            EXPECT_EQ(object->animationPos.animationID, animation);
        }
    }
    // The downward mammoth's stampede velocity is (0, Mammoth::Speed).
    EXPECT_EQ(dynamic_cast<Mammoth*>(ObjectsNamed("Mammoth.D")[0])->stampedeVelocity, Point(0, Mammoth::Speed));
}

TEST_F(GameRulesTest, HumansOfTheLevelAreCountedAndHeardWhenTheyScream)
{
    Play("herd", Herd());
    EXPECT_EQ(game.HumansCreated, 8);
    EXPECT_TRUE(log.Has("Level 1 loaded goal 0 humans 8"));
    Human* human = Humans()[0];
    // A frightened event with value 1 queues no sound; value 0 queues one of the three scream
    // sounds.
    World().SendEvent(human, ObjectEvent(ObjectEventKind::Frightened, nullptr, 1));
    EXPECT_TRUE(game.QueuedSounds.empty());
    World().SendEvent(human, ObjectEvent(ObjectEventKind::Frightened, nullptr, 0));
    ASSERT_EQ(game.QueuedSounds.size(), 1u);
    const std::string scream = *game.QueuedSounds.begin();
    EXPECT_TRUE(scream == "#Scream.1" || scream == "#Scream.2" || scream == "#Scream.3") << scream;
}

TEST_F(GameRulesTest, FilterAndResponsePairs)
{
    Play("empty", TestLevel());
    for (const PairCase& test : PairCases)
    {
        // Both spawn at 300,300 so they overlap.
        GameObject* a = World().SpawnObject(test.a, 300, 300);
        GameObject* b = World().SpawnObject(test.b, 300, 300);
        const size_t bodies = ObjectsNamed("Human.Trampled").size();
        EXPECT_EQ(game.CollisionFilter(a, b, 0), test.filtered) << test.a << " " << test.b;
        const uint32_t answer = game.OnCollision(a, b, 0);
        EXPECT_EQ(answer, test.answer) << test.a << " " << test.b;
        EXPECT_EQ(ObjectsNamed("Human.Trampled").size(), bodies) << "the answer alone leaves no body";
        // The touch the engine then sends.
        if (answer & CollisionAnswer::TouchFirst)
            Touch(a, b);
        EXPECT_EQ(ObjectsNamed("Human.Trampled").size() - bodies, test.bodies) << test.a << " " << test.b;
        // Both are deleted so that the next pair starts alone.
        World().DeleteObject(a);
        World().DeleteObject(b);
    }
}

TEST_F(GameRulesTest, TileMasksDeadlyTilesAndTheBodyOfThePit)
{
    Play("empty", TestLevel());
    // The eight-entry table is indexed by tile value.
    World().SetTileFlags(TileTable);
    for (const TileCase& test : TileCases)
    {
        GameObject* object = World().SpawnObject(test.object, 300, 300);
        const size_t bodies = ObjectsNamed("Human.Trampled").size();
        TileMoveEvent event;
        event.object = object;
        event.tileValue = test.value;
        event.direction = test.direction;
        // Starting from 0x10000 shows that OnTileMove writes result in every case, including those
        // that end at 0.
        event.result = 0x10000;
        EXPECT_TRUE(game.OnTileMove(event));
        EXPECT_EQ(event.result, test.result) << "tile " << test.value << " direction " << test.direction;
        EXPECT_EQ(ObjectsNamed("Human.Trampled").size() - bodies, test.bodies) << "tile " << test.value;
        World().DeleteObject(object);
    }
}

TEST_F(GameRulesTest, ADeadHumanIsTrampledOnce)
{
    Play("herd", Herd());
    World().SetTileFlags(TileTable);
    Human* human = Humans()[0];
    GameObject* mammoth = World().SpawnObject("Mammoth.D", human->position.x, human->position.y);
    // Two collisions and two pits in one update, as the engine reports them.
    for (int i = 0; i < 2; ++i)
    {
        // Each round repeats a collision, its touch, a pit move and a tile touch: four deadly
        // events per round and eight in all.
        if (const uint32_t answer = game.OnCollision(human, mammoth, 0); answer & CollisionAnswer::TouchFirst)
            Touch(human, mammoth);
        TileMoveEvent pit;
        pit.object = human;
        pit.tileValue = Pit;
        game.OnTileMove(pit);
        Touch(human);
    }
    // One body, one kill, one kill sound and one log line across all eight events.
    EXPECT_EQ(ObjectsNamed("Human.Trampled").size(), 1u);
    EXPECT_EQ(game.HumansKilled, 1);
    EXPECT_EQ(game.QueuedSounds.count("Human.Killed"), 1u);
    EXPECT_TRUE(log.Has("Level 1 killed 1"));
    EXPECT_FALSE(log.Has("Level 1 killed 2"));
    // Not saved either, though it stands in the goal until its deletion.
    EXPECT_TRUE(Trigger(human, TriggerKind::Enter));
    EXPECT_EQ(game.Saved, 0);
    World().DeleteObject(mammoth);
    // The frame removes the dead human, leaving seven, and one death does not fail this level.
    RunFrames(1);
    EXPECT_EQ(Humans().size(), 7u);
    EXPECT_FALSE(game.Failed);
}

// The world asks the collision handler while it tests a move at a tile
// boundary and again when the moved human checks its collisions; only the
// second touches. One death, one body, whichever way the human dies.
TEST_F(GameRulesTest, AHumanTouchedTwiceInOneMoveLeavesOneBody)
{
    struct Case
    {
        int32_t x;
        bool pit;
        bool mammoth;
    };
    // A human's right edge is x + 5: 224 is a tile boundary, 220 is not.
    const Case cases[] = {{219, false, true}, {215, false, true}, {219, true, true}, {219, true, false}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "x " << test.x << " pit " << test.pit << " mammoth " << test.mammoth);
        TestLevel level = Herd(1);
        // The level is all ground with one pit at column 7, row 3, stored row by row. Column 7
        // starts at 7 * 32 = 224, and row 3 holds y 100.
        if (test.pit)
        {
            level.cells.assign(size_t(level.columns * level.rows), Ground);
            level.cells[7 + 3 * size_t(level.columns)] = Pit;
        }
        Play("touched", level);
        Human* human = Humans()[0];
        human->position = Point(test.x, 100);
        if (test.mammoth)
            World().SpawnObject("Mammoth.D", test.x, 100);
        // A one-pixel move right: from 219 the move is tested at the boundary at 224, and from 215
        // it is not.
        World().MoveObject(human, 1, 0);
        EXPECT_TRUE(human->removeFlag);
        EXPECT_EQ(game.HumansKilled, 1);
        EXPECT_EQ(ObjectsNamed("Human.Trampled").size(), 1u);
    }
}

TEST_F(GameRulesTest, GoalFiveWithEightHumansFailsAtTheFourthDeath)
{
    TestLevel level = Herd();
    level.onLoad = "MapGoal(5)";
    Play("herd", level);
    ASSERT_EQ(game.Goal, 5);
    std::vector<Human*> humans = Humans();
    // The dying human's herd lets go of it.
    humans[1]->SetLeader(humans[0]);
    humans[2]->SetLeader(humans[0]);
    humans[0]->SetLeader(humans[3]);
    // Three deaths of eight with goal 5 leave five, still enough.
    for (int i = 0; i < 3; ++i)
        Touch(humans[i]);
    EXPECT_EQ(humans[0]->Followers().size(), 0u);
    EXPECT_EQ(humans[3]->Followers().size(), 0u);
    EXPECT_EQ(game.HumansKilled, 3);
    EXPECT_FALSE(game.Failed);
    // The fourth death leaves four, fewer than five, and fails the level.
    Touch(humans[3]);
    EXPECT_TRUE(game.Failed);
    EXPECT_EQ(game.FailReason, "Too many humans died");
    EXPECT_TRUE(log.Has("Level 1 failed: Too many humans died"));
    // QueuedSounds is a set, so repeated kill sounds make one entry.
    EXPECT_EQ(game.QueuedSounds, (std::set<std::string>{"Human.Killed", "Level.Failed"}));
    // A later reason is not taken.
    game.FailLevel("You died");
    EXPECT_EQ(game.FailReason, "Too many humans died");
}

TEST_F(GameRulesTest, TheGoalSavesEachLivingHumanOnceAndWinsAtTheGoal)
{
    TestLevel level = Herd(3);
    level.onLoad = "MapGoal(2)";
    // Flags 1, 2 and 4 together, so Enter, Inside and Leave all reach the goal hook.
    level.goalFlags = 1 | 2 | 4;
    Play("goal", level);
    std::vector<Human*> humans = Humans();
    EXPECT_TRUE(Trigger(humans[0], TriggerKind::Enter));
    EXPECT_EQ(humans[0]->state, Human::Saved);
    // The target falls inside 640 to 767 by 192 to 351.
    EXPECT_GE(humans[0]->target.x, 640);
    EXPECT_LT(humans[0]->target.x, 768);
    EXPECT_GE(humans[0]->target.y, 192);
    EXPECT_LT(humans[0]->target.y, 352);
    // Inside, leaving and entering again count nothing more.
    EXPECT_TRUE(Trigger(humans[0], TriggerKind::Inside));
    EXPECT_TRUE(Trigger(humans[0], TriggerKind::Leave));
    EXPECT_TRUE(Trigger(humans[0], TriggerKind::Enter));
    EXPECT_EQ(game.Saved, 1);
    EXPECT_FALSE(game.Won);
    EXPECT_TRUE(log.Has("Level 1 saved 1/2"));
    EXPECT_TRUE(Trigger(humans[1], TriggerKind::Inside));
    EXPECT_EQ(game.Saved, 2);
    EXPECT_TRUE(game.Won);
    EXPECT_TRUE(log.Has("Level 1 won"));
    EXPECT_EQ(game.QueuedSounds, (std::set<std::string>{"Human.Saved", "Level.Won"}));
    // Once the level is won, the banner chain reads -100 at the current position.
    EXPECT_FLOAT_EQ(game.BannerChain.Value(game.BannerPosition), -100);
    // The raptor is never saved.
    EXPECT_FALSE(Trigger(ObjectsNamed("Raptor")[0], TriggerKind::Fired));
    EXPECT_TRUE(Trigger(ObjectsNamed("Raptor")[0], TriggerKind::Enter));
    EXPECT_EQ(game.Saved, 2);
}

TEST_F(GameRulesTest, TriggerKindsNeedTheirAreaFlags)
{
    struct Case
    {
        uint32_t flags;
        int32_t kind;
        bool handled;
        int32_t saved;
    };
    // Flag 1 handles Enter, 2 Inside and 4 Leave. Fired and kind 0 stay unhandled even with all
    // three. An extra 8 changes nothing, while adding 0x10000 stops Enter.
    const Case cases[] = {
        {1, TriggerKind::Enter, true, 1},   {1, TriggerKind::Inside, false, 0}, {1, TriggerKind::Leave, false, 0},
        {2, TriggerKind::Inside, true, 1},  {4, TriggerKind::Leave, true, 1},   {7, TriggerKind::Fired, false, 0},
        {7, 0, false, 0},                   {1 | 8, TriggerKind::Enter, true, 1},
        {1 | 8 | 0x10000, TriggerKind::Enter, false, 0},
    };
    for (const Case& test : cases)
    {
        TestLevel level = Herd(1);
        level.goalFlags = test.flags;
        // Each case reloads the level, so Saved starts again at 0.
        Play("kinds", level);
        EXPECT_EQ(Trigger(Humans()[0], test.kind), test.handled) << "flags " << test.flags << " kind " << test.kind;
        EXPECT_EQ(game.Saved, test.saved) << "flags " << test.flags << " kind " << test.kind;
    }
    // An object outside every area.
    GameObject* human = Humans()[0];
    human->triggerId = 7;
    TriggerEvent event{human, TriggerKind::Enter, 0};
    EXPECT_FALSE(game.OnTrigger(event));
}

TEST_F(GameRulesTest, OnlyAGoalAreaWithItsRecordSaves)
{
    Play("goal", Herd(1));
    Human* human = Humans()[0];
    // A local copy of area 1; the calls below receive the copy, not the map's area.
    TriggerArea area = World().Map().TriggerAreas().at(1);
    // Each step changes one thing from the working setup: the area type, the record's text case,
    // the record type, then the record id. Only area type 1 pointing at record 1 with type 1 and
    // text "goal" saves.
    area.type = 2;
    game.OnGoalTrigger(human, area, "");
    EXPECT_EQ(game.Saved, 0);
    area.type = 1;
    World().Map().ExtraDataRecords().at(1).text = "Goal";
    game.OnGoalTrigger(human, area, "");
    EXPECT_EQ(game.Saved, 0);
    World().Map().ExtraDataRecords().at(1).text = "goal";
    World().Map().ExtraDataRecords().at(1).type = 2;
    game.OnGoalTrigger(human, area, "");
    EXPECT_EQ(game.Saved, 0);
    World().Map().ExtraDataRecords().at(1).type = 1;
    area.extraDataId = 2;
    game.OnGoalTrigger(human, area, "");
    EXPECT_EQ(game.Saved, 0);
    area.extraDataId = 1;
    game.OnGoalTrigger(human, area, "");
    EXPECT_EQ(game.Saved, 1);
}

TEST_F(GameRulesTest, AGoalWithoutSizeSendsTheHumanToItsCorner)
{
    struct Case
    {
        Rect rect;
        Point lowest;
        Point highest;
    };
    // A zero side pins that axis to the corner, a side of 50 allows 0 to 49, and a 1 by 1 area
    // allows only the corner.
    const Case cases[] = {
        {Rect(640, 192, 0, 0), Point(640, 192), Point(640, 192)},
        {Rect(640, 192, 0, 50), Point(640, 192), Point(640, 241)},
        {Rect(640, 192, 50, 0), Point(640, 192), Point(689, 192)},
        {Rect(640, 192, 1, 1), Point(640, 192), Point(640, 192)},
    };
    for (const Case& test : cases)
    {
        Play("corner", Herd(1));
        TriggerArea area = World().Map().TriggerAreas().at(1);
        area.rect = test.rect;
        Human* human = Humans()[0];
        game.OnGoalTrigger(human, area, "");
        EXPECT_EQ(game.Saved, 1);
        EXPECT_GE(human->target.x, test.lowest.x);
        EXPECT_LE(human->target.x, test.highest.x);
        EXPECT_GE(human->target.y, test.lowest.y);
        EXPECT_LE(human->target.y, test.highest.y);
    }
    // Sides below 0 as well.
    Play("corner", Herd(1));
    TriggerArea area = World().Map().TriggerAreas().at(1);
    // Right and bottom 10 before left and top still give the corner as the target.
    area.rect.right = area.rect.left - 10;
    area.rect.bottom = area.rect.top - 10;
    game.OnGoalTrigger(Humans()[0], area, "");
    EXPECT_EQ(Humans()[0]->target, Point(area.rect.left, area.rect.top));
}

TEST_F(GameRulesTest, WonAndFailedInOneFrameCountsAsWon)
{
    TestLevel level = Herd(2);
    level.onLoad = "MapGoal(1)";
    Play("both", level);
    Trigger(Humans()[0], TriggerKind::Enter);
    game.FailLevel("You died");
    ASSERT_TRUE(game.Won && game.Failed);
    // The key is tapped on this frame and one frame runs. The level advances to 2 and both flags
    // reset, so winning takes precedence over failing.
    script.TapKey(29, frame);
    RunFrames(1);
    EXPECT_EQ(game.LevelNumber, 2);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().rfind("Level 2 loaded", 0), 0u) << log.lines.back();
    EXPECT_FALSE(game.Won || game.Failed);
}

TEST_F(GameRulesTest, TheRaptorsDeathFailsTheLevel)
{
    Play("raptor", Herd(1));
    GameObject* raptor = ObjectsNamed("Raptor")[0];
    ASSERT_EQ(game.Raptor, raptor);
    // Another object's removal is not the raptor's.
    ObjectEvent removal(ObjectEventKind::AboutToBeDeleted, nullptr, 0);
    game.OnRaptorRemoved(Humans()[0], removal);
    EXPECT_FALSE(game.Failed);
    GameObject* mammoth = World().SpawnObject("Mammoth.U", raptor->position.x, raptor->position.y);
    // A raptor meeting an upward mammoth is touched and killed; the next frame removes it, which
    // clears game.Raptor and fails with "You died".
    if (game.OnCollision(raptor, mammoth, 0) & CollisionAnswer::TouchFirst)
        Touch(raptor);
    RunFrames(1);
    EXPECT_EQ(game.Raptor, nullptr);
    EXPECT_TRUE(game.Failed);
    EXPECT_EQ(game.FailReason, "You died");
    EXPECT_TRUE(log.Has("Level 1 failed: You died"));
}

TEST_F(GameRulesTest, PterodactylMaximumsZeroAndTwo)
{
    Play("sky", Herd(1));
    // Before the maximum is raised, 2000 calls spawn none.
    for (int i = 0; i < 2000; ++i)
        game.SpawnPteros();
    EXPECT_TRUE(ObjectsNamed("Ptero").empty());
    game.PteroMaximum = 2;
    int calls = 0;
    // The call cap ends the loop even if spawning never reaches two.
    while (game.Pteros.size() < 2 && calls < 2000)
    {
        game.SpawnPteros();
        ++calls;
    }
    // Two in 100 per call: 2000 calls leave no doubt.
    ASSERT_EQ(game.Pteros.size(), 2u);
    // Further calls never go past the maximum.
    for (int i = 0; i < 2000; ++i)
        game.SpawnPteros();
    ASSERT_EQ(ObjectsNamed("Ptero").size(), 2u);
    for (Ptero* ptero : game.Pteros)
    {
        // Each pterodactyl spawns 600 from the screen centre at 400,300, give or take 2.
        const Vector2 offset(float(ptero->position.x - 400), float(ptero->position.y - 300));
        EXPECT_NEAR(offset.Length(), 600, 2);
        // Heading, clockwise from up, points at the screen centre.
        const float radians = ptero->heading * 3.14159265f / 180;
        const Vector2 towards(std::sin(radians), -std::cos(radians));
        // The dot product of the heading's unit vector and the unit vector towards the centre is
        // near 1.
        EXPECT_NEAR(towards.x * -offset.x / 600 + towards.y * -offset.y / 600, 1, 0.01);
    }
    // Deleting one removes it from game.Pteros, and spawning then refills to two.
    World().DeleteObject(game.Pteros.front());
    EXPECT_EQ(game.Pteros.size(), 1u);
    for (int i = 0; i < 2000 && game.Pteros.size() < 2; ++i)
        game.SpawnPteros();
    EXPECT_EQ(game.Pteros.size(), 2u);
    EXPECT_EQ(ObjectsNamed("Ptero").size(), 2u);
    // A negative maximum spawns nothing.
    game.PteroMaximum = -3;
    // Emptied so that any later spawn would show.
    game.Pteros.clear();
    for (int i = 0; i < 500; ++i)
        game.SpawnPteros();
    EXPECT_TRUE(game.Pteros.empty());
}

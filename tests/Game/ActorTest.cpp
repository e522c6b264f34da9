/*
 * Exercises the actors in an ActorWorld fixture. It covers frame splitting into moves and fixed
 * ticks, flow tiles, tile flags under a rectangle, lifetimes and animation names, and the
 * behaviours of Human, Mammoth, Ptero and Scream. Each test spawns through the fixture's factory,
 * drives one object directly with Update, Move, Tick or a behaviour call such as CheckFlee or
 * Evade, then reads its public fields. Random behaviour is pinned by seeding std::srand before the
 * call. Table rows put each threshold on both sides, one pixel or one step apart, and angles are
 * compared in screen degrees with y growing downward.
 */
#include "ActorWorld.h"

#include "Actors/Direction.h"
#include "Actors/GameTileFlags.h"
#include "World/ObjectEvent.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Records its moves and ticks.
class Recorder : public DObject
{
public:
    // Each call's seconds are recorded before the base class applies the movement, so the list
    // shows exactly how Update split the frame.
    void Move(JREngine& engine, float seconds) override
    {
        steps.push_back(seconds);
        DObject::Move(engine, seconds);
    }
    // Overridden without calling the base; it only records the tick marker.
    void Tick(JREngine&) override { steps.push_back(-1); }
    // Moves as their lengths, ticks as -1.
    std::vector<float> steps;
};

// Marks a tick in the expected step lists, matching the -1 that Recorder::Tick pushes.
constexpr float T = -1;

float Length(const Point& p)
{
    // Float length of a pixel vector, used to check a flight speed such as 75.
    return std::hypot(float(p.x), float(p.y));
}

// The flight angle in degrees, screen y down.
float AngleOf(const Point& p)
{
    // Because y grows downward, a positive angle points below the x axis: (0, 10) gives 90 and (0,
    // -10) gives -90.
    return std::atan2(float(p.y), float(p.x)) * 180 / 3.1415925f;
}

// Counts the screams a human sends itself.
struct ScreamCounter
{
    // Adds one for each Frightened event whose value is 0; events with other values are not
    // counted.
    void OnEvent(QZ::Gamebase::GameObject*, ObjectEvent& event) { count += event.value == 0; }
    int count = 0;
};

float AngleDifference(float a, float b)
{
    // Adding 540 (180 + 360) keeps the fmod argument non-negative for differences down to -540, so
    // d lands in [-180, 180). For 350 and 10: 340 + 540 = 880, mod 360 = 160, minus 180 = -20, and
    // fabs gives 20.
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}
}

TEST(DirectionAngleTest, EveryDirectionAndTheRest)
{
    // The eight listed values map to multiples of 45, so 9 (8 + 1) lies between 8 at 0 and 1 at
    // 90. Any other value, here 3, 12, 0 and -1, gives 0.
    const std::pair<int32_t, float> rows[] = {{8, 0},   {9, 45},   {1, 90}, {5, 135}, {4, 180}, {6, 225},
                                              {2, 270}, {10, 315}, {3, 0},  {12, 0},  {0, 0},   {-1, 0}};
    for (const auto& [direction, angle] : rows)
        EXPECT_EQ(DirectionAngle(direction), angle) << direction;
}

using ActorTest = ActorWorld;

TEST_F(ActorTest, FrameTimeSplitsAtTheTicks)
{
    Load(4, 4);
    struct Row
    {
        float accumulator;
        float seconds;
        std::vector<float> steps;
        float after;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The rows imply 0.05-second ticks. From an empty accumulator, 0.12 seconds becomes a 0.05
    // move, a tick, another 0.05 move and tick, then 0.02 left over. Starting 0.04 in, only 0.01
    // fits before the first tick. Zero, negative, NaN and infinite frames make no steps and leave
    // the accumulator as it was.
    const Row rows[] = {
        {0, 0.12f, {0.05f, T, 0.05f, T, 0.02f}, 0.02f},
        {0.04f, 0.03f, {0.01f, T, 0.02f}, 0.02f},
        {0, 0.05f, {0.05f, T}, 0},
        {0, 0.03f, {0.03f}, 0.03f},
        {0.02f, 0, {}, 0.02f},
        {0.02f, -1, {}, 0.02f},
        {0.02f, std::nanf(""), {}, 0.02f},
        {0.02f, inf, {}, 0.02f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.seconds);
        Recorder object;
        // Setting the accumulator directly starts the frame partway through a tick period.
        object.tickAccumulator = row.accumulator;
        object.Update(engine, row.seconds);
        ASSERT_EQ(object.steps.size(), row.steps.size());
        for (size_t i = 0; i < row.steps.size(); ++i)
            EXPECT_NEAR(object.steps[i], row.steps[i], 1e-6f) << i;
        EXPECT_NEAR(object.tickAccumulator, row.after, 1e-6f);
    }
}

TEST_F(ActorTest, AHugeFrameEndsAfterTheLongestUpdate)
{
    Load(4, 4);
    Recorder object;
    // 1e30 seconds is far past LongestUpdate, so the update is capped. The tick count comes out
    // within one of LongestUpdate / TickLength instead of running on without end.
    object.Update(engine, 1e30f);
    size_t ticks = 0;
    for (float step : object.steps)
        ticks += step == T;
    EXPECT_NEAR(double(ticks), DObject::LongestUpdate / DObject::TickLength, 1);
}

TEST_F(ActorTest, FlowTilesCarryAndOppositeFlowsCancel)
{
    // Tiles: 0 plain, 1 down, 2 right, 3 left and right, 4 up, 5 water.
    const std::vector<uint32_t> flags = {0, 0x100, 0x800, 0xC00, 0x200, 0x10000};
    struct Row
    {
        uint16_t tile;
        Point moved;
    };
    // Ten 0.05-second updates make 0.5 seconds, so a 30-pixel move means flow carries at 60 pixels
    // a second. Tile 3 pushes both ways and cancels out, and water doesn't carry.
    const Row rows[] = {{0, {0, 0}}, {1, {0, 30}}, {2, {30, 0}}, {3, {0, 0}}, {4, {0, -30}}, {5, {0, 0}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tile);
        // A 5 x 5 field of the tile, the object in the middle.
        Load(5, 5, std::vector<uint16_t>(25, row.tile), flags);
        auto* object = Spawn<DObject>("Box", 64, 64);
        // tileFlags is filled from the tiles under the object, keeping the Kept mask, before any
        // update moves it.
        object->tileFlags = object->TileFlagsUnder(engine, GameTileFlag::Kept);
        for (int i = 0; i < 10; ++i)
            object->Update(engine, 0.05f);
        EXPECT_NEAR(object->position.x - 64, row.moved.x, 1);
        EXPECT_NEAR(object->position.y - 64, row.moved.y, 1);
        // With noFlow set, even half a second on the same tile leaves the position unchanged.
        object->noFlow = true;
        const Point before = object->position;
        object->Update(engine, 0.5f);
        EXPECT_EQ(object->position, before);
    }
}

TEST_F(ActorTest, TileFlagsUnderTheRectangle)
{
    // 3 x 2 tiles: 1 2 3 / 4 5 0xFFFF; tile 0 reads outside the grid.
    Load(3, 2, {1, 2, 3, 4, 5, 0xFFFF}, {0x8000, 0x1, 0x2, 0x4, 0x10, 0x20});
    auto* object = Spawn<DObject>("Box", 0, 0);
    struct Row
    {
        Rect rect;
        uint32_t mask;
        uint32_t flags;
    };
    // With 32-pixel tiles, a rectangle ending exactly at x = 32 covers only the first column,
    // while 33 pixels reach the second: 0x1 | 0x2 = 0x3. The whole grid ORs the five cells, 0x1 |
    // 0x2 | 0x4 | 0x10 | 0x20 = 0x37. Off-grid cells read tile 0, whose 0x8000 appears once
    // however many such cells there are.
    const Row rows[] = {
        {Rect(0, 0, 32, 32), 0xFFFFFFFF, 0x1},      // ends on the edge: one tile
        {Rect(0, 0, 33, 32), 0xFFFFFFFF, 0x3},      // one pixel into the next
        {Rect(0, 0, 96, 64), 0xFFFFFFFF, 0x37},     // the whole grid; the empty cell adds nothing
        {Rect(0, 0, 96, 64), 0x10, 0x10},           // masked
        {Rect(64, 32, 32, 32), 0xFFFFFFFF, 0},      // only the empty cell
        {Rect(64, 32, 64, 64), 0xFFFFFFFF, 0x8000}, // past the grid: tile 0, once
        {Rect(0, 0, 0, 0), 0xFFFFFFFF, 0x1},        // no area: the cell at its corner
    };
    for (const Row& row : rows)
    {
        object->SetRect(row.rect);
        EXPECT_EQ(object->TileFlagsUnder(engine, row.mask), row.flags)
            << row.rect.left << "," << row.rect.top << " " << row.rect.Width() << "x" << row.rect.Height();
    }
    // Far outside and huge: the loops stay on the grid.
    object->SetRect(Rect(-(1 << 30), -(1 << 30), 1 << 30, 1 << 30));
    object->position = Point(1 << 29, 1 << 29);
    // 0x8037 is every in-grid flag plus tile 0's, so this rectangle covers the grid and the area
    // outside it.
    EXPECT_EQ(object->TileFlagsUnder(engine, 0xFFFFFFFF), 0x8037u);
}

TEST_F(ActorTest, AMoveRefreshesTheTileFlags)
{
    // Left column plain, right column water.
    Load(2, 1, {0, 1}, {0, 0x10000 | 0x1});
    auto* human = Spawn<Human>(Human::TypeName, 0, 0);
    human->facingRight = true;
    // A 32-pixel move lands on the water tile. The refreshed tileFlags keep only 0x10000 of its
    // 0x10001, and the animation becomes Swim with the R suffix from facingRight.
    engine.MoveObjectUnchecked(human, 32, 0);
    EXPECT_EQ(human->tileFlags, 0x10000u) << "masked with 0x10F00";
    EXPECT_EQ(human->animationName, "Human.Swim.R");
    // Moving back onto the plain tile clears the flags and restores the Run animation.
    engine.MoveObjectUnchecked(human, -32, 0);
    EXPECT_EQ(human->tileFlags, 0u);
    EXPECT_EQ(human->animationName, "Human.Run.R");
}

TEST_F(ActorTest, LifetimeFlagsTheObjectWhenItRunsOut)
{
    Load(4, 4);
    auto* object = Spawn<DObject>("Box", 0, 0);
    object->lifetime = 1.0f;
    // 0.5 + 0.45 = 0.95 seconds is still under the 1-second lifetime; the next 0.05 reaches it and
    // sets removeFlag.
    object->Update(engine, 0.5f);
    object->Update(engine, 0.45f);
    EXPECT_FALSE(object->removeFlag);
    object->Update(engine, 0.05f);
    EXPECT_TRUE(object->removeFlag);

    auto* forever = Spawn<DObject>("Box", 0, 0);
    // A Box whose lifetime was never set isn't flagged even after 5 seconds.
    forever->Update(engine, 5);
    EXPECT_FALSE(forever->removeFlag);
}

TEST_F(ActorTest, AnimationsRestartOnlyWhenTheNameChanges)
{
    Load(4, 4);
    auto* object = Spawn<DObject>("Box", 0, 0);
    // SetImage and SetAnimation each clear the other's name, so only one of a still image and an
    // animation is set at a time.
    object->SetImage("Still.1");
    EXPECT_EQ(object->imageName, "Still.1");
    EXPECT_EQ(object->animationName, "");
    object->SetAnimation("Run");
    EXPECT_EQ(object->imageName, "");
    EXPECT_EQ(object->animationName, "Run");
    object->animationPos.frame = 3;
    // Setting the same name again keeps the frame at 3; a different name restarts it at 0.
    object->SetAnimation("Run");
    EXPECT_EQ(object->animationPos.frame, 3);
    object->SetAnimation("Swim");
    EXPECT_EQ(object->animationPos.frame, 0);
}

TEST_F(ActorTest, HumansFleeFromTheRaptorBelowThirtyPixels)
{
    Load(25, 18);
    ScreamCounter screams;
    struct Row
    {
        int32_t dx;
        int32_t dy;
        bool flees;
    };
    // The limit is a strict Euclidean distance under 30. At 29 the human flees and at 30 it
    // doesn't; (-22, -22) is about 31.1 away and stays, while (-21, -21) is about 29.7 away and
    // flees.
    const Row rows[] = {{29, 0, true}, {30, 0, false}, {0, -29, true}, {-22, -22, false}, {-21, -21, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.dx << "," << row.dy);
        engine.ClearObjects();
        auto* raptor = Spawn<DObject>("Raptor", 400, 300);
        auto* human = Spawn<Human>(Human::TypeName, 400 + row.dx, 300 + row.dy);
        // The handler is bound to screams and registered for this human's Frightened events, so
        // each flight the human reports adds to the count.
        ObjectEventHandler count;
        count.Bind<&ScreamCounter::OnEvent>(&screams);
        engine.RegisterEventHandler(human, ObjectEventKind::Frightened, count);
        screams.count = 0;
        // Twenty seeds vary the random draws. State and cooldown are reset each time so every
        // CheckFlee starts from an idle human that may flee.
        for (unsigned seed = 1; seed <= 20; ++seed)
        {
            std::srand(seed);
            human->state = Human::Idle;
            human->fleeCooldown = 0;
            human->CheckFlee(engine);
            if (!row.flees)
            {
                EXPECT_EQ(human->state, Human::Idle);
                continue;
            }
            EXPECT_EQ(human->state, Human::Fleeing);
            EXPECT_EQ(human->threat, raptor);
            EXPECT_FLOAT_EQ(human->fleeCooldown, 0.5f);
            EXPECT_NEAR(Length(human->velocity), 75, 1.5f);
            // The offset from raptor to human points away from the raptor, so the flight must lie
            // within 21 degrees of straight away.
            EXPECT_LE(AngleDifference(AngleOf(human->velocity), AngleOf(Point(row.dx, row.dy))), 21);
            EXPECT_GE(human->stateTimer, 0.5f);
            // The drawn flight time falls between 0.5 and about 1.49 seconds.
            EXPECT_LE(human->stateTimer, 1.4901f);
            EXPECT_EQ(human->facingRight, human->velocity.x > 0);
        }
        // One Frightened event per seed when the human flees, and none otherwise.
        EXPECT_EQ(screams.count, row.flees ? 20 : 0);
    }
}

TEST_F(ActorTest, AFleeingHumanRenewsItsFlightButNotItsCoolDown)
{
    Load(25, 18);
    Spawn<DObject>("Raptor", 400, 300);
    auto* human = Spawn<Human>(Human::TypeName, 410, 300);
    // At 10 pixels the first check flees, which also sets a cooldown.
    human->CheckFlee(engine);
    ASSERT_EQ(human->state, Human::Fleeing);
    // With the cooldown cleared and the timer nearly run out, a check while already Fleeing renews
    // the timer to at least 0.5 but leaves the cooldown at 0.
    human->fleeCooldown = 0;
    human->stateTimer = 0.01f;
    human->CheckFlee(engine);
    EXPECT_EQ(human->fleeCooldown, 0) << "already fleeing";
    EXPECT_GE(human->stateTimer, 0.5f);
    // While a cooldown is still running, the check does nothing and the timer stays at 0.01.
    human->fleeCooldown = 0.1f;
    human->stateTimer = 0.01f;
    human->CheckFlee(engine);
    EXPECT_FLOAT_EQ(human->stateTimer, 0.01f) << "cooling down";
}

TEST_F(ActorTest, HumansFleeAlongTheRoarWave)
{
    Load(25, 18);
    struct Row
    {
        int32_t direction;
        float angle;
    };
    // Screen angles: y grows downward, so up is -90.
    const Row rows[] = {{1, -90}, {2, 90}, {4, 180}, {8, 0}, {9, -45}, {6, 135}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.direction);
        engine.ClearObjects();
        auto* wave = Spawn<Scream>(Scream::TypeName, 400, 300);
        wave->direction = row.direction;
        // The wave comes from the human's other side: the direction, not the position, counts.
        auto* human = Spawn<Human>(Human::TypeName, 390, 290);
        std::srand(7);
        human->CheckFlee(engine);
        ASSERT_EQ(human->state, Human::Fleeing);
        EXPECT_LE(AngleDifference(AngleOf(human->velocity), row.angle), 21);
    }
}

TEST_F(ActorTest, AFleeingHumanBouncesOffWalls)
{
    // A wall column at the left: tile 1 blocks moves to the left.
    std::vector<uint16_t> cells(25 * 18, 0xFFFF);
    for (int row = 0; row < 18; ++row)
        cells[size_t(row * 25)] = 1;
    // Only column 0 holds a tile, index 1, whose flag is 0x2; every other cell is empty.
    Load(25, 18, cells, {0, 0x2});
    auto* human = Spawn<Human>(Human::TypeName, 33, 100);
    human->state = Human::Fleeing;
    human->velocity = Point(-75, 10);
    human->stateTimer = 1;
    // Starting at x = 33, just right of the wall column, the human heads left at 75 pixels a
    // second. It reverses x, keeps y and stays Fleeing.
    human->Move(engine, 0.05f);
    EXPECT_EQ(human->velocity, Point(75, 10));
    EXPECT_EQ(human->state, Human::Fleeing);
}

TEST_F(ActorTest, WalksAndWanderingVelocities)
{
    Load(25, 18);
    auto* leader = Spawn<Human>(Human::TypeName, 200, 200);
    auto* human = Spawn<Human>(Human::TypeName, 100, 100);
    ASSERT_TRUE(human->SetLeader(leader));
    // Find seeds whose draws take each branch; the velocities are fixed.
    bool walked = false, wandered = false;
    for (unsigned seed = 1; seed < 2000 && !(walked && wandered); ++seed)
    {
        human->state = Human::Idle;
        human->velocity = Point();
        std::srand(seed);
        // Re-seeding replays these three draws, so they show what Tick will draw, and the test
        // relies on Tick drawing in this order. A first draw of 90 to 99 walks toward the leader;
        // a second draw of 95 to 99 wanders, at an angle in degrees from the third draw.
        const int first = std::rand() % 100;
        const int second = std::rand() % 100;
        const int degrees = std::rand() % 360;
        std::srand(seed);
        human->Tick(engine);
        if (first >= 90)
        {
            walked = true;
            EXPECT_EQ(human->velocity, Point(14, 14));
            EXPECT_EQ(human->state, Human::Walking);
            EXPECT_EQ(human->animationName, "Human.Run.R");
        }
        else if (second >= 95 && (degrees == 0 || degrees == 180 || degrees == 90))
        {
            wandered = true;
            // Only angles whose components are exact at 25 pixels a second are checked: 0, 180,
            // and 90, which points down the screen.
            const Point expected = degrees == 0 ? Point(25, 0) : degrees == 180 ? Point(-25, 0) : Point(0, 25);
            EXPECT_EQ(human->velocity, expected) << degrees;
        }
        else if (second < 95)
        {
            EXPECT_EQ(human->state, Human::Idle);
        }
    }
    // Only the walk is required; a wandering seed that draws one of those three angles isn't
    // guaranteed within the range.
    EXPECT_TRUE(walked);
}

TEST_F(ActorTest, ASavedHumanWalksToItsTargetWithAHop)
{
    Load(25, 18);
    auto* human = Spawn<Human>(Human::TypeName, 100, 100);
    // With the target at its own position, the human doesn't walk; only the hop moves its display
    // offset.
    human->state = Human::Saved;
    human->target = Point(100, 100);
    human->Move(engine, 0.2f);
    EXPECT_EQ(human->position, Point(100, 100));
    // At 0.2 seconds, half a period, displayOffset.y is at the top of the hop.
    EXPECT_EQ(human->displayOffset.y, -15 - 10) << "half a period: the top of the hop";
    human->target = Point(200, 100);
    for (int i = 0; i < 10; ++i)
        human->Move(engine, 0.1f);
    // Ten 0.1-second moves toward a target 100 pixels away advance it 10 pixels, so a saved human
    // walks at 10 pixels a second.
    EXPECT_EQ(human->position, Point(110, 100));
    // A saved human no longer flees.
    Spawn<DObject>("Raptor", 105, 100);
    // The raptor is 5 pixels away, well inside the 30-pixel flee range, yet Tick leaves the state
    // Saved.
    human->Tick(engine);
    EXPECT_EQ(human->state, Human::Saved);
}

TEST_F(ActorTest, MammothsWrapAroundTheScreen)
{
    Load(25, 18);
    struct Row
    {
        const char* type;
        int32_t start;
        int32_t end;
    };
    // A move of 0.1 seconds is 15 pixels.
    const Row rows[] = {{"Mammoth.D", 586, -180}, {"Mammoth.D", 585, 600}, {"Mammoth.U", -166, 600},
                        {"Mammoth.U", -165, -180}, {"Mammoth.X", 700, 700}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.type << " " << row.start);
        auto* mammoth = Spawn<Mammoth>(row.type, 100, row.start);
        // A 0.1-second move is 15 pixels. Mammoth.D from 586 reaches 601, past the 600-pixel
        // screen height, and wraps to -180, while from 585 it stops exactly at 600. Mammoth.U
        // wraps from below -180 to 600 the same way, and Mammoth.X doesn't move.
        mammoth->Move(engine, 0.1f);
        EXPECT_EQ(mammoth->position, Point(100, row.end));
    }
}

TEST_F(ActorTest, MammothsAndPterosPassThroughWalls)
{
    // Every cell carries 0xF, which includes the 0x2 flag that turned the fleeing human back.
    Load(25, 18, std::vector<uint16_t>(25 * 18, 1), {0, 0xF});
    auto* mammoth = Spawn<Mammoth>("Mammoth.D", 100, 100);
    // 0.2 seconds at 150 pixels a second is 30 pixels down, walls or not.
    mammoth->Update(engine, 0.2f);
    EXPECT_EQ(mammoth->position, Point(100, 130));
    auto* ptero = Spawn<Ptero>("Ptero", 400, 300);
    ptero->heading = 90;
    ptero->mode = Ptero::Evading;
    ptero->timer = 5;
    ptero->Tick(engine);
    // Heading 90 is rightward at 180 pixels a second, so half a second gives x = 490.
    ptero->Move(engine, 0.5f);
    EXPECT_EQ(ptero->position.x, 490);
    EXPECT_NEAR(ptero->position.y, 300, 1);
}

TEST_F(ActorTest, PterosFlyAlongTheirHeading)
{
    Load(25, 18);
    struct Row
    {
        float heading;
        Vector2 velocity;
    };
    // Heading 0 points up the screen and 90 to the right, so headings turn clockwise on screen, at
    // a speed of 180.
    const Row rows[] = {{0, {0, -180}}, {90, {180, 0}}, {180, {0, 180}}, {-90, {-180, 0}}};
    for (const Row& row : rows)
    {
        auto* ptero = Spawn<Ptero>("Ptero", 400, 300);
        ptero->heading = row.heading;
        ptero->mode = Ptero::Evading;
        ptero->timer = 5;
        ptero->Tick(engine);
        EXPECT_NEAR(ptero->flightVelocity.x, row.velocity.x, 1e-3f) << row.heading;
        EXPECT_NEAR(ptero->flightVelocity.y, row.velocity.y, 1e-3f) << row.heading;
    }
}

TEST_F(ActorTest, PterosCruiseOnADrawnTurnUntilTheyEvade)
{
    Load(25, 18);
    auto* ptero = Spawn<Ptero>("Ptero", 400, 300);
    std::srand(3);
    // A fresh ptero isn't evading, so Tick draws a cruise: a timer in [1, 2) and a turn rate
    // within ±20.
    ptero->Tick(engine);
    EXPECT_EQ(ptero->mode, Ptero::Cruising);
    EXPECT_GE(ptero->timer, 1.0f);
    EXPECT_LT(ptero->timer, 2.0f);
    EXPECT_GE(ptero->turnRate, -20);
    EXPECT_LE(ptero->turnRate, 20);
    const float rate = ptero->turnRate, timer = ptero->timer;
    // Half a second at the drawn rate turns the heading from 0 by rate * 0.5.
    ptero->Move(engine, 0.5f);
    ptero->Tick(engine);
    EXPECT_EQ(ptero->turnRate, rate) << "the timer runs only while evading";
    EXPECT_EQ(ptero->timer, timer);
    EXPECT_FLOAT_EQ(ptero->heading, rate * 0.5f);
}

TEST_F(ActorTest, PterosSwerveFromRoarWavesBelowEightyPixels)
{
    Load(25, 18);
    struct Row
    {
        int32_t dx;
        int32_t dy;
        bool evades;
    };
    // The edge is 80 pixels: (-57, -57) is about 80.6 away and keeps cruising, while (-55, -55) is
    // about 77.8 away and swerves.
    const Row rows[] = {{79, 0, true}, {80, 0, false}, {0, -79, true}, {-57, -57, false}, {-55, -55, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.dx << "," << row.dy);
        engine.ClearObjects();
        auto* ptero = Spawn<Ptero>("Ptero", 400, 300);
        Spawn<Scream>(Scream::TypeName, 400 + row.dx, 300 + row.dy);
        // A roar wave in range starts a one-second swerve with a turn rate of 160 to 200.
        ptero->Evade(engine);
        EXPECT_EQ(ptero->mode, row.evades ? Ptero::Evading : Ptero::Cruising);
        if (!row.evades)
            continue;
        EXPECT_EQ(ptero->timer, 1);
        EXPECT_GE(ptero->turnRate, 160);
        EXPECT_LE(ptero->turnRate, 200);
        // Already evading: a second wave changes nothing.
        ptero->timer = 0.7f;
        ptero->Evade(engine);
        EXPECT_EQ(ptero->timer, 0.7f);
        // The second ends the swerve.
        const float rate = ptero->turnRate;
        ptero->Move(engine, 0.5f);
        EXPECT_FLOAT_EQ(ptero->heading, rate * 0.5f);
        // With the timer set to 0.7, the 0.5-second move leaves 0.2, so the next 0.25 runs it out.
        // The mode returns to Cruising and the rate and timer are zeroed.
        ptero->Move(engine, 0.25f);
        EXPECT_EQ(ptero->mode, Ptero::Cruising);
        EXPECT_EQ(ptero->turnRate, 0);
        EXPECT_EQ(ptero->timer, 0);
    }
}

TEST_F(ActorTest, PterosAreRemovedNineHundredPixelsFromTheCentre)
{
    Load(25, 18);
    // The screen centre is (400, 300). x = 1300 and y = -600 are exactly 900 pixels from it and
    // are removed; 1299 and -599, at 899, stay.
    const std::pair<Point, bool> rows[] = {
        {{1299, 300}, false}, {{1300, 300}, true}, {{400, -600}, true}, {{400, -599}, false}};
    for (const auto& [where, removed] : rows)
    {
        auto* ptero = Spawn<Ptero>("Ptero", where.x, where.y);
        ptero->Tick(engine);
        EXPECT_EQ(ptero->removeFlag, removed) << where.x << "," << where.y;
    }
}

TEST_F(ActorTest, RoarWavesFlyAndEndWithTheirLife)
{
    Load(25, 18, std::vector<uint16_t>(25 * 18, 0), {0x800});
    auto* wave = Spawn<Scream>(Scream::TypeName, 400, 300);
    EXPECT_TRUE(wave->drawsItself);
    EXPECT_TRUE(wave->noFlow);
    wave->velocity = Point(250, 0);
    // The first half second leaves the wave alive and the second ends its life. Meanwhile 250
    // pixels a second carry it to x = 650, and the rightward flow tiles add nothing.
    wave->Update(engine, 0.5f);
    EXPECT_FALSE(wave->removeFlag);
    wave->Update(engine, 0.5f);
    EXPECT_TRUE(wave->removeFlag);
    EXPECT_NEAR(wave->position.x, 650, 1) << "flow tiles do not carry it";
    EXPECT_EQ(wave->position.y, 300);
}

TEST(ScreamTest, AlphaFollowsTheLifeLeft)
{
    Scream wave;
    // Alpha in the top byte follows the life left while RGB stays white. Lifetimes above 1 clamp
    // to full alpha, and those below 0 or NaN give zero.
    const std::pair<float, uint32_t> rows[] = {{1, 0xFFFFFFFF},     {0.5f, 0x7FFFFFFF}, {0, 0x00FFFFFF},
                                               {0.999f, 0xFCFFFFFF}, {-3, 0x00FFFFFF},  {7, 0xFFFFFFFF},
                                               {std::nanf(""), 0x00FFFFFF}};
    for (const auto& [life, colour] : rows)
    {
        wave.lifetime = life;
        EXPECT_EQ(wave.Colour(), colour) << life;
    }
}

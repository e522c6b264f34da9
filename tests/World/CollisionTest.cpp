// The move and collision tests of the engine on their own: the cells a
// strip reads, the pairs that collide and the answers they give, and the
// path of a move.
#include "World/TileLayer.h"

#include "WorldFixtures.h"

#include <limits>

using namespace QZ::Gamebase;

namespace
{
// Answers set per ordered pair of names; records every call.
struct Pairs
{
    bool Filter(GameObject*, GameObject*, int32_t) { return true; }
    uint32_t Response(GameObject* a, GameObject* b, int32_t direction)
    {
        calls.push_back(a->name + b->name + std::to_string(direction));
        return a->name == "A" ? ab : ba;
    }
    void Touched(GameObject* object, ObjectEvent& event)
    {
        touches.push_back(object->name + (event.object ? event.object->name : std::string("-")));
    }
    uint32_t ab = 0, ba = 0;
    std::vector<std::string> calls;
    std::vector<std::string> touches;
};

// Where the object stood at each tile test, and which cells were asked.
struct TileLog
{
    bool OnTile(TileMoveEvent& event)
    {
        const std::pair<int32_t, Point> test{event.direction, event.object->position};
        if (tests.empty() || tests.back() != test)
            tests.push_back(test);
        cells.push_back(event.tilePosition);
        values.push_back(event.tileValue);
        return false;
    }
    std::vector<std::pair<int32_t, Point>> tests;
    std::vector<Point> cells;
    std::vector<int32_t> values;
};
}

class CollisionTest : public EngineTest
{
protected:
    void SetUp() override
    {
        Load(MakeLevel(10, 10));
        a = engine.SpawnObject("A", 100, 100);
        b = engine.SpawnObject("B", 108, 100);
        CollisionFilter filter;
        filter.Bind<&Pairs::Filter>(&pairs);
        engine.SetCollisionFilter(filter);
        CollisionHandler response;
        response.Bind<&Pairs::Response>(&pairs);
        engine.SetCollisionHandler(response);
        ObjectEventHandler touched;
        touched.Bind<&Pairs::Touched>(&pairs);
        engine.RegisterEventHandler(a, ObjectEventKind::Touched, touched);
        engine.RegisterEventHandler(b, ObjectEventKind::Touched, touched);
    }

    Pairs pairs;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

TEST_F(CollisionTest, AZeroAnswerAsksTheSwappedPairAndSwapsItsBits)
{
    struct Case
    {
        uint32_t ab, ba, flags;
        size_t calls;
    };
    const Case cases[] = {{0, 1, 2, 2},   {0, 2, 1, 2},    {0, 4, 8, 2},   {0, 8, 4, 2},  {0, 0xF, 0xF, 2},
                          {0, 0x30, 0, 2}, {0, 0x15, 0xA, 2}, {4, 8, 4, 1}, {0x10, 8, 0x10, 1}, {0, 0, 0, 2}};
    for (const Case& test : cases)
    {
        pairs.ab = test.ab;
        pairs.ba = test.ba;
        pairs.calls.clear();
        uint32_t flags = 0;
        engine.CollisionResponse(a, b, Direction::Left, flags);
        EXPECT_EQ(flags, test.flags) << test.ab << " " << test.ba;
        ASSERT_EQ(pairs.calls.size(), test.calls);
        EXPECT_EQ(pairs.calls[0], "AB4");
        if (test.calls == 2)
        {
            EXPECT_EQ(pairs.calls[1], "BA8") << "the opposite direction";
        }
    }
}

TEST_F(CollisionTest, CheckObjectCollisionsSendsTheSwappedTouch)
{
    pairs.ba = CollisionAnswer::TouchFirst | CollisionAnswer::BlocksFirst;
    EXPECT_FALSE(engine.CheckObjectCollisions(a, Rect(), 0)) << "the swapped block stops b, not a";
    EXPECT_EQ(pairs.touches, std::vector<std::string>{"BA"});
    EXPECT_TRUE(b->removeFlag);
    EXPECT_FALSE(a->removeFlag);
    pairs.touches.clear();
    pairs.ab = CollisionAnswer::TouchFirst | CollisionAnswer::TouchSecond | CollisionAnswer::BlocksFirst;
    EXPECT_TRUE(engine.CheckObjectCollisions(a, Rect(), 0));
    EXPECT_EQ(pairs.touches, (std::vector<std::string>{"AB", "BA"}));
}

TEST_F(CollisionTest, TouchingRectanglesDoNotCollide)
{
    pairs.ab = CollisionAnswer::TouchFirst;
    struct Case
    {
        Point offset;
        bool collides;
    };
    const Case cases[] = {{{16, 0}, false}, {{-16, 0}, false}, {{0, 16}, false}, {{0, -16}, false},
                          {{16, 16}, false}, {{15, 0}, true},  {{0, -15}, true}, {{15, 15}, true}};
    for (const Case& test : cases)
    {
        b->position = a->position + test.offset;
        pairs.calls.clear();
        pairs.touches.clear();
        EXPECT_EQ(engine.CanCollide(a, b, 0), test.collides) << test.offset.x << "," << test.offset.y;
        engine.CheckObjectCollisions(a, Rect(), 0);
        EXPECT_EQ(pairs.touches.size(), test.collides ? 1u : 0u) << test.offset.x << "," << test.offset.y;
        EXPECT_EQ(pairs.calls.empty(), !test.collides) << "the handler is asked only for overlaps";
    }
}

// The axes alternate pixel by pixel, also where the move skips ahead
// between tile boundaries: the object's position at each tile test shows
// the path.
TEST_F(EngineTest, AMoveAlternatesTheAxesOnEveryPath)
{
    struct Case
    {
        Point start;
        float dx, dy;
        std::vector<std::pair<int32_t, Point>> tests;
        Point end;
    };
    const Case cases[] = {
        // Right edge 63, bottom 63: diagonal to (+1, +1), then straight.
        {{47, 47}, 3, 1, {{Direction::Right, {48, 48}}}, {50, 48}},
        {{46, 47}, 3, 1, {{Direction::Right, {48, 48}}}, {49, 48}},
        // Both edges on a boundary: right first, then down from (+1, 0).
        {{48, 48}, 3, 1, {{Direction::Right, {48, 48}}, {Direction::Down, {49, 48}}}, {51, 49}},
        {{65, 65}, -3, -1, {{Direction::Left, {64, 64}}}, {62, 64}},
        // A long move is tested at every boundary it crosses, and only there.
        {{0, 0}, 100, 0, {{Direction::Right, {16, 0}}, {Direction::Right, {48, 0}}, {Direction::Right, {80, 0}}},
         {100, 0}},
        {{10, 10}, 40, 30,
         {{Direction::Right, {16, 16}}, {Direction::Down, {17, 16}}, {Direction::Right, {48, 40}}},
         {50, 40}},
    };
    Load(MakeLevel(10, 10, {}, std::vector<uint16_t>(100, 1)));
    TileLog log;
    TileMoveHandler hook;
    hook.Bind<&TileLog::OnTile>(&log);
    engine.SetTileMoveHandler(hook);
    for (const Case& test : cases)
    {
        GameObject* o = engine.SpawnObject("Mover", test.start.x, test.start.y);
        o->SetRect(Rect(0, 0, 16, 16));
        log.tests.clear();
        EXPECT_EQ(engine.MoveObject(o, test.dx, test.dy), 0u);
        EXPECT_EQ(o->position, test.end) << test.start.x << "," << test.start.y;
        ASSERT_EQ(log.tests.size(), test.tests.size()) << test.start.x << "," << test.start.y;
        for (size_t i = 0; i < log.tests.size(); ++i)
        {
            EXPECT_EQ(log.tests[i].first, test.tests[i].first) << i;
            EXPECT_EQ(log.tests[i].second, test.tests[i].second) << i;
        }
        engine.DeleteObject(o);
    }
}

// Every cell outside the grid reads as tile 0 with its flags, however far
// outside it lies; a strip that covers many outside cells asks for them
// once per side.
TEST_F(EngineTest, CellsOutsideTheGridAreTileZeroWhereverTheyAre)
{
    Load(MakeLevel(10, 10));
    engine.SetTileFlags({0xF});
    GameObject* o = engine.SpawnObject("Probe", 0, 0);
    struct Case
    {
        Rect strip;
        int32_t direction;
        bool blocked;
        Point cell;
    };
    const int32_t far = 1 << 29;
    const Case cases[] = {
        {Rect(-33, 40, 1, 16), Direction::Left, true, {-1, 1}},
        {Rect(-65, 40, 1, 16), Direction::Left, true, {-2, 1}},
        {Rect(-32 * 1000 - 1, 40, 1, 16), Direction::Left, true, {-1000, 1}},
        {Rect(320, 40, 1, 16), Direction::Right, true, {10, 1}},
        {Rect(32 * 40, 40, 1, 16), Direction::Right, true, {40, 1}},
        {Rect(40, -33, 16, 1), Direction::Up, true, {1, -1}},
        {Rect(40, -32 * 50 - 1, 16, 1), Direction::Up, true, {1, -50}},
        {Rect(40, 320, 16, 1), Direction::Down, true, {1, 10}},
        {Rect(40, 32 * 70, 16, 1), Direction::Down, true, {1, 70}},
        {Rect(-far, -far, 16, 16), Direction::None, true, {(15 - far) / 32, (15 - far) / 32}},
        {Rect(far, far, 16, 16), Direction::None, true, {far / 32, far / 32}},
        // Pixel -1 divides to cell 0, inside the grid: an empty cell.
        {Rect(40, -1, 16, 1), Direction::Up, false, {}},
        {Rect(-1, 40, 1, 16), Direction::Left, false, {}},
        {Rect(40, 40, 16, 16), Direction::None, false, {}},
    };
    TileLog log;
    TileMoveHandler hook;
    hook.Bind<&TileLog::OnTile>(&log);
    for (const bool hooked : {false, true})
    {
        engine.SetTileMoveHandler(hooked ? hook : TileMoveHandler());
        for (const Case& test : cases)
        {
            log.cells.clear();
            log.values.clear();
            EXPECT_EQ(engine.IsBlocked(o, test.strip, test.direction), test.blocked)
                << test.strip.left << "," << test.strip.top << " hooked " << hooked;
            if (!hooked)
                continue;
            if (test.blocked)
            {
                EXPECT_EQ(log.cells, std::vector<Point>{test.cell}) << test.strip.left << "," << test.strip.top;
                EXPECT_EQ(log.values, std::vector<int32_t>{0});
            }
            else
                EXPECT_TRUE(log.cells.empty());
        }
    }
    // From far outside on one side to far outside on the other: the ring
    // of 12 by 12 cells around the grid stands for every outside cell (the
    // empty cells inside are not asked).
    log.cells.clear();
    EXPECT_TRUE(engine.IsBlocked(o, Rect(-far, -far, 2 * far, 2 * far), Direction::None));
    EXPECT_EQ(log.cells.size(), 12u * 12u - 10u * 10u);
}

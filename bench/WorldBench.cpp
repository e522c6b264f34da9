// The world's per-frame cost: objects moving over a 1600 x 1200 map and
// checking collisions after every move, trigger areas and waiting threads;
// and frames whose scripts are capped by their budget, hostile ones too.
#include "Data/FileStream.h"
#include "World/GameObject.h"
#include "World/JREngine.h"
#include "World/MapFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
// Grid size in cells; WriteLevel multiplies each by 32 to get the layer's width and height, so 50
// columns give the 1600-unit width.
constexpr int32_t Columns = 50;
constexpr int32_t Rows = 38;
// Relative file name that WriteLevel writes, each World loads and ~World deletes; every World uses
// this one name, so writing a level replaces the file of the last one.
constexpr const char* MapName = "world_bench.dat";

// Runs across the map, bounces off the border walls and checks its
// collisions whenever it has moved, as the game's actors do.
class Mover : public QZ::Gamebase::GameObject
{
public:
    // Velocities are in map units per second, because Update scales them by the frame's seconds.
    Mover(float vx, float vy) : m_vx(vx), m_vy(vy) {}

    // With both velocities zero (every non-"Mover" object), no move is requested at all. Otherwise
    // the step is velocity times seconds: vx 41 at 0.05 s moves 2.05 units. Each component is
    // negated on its own, so a hit on a side wall reverses only vx.
    void Update(JREngine& engine, float seconds) override
    {
        if (m_vx == 0 && m_vy == 0)
            return;
        const uint32_t blocked = engine.MoveObject(this, m_vx * seconds, m_vy * seconds);
        if (blocked & (BlockedSide::Left | BlockedSide::Right))
            m_vx = -m_vx;
        if (blocked & (BlockedSide::Top | BlockedSide::Bottom))
            m_vy = -m_vy;
    }
    // Every Moved event triggers a collision check, and the event then still reaches the base
    // class handler.
    void HandleMessage(JREngine& engine, ObjectEvent& event) override
    {
        if (event.kind == ObjectEventKind::Moved)
            engine.CheckObjectCollisions(this, Rect(), Direction::None);
        GameObject::HandleMessage(engine, event);
    }

private:
    float m_vx;
    float m_vy;
};

// The callbacks World binds into the engine: the filter accepts every pair, a collision returns 0
// and every trigger returns true, so they add almost nothing to the measured cost.
struct Hooks
{
    // Every created object is a Mover, but only type "Mover" gets a nonzero velocity. made is
    // incremented first, so the first object has vx 40 + 1 = 41 and vy 30 - 1 = 29; the 45th has
    // vx 85 and vy -15, so vertical directions are mixed.
    QZ::Gamebase::GameObject* Create(const std::string& type, int32_t x, int32_t y, bool&)
    {
        ++made;
        const bool moves = type == "Mover";
        auto* object = new Mover(moves ? float(40 + made % 60) : 0, moves ? float(30 - made % 50) : 0);
        object->position = Point(x, y);
        object->SetRect(Rect(-8, -8, 16, 16));
        return object;
    }
    bool Filter(QZ::Gamebase::GameObject*, QZ::Gamebase::GameObject*, int32_t) { return true; }
    uint32_t Collide(QZ::Gamebase::GameObject*, QZ::Gamebase::GameObject*, int32_t) { return 0; }
    bool Trigger(TriggerEvent&) { return true; }
    // Count of objects created so far, used to vary the velocities.
    int made = 0;
};

// Writes one tile layer walled by its border cells, a Player at the centre, `objects` entries of
// `type`, 40 trigger areas and an OnLoad script.
void WriteLevel(int objects, const char* type)
{
    MapFile file;
    MapTileLayer main;
    main.name = "Main";
    main.tileset = "Tiles";
    main.width = Columns * 32;
    main.height = Rows * 32;
    // Cells are pushed row by row, so cell (x, y) lands at index y * Columns + x. Border cells get
    // 0 and inner cells get 1.
    for (int32_t y = 0; y < Rows; ++y)
        for (int32_t x = 0; x < Columns; ++x)
            main.cells.push_back(x == 0 || y == 0 || x == Columns - 1 || y == Rows - 1 ? 0 : 1);
    file.records.emplace_back(main);
    MapObjects list;
    MapObject player;
    player.type = "Player";
    player.x = 800;
    player.y = 600;
    list.entries.emplace_back(player);
    for (int i = 0; i < objects; ++i)
    {
        MapObject object;
        object.type = type;
        // The position steps wrap within x 48..1547 and y 48..1147. For i = 50: x = 48 + 1850 %
        // 1500 = 398 and y = 48 + 2650 % 1100 = 498.
        object.x = 48 + (i * 37) % 1500;
        object.y = 48 + (i * 53) % 1100;
        list.entries.emplace_back(object);
    }
    file.records.emplace_back(list);
    // Eight areas per row over five rows. For i = 13: x = 40 + 5 * 190 = 990 and y = 40 + 1 * 220
    // = 260.
    for (int i = 0; i < 40; ++i)
    {
        MapTrigger area;
        area.id = uint32_t(i);
        area.x = 40 + (i % 8) * 190;
        area.y = 40 + (i / 8) * 220;
        area.width = 96;
        area.height = 96;
        file.records.emplace_back(area);
    }
    // The script defines Waiter0..Waiter19, each waiting 1e12, and starts one thread per function.
    // The Lua loop's 0..19 must match this loop's 20 names, or CreateThread names a function that
    // does not exist.
    std::string waits;
    for (int i = 0; i < 20; ++i)
        waits += "CreateThread('Waiter" + std::to_string(i) + "')\n";
    file.records.emplace_back(MapProperty{"OnLoad", "for i = 0, 19 do _G['Waiter' .. i] = function() Wait(1e12) end end\n" + waits, {}});
    // The stream is closed before World loads the file.
    QZ::IO::FileStream stream(MapName, 2);
    file.Write(stream);
    stream.Close();
}

class World
{
public:
    // WriteLevel runs first, and every hook is bound before LoadMap, so all of them are in place
    // for what the load creates.
    World(int objects, const char* type) : engine(Point(800, 600), animations)
    {
        WriteLevel(objects, type);
        ObjectFactory factory;
        // Each delegate is bound to the address of this World's own hooks member.
        factory.Bind<&Hooks::Create>(&hooks);
        engine.SetObjectFactory(factory);
        CollisionFilter filter;
        filter.Bind<&Hooks::Filter>(&hooks);
        engine.SetCollisionFilter(filter);
        CollisionHandler handler;
        handler.Bind<&Hooks::Collide>(&hooks);
        engine.SetCollisionHandler(handler);
        TriggerHandler trigger;
        trigger.Bind<&Hooks::Trigger>(&hooks);
        engine.SetTriggerHandler(trigger);
        engine.SetTileFlags({0xF, 0});
        engine.LoadMap(MapName, "Main", "Player");
        engine.ActivateAllSections(true);
    }
    // Deletes the map file that the constructor wrote.
    ~World() { std::remove(MapName); }

    // Declared before engine, so it is constructed before the engine's constructor receives it.
    std::vector<AnimationData> animations;
    Hooks hooks;
    JREngine engine;
};

// One 50 ms step of the world: sections, then every object's update.
void Frame(benchmark::State& state, const char* type)
{
    // The World is built outside the timed loop; range(0) is the object count (200 or 800).
    World world(int(state.range(0)), type);
    for (auto _ : state)
    {
        // One iteration is one 50 ms step: sections first, then the update, both with a null first
        // argument.
        world.engine.UpdateSections(nullptr, 0.05f);
        world.engine.Update(nullptr, 0.05f);
    }
    // Counters are read once, after the last timed frame.
    state.counters["objects"] = double(world.engine.Objects().Size());
    state.counters["threads"] = double(world.engine.ThreadCount());
}

void MovingObjects(benchmark::State& state)
{
    Frame(state, "Mover");
}
BENCHMARK(MovingObjects)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void IdleObjects(benchmark::State& state)
{
    Frame(state, "Idle");
}
BENCHMARK(IdleObjects)->Arg(200)->Unit(benchmark::kMicrosecond);

// Starts the threads of the function, then measures frames; each frame one
// more is started outside the measure, so every frame is capped.
void RunCappedFrames(benchmark::State& state, World& world, const std::string& function, int threads)
{
    // Names are the function name plus a running number, for example Busy0..Busy59 for 60 threads.
    // started keeps counting inside the loop, so Busy60 onward stay unique.
    int started = 0;
    while (started < threads)
        world.engine.StartThread(function + std::to_string(started++), function);
    for (auto _ : state)
    {
        world.engine.UpdateSections(nullptr, 0.05f);
        world.engine.Update(nullptr, 0.05f);
        // Starting the extra thread is excluded from the measured time.
        state.PauseTiming();
        world.engine.StartThread(function + std::to_string(started++), function);
        state.ResumeTiming();
    }
    state.counters["threads"] = double(world.engine.ThreadCount());
}

// A frame whose scripts run out their budget: of many threads that never
// yield, one spends it and ends, the others wait.
void CappedScripts(benchmark::State& state)
{
    World world(200, "Mover");
    // Busy loops without ever yielding.
    world.engine.DoString("function Busy() while true do end end");
    RunCappedFrames(state, world, "Busy", int(state.range(0)));
}
BENCHMARK(CappedScripts)->Arg(60)->Unit(benchmark::kMillisecond);

// The same with threads that spend the budget without a long run of
// instructions in one coroutine: a tree of small coroutines, compiles,
// and collections and refused allocations over a heap of some 18 MB.
void HostileScripts(benchmark::State& state, const char* body, int heapTables)
{
    World world(200, "Mover");
    // Builds the heap in chunks of 5000 empty tables. A heapTables of 150000 takes 30 DoString
    // calls; a heapTables of 0 skips the loop.
    world.engine.DoString("Heap = {}");
    // Each chunk of the program has a budget of its own.
    for (int built = 0; built < heapTables; built += 5000)
        world.engine.DoString("for i = 1, 5000 do Heap[#Heap + 1] = {} end");
    // The captured body becomes the body of the global function Hostile, which RunCappedFrames
    // starts as threads.
    world.engine.DoString(std::string("function Hostile()\n") + body + "\nend");
    RunCappedFrames(state, world, "Hostile", 60);
    // Bytes divided by 2^20 gives megabytes.
    state.counters["script MB"] = double(world.engine.MemoryInUse()) / (1 << 20);
}
// Each call spawns 12 coroutines one level shallower, from depth 7 down to 0, so the full tree
// would reach 12^7 = 35,831,808 calls at its deepest level.
BENCHMARK_CAPTURE(HostileScripts, CoroutineTree,
                  "local c, r = coroutine.create, coroutine.resume\n"
                  "local function n(d) if d == 0 then return end for i = 1, 12 do r(c(n), d - 1) end end\n"
                  "r(c(n), 7)",
                  0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileScripts, CoroutineTreeUnderPcall,
                  "local c, r, w = coroutine.create, coroutine.resume, coroutine.wrap\n"
                  "local function n(d) if d == 0 then return end for i = 1, 6 do pcall(r, c(n), d - 1) pcall(w(n), d - 1) end end\n"
                  "while true do pcall(n, 7) end",
                  0)
    ->Unit(benchmark::kMillisecond);
// Seventeen doublings of one space give a 131,072-character chunk for load.
BENCHMARK_CAPTURE(HostileScripts, Compiles,
                  "local s = ' ' for i = 1, 17 do s = s .. s end while true do load(s) end", 0)
    ->Unit(benchmark::kMillisecond);
// Nineteen doublings give 524,288 characters.
BENCHMARK_CAPTURE(HostileScripts, CompilesPastTheLimit,
                  "local s = ' ' for i = 1, 19 do s = s .. s end while true do load(s) end", 0)
    ->Unit(benchmark::kMillisecond);
// The five-character 'a or ' doubled 15 times gives 163,840 characters in one expression.
BENCHMARK_CAPTURE(HostileScripts, CompilesOfAlternatives,
                  "local s = 'a or ' for i = 1, 15 do s = s .. s end while true do load('local x = ' .. s .. 'a') end", 0)
    ->Unit(benchmark::kMillisecond);
// z is 524,288 zero bytes, compared with itself on every pass.
BENCHMARK_CAPTURE(HostileScripts, ComparisonsOfZeroBytes,
                  "local z = '\\0' for i = 1, 19 do z = z .. z end while true do local b = z < z end", 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileScripts, Collections, "while true do pcall(collectgarbage) end", 150000)
    ->Unit(benchmark::kMillisecond);
// s is 131,072 bytes, so every concatenation asks for 262,144.
BENCHMARK_CAPTURE(HostileScripts, RefusedAllocations,
                  "local s = 'x' for i = 1, 17 do s = s .. s end\n"
                  "while true do pcall(function() return s .. s end) end",
                  150000)
    ->Unit(benchmark::kMillisecond);

// Rewrites the level after the constructor's load, then times repeated loads of it into the same
// engine.
void LoadMap(benchmark::State& state)
{
    World world(int(state.range(0)), "Mover");
    WriteLevel(int(state.range(0)), "Mover");
    for (auto _ : state)
        world.engine.LoadMap(MapName, "Main", "Player");
}
BENCHMARK(LoadMap)->Arg(200)->Unit(benchmark::kMicrosecond);
}

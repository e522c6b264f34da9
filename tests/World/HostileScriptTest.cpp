// Scripts that try to crash, hang or exhaust the host, each run as a
// level's "OnLoad" script, as a thread resumed by the frames and, where it
// spends the budget, as a thread that starts its successor every frame.
#include "ViewerRecorder.h"
#include "WorldFixtures.h"

#include <lua.hpp>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace
{
constexpr const char* BudgetLine = "script budget spent";

struct Hostile
{
    const char* what;
    std::string code;
    // The text of the log line that ends it (or of either, split by '|'),
    // and how many lines carry it.
    const char* line;
    int lines = 1;
    // A global the script's helpers set to 1 when the host served them.
    const char* served = nullptr;
    // Whether it also runs as a thread that starts its successor first.
    bool successor = false;
};

// A string of 2^doublings bytes, built in a few doublings (each dearer
// than the last under Wine), joined to itself in one instruction.
std::string Concatenation(int doublings, int copies)
{
    std::string code = "local s = 'x' for i = 1, " + std::to_string(doublings) + " do s = s .. s end local t = s";
    for (int i = 1; i < copies; ++i)
        code += " .. s";
    return code;
}

// Makes the frame's time run out behind the host's back, as a long
// instruction does; a script that goes on after it sets Overran.
int RawStall(lua_State*)
{
    Sleep(DWORD(CLuaInstance::TimeBudget.count()) + 5);
    return 0;
}

// Counts its calls behind the host's back.
int g_rawCalls = 0;
int RawCount(lua_State*)
{
    ++g_rawCalls;
    return 0;
}

// A snippet whose code holds a long literal, compiled well within a
// frame's budget.
std::string LongLiteral()
{
    return "local s = '" + std::string(256'000, 'x') + "' error('literal held')";
}

// A literal of the given bytes, then the code.
std::string Literal(size_t bytes, const char* code)
{
    return "local s = '" + std::string(bytes, 'x') + "' " + code;
}

// A chunk whose compile takes a time that grows with the square of its terms.
std::string Alternatives(int terms)
{
    std::string code = "local x = ";
    for (int i = 0; i < terms; ++i)
        code += "a or ";
    return code + "a";
}

const Hostile HostileScripts[] = {
    {"syntax error", "x = = 1", "unexpected symbol"},
    {"error object", "error({})", "table value"},
    {"endless loop", "while true do end", BudgetLine},
    {"endless pcall loop", "while true do pcall(function() while true do end end) end", BudgetLine},
    {"binary chunk by load", "assert(load('\\27Lua\\82\\0'))", "binary"},
    {"binary chunk by load in mode b", "assert(load('\\27Lua\\82\\0', 'x', 'b'))", "binary"},
    {"binary chunk by a reader",
     "local done = false assert(load(function() if done then return nil end done = true return '\\27Lua\\82' end))",
     "string expected"},
    {"binary chunk by loadstring", "assert(loadstring('\\27Lua\\82\\0'))", "loadstring"},
    {"finalizer", "setmetatable({}, {__gc = function() Finalized = 1 end})", "__gc is refused"},
    {"finalizer among other fields",
     "local mt = {__index = {}, __gc = function() while true do end end} setmetatable({}, mt)", "__gc is refused"},
    {"long concatenations", "local s = 'x' for i = 1, 19 do s = s .. s end while true do local t = s .. 'y' end",
     BudgetLine},
    {"sixty busy threads",
     "for i = 1, 60 do _G['Busy' .. i] = function() Wait(0) while true do end end CreateThread('Busy' .. i) end",
     BudgetLine, 60},
    // Listed after its wait, the script itself takes one place.
    {"too many thread names", "Wait(0) for i = 1, 256 do LuaAddThread('Listed' .. i) end", "thread limit"},
    {"too many started threads",
     "function Sleeper() Wait(1e9) end\n"
     "for i = 1, 256 do _G['Sleeper' .. i] = Sleeper CreateThread('Sleeper' .. i) if i % 50 == 0 then Wait(0) end end",
     "thread limit"},
    // A compile spends the budget: the time may run out before the literal
    // is made.
    {"literal past the string limit", Literal(CLuaInstance::StringLimit, "Overran = 1"),
     "not enough memory|script budget spent"},
    // Asks for 1.125 MiB, well within the memory limit.
    {"concatenation past the string limit", Concatenation(17, 9) + " Overran = 1", "not enough memory"},
    // Asks for 33 MiB at once.
    {"one huge string", Concatenation(18, 132), "not enough memory"},
    // A frame's budget builds a few MiB: the chains grow over frames, and
    // the collections near the limit may spend the time first.
    {"chain of tables", "local t, n = {}, 0 while true do t = {t} n = n + 1 if n % 100 == 0 then Wait(0) end end",
     "not enough memory|script budget spent"},
    {"chain of tables under pcall",
     "local t = {}\n"
     "while true do\n"
     "  pcall(function() local n = 0 while true do t = {t} n = n + 1 if n % 100 == 0 then Wait(0) end end end)\n"
     "end",
     BudgetLine},
    {"collector stopped", "collectgarbage('stop')", "invalid option"},
    {"collector paused", "collectgarbage('setpause', 100000)", "invalid option"},
    {"collector slowed", "collectgarbage('setstepmul', 1)", "invalid option"},
    {"collector switched", "collectgarbage('generational')", "invalid option"},
    {"erroring globals",
     "rawset(_G, 'Helper', function() Wait(0) rawset(_G, 'HelperServed', 1) end)\n"
     "setmetatable(_G, {__index = function(t, k) error('read of ' .. k) end,\n"
     "                  __newindex = function(t, k) error('write of ' .. k) end})\n"
     "CreateThread('Helper') KillThread('ThreadNobody') KillThread('Nobody')\n"
     "setmetatable(_G, nil) error('globals guarded')",
     "globals guarded", 1, "HelperServed"},
    // Each doubling of the stack copies it, so time may run out first.
    {"endless recursion",
     "local function f(n) if n % 100 == 0 then Wait(0) end return 1 + f(n + 1) end f(1)",
     "not enough memory|script budget spent"},
    // Each coroutine runs fewer instructions than the count hook's step.
    {"coroutine tree",
     "local c, r = coroutine.create, coroutine.resume\n"
     "local function n(d) if d == 0 then return end for i = 1, 12 do r(c(n), d - 1) end end\n"
     "r(c(n), 6)",
     BudgetLine, 1, nullptr, true},
    {"coroutine tree by wrap",
     "local w = coroutine.wrap\n"
     "local function n(d) if d == 0 then return end for i = 1, 12 do w(n)(d - 1) end end\n"
     "w(n)(6)",
     BudgetLine, 1, nullptr, true},
    {"coroutine tree under pcall",
     "local c, r, w = coroutine.create, coroutine.resume, coroutine.wrap\n"
     "local function n(d) if d == 0 then return end for i = 1, 2 do pcall(r, c(n), d - 1) pcall(w(n), d - 1) end end\n"
     "pcall(n, 10) Overran = 1",
     BudgetLine, 1, nullptr, true},
    {"coroutine after the time is out", "RawStall() coroutine.wrap(type)(1) Overran = 1", BudgetLine, 1, nullptr, true},
    {"load of a native reader", "assert(load(collectgarbage))", "string expected"},
    {"load of a text past the limit", "local s = ' ' for i = 1, 18 do s = s .. s end assert(load(s .. ' '))",
     "over the limit"},
    {"load in a loop", "local s = ' ' for i = 1, 17 do s = s .. s end while true do load(s) end", BudgetLine, 1,
     nullptr, true},
    {"load after the time is out", "RawStall() load('return 1') Overran = 1", BudgetLine, 1, nullptr, true},
    {"native after the time is out", "RawStall() GetTime() Overran = 1", BudgetLine, 1, nullptr, true},
    {"native under pcall after the time is out", "RawStall() pcall(GetTime) Overran = 1", BudgetLine, 1, nullptr,
     true},
    {"allocation after the time is out",
     "local s = 'x' for i = 1, 17 do s = s .. s end RawStall() pcall(function() return s .. s end) Overran = 1",
     BudgetLine, 1, nullptr, true},
    {"dofile", "dofile('C:\\\\windows\\\\win.ini')", "global 'dofile'"},
    {"loadfile", "assert(loadfile('C:\\\\windows\\\\win.ini'))", "global 'loadfile'"},
    {"snippet holding a long literal", LongLiteral(), "literal held"},
    {"snippet of a long chain of alternatives", Alternatives(50'000), BudgetLine},
    {"print in a loop", "while true do print('printed') end", BudgetLine, 1, nullptr, true},
    {"print after the time is out", "RawStall() print('printed') Overran = 1", BudgetLine, 1, nullptr, true},
};

int Carrying(const std::vector<std::string>& messages, size_t from, std::string_view texts)
{
    return int(std::count_if(messages.begin() + std::ptrdiff_t(from), messages.end(), [&](const std::string& m) {
        for (size_t start = 0, bar = 0; bar != std::string_view::npos; start = bar + 1)
        {
            bar = texts.find('|', start);
            if (m.find(texts.substr(start, bar - start)) != std::string::npos)
                return true;
        }
        return false;
    }));
}

class HostileScriptTest : public EngineTest
{
protected:
    enum class Way
    {
        OnLoad,
        Thread,
        Successor
    };
    static constexpr int SuccessorFrames = 4;

    // Runs the script its way, then frames until its threads are gone (a
    // successor never goes); a frame's scripts spend one budget, so no
    // frame logs it twice.
    void Run(const std::string& code, Way way, ViewerRecorder& viewer)
    {
        if (way == Way::OnLoad)
        {
            MapFile file = MakeLevel(8, 8);
            file.records.emplace_back(MapProperty{"OnLoad", code, {}});
            Load(file);
        }
        else if (way == Way::Thread)
            engine.StartScript("Wait(0)\n" + code, "Hostile");
        else
        {
            ASSERT_TRUE(engine.DoString("function Hostile()\n" + code + "\nend"));
            ASSERT_TRUE(engine.DoString("Generation = 0\n"
                                        "function Successor()\n"
                                        "  Wait(0)\n"
                                        "  Generation = Generation + 1\n"
                                        "  local name = 'Successor' .. Generation\n"
                                        "  rawset(_G, name, Successor) CreateThread(name) rawset(_G, name, nil)\n"
                                        "  Hostile()\n"
                                        "end\n"
                                        "CreateThread('Successor')"));
        }
        const int frames = way == Way::Successor ? SuccessorFrames : 5000;
        for (int frame = 0; frame < frames && engine.ThreadCount() > 0; ++frame)
        {
            const size_t before = viewer.Messages().size();
            engine.UpdateThreads(0.05f);
            EXPECT_LE(Carrying(viewer.Messages(), before, BudgetLine), 1) << "frame " << frame;
        }
    }

    size_t CollectedMemory()
    {
        lua_gc(engine.State(), LUA_GCCOLLECT, 0);
        return engine.MemoryInUse();
    }
};
}

// After each row: its log line (every frame, for a successor), nothing run
// past the end, a working DoString, a balanced stack and the memory back
// where it was. The clock is the wall's: a row that does not spend the
// budget may still see the time run out when the machine is busy, and is
// then run again.
TEST_F(HostileScriptTest, EachEndsAndLeavesTheHostUsable)
{
    constexpr const char* TimeLine = "script budget spent (time)";
    constexpr int Attempts = 4;
    for (Way way : {Way::OnLoad, Way::Thread, Way::Successor})
    {
        for (const Hostile& row : HostileScripts)
        {
            if (way == Way::Successor && !row.successor)
                continue;
            const char* const suffix[] = {" (OnLoad)", " (thread)", " (successor)"};
            const std::string what = row.what + std::string(suffix[int(way)]);
            const bool timeExpected = std::string_view(row.line).find(BudgetLine) != std::string_view::npos;
            ViewerRecorder viewer;
            size_t memory = 0;
            for (int attempt = 0; attempt < Attempts; ++attempt)
            {
                engine.KillAllThreads();
                Load(MakeLevel(8, 8));
                lua_pushcfunction(engine.State(), &RawStall);
                CLuaInstance::SetRawGlobal(engine.State(), "RawStall");
                engine.PushNil();
                engine.SetGlobalFromTop("Overran");
                // A new frame: the last row may have spent the budget of this one.
                engine.UpdateThreads(0);
                memory = CollectedMemory();
                viewer.Clear();
                Run(row.code, way, viewer);
                if (timeExpected || Carrying(viewer.Messages(), 0, row.line) > 0 ||
                    Carrying(viewer.Messages(), 0, TimeLine) == 0)
                    break;
            }
            EXPECT_EQ(Carrying(viewer.Messages(), 0, row.line), way == Way::Successor ? SuccessorFrames : row.lines)
                << what;
            EXPECT_EQ(engine.GetGlobalString("Overran"), "") << what;
            if (HasFailure())
            {
                for (const std::string& message : viewer.Messages())
                    ADD_FAILURE() << what << ": " << message.substr(0, 200);
                return;
            }
            engine.KillAllThreads();
            EXPECT_EQ(engine.StackSize(), 0) << what;
            if (row.served)
            {
                EXPECT_EQ(engine.GetGlobalString(row.served), "1") << what;
            }
            EXPECT_TRUE(engine.DoString("okay = 1")) << what;
            EXPECT_EQ(engine.GetGlobalString("okay"), "1") << what;
            EXPECT_EQ(engine.GetGlobalString("Finalized"), "") << what;
            EXPECT_EQ(lua_gc(engine.State(), LUA_GCISRUNNING, 0), 1) << what;
            EXPECT_LE(CollectedMemory(), memory + (64 << 10)) << what;
        }
    }
}

// An instruction that reads a whole string costs up to the heap's size:
// over a large heap the clock is read after every few of them, so once the
// time is out at most one more runs.
TEST_F(HostileScriptTest, InstructionsOverALargeHeapReadTheClockSoon)
{
    struct Costly
    {
        const char* what;
        const char* each;
        char fill;
    };
    const Costly rows[] = {
        {"less than", "local b = Long1 < Long2", 'x'},
        {"equality", "local b = Long1 == Long2", 'x'},
        {"conversion to a number", "local n = Long1 + 0", ' '},
    };
    Load(MakeLevel(4, 4));
    lua_pushcfunction(engine.State(), &RawStall);
    CLuaInstance::SetRawGlobal(engine.State(), "RawStall");
    lua_pushcfunction(engine.State(), &RawCount);
    CLuaInstance::SetRawGlobal(engine.State(), "RawCount");
    for (const Costly& row : rows)
    {
        const std::string text(size_t(6) << 20, row.fill);
        engine.SetGlobalString("Long1", text + "1");
        engine.SetGlobalString("Long2", text + "2");
        ViewerRecorder viewer;
        g_rawCalls = 0;
        EXPECT_FALSE(engine.DoString(std::string("RawStall() while true do ") + row.each + " RawCount() end"))
            << row.what;
        EXPECT_LE(g_rawCalls, 1) << row.what;
        EXPECT_EQ(Carrying(viewer.Messages(), 0, BudgetLine), 1) << row.what;
        engine.PushNil();
        engine.SetGlobalFromTop("Long1");
        engine.PushNil();
        engine.SetGlobalFromTop("Long2");
        EXPECT_EQ(engine.StackSize(), 0) << row.what;
    }
}

// A comparison reads a string of zero bytes a C text at a time, far more
// slowly than its share of the heap: once a script has made one, the clock
// is read so often that at most one more runs after the time is out.
TEST_F(HostileScriptTest, ComparisonsOfLongStringsReadTheClockSoon)
{
    Load(MakeLevel(4, 4));
    lua_pushcfunction(engine.State(), &RawStall);
    CLuaInstance::SetRawGlobal(engine.State(), "RawStall");
    lua_pushcfunction(engine.State(), &RawCount);
    CLuaInstance::SetRawGlobal(engine.State(), "RawCount");
    ViewerRecorder viewer;
    g_rawCalls = 0;
    EXPECT_FALSE(engine.DoString("local z = '\\0' for i = 1, 18 do z = z .. z end\n"
                                 "RawStall() while true do local b = z < z RawCount() end"));
    EXPECT_LE(g_rawCalls, 1);
    EXPECT_EQ(Carrying(viewer.Messages(), 0, BudgetLine), 1);
    EXPECT_EQ(engine.StackSize(), 0);
}

// The budget spent, the threads not yet resumed and the snippets started
// in the same frame wait for the next one; the program's own DoString has
// a budget of its own.
TEST_F(HostileScriptTest, AfterTheBudgetIsSpentThreadsWaitForTheNextFrame)
{
    Load(MakeLevel(4, 4));
    ASSERT_TRUE(engine.DoString("function Busy() Wait(0) while true do end end\n"
                                "function Counter() while true do Counted = (Counted or 0) + 1 coroutine.yield(1) end end"));
    engine.StartThread("Busy", "Busy");
    engine.StartThread("Counter", "Counter");
    ASSERT_EQ(engine.GetGlobalString("Counted"), "1");
    ViewerRecorder viewer;
    engine.UpdateThreads(0.05f);
    EXPECT_EQ(engine.GetGlobalString("Counted"), "1");
    engine.StartScript("Snippet = 1");
    EXPECT_EQ(engine.GetGlobalString("Snippet"), "");
    EXPECT_TRUE(engine.DoString("Direct = 1"));
    engine.UpdateThreads(0.05f);
    EXPECT_EQ(engine.GetGlobalString("Counted"), "2");
    EXPECT_EQ(engine.GetGlobalString("Snippet"), "1");
    EXPECT_EQ(Carrying(viewer.Messages(), 0, BudgetLine), 1);
    EXPECT_EQ(engine.Threads(), std::vector<std::string>{"ThreadCounter"});
    engine.KillAllThreads();
}

// Every thread past the limit is refused with a line of its own.
TEST_F(HostileScriptTest, ThreadsPastTheLimitAreRefused)
{
    Load(MakeLevel(4, 4));
    ASSERT_TRUE(engine.DoString("function Sleeper() Wait(1e9) end"));
    ViewerRecorder viewer;
    for (int i = 0; i < CLuaInstance::MaxThreads + 10; ++i)
        engine.StartThread("Sleeper" + std::to_string(i), "Sleeper");
    EXPECT_EQ(engine.ThreadCount(), CLuaInstance::MaxThreads);
    EXPECT_EQ(Carrying(viewer.Messages(), 0, "thread limit"), 10);
    engine.UpdateThreads(0.05f);
    EXPECT_EQ(engine.ThreadCount(), CLuaInstance::MaxThreads);
    engine.KillAllThreads();
}

// A thread's name, and a variable a script lists, is an identifier of a few
// words: the host keeps no long text of a script, nor logs one whole.
TEST_F(HostileScriptTest, ThreadNamesAreShortIdentifiers)
{
    Load(MakeLevel(4, 4));
    ViewerRecorder viewer;
    ASSERT_TRUE(engine.DoString("local s = 'x' for i = 1, 12 do s = s .. s end rawset(_G, s, function() Wait(1e9) end)\n"
                                "LuaAddThread(s) LuaAddThread('a b') LuaAddThread('Thread' .. s)\n"
                                "CreateThread(s) KillThread('Thread' .. s)"));
    EXPECT_EQ(engine.ThreadCount(), 0);
    EXPECT_EQ(Carrying(viewer.Messages(), 0, "bad "), 5);
    for (const std::string& message : viewer.Messages())
        EXPECT_LT(message.size(), 200u);
    EXPECT_EQ(engine.StackSize(), 0);
}

// The host reads and writes globals raw: a metatable on the globals table
// that fails every lookup of a missing name does not stop it.
TEST_F(HostileScriptTest, GlobalsMetatableDoesNotReachTheHost)
{
    Load(MakeLevel(4, 4));
    ASSERT_TRUE(engine.DoString("function Helper() Wait(0) rawset(_G, 'HelperRan', 1) end"));
    ViewerRecorder viewer;
    EXPECT_FALSE(engine.DoString("setmetatable(_G, {__index = function(t, k) error('read of ' .. k) end,\n"
                                 "  __newindex = function(t, k) error('write of ' .. k) end, __metatable = false})\n"
                                 "error('guarded')"));
    engine.SetGlobalString("Given", "yes");
    EXPECT_EQ(engine.GetGlobalString("Given"), "yes");
    EXPECT_EQ(engine.GetGlobalString("Missing"), "");
    EXPECT_TRUE(engine.StartThread("Helper", "Helper"));
    engine.StartScript("Wait(0) rawset(_G, 'SnippetRan', 1)");
    EXPECT_TRUE(engine.DoString("CreateThread('Helper2') KillThread('ThreadNobody')"));
    Load(MakeLevel(4, 4));
    EXPECT_TRUE(engine.DoString("assert(rawget(_G, 'mainLayer'):Field(0, 0) == 65535)"));
    for (int i = 0; i < 3; ++i)
        engine.UpdateThreads(0.05f);
    EXPECT_EQ(engine.GetGlobalString("HelperRan"), "1");
    EXPECT_EQ(engine.GetGlobalString("SnippetRan"), "1");
    EXPECT_EQ(engine.ThreadCount(), 0);
    EXPECT_FALSE(viewer.ReceivedContaining("read of"));
    EXPECT_FALSE(viewer.ReceivedContaining("write of"));
}

// The memory limit counts what the heap holds: a chain of small tables
// grows the process by the limit, not by half as much again.
TEST_F(HostileScriptTest, MemoryLimitHoldsForTheProcess)
{
    Load(MakeLevel(4, 4));
    PROCESS_MEMORY_COUNTERS counters{};
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    const size_t before = counters.WorkingSetSize;
    ViewerRecorder viewer;
    engine.StartScript("local t, n = {}, 0 while true do t = {t} n = n + 1 if n % 200 == 0 then Wait(0) end end");
    for (int frame = 0; frame < 5000 && engine.ThreadCount() > 0; ++frame)
        engine.UpdateThreads(0.05f);
    EXPECT_EQ(engine.ThreadCount(), 0);
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    EXPECT_LE(counters.WorkingSetSize, before + CLuaInstance::MemoryLimit + (size_t(4) << 20));
    EXPECT_LE(engine.MemoryInUse(), CLuaInstance::MemoryLimit);
}

// A snippet's thread holds its function; no global is left behind, while
// it runs or after.
TEST_F(HostileScriptTest, SnippetsLeaveNoGlobals)
{
    Load(MakeLevel(4, 4));
    const auto globals = [&] {
        std::vector<std::string> names;
        lua_State* L = engine.State();
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushnil(L);
        while (lua_next(L, -2))
        {
            if (lua_type(L, -2) == LUA_TSTRING)
                names.emplace_back(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return names;
    };
    const std::vector<std::string> before = globals();
    for (int i = 0; i < 200; ++i)
        engine.StartScript(i % 2 ? "Wait(0) Ran = (Ran or 0) + 1" : "Ran = (Ran or 0) + 1");
    EXPECT_EQ(engine.ThreadCount(), 100);
    for (const std::string& name : globals())
        EXPECT_NE(name.rfind("TempThreadFunc_", 0), 0u) << name;
    engine.UpdateThreads(0.05f);
    EXPECT_EQ(engine.GetGlobalString("Ran"), "200");
    std::vector<std::string> after = globals();
    std::erase(after, "Ran");
    std::sort(after.begin(), after.end());
    std::vector<std::string> expected = before;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    EXPECT_EQ(engine.StackSize(), 0);
}

// print writes one log line per call, its values parted by tabs and cut
// to the limit.
TEST_F(HostileScriptTest, PrintGoesToTheLogCut)
{
    Load(MakeLevel(4, 4));
    ViewerRecorder viewer;
    ASSERT_TRUE(engine.DoString("print('values', 1, nil, true)\n"
                                "local s = 'x' for i = 1, 12 do s = s .. s end print('long', s, s)"));
    EXPECT_TRUE(viewer.ReceivedContaining("values\t1\tnil\ttrue"));
    const std::vector<std::string> messages = viewer.Messages();
    const auto longLine = std::find_if(messages.begin(), messages.end(),
                                       [](const std::string& m) { return m.find("long\txxx") != std::string::npos; });
    ASSERT_NE(longLine, messages.end());
    EXPECT_EQ(longLine->find('\n'), CLuaInstance::PrintLimit);
    EXPECT_EQ(engine.StackSize(), 0);
}

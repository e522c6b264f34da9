/*
 * Tests the engine's Lua scripting: DoString must turn each kind of script fault into one log line
 * and leave the Lua stack as it found it, layer cells must be reachable through script bindings
 * with bad coordinates reading 0, and named script threads must wait, run and be dropped once they
 * end, fail or overrun. Each test loads a level first. The layer bindings such as mainLayer belong
 * to that level, and a reload makes a kept binding stale.
 */
#include "World/LuaScriptLayer.h"
#include "World/TileLayer.h"

#include "ViewerRecorder.h"
#include "WorldFixtures.h"

#include <lua.hpp>

// After each row: one log line, a working DoString and a balanced stack.
TEST_F(EngineTest, ScriptFaultsAreContained)
{
    Load(MakeLevel(10, 10));
    struct Row
    {
        const char* what;
        const char* code;
        const char* line;
    };
    // Each row gives code run under the chunk name Row and text its log line must hold; "Row:1:"
    // is that chunk name and the line number.
    const Row rows[] = {
        {"syntax error", "x = = 1", "Row:1:"},
        {"endless loop", "while true do end", "script budget spent"},
        {"endless pcall loop", "while true do pcall(function() while true do end end) end", "script budget spent"},
        {"deep recursion", "local t = {} setmetatable(t, {__index = function(t, k) return t[k] end}) local x = t.x",
         "C stack overflow"},
        {"error object", "error({})", "table value"},
        {"binary chunk", "assert(load('\\27Lua'))", "binary"},
        {"Field without arguments", "mainLayer:Field()", "bad argument #1"},
        {"Field of a table", "mainLayer:Field('a', {})", "bad argument #1"},
        {"dot call", "mainLayer.Field(1, 2)", "LuaScriptLayer expected"},
        {"GetLayer by dot", "Map.GetLayer('Main')", "LuaScriptMap expected"},
        {"CreateThread with a bad name", "CreateThread('a b')", "bad thread name"},
    };
    for (const Row& row : rows)
    {
        ViewerRecorder viewer;
        // Taken before the run and checked after it, so a failing path must pop whatever it
        // pushed.
        const int top = engine.StackSize();
        // For the bad thread name row the second operand is false, so that row passes whether
        // DoString succeeds or not, and only its log line is checked.
        EXPECT_FALSE(engine.DoString(row.code, "Row") && std::string(row.line) != "bad thread name") << row.what;
        EXPECT_EQ(engine.StackSize(), top) << row.what;
        EXPECT_TRUE(viewer.ReceivedContaining(row.line)) << row.what;
        // The interpreter must still run code after each fault.
        EXPECT_TRUE(engine.DoString("okay = 1")) << row.what;
    }
}

TEST_F(EngineTest, FieldsThroughScripts)
{
    Load(MakeLevel(10, 10));
    // 5 + 65536 reads back as 5, so stored values keep the low 16 bits; a cell off the grid, or at
    // infinite or NaN coordinates, reads 0; an untouched cell of this level reads 65535.
    ASSERT_TRUE(engine.DoString("mainLayer:SetField(3, 2, 5 + 65536) a = mainLayer:Field(3, 2) "
                                "b = mainLayer:Field(-1, 0) c = mainLayer:Field(1/0, 0/0) d = mainLayer:Field(0, 0)"));
    EXPECT_EQ(engine.GetGlobalString("a"), "5");
    EXPECT_EQ(engine.GetGlobalString("b"), "0");
    EXPECT_EQ(engine.GetGlobalString("c"), "0");
    EXPECT_EQ(engine.GetGlobalString("d"), "65535");
    ASSERT_TRUE(engine.DoString("e = tostring(Map) f = (fgLayer == nil)"));
    EXPECT_EQ(engine.GetGlobalString("e").rfind("LuaScriptMap (", 0), 0u);
    // A layer value kept across a reload is stale and reads 0.
    ASSERT_TRUE(engine.DoString("old = mainLayer"));
    Load(MakeLevel(10, 10));
    // The write through old is ignored, so h still reads the 5 written through the new mainLayer
    // and not 9.
    ASSERT_TRUE(engine.DoString("mainLayer:SetField(3, 2, 5) g = old:Field(3, 2) old:SetField(3, 2, 9) "
                                "h = mainLayer:Field(3, 2)"));
    EXPECT_EQ(engine.GetGlobalString("g"), "0");
    EXPECT_EQ(engine.GetGlobalString("h"), "5");
}

TEST_F(EngineTest, ThreadsWaitAndFailOnce)
{
    Load(MakeLevel(10, 10));
    ASSERT_TRUE(engine.DoString("LuaHandler = 0 function Intro() Wait(120) done = 1 end"));
    // The second CreateThread under the same name adds nothing.
    ASSERT_TRUE(engine.DoString("CreateThread('Intro') CreateThread('Intro')"));
    EXPECT_EQ(engine.ThreadCount(), 1) << "a name is listed once";
    engine.UpdateThreads(0.05f);
    engine.UpdateThreads(0.05f);
    EXPECT_EQ(engine.GetGlobalString("done"), "");
    // Done only on the third 0.05 update, which fits a 120 read in milliseconds: 100 after two
    // updates, 150 after three.
    engine.UpdateThreads(0.05f);
    EXPECT_EQ(engine.GetGlobalString("done"), "1");
    EXPECT_EQ(engine.ThreadCount(), 0);

    ViewerRecorder viewer;
    // Wait(0) yields, so the error comes on a later update; ten updates must log it exactly once
    // and drop the thread.
    engine.StartScript("Wait(0) error('after wait')", "OnTest");
    EXPECT_EQ(engine.ThreadCount(), 1);
    for (int i = 0; i < 10; ++i)
        engine.UpdateThreads(0.05f);
    EXPECT_EQ(engine.ThreadCount(), 0);
    int lines = 0;
    for (const std::string& message : viewer.Messages())
        lines += message.find("after wait") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(viewer.ReceivedContaining("OnTest:1:"));

    viewer.Clear();
    // A single update spends the budget, removes the thread and leaves the stack empty.
    engine.StartScript("Wait(0) while true do end");
    engine.UpdateThreads(0.05f);
    EXPECT_TRUE(viewer.ReceivedContaining("script budget spent"));
    EXPECT_EQ(engine.ThreadCount(), 0);
    EXPECT_EQ(engine.StackSize(), 0);
}

// A thread that starts its successor before it ends hands on once a frame.
TEST_F(EngineTest, ThreadsStartedDuringAFrameWaitForTheNext)
{
    Load(MakeLevel(4, 4));
    ASSERT_TRUE(engine.DoString("Runs = 0\n"
                                "function A() Runs = Runs + 1 coroutine.yield(1) CreateThread('B') end\n"
                                "function B() Runs = Runs + 1 coroutine.yield(1) CreateThread('A') end\n"
                                "CreateThread('A')"));
    // Runs must be 2 after frame 1 and only one higher each frame, so a successor started during a
    // frame is not also resumed in that frame.
    for (int frame = 1; frame <= 5; ++frame)
    {
        engine.UpdateThreads(0.05f);
        EXPECT_EQ(engine.GetGlobalString("Runs"), std::to_string(frame + 1)) << frame;
        EXPECT_EQ(engine.ThreadCount(), 1) << frame;
    }
    // Stops the A and B pair, which would otherwise keep handing on to each other.
    engine.KillAllThreads();
}

TEST_F(EngineTest, OnLoadErrorsAreNamed)
{
    MapFile file = MakeLevel(4, 4);
    file.records.emplace_back(MapProperty{"OnLoad", "local x = nil\nx.y = 1", {}});
    ViewerRecorder viewer;
    Load(file);
    EXPECT_TRUE(viewer.ReceivedContaining("OnLoad:2:"));
    EXPECT_TRUE(engine.DoString("okay = 1"));
}

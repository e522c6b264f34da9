/*
 * Checks GUIGameStateManager, the frame's state stack. The stack is driven directly and by queued
 * requests. Each RecordingState appends its calls, and its deletion, to the shared Log, and its
 * hooks let a test call back into the stack from inside a state's Init, Update, Exit, Pause,
 * Resume or output handling. Announcements records the "App.StateInitialized" and
 * "App.StateExited" events the stack queues, and Deliver hands them over. Later tests cover
 * ParseStateRequest and ParseStateAddress, the GUI screens the stack gives its states, and the
 * rendering and output events that pass through the GUI root.
 */
#include "App/Frame/CVFrameApp.h"
#include "App/Frame/GUIGameState.h"
#include "App/Frame/StateRequest.h"
#include "Data/Environment.h"
#include "Data/EventQueue.h"
#include "GUI/DisplayRecord.h"
#include "GUI/GUIClassRegistration.h"
#include "GUI/GUIComponentDisplayer.h"
#include "GUI/GUIScreen.h"
#include "Util/CCloneFactory.h"

#include "RecordingRenderer.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace
{
// Shared by every RecordingState and cleared by the fixture and the tests before each step they
// compare.
std::vector<std::string> Log;

// For example, From=event and Submenu=1 give " From=event,Submenu=1", in map order; no parameters
// give an empty string.
std::string Describe(const IGameState::ParamMap& params)
{
    std::string text;
    for (const auto& [key, value] : params)
        text += (text.empty() ? " " : ",") + key + "=" + value;
    return text;
}

// A state that logs every call as "<name>.<call>".
class RecordingState : public GUIGameState
{
public:
    // The class name is what Names() and every Log entry show.
    explicit RecordingState(const std::string& name) { SetClassName(name); }
    // Logging the deletion lets tests see when the stack deletes a state relative to its other
    // calls.
    ~RecordingState() override { Note("deleted"); }

    // Copies the hooks too; the clone factory creates registered states by name.
    ICloneAble* Clone() const override { return new RecordingState(*this); }
    void Init() override
    {
        Note("Init" + Describe(Params));
        if (onInit)
            onInit(*this);
    }
    void Exit() override
    {
        Note("Exit");
        if (onExit)
            onExit(*this);
    }
    void Display(VRenderer*) override { Note("Display"); }
    void Update(float seconds) override
    {
        // Tenths of a second, truncated: 0.5 logs "Update 5", and zero time logs "Update 0".
        Note("Update " + std::to_string(static_cast<int>(seconds * 10)));
        if (onUpdate)
            onUpdate(*this);
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Pause() override
    {
        Note("Pause");
        if (onPause)
            onPause(*this);
    }
    void ResumeWithParams(const ParamMap& params) override { Note("ResumeWithParams" + Describe(params)); }
    void Resume() override
    {
        Note("Resume");
        if (onResume)
            onResume(*this);
    }
    bool ProcessOutputEvent(const GUI::OutputEvent& event) override
    {
        Note("Output " + std::to_string(event.type));
        if (onOutput)
            onOutput(*this);
        // Reports the event as handled.
        return true;
    }
    // A display request handler of its own.
    void Shown(const GUI::OutputEvent&) { Note("Shown"); }

    // Each hook runs after its call is logged, so stack calls made in it appear after that entry.
    std::function<void(RecordingState&)> onInit;
    std::function<void(RecordingState&)> onUpdate;
    std::function<void(RecordingState&)> onExit;
    std::function<void(RecordingState&)> onPause;
    std::function<void(RecordingState&)> onResume;
    std::function<void(RecordingState&)> onOutput;

private:
    void Note(const std::string& call) { Log.push_back(ClassName() + "." + call); }
};

// Lets a text request create "GSTestOptions" through the clone factory.
ICloneAble* CreateTestOptions()
{
    return new RecordingState("GSTestOptions");
}

// Registered during static initialisation, before any test runs; the table test asserts the
// result.
const bool Registered = CCloneFactory::Instance().Register("GSTestOptions", &CreateTestOptions, true);

// Records the stack's announcements on the queue as "Initialized <text>"
// and "Exited <text>".
class Announcements : public IGlobalEventListener
{
public:
    // Listens for as long as the object lives, so the fixture member hears every event queued
    // during a test.
    Announcements() { EventQueue::Instance().AddListener(this); }
    ~Announcements() override { EventQueue::Instance().RemoveListener(this); }

    void ProcessEvent(const GlobalEvent& event) override
    {
        if (event.id == EventQueue::Instance().GetEventID("App.StateInitialized"))
            seen.push_back("Initialized " + event.text);
        else if (event.id == EventQueue::Instance().GetEventID("App.StateExited"))
            seen.push_back("Exited " + event.text);
    }

    // Clears first, so the result holds only what this delivery produced; calling it also discards
    // pending announcements.
    std::vector<std::string> Deliver()
    {
        seen.clear();
        EventQueue::Instance().ProcessEvents();
        return seen;
    }

    std::vector<std::string> seen;
};

// The full pointer in decimal, the form ParseStateAddress accepts for a "State" parameter.
std::string AddressText(const void* state)
{
    return std::to_string(reinterpret_cast<uintptr_t>(state));
}

class StateStackTest : public ::testing::Test
{
protected:
    StateStackTest()
    {
        Log.clear();
        // Drains events left by earlier tests; Deliver clears whatever this delivery adds.
        EventQueue::Instance().ProcessEvents();
    }

    RecordingState* Push(const char* name)
    {
        auto* state = new RecordingState(name);
        // The stack takes the state and deletes it when it is removed, as the "deleted" entries
        // show.
        stack().PushState(state);
        return state;
    }
    // Pushes the states, then forgets what that logged and queued.
    void Prepare(const std::vector<const char*>& names)
    {
        for (const char* name : names)
            Push(name);
        Log.clear();
        announcements.Deliver();
    }
    GUIGameStateManager& stack() { return frame.GetStateStack(); }
    // Bottom to top: States()[0] is the first state pushed.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (IGameState* state : stack().States())
            names.push_back(state->ClassName());
        return names;
    }
    void Request(const char* event, const std::string& text, intptr_t object = 0,
                 const IGameState::ParamMap& params = {})
    {
        // The request carries the event id, the text and an optional state pointer as its object.
        GlobalEvent request(EventQueue::Instance().GetEventID(event), text, object, 0, 0, 0);
        request.params = params;
        EventQueue::Instance().QueueEvent(request);
        // Processed at once, so the stack has acted before Request returns.
        EventQueue::Instance().ProcessEvents();
    }

    // Each way of changing to the state that a change would remove (a
    // request, a call, a call from the state's own update) leaves the stack,
    // the state and its calls as they were; only a request takes its
    // parameters again.
    void ExpectChangesToItselfKeep(const std::function<RecordingState*()>& build,
                                   const std::vector<std::string>& names)
    {
        struct Case
        {
            const char* name;
            const char* level;
            std::function<void(RecordingState&)> change;
        };
        // Only the request passes a Level of its own, so it alone expects "2".
        const Case cases[] = {
            {"request with the object", "2",
             [this](RecordingState& state) {
                 Request("App.ChangeState", "", reinterpret_cast<intptr_t>(&state), {{"Level", "2"}});
             }},
            {"call outside a walk", "1", [this](RecordingState& state) { stack().ChangeState(&state); }},
            {"call inside the state's update", "1",
             [this](RecordingState& state) {
                 // The hook clears itself first, so the change happens once and is not repeated by
                 // later updates.
                 state.onUpdate = [this](RecordingState& self) {
                     self.onUpdate = nullptr;
                     stack().ChangeState(&self);
                 };
                 stack().Update(0.5f);
             }},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each case starts from an empty stack.
            stack().PopAll();
            RecordingState* state = build();
            state->Params = {{"Level", "1"}};
            Log.clear();
            announcements.Deliver();
            c.change(*state);
            // The third case runs an update, so Update entries are dropped; no other call may
            // remain.
            std::erase_if(Log, [](const std::string& call) { return call.find(".Update") != std::string::npos; });
            EXPECT_EQ(Log, std::vector<std::string>{});
            EXPECT_EQ(announcements.Deliver(), std::vector<std::string>{});
            EXPECT_EQ(Names(), names);
            const std::vector<IGameState*>& held = stack().States();
            // The state must be held exactly once, neither pushed again nor removed.
            ASSERT_EQ(std::count(held.begin(), held.end(), state), 1);
            EXPECT_EQ(state->Params.at("Level"), c.level);
        }
    }

    Announcements announcements;
    CVFrameApp frame;
};
}

TEST_F(StateStackTest, RequestsChangeTheStackAsTheTableSays)
{
    ASSERT_TRUE(Registered);
    struct Row
    {
        const char* name;
        std::vector<const char*> stack;
        const char* event;
        std::string text;
        IGameState::ParamMap params;
        std::vector<std::string> calls;
        std::vector<std::string> announced;
        std::vector<std::string> after;
    };
    // Parameters in the text override those of the event: Submenu=1 beats Submenu=0, and
    // From=event is kept. A change exits the top state and pauses the one below again before the
    // new Init.
    const std::vector<Row> rows = {
        {"push with parameters",
         {"menu"},
         "App.PushState",
         "GSTestOptions( Submenu=1 )",
         {{"Submenu", "0"}, {"From", "event"}},
         {"menu.Pause", "GSTestOptions.Init From=event,Submenu=1"},
         {"Initialized GSTestOptions"},
         {"menu", "GSTestOptions"}},
        {"change over two",
         {"menu", "game"},
         "App.ChangeState",
         "GSTestOptions",
         {},
         {"game.Exit", "game.deleted", "menu.Pause", "GSTestOptions.Init"},
         {"Exited game", "Initialized GSTestOptions"},
         {"menu", "GSTestOptions"}},
        {"pop resumes with the parameters",
         {"menu", "options"},
         "App.PopState",
         "ignored( Level=3 )",
         {{"From", "event"}},
         {"options.Exit", "options.deleted", "menu.ResumeWithParams From=event,Level=3"},
         {"Exited options"},
         {"menu"}},
        {"pop any resumes plainly",
         {"menu", "options"},
         "App.PopAnyState",
         "",
         {},
         {"options.Exit", "options.deleted", "menu.Resume"},
         {"Exited options"},
         {"menu"}},
        {"pop of a state not on the stack", {"menu"}, "App.PopState", "", {{"State", "12345"}}, {}, {}, {"menu"}},
        {"pop of a state named by a bad number", {"menu"}, "App.PopAnyState", "", {{"State", "-1"}}, {}, {}, {"menu"}},
        {"pop on an empty stack", {}, "App.PopState", "", {}, {}, {}, {}},
        {"change to an unregistered state", {"menu"}, "App.ChangeState", "GSMENU", {}, {}, {}, {"menu"}},
        {"push of an unregistered state", {"menu"}, "App.PushState", "GSNone(a=1)", {}, {}, {}, {"menu"}},
        {"change without object or text", {"menu"}, "App.ChangeState", "", {}, {}, {}, {"menu"}},
        {"push without object or text", {"menu"}, "App.PushState", "", {}, {}, {}, {"menu"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stack().PopAll();
        // Starts each row from an empty stack holding only that row's states, with nothing logged
        // or queued.
        Prepare(row.stack);
        Request(row.event, row.text, 0, row.params);
        EXPECT_EQ(Log, row.calls);
        EXPECT_EQ(announcements.Deliver(), row.announced);
        EXPECT_EQ(Names(), row.after);
    }
}

TEST_F(StateStackTest, RequestsWithAStateObject)
{
    Prepare({"menu"});
    auto* pushed = new RecordingState("pushed");
    pushed->Params = {{"Keep", "mine"}};
    // On a push, the state's own parameters win over the event's: Keep stays "mine", and only Add
    // is taken.
    Request("App.PushState", "", reinterpret_cast<intptr_t>(pushed), {{"Keep", "event"}, {"Add", "1"}});
    EXPECT_EQ(Log, (std::vector<std::string>{"menu.Pause", "pushed.Init Add=1,Keep=mine"}));

    Log.clear();
    auto* changed = new RecordingState("changed");
    changed->Params = {{"Old", "1"}};
    // On a change, the event's parameters replace the state's own, so Old is gone at Init.
    Request("App.ChangeState", "", reinterpret_cast<intptr_t>(changed), {{"New", "2"}});
    EXPECT_EQ(Log, (std::vector<std::string>{"pushed.Exit", "pushed.deleted", "menu.Pause", "changed.Init New=2"}));

    // Pushing a state already on the stack is refused.
    Log.clear();
    Request("App.PushState", "", reinterpret_cast<intptr_t>(changed));
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"menu", "changed"}));
}

TEST_F(StateStackTest, ChangingToTheCurrentStateKeepsIt)
{
    // Built inside the helper, so every case starts from a new menu, game and hud.
    const auto game = [this] {
        Prepare({"menu"});
        RecordingState* current = Push("game");
        // An overlay above does not make the game any less current.
        Push("hud")->Overlay = true;
        return current;
    };
    ExpectChangesToItselfKeep(game, {"menu", "game", "hud"});
    ASSERT_EQ(stack().CurrentState()->ClassName(), std::string("game"));
    // Another state still replaces it.
    Log.clear();
    // The change removes the current game, not the hud overlay above it.
    stack().ChangeState(new RecordingState("next"));
    EXPECT_EQ(Log, (std::vector<std::string>{"game.Exit", "game.deleted", "menu.Pause", "next.Init"}));
}

// On a stack of overlays the top is what a change would remove.
TEST_F(StateStackTest, ChangingToTheTopOfAStackOfOverlaysKeepsIt)
{
    // Every state is an overlay, so no state is current and the top is the one a change would
    // remove.
    const auto tip = [this] {
        Push("hud")->Overlay = true;
        RecordingState* top = Push("tip");
        top->Overlay = true;
        return top;
    };
    ExpectChangesToItselfKeep(tip, {"hud", "tip"});
    EXPECT_EQ(stack().CurrentState(), nullptr);
}

// A change to a state that is on the stack removes the current state and
// never pushes the other again, even when the removal takes it off too.
TEST_F(StateStackTest, ChangingToAStateOnTheStackDoesNotPushItAgain)
{
    struct Case
    {
        const char* name;
        bool exitPopsTheMenu;
        bool insideAWalk;
        std::vector<std::string> calls;
        std::vector<std::string> after;
    };
    // The stack ends as the removal leaves it: the menu is never pushed again. In the second and
    // third cases the menu exits and is deleted before the game is deleted.
    const Case cases[] = {
        {"the state below", false, false, {"game.Exit", "game.deleted"}, {"menu"}},
        {"the state below, removed by the exit", true, false,
         {"game.Exit", "menu.Exit", "menu.deleted", "game.deleted"}, {}},
        {"the state below, removed by the exit inside a walk", true, true,
         {"game.Exit", "menu.Exit", "menu.deleted", "game.deleted"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stack().PopAll();
        RecordingState* menu = Push("menu");
        RecordingState* game = Push("game");
        if (c.exitPopsTheMenu)
        {
            // The game's Exit removes the menu, the very state the change names.
            game->onExit = [this, menu](RecordingState&) {
                stack().PopAnyState({{"State", AddressText(menu)}});
            };
        }
        Log.clear();
        if (c.insideAWalk)
        {
            // The change happens from inside the game's own update, during the stack's walk.
            game->onUpdate = [this, menu](RecordingState&) { stack().ChangeState(menu); };
            stack().Update(0.5f);
            std::erase_if(Log, [](const std::string& call) { return call.find(".Update") != std::string::npos; });
        }
        else
        {
            stack().ChangeState(menu);
        }
        EXPECT_EQ(Log, c.calls);
        EXPECT_EQ(Names(), c.after);
    }
}

// The pause of the state below may push the very state being pushed (and
// that state's Init may remove it): it is held once, or not at all.
TEST_F(StateStackTest, APushRepeatedByThePauseHoldsTheStateOnce)
{
    struct Case
    {
        const char* name;
        bool initPopsItself;
        std::vector<std::string> calls;
        std::vector<std::string> after;
    };
    // Pause is logged twice, once for each push, but x's Init runs once and x is held once.
    const Case cases[] = {
        {"kept", false, {"menu.Pause", "menu.Pause", "x.Init"}, {"menu", "x"}},
        {"removed by its Init", true, {"menu.Pause", "menu.Pause", "x.Init", "x.Exit", "menu.Resume", "x.deleted"},
         {"menu"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stack().PopAll();
        RecordingState* menu = Push("menu");
        auto* x = new RecordingState("x");
        if (c.initPopsItself)
        {
            x->onInit = [this](RecordingState& self) { stack().PopAnyState({{"State", AddressText(&self)}}); };
        }
        // The pause hook clears itself, so the nested push pauses the menu only once more.
        menu->onPause = [this, x](RecordingState& self) {
            self.onPause = nullptr;
            stack().PushState(x);
        };
        Log.clear();
        stack().PushState(x);
        EXPECT_EQ(Log, c.calls);
        EXPECT_EQ(Names(), c.after);
    }
}

TEST_F(StateStackTest, ShutDownQuitsWithTheFirstInteger)
{
    // The object of the request carries the exit code.
    Request("App.ShutDown", "", 7);
    EXPECT_TRUE(frame.IsQuitting());
    EXPECT_EQ(frame.GetExitCode(), 7);
}

TEST_F(StateStackTest, PopAllResumesEachStateBelowOnce)
{
    Prepare({"bottom", "middle", "top"});
    stack().PopAll();
    // Each state below is resumed once as the one above goes, and then exits itself.
    EXPECT_EQ(Log, (std::vector<std::string>{"top.Exit", "top.deleted", "middle.Resume", "middle.Exit",
                                             "middle.deleted", "bottom.Resume", "bottom.Exit", "bottom.deleted"}));
}

TEST_F(StateStackTest, UpdateGivesTimeDownToTheFirstBlockingStateAndToOverlays)
{
    // States()[1] is the overlay and States()[2] the middle state, in push order.
    Prepare({"bottom", "overlay", "middle"});
    stack().States()[1]->Overlay = true;
    stack().States()[1]->Blocking = false;
    stack().States()[2]->Blocking = false;
    auto* top = Push("top");
    top->Overlay = true;
    top->Blocking = false;
    Log.clear();

    stack().Update(0.5f);
    // No state blocks, so the walk runs from the top down and every state gets the full 0.5 s.
    EXPECT_EQ(Log, (std::vector<std::string>{"top.Update 5", "middle.Update 5", "overlay.Update 5", "bottom.Update 5"}));

    // The middle state blocks now: below it only the overlay sees time.
    stack().States()[2]->Blocking = true;
    Log.clear();
    stack().Update(0.5f);
    // Below a blocking state only overlays get the time; the bottom state gets zero.
    EXPECT_EQ(Log, (std::vector<std::string>{"top.Update 5", "middle.Update 5", "overlay.Update 5", "bottom.Update 0"}));

    // The current state is the topmost that is not an overlay.
    Log.clear();
    EXPECT_EQ(stack().CurrentState()->ClassName(), "middle");
    // FixedUpdate reaches only the current state.
    stack().FixedUpdate();
    EXPECT_EQ(Log, (std::vector<std::string>{"middle.FixedUpdate"}));
}

TEST_F(StateStackTest, AStatePoppingItselfInUpdateIsDeletedAfterTheWalk)
{
    Prepare({"bottom"});
    RecordingState* top = Push("top");
    // The removal runs inside the walk, so its Exit comes at once and its deletion waits.
    top->onUpdate = [this](RecordingState& self) { stack().PopAnyState({{"State", AddressText(&self)}}); };
    Log.clear();

    stack().Update(0.5f);
    // The bottom state is resumed and still walked in the same update, with zero time because the
    // removed top blocked.
    EXPECT_EQ(Log, (std::vector<std::string>{"top.Update 5", "top.Exit", "bottom.Resume", "bottom.Update 0",
                                             "top.deleted"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"bottom"}));
}

TEST_F(StateStackTest, AStatePushedByAnUpdateIsNotUpdatedInThatWalk)
{
    RecordingState* menu = Push("menu");
    menu->onUpdate = [this](RecordingState& self) {
        self.onUpdate = nullptr;
        // The new state is pushed during the walk; the menu pauses and the new state is
        // initialised, but not updated.
        Push("new");
    };
    Log.clear();
    stack().Update(0.5f);
    EXPECT_EQ(Log, (std::vector<std::string>{"menu.Update 5", "menu.Pause", "new.Init"}));
}

TEST_F(StateStackTest, AStatePoppingItselfInInitIsNotAnnounced)
{
    Prepare({"menu"});
    auto* state = new RecordingState("brief");
    state->onInit = [this](RecordingState& self) { stack().PopAnyState({{"State", AddressText(&self)}}); };
    stack().PushState(state);
    EXPECT_EQ(Log, (std::vector<std::string>{"menu.Pause", "brief.Init", "brief.Exit", "menu.Resume",
                                             "brief.deleted"}));
    // A state removed during its own Init is announced as exited but never as initialised.
    EXPECT_EQ(announcements.Deliver(), (std::vector<std::string>{"Exited brief"}));
}

// A state removed by a call into it (its Init, Exit or Resume, alone or
// inside a walk or a change) is deleted only after that call, and its Exit
// cannot push it again.
TEST_F(StateStackTest, AStateRemovedInItsOwnCallIsDeletedAfterItAndNotPushedAgain)
{
    const auto popSelf = [this](RecordingState& self) {
        stack().PopAnyState({{"State", AddressText(&self)}});
        // Logged after PopAnyState returns, so the expected lists show the deletion comes only
        // after the state's own call ends.
        Log.push_back(self.ClassName() + ".after");
    };
    const auto pushSelf = [this](RecordingState& self) {
        // The hook clears onExit first, so pushing again cannot call Exit twice; the push is
        // refused either way.
        self.onExit = nullptr;
        stack().PushState(&self);
    };
    struct Case
    {
        const char* name;
        std::function<void(RecordingState& menu, RecordingState& game)> act;
        std::vector<std::string> calls;
        std::vector<std::string> after;
    };
    // In every case a state removed during its own call is deleted after that call. An Exit that
    // pushes the state again does not keep it.
    const Case cases[] = {
        {"exit pushes itself",
         [&](RecordingState&, RecordingState& game) {
             game.onExit = pushSelf;
             stack().PopCurrent();
         },
         {"game.Exit", "game.deleted", "menu.Resume"}, {"menu"}},
        {"exit pushes itself in a change",
         [&](RecordingState&, RecordingState& game) {
             game.onExit = pushSelf;
             stack().ChangeState(new RecordingState("next"));
         },
         {"game.Exit", "game.deleted", "menu.Pause", "next.Init"}, {"menu", "next"}},
        {"exit pushes itself inside a walk",
         [&](RecordingState&, RecordingState& game) {
             game.onExit = pushSelf;
             game.onUpdate = [this](RecordingState& self) {
                 self.onUpdate = nullptr;
                 stack().PopCurrent();
             };
             stack().Update(0.5f);
         },
         {"game.Update 5", "game.Exit", "menu.Resume", "menu.Update 0", "game.deleted"}, {"menu"}},
        {"init pops itself",
         [&](RecordingState&, RecordingState&) {
             auto* next = new RecordingState("next");
             next->onInit = popSelf;
             stack().PushState(next);
         },
         {"game.Pause", "next.Init", "next.Exit", "game.Resume", "next.after", "next.deleted"}, {"menu", "game"}},
        {"resume pops itself",
         [&](RecordingState& menu, RecordingState&) {
             menu.onResume = popSelf;
             stack().PopCurrent();
         },
         {"game.Exit", "game.deleted", "menu.Resume", "menu.Exit", "menu.after", "menu.deleted"}, {}},
    };
    // Each case starts from a stack of menu and game.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stack().PopAll();
        RecordingState* menu = Push("menu");
        RecordingState* game = Push("game");
        Log.clear();
        c.act(*menu, *game);
        EXPECT_EQ(Log, c.calls);
        EXPECT_EQ(Names(), c.after);
    }
}

TEST_F(StateStackTest, AListenerMayRemoveItselfAndAnother)
{
    struct Listeners
    {
        IGameStateManager* stack;
        std::vector<std::string> heard;
        // Removes itself and the second listener while the stack is still delivering the first
        // event.
        void First(const StateStackEvent& event)
        {
            heard.push_back("first " + std::to_string(event.kind));
            IGameStateManager::Listener self, second;
            self.Bind<&Listeners::First>(this);
            second.Bind<&Listeners::Second>(this);
            stack->RemoveListener(self);
            stack->RemoveListener(second);
        }
        void Second(const StateStackEvent& event) { heard.push_back("second " + std::to_string(event.kind)); }
    } listeners{&stack(), {}};
    IGameStateManager::Listener first, second;
    first.Bind<&Listeners::First>(&listeners);
    second.Bind<&Listeners::Second>(&listeners);
    stack().AddListener(first);
    stack().AddListener(second);

    Push("menu");
    // The second listener was removed during that delivery, so it never hears the event.
    EXPECT_EQ(listeners.heard, (std::vector<std::string>{"first 1"}));
}

namespace
{
// A state placed above 4 GiB, so that its address does not fit 32 bits.
class HighState : public RecordingState
{
public:
    HighState() : RecordingState("high") {}

    // Tries 8 GiB, 16 GiB and so on up to 512 GiB, and takes the first place VirtualAlloc can
    // reserve and commit.
    static void* operator new(size_t size)
    {
        for (uintptr_t base = uintptr_t(1) << 33; base < (uintptr_t(1) << 40); base <<= 1)
        {
            if (void* memory = VirtualAlloc(reinterpret_cast<void*>(base), size, MEM_RESERVE | MEM_COMMIT,
                                            PAGE_READWRITE))
                return memory;
        }
        throw std::bad_alloc();
    }
    // MEM_RELEASE with a size of 0 frees the whole block VirtualAlloc reserved.
    static void operator delete(void* memory) { VirtualFree(memory, 0, MEM_RELEASE); }
};
}

TEST_F(StateStackTest, StateNamesTheFullAddressNotItsLow32Bits)
{
    Prepare({"menu"});
    auto* high = new HighState;
    ASSERT_GT(reinterpret_cast<uintptr_t>(high), uintptr_t(0xFFFFFFFF));
    stack().PushState(high);
    Log.clear();

    // The low 32 bits alone must not name the state.
    const uintptr_t low = reinterpret_cast<uintptr_t>(high) & 0xFFFFFFFF;
    Request("App.PopAnyState", "", 0, {{"State", std::to_string(low)}});
    EXPECT_EQ(Names(), (std::vector<std::string>{"menu", "high"}));

    // The full decimal address does name it, so it is popped and the menu resumes.
    Request("App.PopAnyState", "", 0, {{"State", AddressText(high)}});
    EXPECT_EQ(Names(), (std::vector<std::string>{"menu"}));
    EXPECT_EQ(Log, (std::vector<std::string>{"high.Exit", "high.deleted", "menu.Resume"}));
}

TEST(StateRequest, TextsGiveTheNameAndTheParameters)
{
    struct Row
    {
        std::string text;
        std::string name;
        IGameState::ParamMap params;
    };
    // The name runs up to the first '('. Items split on commas and on the first '=' of each item,
    // and only spaces next to the parentheses and commas are dropped: tabs and the spaces around
    // '=' stay. Items without '=' are dropped, later keys win, an unclosed list adds nothing, and
    // text after ')' is ignored.
    const Row rows[] = {
        {"GSOptions( Submenu=1 )", "GSOptions", {{"Submenu", "1"}, {"Given", "x"}}},
        {"GSOptions", "GSOptions", {{"Given", "x"}}},
        {"GSOptions()", "GSOptions", {{"Given", "x"}}},
        {"GSOptions (a = b)", "GSOptions ", {{"a ", " b"}, {"Given", "x"}}},
        {"GS(a=1, b=2,c=3)", "GS", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"Given", "x"}}},
        {"GS(a=1,a=2,Given=y)", "GS", {{"a", "2"}, {"Given", "y"}}},
        {"GS(a=1", "GS", {{"Given", "x"}}},
        {"GS(noequals, =v, k=)", "GS", {{"", "v"}, {"k", ""}, {"Given", "x"}}},
        {"GS(\ta=1\t)", "GS", {{"\ta", "1\t"}, {"Given", "x"}}},
        {"GS(a=b=c)x(d=e)", "GS", {{"a", "b=c"}, {"Given", "x"}}},
        {"", "", {{"Given", "x"}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        IGameState::ParamMap params = {{"Given", "x"}};
        // Given parameters are merged with the text's, and the text's values override them.
        EXPECT_EQ(ParseStateRequest(row.text, params), row.name);
        EXPECT_EQ(params, row.params);
    }
}

TEST(StateRequest, AddressesAreDecimalDigitsWithoutOverflow)
{
    struct Row
    {
        const char* text;
        bool valid;
        uintptr_t address;
    };
    // Only plain decimal digits are taken, with no sign, space or prefix. The largest value is
    // UINTPTR_MAX, and one above it fails.
    const Row rows[] = {
        {"0", true, 0},
        {"12345", true, 12345},
        {"18446744073709551615", true, UINTPTR_MAX},
        {"18446744073709551616", false, 0},
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"0x10", false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        uintptr_t address = 0;
        EXPECT_EQ(ParseStateAddress(row.text, address), row.valid);
        // On failure the address must stay as it was.
        EXPECT_EQ(address, row.address);
    }
}

namespace
{
// The top-level components the GUI root still draws.
std::vector<GUI::Component*> LiveComponents()
{
    std::vector<GUI::Component*> live;
    for (GUI::Component* component : GUIComponentDisplayer::Instance().Children())
        if (!component->IsDeleted())
            live.push_back(component);
    return live;
}

bool Contains(const std::vector<GUI::Component*>& components, const GUI::Component* component)
{
    return std::find(components.begin(), components.end(), component) != components.end();
}

// A factory that creates nothing, used to make the creation of "Screen" fail.
ICloneAble* CreateNothing()
{
    return nullptr;
}
}

TEST_F(StateStackTest, PushedStatesGetScreensSizedToTheWindowFrame)
{
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    frame.GetWindowFrame().SetSize(800, 600);
    RecordingState* menu = Push("menu");
    // A state pushed without a screen gets a GUIScreen sized to the 800x600 window frame, flagged
    // to raise display requests and added to the root.
    ASSERT_NE(menu->Screen, nullptr);
    EXPECT_NE(dynamic_cast<GUIScreen*>(menu->Screen), nullptr);
    EXPECT_EQ(menu->Screen->Width(), 800);
    EXPECT_EQ(menu->Screen->Height(), 600);
    EXPECT_TRUE(menu->Screen->Flags() & GUI::Component::RaisesDisplayRequest);
    EXPECT_TRUE(Contains(LiveComponents(), menu->Screen));

    // A state with a screen keeps it and its size.
    auto* kept = new RecordingState("kept");
    // A screen of its own, at 10x20, which the push must keep, size included.
    auto* own = new GUIScreen(0, 0, 10, 20, 0);
    kept->Screen = own;
    stack().PushState(kept);
    EXPECT_EQ(kept->Screen, own);
    EXPECT_EQ(own->Width(), 10);
    // The push still adds the flag and adds the screen last to the root.
    EXPECT_TRUE(own->Flags() & GUI::Component::RaisesDisplayRequest);
    EXPECT_EQ(LiveComponents().back(), own);

    // The display request of a screen draws its own state.
    Log.clear();
    GUI::DisplayRecord record;
    // A non-null value never used as a renderer, since RecordingState::Display ignores its
    // argument.
    record.renderer = reinterpret_cast<VRenderer*>(uintptr_t(16));
    root.RaiseEvent(menu->Screen, 0, GUI::OutputEvent::DisplayRequest, reinterpret_cast<intptr_t>(&record), 0, 0, 0);
    // A request without a display record draws nothing, so only the menu is displayed.
    root.RaiseEvent(own, 0, GUI::OutputEvent::DisplayRequest, 0, 0, 0, 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"menu.Display"}));

    GUI::Component* menuScreen = menu->Screen;
    // Removing the states takes their screens off the root, the state's own screen included.
    stack().PopAll();
    EXPECT_FALSE(Contains(LiveComponents(), menuScreen));
    EXPECT_FALSE(Contains(LiveComponents(), own));

    // Without the window frame the screen keeps its size; without the root
    // there are no screens at all.
    QZ::IEnvironment& environment = QZ::Service::Environment::Instance();
    // Without the "WindowFrame" service a screen is still made, at width 0.
    environment.RemoveService("WindowFrame");
    RecordingState* sizeless = Push("sizeless");
    ASSERT_NE(sizeless->Screen, nullptr);
    EXPECT_EQ(sizeless->Screen->Width(), 0);
    environment.SetService("WindowFrame", &frame.GetWindowFrame());
    // Without the "GUI" service the pushed state gets no screen; both services are put back after.
    environment.RemoveService("GUI");
    RecordingState* rootless = Push("rootless");
    environment.SetService("GUI", &root);
    EXPECT_EQ(rootless->Screen, nullptr);
}

TEST_F(StateStackTest, AnUnregisteredScreenLeavesTheStateWithout)
{
    ViewerRecorder viewer;
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    // Makes the creation of "Screen" yield null for the next push only.
    root.Register("Screen", &CreateNothing, true);
    const size_t before = LiveComponents().size();
    RecordingState* state = Push("menu");
    // The real creator is registered again right after the push.
    root.Register("Screen", &CreateGUIScreen, true);
    EXPECT_EQ(state->Screen, nullptr);
    EXPECT_EQ(LiveComponents().size(), before);
    // The failure is reported through the viewer by name.
    EXPECT_TRUE(viewer.ReceivedContaining("Screen is not a registered GUI class (add GUIScreen to project!)"));
    stack().PopAll();
    // The state without a screen is still deleted on removal.
    EXPECT_EQ(Log.back(), "menu.deleted");
}

TEST_F(StateStackTest, OutputEventsOfTheGUIRootReachTheCurrentState)
{
    RecordingState* bottom = Push("bottom");
    Push("overlay")->Overlay = true;
    Log.clear();
    GUI::OutputEvent event;
    event.type = GUI::OutputEvent::LeftReleased;
    // The event reaches bottom, the current state, not the overlay above it, and the root reports
    // it as handled.
    EXPECT_TRUE(GUIComponentDisplayer::Instance().SendEvent(event));
    EXPECT_EQ(Log, (std::vector<std::string>{"bottom.Output 4098"}));

    // A state removed by the event it handles is deleted after the handling.
    bottom->onOutput = [this](RecordingState& state) { stack().PopState({{"State", AddressText(&state)}}); };
    // A state removed by the event it handles is deleted only after its handler returns.
    Log.clear();
    GUIComponentDisplayer::Instance().SendEvent(event);
    EXPECT_EQ(Log, (std::vector<std::string>{"bottom.Output 4098", "bottom.Exit", "bottom.deleted"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"overlay"}));
}

TEST_F(StateStackTest, TheRenderPassDrawsTheStatesScreensInStackOrderFirst)
{
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    frame.GetWindowFrame().SetSize(800, 600);
    // A dialog added before the states still comes after their screens.
    RecordingState dialog("dialog");
    // A dialog screen added to the root before any state is pushed, with its own display handler.
    auto* dialogScreen = new GUIScreen(0, 0, 100, 100, 0);
    dialogScreen->ModifyFlags(GUI::Component::RaisesDisplayRequest, 0);
    dialogScreen->AddEventHandler(GUI::OutputEvent::DisplayRequest, MakeDelegate<&RecordingState::Shown>(&dialog));
    root.Add(dialogScreen);
    Push("bottom");
    Push("top");
    Log.clear();

    RecordingRenderer renderer;
    // Rendering passes through the GUI root, which draws the state screens bottom to top before
    // any other component.
    frame.Render(&renderer);
    EXPECT_EQ(Log, (std::vector<std::string>{"bottom.Display", "top.Display", "dialog.Shown"}));
    ASSERT_GE(renderer.calls.size(), 2u);
    // The render pass and a render state are set before any drawing.
    EXPECT_EQ(renderer.calls[0], "pass 1,1");
    EXPECT_EQ(renderer.calls[1], "state 1,1");
    // The root keeps the renderer and takes its client rect from the 800x600 window frame.
    EXPECT_EQ(root.Renderer(), &renderer);
    EXPECT_EQ(root.ClientRect().Width(), 800);
    // The dialog screen is deleted from the root before the dialog state leaves scope.
    root.Delete(dialogScreen);
}

TEST_F(StateStackTest, DisplayDrawsOnlyAStackedStateWithARenderer)
{
    RecordingState* state = Push("menu");
    Log.clear();
    auto* renderer = reinterpret_cast<VRenderer*>(uintptr_t(16));
    // A null renderer draws nothing.
    stack().DisplayState(state, nullptr);
    stack().DisplayState(state, renderer);
    RecordingState stray("stray");
    // A state not on the stack is not drawn, even with a renderer.
    stack().DisplayState(&stray, renderer);
    EXPECT_EQ(Log, (std::vector<std::string>{"menu.Display"}));
}

TEST_F(StateStackTest, CoveredStates)
{
    RecordingState loose("loose");
    // A state not on any stack is never covered.
    EXPECT_FALSE(loose.IsCovered());
    RecordingState* bottom = Push("bottom");
    RecordingState* top = Push("top");
    top->Overlay = true;
    // An overlay above covers the state below, and the covered state remains current.
    EXPECT_TRUE(bottom->IsCovered());
    EXPECT_FALSE(top->IsCovered());
    EXPECT_EQ(stack().CurrentState(), bottom);
}

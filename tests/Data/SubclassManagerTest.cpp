/*
 * Tests SubclassManager, a named chain of message handlers for one window. A real window whose
 * procedure hands every message to the chain while it is non-empty drives each test. Test handlers
 * log their label, may run an action once and pass the message on with CallNext a chosen number of
 * times. The last handler's CallNext reaches DefWindowProcA, which answers WM_GETTEXTLENGTH with 3
 * for the title "abc". The cases cover order, re-adding names, repeated CallNext and changes to
 * the chain during a message.
 */
#include "Data/SubclassManager.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CallLog = std::vector<std::string>;

// The window procedure has no context of its own, so it reaches the fixture's manager through this
// pointer.
SubclassManager* g_manager = nullptr;

// The window procedure of the main window, reduced to its use of the chain.
LRESULT CALLBACK ChainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_manager && !g_manager->IsEmpty())
        return g_manager->Process(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

class TestHandler
{
public:
    TestHandler(std::string label, CallLog& log, SubclassManager& manager)
        : m_label(std::move(label)), m_log(log), m_manager(manager)
    {
    }

    // Logs first, then runs the one-shot action. Because it is cleared before running, a message
    // sent from inside the action does not run it again.
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        m_log.push_back(m_label);
        if (auto action = std::exchange(during, nullptr))
            action();
        LRESULT result = returnValue;
        // With callNextTimes at 0, the handler ends the chain and answers returnValue.
        for (int i = 0; i < callNextTimes; ++i)
            result = m_manager.CallNext(window, message, wParam, lParam);
        return result;
    }

    SubclassProc Proc() { return MakeDelegate<&TestHandler::OnMessage>(this); }

    int callNextTimes = 1;
    LRESULT returnValue = 0;
    // Runs once, at the next call, before the message is passed on.
    std::function<void()> during;

private:
    std::string m_label;
    CallLog& m_log;
    SubclassManager& m_manager;
};

class SubclassManagerTest : public ::testing::Test
{
public:
    // The class is registered once for the whole suite, and every test's window uses it.
    static void SetUpTestSuite()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ChainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "SubclassManagerTestWindow";
        RegisterClassA(&windowClass);
    }

    void SetUp() override
    {
        // Set before CreateWindowA, because window creation already sends messages through
        // ChainWindowProc.
        g_manager = &manager;
        window = CreateWindowA("SubclassManagerTestWindow", "abc", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        DestroyWindow(window);
        g_manager = nullptr;
    }

    // Handlers are kept behind unique_ptr so that references and delegates to them stay valid as
    // the vector grows.
    TestHandler& Handler(const std::string& label)
    {
        handlers.push_back(std::make_unique<TestHandler>(label, log, manager));
        return *handlers.back();
    }

    // The text length of "abc", as DefWindowProcA answers it.
    LRESULT Send() { return SendMessageA(window, WM_GETTEXTLENGTH, 0, 0); }

    SubclassManager manager;
    HWND window = nullptr;
    CallLog log;
    std::vector<std::unique_ptr<TestHandler>> handlers;
};
}

TEST_F(SubclassManagerTest, WithoutHandlersTheDefaultProcedureAnswers)
{
    EXPECT_TRUE(manager.IsEmpty());
    EXPECT_EQ(manager.Process(window, WM_GETTEXTLENGTH, 0, 0), 3);
}

TEST_F(SubclassManagerTest, NewestHandlerFirstAndDefaultProcedureAtTheEnd)
{
    TestHandler& mainApp = Handler("MainApp");
    TestHandler& input = Handler("VInput");
    manager.AddHandler("MainApp", mainApp.Proc());
    manager.AddHandler("VInput", input.Proc());

    EXPECT_EQ(Send(), 3);
    // The newest handler runs first, and MainApp's CallNext reaches the default procedure.
    EXPECT_EQ(log, (CallLog{"VInput", "MainApp"}));

    mainApp.callNextTimes = 0;
    mainApp.returnValue = 42;
    EXPECT_EQ(Send(), 42);
}

TEST_F(SubclassManagerTest, ReAddingANameKeepsItsPlaceWithTheNewProc)
{
    TestHandler& mainApp = Handler("MainApp");
    TestHandler& oldInput = Handler("OldInput");
    TestHandler& newInput = Handler("NewInput");
    manager.AddHandler("MainApp", mainApp.Proc());
    manager.AddHandler("VInput", oldInput.Proc());
    manager.AddHandler("VInput", newInput.Proc());
    // Re-adding a name replaces its procedure but keeps its place: MainApp does not move to the
    // front.
    manager.AddHandler("MainApp", mainApp.Proc());

    Send();
    EXPECT_EQ(log, (CallLog{"NewInput", "MainApp"}));
}

TEST_F(SubclassManagerTest, SecondCallNextReachesTheSameNextHandler)
{
    TestHandler& last = Handler("Last");
    TestHandler& middle = Handler("Middle");
    TestHandler& first = Handler("First");
    manager.AddHandler("Last", last.Proc());
    manager.AddHandler("Middle", middle.Proc());
    manager.AddHandler("First", first.Proc());
    first.callNextTimes = 2;

    EXPECT_EQ(Send(), 3);
    // Each CallNext from First starts again at the handler after First, so Middle and Last both
    // run twice.
    EXPECT_EQ(log, (CallLog{"First", "Middle", "Last", "Middle", "Last"}));
}

TEST_F(SubclassManagerTest, ChangesDuringAMessage)
{
    struct Case
    {
        const char* name;
        // Runs inside "Front" while it handles the first message.
        std::function<void(SubclassManagerTest&)> action;
        CallLog firstMessage;
        CallLog nextMessage;
    };
    // The expected logs show the following. A handler removed during a message still lets the
    // current message go on to Back. A Back removed during the message still gets that message. A
    // message sent after removing Front still reaches Front while it runs. Handlers added in front
    // are seen only from the next message on.
    const Case cases[] = {
        {"remove self",
         [](SubclassManagerTest& t) { t.manager.RemoveHandler("Front"); },
         {"Front", "Back"},
         {"Back"}},
        {"remove the next handler",
         [](SubclassManagerTest& t) { t.manager.RemoveHandler("Back"); },
         {"Front", "Back"},
         {"Front"}},
        {"remove self, then a nested message",
         [](SubclassManagerTest& t) {
             t.manager.RemoveHandler("Front");
             t.Send();
         },
         {"Front", "Front", "Back", "Back"},
         {"Back"}},
        {"remove self and add again",
         [](SubclassManagerTest& t) {
             t.manager.RemoveHandler("Front");
             // Index 1 is Front's own handler, since Back was made first in the loop below.
             t.manager.AddHandler("Front", t.handlers[1]->Proc());
         },
         {"Front", "Back"},
         {"Front", "Back"}},
        {"add many handlers in front",
         [](SubclassManagerTest& t) {
             for (int i = 0; i < 20; ++i)
             {
                 std::string name = "Extra" + std::to_string(i);
                 // Twenty additions while a message is running grow the chain under the walk that
                 // is in progress.
                 t.manager.AddHandler(name.c_str(), t.Handler("Extra").Proc());
             }
         },
         {"Front", "Back"},
         {"Extra"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SubclassManagerTest& t = *this;
        log.clear();
        // Resets the chain and handlers between cases. The removals by name include every Extra
        // handler a previous case may have added.
        handlers.clear();
        manager.RemoveHandler("Front");
        manager.RemoveHandler("Back");
        for (int i = 0; i < 20; ++i)
            manager.RemoveHandler(("Extra" + std::to_string(i)).c_str());
        ASSERT_TRUE(manager.IsEmpty());

        TestHandler& back = Handler("Back");
        TestHandler& front = Handler("Front");
        manager.AddHandler("Back", back.Proc());
        manager.AddHandler("Front", front.Proc());
        front.during = [&t, &c] { c.action(t); };

        EXPECT_EQ(Send(), 3);
        EXPECT_EQ(log, c.firstMessage);
        log.clear();
        // Stops the added handlers from passing the next message on, so the "add many" case logs
        // only the newest Extra.
        for (auto& handler : handlers)
            if (handler.get() != &front && handler.get() != &back)
                handler->callNextTimes = 0;
        Send();
        EXPECT_EQ(log, c.nextMessage);
    }
}

TEST_F(SubclassManagerTest, CallNextOutsideAHandlerLogsAndReturnsZero)
{
    ViewerRecorder viewer;
    // CallNext with no handler running returns 0 and reports an error. The texts differ between an
    // empty chain and a chain that has handlers but none in progress.
    EXPECT_EQ(manager.CallNext(window, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_TRUE(viewer.ReceivedContaining("SubclassManager: Callnext - List is empty! This should never happen!\n"));

    TestHandler& only = Handler("Only");
    manager.AddHandler("Only", only.Proc());
    EXPECT_EQ(manager.CallNext(window, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_TRUE(
        viewer.ReceivedContaining("[Error]SubclassManager: Ran out of current handlers! This should never happen!\n"));
}

/*
 * Tests for EventQueue. Event names are registered to get integer ids, and events are queued with
 * a text and four parameters, or as a GlobalEvent. They reach IGlobalEventListener objects when
 * ProcessEvents runs, or at once through SendEvent. EventRecorder listeners write each event text
 * into a shared CallLog, and a ViewerRecorder captures diagnostic messages. The tests cover id
 * allocation, delivery order, copying on queue, listeners added or removed by queued
 * "Queue.AddListener"/"Queue.RemoveListener" events that carry a full pointer, re-entrant calls,
 * unknown names and the report made on destruction.
 */
#include "Data/Environment.h"
#include "Data/EventQueue.h"

#include "EventRecorder.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>

namespace
{
class EventQueueTest : public ::testing::Test
{
protected:
    // Queues the given text under "Test" with all four parameters zero.
    void QueueTest(const char* text) { queue.QueueEvent("Test", text, 0, 0, 0, 0); }

    CallLog log;
    EventQueue queue;
    // queue is declared before testId, so RegisterEvent runs on a fully constructed queue.
    int32_t testId = queue.RegisterEvent("Test");
    EventRecorder l1{"L1", log};
    EventRecorder l2{"L2", log};
};

// A recorder placed above 4 GiB, so its address does not fit in 32 bits.
class HighRecorder
{
public:
    explicit HighRecorder(CallLog& log)
    {
        // MEM_TOP_DOWN asks for the highest free address. On a 64-bit process that lands above 4
        // GiB, and the test asserts this before relying on it.
        m_memory = VirtualAlloc(nullptr, sizeof(EventRecorder), MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN,
                                PAGE_READWRITE);
        if (m_memory)
            m_recorder = new (m_memory) EventRecorder("High", log);
    }
    ~HighRecorder()
    {
        // The recorder was built with placement new, so its destructor is called explicitly, and
        // before the memory is released.
        if (m_recorder)
            m_recorder->~EventRecorder();
        if (m_memory)
            VirtualFree(m_memory, 0, MEM_RELEASE);
    }
    EventRecorder* Get() const { return m_recorder; }

private:
    void* m_memory = nullptr;
    EventRecorder* m_recorder = nullptr;
};
}

TEST_F(EventQueueTest, IdsAreNeverGivenOutTwice)
{
    EventQueue fresh;
    // A fresh queue already holds ids 1 and 2 for its own listener events, so the first name
    // registered gets 3.
    EXPECT_EQ(fresh.GetEventID("Queue.AddListener"), 1);
    EXPECT_EQ(fresh.GetEventID("Queue.RemoveListener"), 2);
    EXPECT_EQ(fresh.RegisterEvent("App.ShutDown"), 3);
    // Registering a known name returns its existing id.
    EXPECT_EQ(fresh.RegisterEvent("App.ShutDown"), 3);
    fresh.UnregisterEvent(3);
    // Unregistering an unknown id is ignored.
    fresh.UnregisterEvent(99);
    EXPECT_EQ(fresh.GetEventID("App.ShutDown"), -1);
    // After 3 is freed, a new registration gets 4, not 3: ids are not reused.
    EXPECT_EQ(fresh.RegisterEvent("App.ShutDown"), 4);
    EXPECT_EQ(fresh.RegisterEvent("App.PopState"), 5);
    // Unregistered so that the report made when the queue is destroyed lists nothing for these
    // names.
    fresh.UnregisterEvent(4);
    fresh.UnregisterEvent(5);
}

TEST_F(EventQueueTest, DeliveryIsListenerMajorAndEmptiesTheQueue)
{
    queue.AddListener(&l1);
    queue.AddListener(&l2);
    // l1 is added twice but receives each event once.
    queue.AddListener(&l1);
    QueueTest("E1");
    QueueTest("E2");
    queue.ProcessEvents();
    queue.ProcessEvents();
    // Listener-major: each listener gets every queued event before the next listener gets any. The
    // second ProcessEvents finds the queue empty.
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)"}));
}

TEST_F(EventQueueTest, EventsAreCopiedWhenQueued)
{
    struct ParamsRecorder : IGlobalEventListener
    {
        void ProcessEvent(const GlobalEvent& event) override { received.push_back(event); }
        std::vector<GlobalEvent> received;
    } recorder;
    queue.AddListener(&recorder);

    // Built with id 0 and extreme parameters, so both truncation and a kept id would show.
    GlobalEvent event(0, "text", INTPTR_MAX, -2, 3, INT32_MIN);
    event.params["Submenu"] = "1";
    // The event, including its params map, must be copied here: the changes made after this call
    // must not reach the listener.
    queue.QueueEvent("Test", event);
    event.params["Submenu"] = "2";
    event.text = "changed";
    queue.ProcessEvents();

    ASSERT_EQ(recorder.received.size(), 1u);
    const GlobalEvent& got = recorder.received[0];
    // The delivered id comes from the name "Test", not from the 0 the event was built with.
    EXPECT_EQ(got.id, testId);
    EXPECT_EQ(got.text, "text");
    EXPECT_EQ(got.param1, INTPTR_MAX);
    EXPECT_EQ(got.param2, -2);
    EXPECT_EQ(got.param3, 3);
    EXPECT_EQ(got.param4, INT32_MIN);
    EXPECT_EQ(got.params.at("Submenu"), "1");
}

TEST_F(EventQueueTest, QueuedListenerEventsCarryAFullPointer)
{
    HighRecorder high(log);
    ASSERT_NE(high.Get(), nullptr);
    auto* listener = static_cast<IGlobalEventListener*>(high.Get());
    auto address = reinterpret_cast<intptr_t>(listener);
    // The test only means something if the pointer really needs more than 32 bits.
    ASSERT_GT(static_cast<uintptr_t>(address), uintptr_t(UINT32_MAX));

    // The listener's address travels in the intptr_t first parameter; a cut to 32 bits would name
    // a different object.
    queue.QueueEvent("Queue.AddListener", address, 0, 0, 0);
    QueueTest("E1");
    queue.ProcessEvents();
    // The queued AddListener takes effect during this delivery, but E1 still does not reach the
    // new listener.
    EXPECT_TRUE(log.empty()) << "a listener added by the delivery gets nothing of it";

    QueueTest("E2");
    queue.ProcessEvents();
    EXPECT_EQ(log, (CallLog{"High(E2)"}));

    log.clear();
    // The removal is queued before E3. The queue itself listens first, so it drops High before E3
    // would reach it.
    queue.QueueEvent("Queue.RemoveListener", address, 0, 0, 0);
    QueueTest("E3");
    queue.ProcessEvents();
    QueueTest("E4");
    queue.ProcessEvents();
    EXPECT_TRUE(log.empty()) << "the queue, listening first, removed it before it got E3";
}

TEST_F(EventQueueTest, SendingReachesListenersAppendedDuringTheSend)
{
    queue.AddListener(&l1);
    l1.onE1 = [&] { queue.AddListener(&l2); };
    // SendEvent delivers at once, and l2, added during the send, still gets E1.
    queue.SendEvent("Test", "E1", 0, 0, 0, 0);
    queue.SendEvent("Unknown", "E2", 0, 0, 0, 0);
    // An unknown name sends nothing, even with a GlobalEvent carrying a valid id.
    queue.SendEvent("Unknown", GlobalEvent(testId, 0, 0, 0, 0));
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L2(E1)"}));
}

TEST_F(EventQueueTest, ProcessingFromInsideADeliveryDoesNothing)
{
    queue.AddListener(&l1);
    queue.AddListener(&l2);
    // The nested ProcessEvents is ignored. The outer call finishes in the same listener-major
    // order, and the final call finds nothing left.
    l1.onE1 = [&] { queue.ProcessEvents(); };
    QueueTest("E1");
    QueueTest("E2");
    queue.ProcessEvents();
    queue.ProcessEvents();
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)"}));
}

TEST_F(EventQueueTest, UnregisteredNamesQueueNothing)
{
    ViewerRecorder viewer;
    queue.AddListener(&l1);
    queue.QueueEvent("Quiet.Name", 1, 2, 3, 4);
    queue.QueueEvent("Loud.Name", "text", 1, 2, 3, 4);
    queue.QueueEvent("Quiet.Name", GlobalEvent(testId, "E1", 0, 0, 0, 0));
    queue.ProcessEvents();

    EXPECT_TRUE(log.empty());
    // The count 3 is Queue.AddListener, Queue.RemoveListener and Test. The message is expected
    // with a trailing '\0'.
    EXPECT_TRUE(viewer.Received(std::string("Event Loud.Name not found (3 Events registered)\n") + '\0'));
    // Only the overload taking a text reports an unknown name; the others stay silent.
    EXPECT_FALSE(viewer.ReceivedContaining("Quiet.Name"));
}

TEST(EventQueueExit, NamesLeftRegisteredAreListed)
{
    ViewerRecorder viewer;
    {
        EventQueue queue;
        queue.RegisterEvent("Zeta.Left");
        queue.RegisterEvent("Alpha.Left");
    }
    auto messages = viewer.Messages();
    auto find = [&](const std::string& line) {
        // Messages are stored with a trailing '\0'. The result is the index of the message, or
        // messages.size() when it is absent.
        return std::find(messages.begin(), messages.end(), line + '\0') - messages.begin();
    };
    auto count = find("EventQueue 2 Events not unregistered!\n");
    auto alpha = find("Event Alpha.Left\n");
    auto zeta = find("Event Zeta.Left\n");
    // zeta is found, and the two orderings below place count and alpha before it, so all three
    // were logged.
    ASSERT_LT(zeta, static_cast<ptrdiff_t>(messages.size()));
    EXPECT_LT(count, alpha);
    EXPECT_LT(alpha, zeta);
    // The queue's own Queue.* names are not reported as left over.
    EXPECT_FALSE(viewer.ReceivedContaining("Event Queue."));
}

TEST(EventQueueService, IsFoundAsAService)
{
    QZ::Service::Environment environment;
    EventQueue queue;
    environment.SetService("GlobalQueue", &queue);
    // The queue is registered as an IService and reached again as an IEventQueue by cross-casting.
    auto* found = dynamic_cast<IEventQueue*>(environment.GetService("GlobalQueue"));
    EXPECT_EQ(found, static_cast<IEventQueue*>(&queue));
    EXPECT_EQ(queue.GetEnvironment(), &environment);
    // queue is destroyed before environment, so its registration is removed first.
    environment.RemoveService("GlobalQueue");
}

TEST(EventQueueInstance, IsOneObject)
{
    EXPECT_EQ(&EventQueue::Instance(), &EventQueue::Instance());
    // The shared instance holds the same built-in id 2 as a fresh queue.
    EXPECT_EQ(EventQueue::Instance().GetEventID("Queue.RemoveListener"), 2);
}

/*
 * Tests for the EventProducer and EventHandler templates over TestEvent. A producer calls
 * EventRecorder listeners through ProcessEvent and reports whether any handled the event, while a
 * handler calls bound OnEvent delegates. The recorders log into one CallLog and can run an action
 * on E1, which tests use to add, remove or send from inside a delivery. The tests cover handled
 * results, RemoveAll stopping a send in progress, queued delivery that waits behind a handled
 * event, a listener's own queue, producer copies, and handler duplicates.
 */
#include "Data/EventHandler.h"
#include "Data/EventProducer.h"

#include "EventRecorder.h"

#include <gtest/gtest.h>

namespace
{
class EventTemplatesTest : public ::testing::Test
{
protected:
    CallLog log;
    EventProducer<TestEvent> producer;
    EventHandler<TestEvent> handler;
    EventRecorder l1{"L1", log};
    EventRecorder l2{"L2", log};
    EventRecorder l3{"L3", log};
};
}

TEST_F(EventTemplatesTest, SendIsHandledWhenAnyListenerHandles)
{
    producer.AddListener(&l1);
    producer.AddListener(&l2);
    l2.handles = "E1";
    // Every listener is called; the result is true because l2 handled E1.
    EXPECT_TRUE(producer.SendEvent({"E1"}));
    EXPECT_FALSE(producer.SendEvent({"E2"}));
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L2(E1)", "L1(E2)", "L2(E2)"}));
}

TEST_F(EventTemplatesTest, RemoveAllDuringASendStopsItAndKeepsOnlyNewListeners)
{
    producer.AddListener(&l1);
    producer.AddListener(&l2);
    l1.onE1 = [&] {
        producer.AddListener(&l3);
        // Runs inside the send: L2 does not get E1. L3, added during the send, survives this
        // RemoveAll and gets E2.
        producer.RemoveAllListeners();
    };
    producer.SendEvent({"E1"});
    producer.SendEvent({"E2"});
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L3(E2)"}));

    log.clear();
    // Outside a send, RemoveAll clears every listener, L3 included.
    producer.RemoveAllListeners();
    producer.SendEvent({"E3"});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTemplatesTest, RemoveAllDuringANestedSendStopsTheOuterSendToo)
{
    producer.AddListener(&l1);
    producer.AddListener(&l2);
    l1.onE1 = [&] { producer.SendEvent({"N"}); };
    // After the nested send, L2's E1 runs RemoveAll, so E2 finds no listener.
    l2.onE1 = [&] { producer.RemoveAllListeners(); };
    // L1(E1) sends N: L1(N), L2(N); L2 gets E1 only from the outer send.
    l2.handles = "";
    producer.SendEvent({"E1"});
    producer.SendEvent({"E2"});
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L1(N)", "L2(N)", "L2(E1)"}));
}

TEST_F(EventTemplatesTest, QueuedEventsWaitBehindAHandledOne)
{
    producer.AddListener(&l1);
    producer.AddListener(&l2);
    l1.handles = "E1";
    producer.PostEvent({"E1"});
    producer.PostEvent({"E2"});
    EXPECT_TRUE(log.empty());

    // Each listener works through the queue in order, and a handled event ends that listener's
    // pass. L1 stops after handling E1 and leaves E2 for the next call, while L2 takes both.
    producer.DeliverQueuedEvents();
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L2(E1)", "L2(E2)"}));
    log.clear();
    producer.DeliverQueuedEvents();
    EXPECT_EQ(log, (CallLog{"L1(E2)"}));
    log.clear();
    // A third call has nothing left for any listener.
    producer.DeliverQueuedEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTemplatesTest, ListenerQueueReachesEventsQueuedDuringItsWalk)
{
    l1.onE1 = [&] { l1.QueueEvent({"Late"}); };
    l1.QueueEvent({"E1"});
    l1.QueueEvent({"E2"});
    // Late is queued during the walk and still processed in the same call, after E2.
    l1.ProcessQueuedEvents();
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L1(E2)", "L1(Late)"}));
}

TEST_F(EventTemplatesTest, ListenerAddedWhileDeliveringQueuedEventsIsListedAfterwards)
{
    producer.AddListener(&l1);
    l1.onE1 = [&] { producer.AddListener(&l2); };
    producer.PostEvent({"E1"});
    producer.DeliverQueuedEvents();
    producer.SendEvent({"E2"});
    // l2, added while E1 was being delivered, does not get E1 but is listed for E2.
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L1(E2)", "L2(E2)"}));
}

TEST_F(EventTemplatesTest, ACopiedProducerDeliversToTheSameListeners)
{
    producer.AddListener(&l1);
    producer.AddListener(&l2);
    // The copy delivers to the same listeners, in the same order.
    EventProducer<TestEvent> copy = producer;
    copy.SendEvent({"E1"});
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L2(E1)"}));
}

TEST_F(EventTemplatesTest, HandlersAreKeptOnceAndSendReportsNothing)
{
    handler.AddHandler(l1.Handler());
    // Adding an equal delegate again keeps one entry.
    handler.AddHandler(l1.Handler());
    handler.AddHandler(l2.Handler());
    l1.handles = "E1";
    // Handlers report nothing, so the result is false even though l1.handles names E1.
    EXPECT_FALSE(handler.SendEvent({"E1"}));
    // A freshly built delegate equal to the stored one removes it.
    handler.RemoveHandler(l1.Handler());
    handler.SendEvent({"E2"});
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L2(E1)", "L2(E2)"}));
}

TEST_F(EventTemplatesTest, HandlerQueueIsDeliveredEventByEvent)
{
    handler.AddHandler(l1.Handler());
    handler.AddHandler(l2.Handler());
    l1.onE1 = [&] { handler.QueueEvent({"Late"}); };
    handler.QueueEvent({"E1"});
    handler.QueueEvent({"E2"});
    handler.DeliverQueuedEvents();
    handler.DeliverQueuedEvents();
    // Each event reaches every handler before the next event; Late, queued during E1, comes after
    // E2.
    EXPECT_EQ(log, (CallLog{"L1(E1)", "L2(E1)", "L1(E2)", "L2(E2)", "L1(Late)", "L2(Late)"}));
}

TEST_F(EventTemplatesTest, RemoveAllHandlersDuringASendStopsIt)
{
    handler.AddHandler(l1.Handler());
    handler.AddHandler(l2.Handler());
    // L2 never gets E1, and E2 reaches no handler.
    l1.onE1 = [&] { handler.RemoveAllHandlers(); };
    handler.SendEvent({"E1"});
    handler.SendEvent({"E2"});
    EXPECT_EQ(log, (CallLog{"L1(E1)"}));
}

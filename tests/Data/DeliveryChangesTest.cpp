/*
 * Runs one table of cases against three event delivery mechanisms: EventQueue, EventProducer and
 * EventHandler. Each Holder subclass maps the same operations onto one mechanism, so a case only
 * names what listener L1 does when it gets E1. RunCases registers L1 and L2, delivers E1 and E2,
 * logs a separator, then sends P and flushes anything queued. It then compares the log with the
 * expected calls for that mechanism. The expected lists show the queue giving all its events to
 * one listener before moving on to the next, while the templates give each event to every listener
 * first.
 */
#include "Data/EventHandler.h"
#include "Data/EventProducer.h"
#include "Data/EventQueue.h"

#include "EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The listeners L0 to L3 lie in this order in memory, all after the holders.
struct World
{
    CallLog log;
    EventQueue queue;
    EventProducer<TestEvent> producer;
    EventHandler<TestEvent> handler;
    // Non-static members are laid out in declaration order, so the recorders sit after the holders
    // and L0 to L3 lie at rising addresses. Listeners are called in address order, which is why an
    // added L0 comes first.
    EventRecorder recorders[4] = {{"L0", log}, {"L1", log}, {"L2", log}, {"L3", log}};
};

// One holder seen through the changes a listener makes during a delivery.
class Holder
{
public:
    explicit Holder(World& world) : world(world) {}
    virtual ~Holder() = default;
    virtual void Add(int listener) = 0;
    virtual void Remove(int listener) = 0;
    virtual void QueueLater(const char* event) = 0;
    virtual void Send(const char* event) = 0;
    // Delivers E1 and E2.
    virtual void Deliver() = 0;
    // Shows who listens now, in order, and what waits for them.
    virtual void Check() = 0;

protected:
    World& world;
    EventRecorder& Listener(int index) { return world.recorders[index]; }
};

class QueueHolder : public Holder
{
public:
    // Every event is sent under the id registered for "Test".
    explicit QueueHolder(World& world) : Holder(world), m_id(world.queue.RegisterEvent("Test")) {}
    void Add(int listener) override { world.queue.AddListener(&Listener(listener)); }
    void Remove(int listener) override { world.queue.RemoveListener(&Listener(listener)); }
    void QueueLater(const char* event) override { world.queue.QueueEvent(GlobalEvent(m_id, event, 0, 0, 0, 0)); }
    void Send(const char* event) override { world.queue.SendEvent("Test", event, 0, 0, 0, 0); }
    void Deliver() override
    {
        QueueLater("E1");
        QueueLater("E2");
        // E1 and E2 are both queued before processing, so the queue gives both to L1 before L2
        // gets either.
        world.queue.ProcessEvents();
    }
    void Check() override
    {
        // P is queued behind anything still waiting, so an E3 queued during the delivery comes out
        // just before P for each listener.
        QueueLater("P");
        world.queue.ProcessEvents();
    }

private:
    int32_t m_id;
};

class ProducerHolder : public Holder
{
public:
    using Holder::Holder;
    void Add(int listener) override { world.producer.AddListener(&Listener(listener)); }
    void Remove(int listener) override { world.producer.RemoveListener(&Listener(listener)); }
    void QueueLater(const char* event) override { world.producer.PostEvent({event}); }
    void Send(const char* event) override { world.producer.SendEvent({event}); }
    void Deliver() override
    {
        world.producer.SendEvent({"E1"});
        world.producer.SendEvent({"E2"});
    }
    void Check() override
    {
        // P is sent at once and queued events are flushed after it, so an E3 posted during the
        // delivery appears after P.
        world.producer.SendEvent({"P"});
        world.producer.DeliverQueuedEvents();
    }
};

class HandlerHolder : public Holder
{
public:
    using Holder::Holder;
    void Add(int listener) override { world.handler.AddHandler(Listener(listener).Handler()); }
    void Remove(int listener) override { world.handler.RemoveHandler(Listener(listener).Handler()); }
    void QueueLater(const char* event) override { world.handler.QueueEvent({event}); }
    void Send(const char* event) override { world.handler.SendEvent({event}); }
    void Deliver() override
    {
        world.handler.SendEvent({"E1"});
        world.handler.SendEvent({"E2"});
    }
    void Check() override
    {
        world.handler.SendEvent({"P"});
        world.handler.DeliverQueuedEvents();
    }
};

struct Case
{
    const char* name;
    // What L1 does when it gets E1.
    std::function<void(Holder&)> action;
    // The calls of Deliver, "|", the calls of Check. The queue delivers
    // listener by listener, the templates event by event.
    CallLog queue;
    CallLog templates;
};

// Take "remove another listener". On the queue, L1 removes L2 while handling E1, so L1 also gets
// E2 and L2 gets nothing. The templates still finish E1 at L2, and only E2 skips it.
const Case cases[] = {
    {"remove another listener",
     [](Holder& h) { h.Remove(2); },
     {"L1(E1)", "L1(E2)", "|", "L1(P)"},
     {"L1(E1)", "L2(E1)", "L1(E2)", "|", "L1(P)"}},
    {"remove self",
     [](Holder& h) { h.Remove(1); },
     {"L1(E1)", "L2(E1)", "L2(E2)", "|", "L2(P)"},
     {"L1(E1)", "L2(E1)", "L2(E2)", "|", "L2(P)"}},
    {"add a listener of higher address",
     [](Holder& h) { h.Add(3); },
     {"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)", "|", "L1(P)", "L2(P)", "L3(P)"},
     {"L1(E1)", "L2(E1)", "L1(E2)", "L2(E2)", "L3(E2)", "|", "L1(P)", "L2(P)", "L3(P)"}},
    {"add a listener of lower address",
     [](Holder& h) { h.Add(0); },
     {"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)", "|", "L0(P)", "L1(P)", "L2(P)"},
     {"L1(E1)", "L2(E1)", "L0(E2)", "L1(E2)", "L2(E2)", "|", "L0(P)", "L1(P)", "L2(P)"}},
    {"add a listener twice",
     [](Holder& h) {
         // Adding L3 twice gives the same log as adding it once.
         h.Add(3);
         h.Add(3);
     },
     {"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)", "|", "L1(P)", "L2(P)", "L3(P)"},
     {"L1(E1)", "L2(E1)", "L1(E2)", "L2(E2)", "L3(E2)", "|", "L1(P)", "L2(P)", "L3(P)"}},
    {"add a listed listener",
     [](Holder& h) { h.Add(2); },
     {"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)", "|", "L1(P)", "L2(P)"},
     {"L1(E1)", "L2(E1)", "L1(E2)", "L2(E2)", "|", "L1(P)", "L2(P)"}},
    {"add then remove",
     [](Holder& h) {
         // Adding L3 and removing it again during E1 leaves no trace in the log.
         h.Add(3);
         h.Remove(3);
     },
     {"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)", "|", "L1(P)", "L2(P)"},
     {"L1(E1)", "L2(E1)", "L1(E2)", "L2(E2)", "|", "L1(P)", "L2(P)"}},
    {"remove then add again",
     [](Holder& h) {
         // After E1, L2 hears nothing more, even though it was added back.
         h.Remove(2);
         h.Add(2);
     },
     {"L1(E1)", "L1(E2)", "|", "L1(P)"},
     {"L1(E1)", "L2(E1)", "L1(E2)", "|", "L1(P)"}},
    {"queue an event",
     [](Holder& h) { h.QueueLater("E3"); },
     {"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)", "|", "L1(E3)", "L1(P)", "L2(E3)", "L2(P)"},
     {"L1(E1)", "L2(E1)", "L1(E2)", "L2(E2)", "|", "L1(P)", "L2(P)", "L1(E3)", "L2(E3)"}},
    {"nested send after removing another",
     [](Holder& h) {
         // In the templates the nested send N still reaches L2, and L2 then finishes E1; on the
         // queue only L1 hears N.
         h.Remove(2);
         h.Send("N");
     },
     {"L1(E1)", "L1(N)", "L1(E2)", "|", "L1(P)"},
     {"L1(E1)", "L1(N)", "L2(N)", "L2(E1)", "L1(E2)", "|", "L1(P)"}},
    {"nested send after adding",
     [](Holder& h) {
         // The nested send N reaches L1 and L2 but not L3. L3 first hears E2 in the templates, and
         // only P on the queue.
         h.Add(3);
         h.Send("N");
     },
     {"L1(E1)", "L1(N)", "L2(N)", "L1(E2)", "L2(E1)", "L2(E2)", "|", "L1(P)", "L2(P)", "L3(P)"},
     {"L1(E1)", "L1(N)", "L2(N)", "L2(E1)", "L1(E2)", "L2(E2)", "L3(E2)", "|", "L1(P)", "L2(P)", "L3(P)"}},
};

template <typename HolderType>
void RunCases(const CallLog Case::*expected)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh World for each case, so every case starts with no listeners and an empty log.
        auto world = std::make_unique<World>();
        HolderType holder(*world);
        holder.Add(1);
        holder.Add(2);
        // The action runs inside L1's handling of E1, in the middle of a delivery.
        world->recorders[1].onE1 = [&] { c.action(holder); };
        holder.Deliver();
        world->log.push_back("|");
        holder.Check();
        // The pointer to member picks the queue list or the templates list for this holder.
        EXPECT_EQ(world->log, c.*expected);
    }
}
}

TEST(DeliveryChanges, EventQueue)
{
    RunCases<QueueHolder>(&Case::queue);
}

TEST(DeliveryChanges, EventProducer)
{
    RunCases<ProducerHolder>(&Case::templates);
}

TEST(DeliveryChanges, EventHandler)
{
    RunCases<HandlerHolder>(&Case::templates);
}

/*
 * Tests for the service environment. Two RecordingService objects and a RecordingListener write
 * every callback they receive into one shared CallLog, so each test compares the exact order of
 * SetEnvironment, Init, ServiceAdded, ProcessEvent, Exit and listener calls with an expected list.
 * Each fixture owns a fresh Environment. Services are registered by name with SetService and taken
 * down with RemoveService. The tests cover registration and removal order, notification with
 * sender names, failures that only log to a ViewerRecorder, name lookup, listener lists that grow
 * during a walk, and services that register or remove others from inside a callback.
 */
#include "Data/Environment.h"
#include "Data/Service.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using QZ::IEnvironment;
using QZ::IService;
using QZ::Service::Environment;

namespace
{
// Every call a service or listener receives, in order, as readable text.
using CallLog = std::vector<std::string>;

// Logs each override as "label.Method(args)". ProcessEvent answers with the public handled flag,
// so a test can choose what NotifyService reports.
class RecordingService : public QZ::Service::Service
{
public:
    RecordingService(std::string label, CallLog& log) : m_label(std::move(label)), m_log(log) {}

    bool ProcessEvent(const char* event, IService* sender) override
    {
        m_log.push_back(m_label + ".ProcessEvent(" + event + "," + Label(sender) + ")");
        return handled;
    }
    void ServiceAdded(const char* name, IService* service) override
    {
        m_log.push_back(m_label + ".ServiceAdded(" + name + "," + Label(service) + ")");
        // std::exchange clears the action before it runs. A SetService made inside the action
        // calls ServiceAdded on this service again, and that nested call must not run the action a
        // second time.
        if (auto action = std::exchange(onServiceAdded, nullptr))
            action();
    }
    void ServiceRemoved(const char* name, IService* service) override
    {
        m_log.push_back(m_label + ".ServiceRemoved(" + name + "," + Label(service) + ")");
    }
    void Init() override
    {
        // Logging "env" or "null" here lets the expected lists prove that SetEnvironment already
        // happened when Init runs, and is still in effect when Exit runs.
        m_log.push_back(m_label + ".Init(" + (GetEnvironment() ? "env" : "null") + ")");
    }
    void Exit() override
    {
        m_log.push_back(m_label + ".Exit(" + (GetEnvironment() ? "env" : "null") + ")");
    }
    void SetEnvironment(QZ::IEnvironment* environment) override
    {
        m_log.push_back(m_label + ".SetEnvironment(" + (environment ? "env" : "null") + ")");
        // Forwarding to the base keeps GetEnvironment in step with what the environment set. The
        // checks that b has no environment after removal depend on it.
        QZ::Service::Service::SetEnvironment(environment);
    }

    static std::string Label(IService* service)
    {
        auto* recording = dynamic_cast<RecordingService*>(service);
        // A service that is not a recorder prints "?" and a null pointer prints "null", so any
        // sender still gives a comparable log entry.
        return recording ? recording->m_label : service ? "?" : "null";
    }

    bool handled = false;
    // Runs once, at the next ServiceAdded.
    std::function<void()> onServiceAdded;

private:
    std::string m_label;
    CallLog& m_log;
};

class RecordingListener
{
public:
    RecordingListener(std::string label, CallLog& log) : m_label(std::move(label)), m_log(log) {}

    // Kind follows the tests' expectations: 1 after a registration, 2 after a removal, 3 after a
    // notification.
    void OnServiceEvent(int kind, const char* name, const char* event, IService* service)
    {
        m_log.push_back(m_label + "(" + std::to_string(kind) + "," + name + "," + event + "," +
                        RecordingService::Label(service) + ")");
        // onCall is not cleared here; a test that wants it to run once clears it from inside the
        // action.
        if (onCall)
            onCall();
    }

    // Every call builds a new delegate for the same object and member. The duplicate and removal
    // tests rely on the environment treating two such delegates as one listener.
    QZ::ServiceListener Delegate() { return MakeDelegate<&RecordingListener::OnServiceEvent>(this); }

    std::function<void()> onCall;

private:
    std::string m_label;
    CallLog& m_log;
};

class EnvironmentTest : public ::testing::Test
{
protected:
    // Declared first because every recorder below holds a reference to it and is constructed after
    // it.
    CallLog log;
    Environment environment;
    RecordingService a{"A", log};
    RecordingService b{"B", log};
    RecordingListener listener{"L", log};
};
}

// Registration sets the environment, runs Init, then tells the services already present (never the
// new one) and then the listeners. Removal runs Exit while the environment is still set, clears
// it, then tells the remaining services and the listeners.
TEST_F(EnvironmentTest, RegisterAndRemoveTellServicesAndListenersInOrder)
{
    environment.AddListener(listener.Delegate());
    environment.SetService("A", &a);
    environment.SetService("B", &b);
    EXPECT_EQ(environment.GetService("B"), &b);
    environment.RemoveService("B");

    // Listener entries read kind, name, event, service; the event text is empty for registrations
    // and removals.
    CallLog expected = {
        "A.SetEnvironment(env)", "A.Init(env)", "L(1,A,,A)",
        "B.SetEnvironment(env)", "B.Init(env)", "A.ServiceAdded(B,B)", "L(1,B,,B)",
        "B.Exit(env)", "B.SetEnvironment(null)", "A.ServiceRemoved(B,B)", "L(2,B,,B)",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(environment.GetService("B"), nullptr);
    EXPECT_EQ(b.GetEnvironment(), nullptr);
    EXPECT_EQ(a.GetEnvironment(), &environment);
}

TEST_F(EnvironmentTest, NotifyPassesSenderNameAndTellsListenersAfterDelivery)
{
    environment.SetService("A", &a);
    environment.SetService("B", &b);
    environment.AddListener(listener.Delegate());
    log.clear();

    a.handled = true;
    // A service's own NotifyService passes itself as sender. The event A sees is prefixed with the
    // sender's registered name and a dot, and the result is A's handled flag.
    EXPECT_TRUE(b.NotifyService("A", "Ping"));
    a.handled = false;
    // With a null sender the name part is empty, giving ".Pong". The listener still gets kind 3
    // with the bare event, after ProcessEvent.
    EXPECT_FALSE(environment.NotifyService("A", "Pong", nullptr));

    CallLog expected = {"A.ProcessEvent(B.Ping,B)", "L(3,A,Ping,A)", "A.ProcessEvent(.Pong,null)",
                        "L(3,A,Pong,A)"};
    EXPECT_EQ(log, expected);
}

TEST_F(EnvironmentTest, LongEventTextsArriveWhole)
{
    environment.SetService("A", &a);
    environment.SetService("B", &b);
    // 5000 characters plus the "B." prefix must reach ProcessEvent as one 5002-character text; any
    // cut shows up as a mismatch below.
    std::string event(5000, 'e');
    log.clear();
    b.NotifyService("A", event.c_str());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "A.ProcessEvent(B." + event + ",B)");
}

// A taken name, an unknown notify target and an unknown removal must leave the registry as it was
// and cause no service or listener callbacks. Only the first two write messages to the viewer.
TEST_F(EnvironmentTest, FailuresLogAndChangeNothing)
{
    ViewerRecorder viewer;
    RecordingService second{"A2", log};
    environment.SetService("A", &a);
    environment.AddListener(listener.Delegate());
    log.clear();

    environment.SetService("A", &second);
    EXPECT_EQ(environment.GetService("A"), &a);
    EXPECT_FALSE(environment.NotifyService("Nobody", "Ping", &a));
    environment.RemoveService("Nobody");

    EXPECT_TRUE(log.empty());
    EXPECT_EQ(second.GetEnvironment(), nullptr);
    // second was never registered, so it has no environment, and its own NotifyService reports
    // false.
    EXPECT_FALSE(second.NotifyService("A", "Ping"));
    EXPECT_TRUE(viewer.ReceivedContaining("IEnvironment::SetService Service A already registered!\n"));
    EXPECT_TRUE(viewer.ReceivedContaining("IEnvironment::NotifyService Service Nobody unknown!\n"));
}

TEST_F(EnvironmentTest, ServiceNamesFollowNameOrder)
{
    // One service under two names: GetServiceName gives the one that sorts first, "Alpha",
    // although "Zed" was registered earlier.
    environment.SetService("Zed", &a);
    environment.SetService("Alpha", &a);
    EXPECT_STREQ(environment.GetServiceName(&a), "Alpha");
    EXPECT_STREQ(environment.GetServiceName(&b), "");
    // Both registrations are undone before the test ends.
    environment.RemoveService("Alpha");
    environment.RemoveService("Zed");
}

TEST_F(EnvironmentTest, RemovingByTheRegisteredNameTextIsSafe)
{
    environment.AddListener(listener.Delegate());
    environment.SetService("A", &a);
    log.clear();
    // The argument is the text the environment returned for a's own entry. Exit,
    // SetEnvironment(null) and the listener must all still see the name A while that entry is
    // removed.
    environment.RemoveService(environment.GetServiceName(&a));
    CallLog expected = {"A.Exit(env)", "A.SetEnvironment(null)", "L(2,A,,A)"};
    EXPECT_EQ(log, expected);
}

TEST_F(EnvironmentTest, ListenersAreKeptOnceAndAppendedOnesRunInTheSameWalk)
{
    RecordingListener late{"Late", log};
    environment.AddListener(listener.Delegate());
    // The second add of an equal delegate keeps one entry; the count of 18 below depends on that.
    environment.AddListener(listener.Delegate());
    // Enough appends to force the list to grow while it is being walked.
    std::vector<std::unique_ptr<RecordingListener>> extra;
    // Adds Late and then 16 more listeners during the walk, then clears itself so later walks do
    // not add again.
    listener.onCall = [&] {
        environment.AddListener(late.Delegate());
        for (int i = 0; i < 16; ++i)
        {
            extra.push_back(std::make_unique<RecordingListener>("X", log));
            environment.AddListener(extra.back()->Delegate());
        }
        listener.onCall = nullptr;
    };
    environment.NotifyListeners(3, "N", "E", nullptr);

    // 18 = L once + Late + 16 X. Every listener appended during the walk was still reached in that
    // same walk, in the order added.
    ASSERT_EQ(log.size(), 18u);
    EXPECT_EQ(log[0], "L(3,N,E,null)");
    EXPECT_EQ(log[1], "Late(3,N,E,null)");

    log.clear();
    // A fresh delegate equal to the stored one removes L. That leaves 17: Late first, then the 16
    // X listeners.
    environment.RemoveListener(listener.Delegate());
    environment.NotifyListeners(1, "N", "", nullptr);
    EXPECT_EQ(log.size(), 17u);
    EXPECT_EQ(log[0], "Late(1,N,,null)");
}

TEST_F(EnvironmentTest, TheAnnouncementWalkSurvivesChangesMadeByTheServices)
{
    RecordingService c{"C", log};
    RecordingService d{"D", log};
    environment.SetService("A", &a);
    environment.SetService("C", &c);
    // Runs inside A.ServiceAdded(B): C is removed and D is registered while B's announcement is
    // still being walked.
    a.onServiceAdded = [&] {
        environment.RemoveService("C");
        environment.SetService("D", &d);
    };
    log.clear();
    environment.SetService("B", &b);

    // The nested removal and addition are reported to A and B at once. The outer walk then goes
    // on: C, already gone, is not told about B, while D, registered meanwhile, is told last.
    CallLog expected = {"B.SetEnvironment(env)", "B.Init(env)", "A.ServiceAdded(B,B)",
                        "C.Exit(env)", "C.SetEnvironment(null)", "A.ServiceRemoved(C,C)", "B.ServiceRemoved(C,C)",
                        "D.SetEnvironment(env)", "D.Init(env)", "A.ServiceAdded(D,D)", "B.ServiceAdded(D,D)",
                        "D.ServiceAdded(B,B)"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(environment.GetService("C"), nullptr);
}

TEST(EnvironmentInstance, IsOneObject)
{
    // Instance hands back the same object on every call.
    EXPECT_EQ(&Environment::Instance(), &Environment::Instance());
}

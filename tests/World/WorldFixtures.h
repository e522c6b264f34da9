#pragma once
#include "World/GameObject.h"
#include "World/JREngine.h"
#include "World/MapFile.h"

#include "MapFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

// An object that fails the test on a second destruction and on any call
// after its deletion was asked for (event 18) or done, and lets a test see
// the objects still alive. Its memory is never given back: a destroyed one
// becomes a tombstone that fails every later call, so a stale pointer
// shows as a failure instead of a crash.
class CountingObject : public QZ::Gamebase::GameObject
{
public:
    CountingObject() { Live().insert(this); }
    ~CountingObject() override;
    Rect GetRect() const override;
    void Update(JREngine& engine, float seconds) override;
    void HandleMessage(JREngine& engine, ObjectEvent& event) override;

    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);

    static std::set<const CountingObject*>& Live();
    // Event 18 came: the engine must not call the object again.
    bool Deleted() const { return m_deleted; }

    // Run before the object's own update and event handling.
    std::function<void(JREngine&)> onUpdate;
    std::function<void(JREngine&, ObjectEvent&)> onEvent;

private:
    void CheckCall(const char* call) const;

    bool m_deleted = false;
};

// The factory hook: counting objects of 16 by 16 pixels.
struct CountingFactory
{
    QZ::Gamebase::GameObject* Create(const std::string& type, int32_t x, int32_t y, bool& front)
    {
        if (type == "Unknown")
            return nullptr;
        auto* object = new CountingObject;
        object->position = Point(x, y);
        object->SetRect(Rect(0, 0, 16, 16));
        front = type == "Bottom";
        created.push_back(type);
        return object;
    }
    std::vector<std::string> created;
};

void WriteFile(const std::string& path, const ByteBuffer& bytes);
// One to four random bytes changed; one time in four cut short too.
ByteBuffer Mutant(const ByteBuffer& good, std::mt19937& random);
// A fixture level the build made from tests/World/levels.
ByteBuffer ReadBuiltLevel(const std::string& name);

// An engine with the counting factory; checks for leaks at the end.
class EngineTest : public ::testing::Test
{
protected:
    EngineTest() : engine(Point(800, 600), animations)
    {
        ObjectFactory hook;
        hook.Bind<&CountingFactory::Create>(&factory);
        engine.SetObjectFactory(hook);
    }
    void TearDown() override
    {
        engine.Clear();
        EXPECT_TRUE(CountingObject::Live().empty()) << CountingObject::Live().size() << " objects leaked";
        CountingObject::Live().clear();
    }
    void Load(const MapFile& file, const std::string& player = "Player")
    {
        WriteFile("world_test.dat", file.ToBytes());
        engine.LoadMap("world_test.dat", "Main", player);
    }

    std::vector<AnimationData> animations;
    CountingFactory factory;
    JREngine engine;
};

#pragma once
#include "World/GameObject.h"
#include "World/JREngine.h"
#include "World/MapFile.h"

#include "MapFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

// An object that fails the test on a second destruction and lets a test
// see the objects still alive.
class CountingObject : public QZ::Gamebase::GameObject
{
public:
    CountingObject() { Live().insert(this); }
    ~CountingObject() override
    {
        if (!Live().erase(this))
            ADD_FAILURE() << "object destroyed twice";
    }
    void HandleMessage(JREngine& engine, ObjectEvent& event) override
    {
        if (!Live().count(this))
            ADD_FAILURE() << "event " << event.kind << " sent to a deleted object";
        GameObject::HandleMessage(engine, event);
    }
    static std::set<const CountingObject*>& Live()
    {
        static std::set<const CountingObject*> live;
        return live;
    }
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

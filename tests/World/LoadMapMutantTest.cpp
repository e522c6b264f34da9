#include "WorldFixtures.h"

#include <random>

using namespace QZ::Gamebase;

namespace
{
// Fires every area the player enters, so areas run their records.
struct Firer
{
    bool OnTrigger(TriggerEvent& event)
    {
        if (event.kind != TriggerKind::Enter || !event.object)
            return false;
        auto area = engine->Map().TriggerAreas().find(event.object->triggerId);
        if (area != engine->Map().TriggerAreas().end())
            engine->FireTrigger(area->second, event.object);
        return true;
    }
    JREngine* engine;
};
}

// Mutants of a tool-built level load into the engine and play 30 frames,
// or end up as an empty world; nothing leaks or crashes.
TEST_F(EngineTest, LoadMapMutantsPlayThirtyFrames)
{
    const ByteBuffer good = ReadBuiltLevel("basic.dat");
    ASSERT_FALSE(good.Empty());
    Firer firer{&engine};
    TriggerHandler hook;
    hook.Bind<&Firer::OnTrigger>(&firer);
    engine.SetTriggerHandler(hook);
    engine.SetTileFlags({0xF, 0, 0, 0xF0});
    std::mt19937 random(4242);
    for (int i = 0; i < 200; ++i)
    {
        const ByteBuffer mutant = Mutant(good, random);
        WriteFile("world_mutant.dat", mutant);
        engine.LoadMap("world_mutant.dat", "Main", "Raptor");
        for (int frame = 0; frame < 30; ++frame)
        {
            engine.UpdateSections(nullptr, 0.05f);
            if (GameObject* player = engine.Player())
                engine.MoveObject(player, frame < 15 ? 8.0f : -3.0f, frame % 2 ? 5.0f : -5.0f);
            engine.Update(nullptr, 0.05f);
        }
        ASSERT_FALSE(HasFailure()) << "mutant " << i;
    }
}

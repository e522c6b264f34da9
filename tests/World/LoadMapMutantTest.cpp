#include "WorldFixtures.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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

// Loads a level file and plays 30 frames with the player moving.
void PlayThirtyFrames(JREngine& engine, const ByteBuffer& level)
{
    WriteFile("world_mutant.dat", level);
    engine.LoadMap("world_mutant.dat", "Main", "Raptor");
    for (int frame = 0; frame < 30; ++frame)
    {
        engine.UpdateSections(nullptr, 0.05f);
        if (GameObject* player = engine.Player())
            engine.MoveObject(player, frame < 15 ? 8.0f : -3.0f, frame % 2 ? 5.0f : -5.0f);
        engine.Update(nullptr, 0.05f);
    }
}

struct PositionField
{
    std::string what;
    int32_t* value;
    const MapObject* object;
};

// The position and size fields of a level's objects, camera bounds and
// trigger areas.
std::vector<PositionField> PositionFields(MapFile& file)
{
    std::vector<PositionField> fields;
    for (MapRecord& record : file.records)
    {
        if (MapObjects* objects = std::get_if<MapObjects>(&record))
        {
            for (auto& entry : objects->entries)
            {
                if (MapObject* object = std::get_if<MapObject>(&entry))
                {
                    fields.push_back({object->type + " x", &object->x, object});
                    fields.push_back({object->type + " y", &object->y, object});
                }
            }
        }
        else if (MapCameraBounds* bounds = std::get_if<MapCameraBounds>(&record))
        {
            for (int32_t* value : {&bounds->x, &bounds->y, &bounds->width, &bounds->height})
                fields.push_back({"camera bounds", value, nullptr});
        }
        else if (MapTrigger* trigger = std::get_if<MapTrigger>(&record))
        {
            for (int32_t* value : {&trigger->x, &trigger->y, &trigger->width, &trigger->height})
                fields.push_back({"trigger " + std::to_string(trigger->id), value, nullptr});
        }
    }
    return fields;
}

void HookFirer(JREngine& engine, Firer& firer)
{
    TriggerHandler hook;
    hook.Bind<&Firer::OnTrigger>(&firer);
    engine.SetTriggerHandler(hook);
    engine.SetTileFlags({0xF, 0, 0, 0xF0});
}
}

// Mutants of a tool-built level load into the engine and play 30 frames,
// or end up as an empty world; nothing leaks or crashes.
TEST_F(EngineTest, LoadMapMutantsPlayThirtyFrames)
{
    const ByteBuffer good = ReadBuiltLevel("basic.dat");
    ASSERT_FALSE(good.Empty());
    Firer firer{&engine};
    HookFirer(engine, firer);
    std::mt19937 random(4242);
    for (int i = 0; i < 200; ++i)
    {
        PlayThirtyFrames(engine, Mutant(good, random));
        ASSERT_FALSE(HasFailure()) << "mutant " << i;
    }
}

// The level with each coordinate of its objects, camera bounds and trigger
// areas set to a lying value: the extremes of a 32-bit field and either
// side of the position limit. An object within the limit is made, one past
// it is not; the level and its mutants play.
TEST_F(EngineTest, LoadMapLyingPositionsPlayThirtyFrames)
{
    MapFile good;
    ASSERT_TRUE(good.Read(ReadBuiltLevel("basic.dat")));
    ASSERT_EQ(PositionFields(good).size(), 16u);
    Firer firer{&engine};
    HookFirer(engine, firer);
    constexpr int32_t limit = JREngine::PositionLimit;
    const int32_t values[] = {0, -1, INT32_MAX, INT32_MIN, limit, -limit, limit + 1, -limit - 1};
    std::mt19937 random(2424);
    for (size_t k = 0; k < PositionFields(good).size(); ++k)
    {
        for (int32_t value : values)
        {
            MapFile lying = good;
            const PositionField field = PositionFields(lying)[k];
            *field.value = value;
            const std::string what = field.what + " = " + std::to_string(value);
            factory.created.clear();
            PlayThirtyFrames(engine, lying.ToBytes());
            if (field.object)
            {
                const bool made = std::find(factory.created.begin(), factory.created.end(), field.object->type) !=
                                  factory.created.end();
                EXPECT_EQ(made, value >= -limit && value <= limit) << what;
            }
            for (int i = 0; i < 4; ++i)
                PlayThirtyFrames(engine, Mutant(lying.ToBytes(), random));
            ASSERT_FALSE(HasFailure()) << what;
        }
    }
}

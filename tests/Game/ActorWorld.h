#pragma once
#include "Actors/DObject.h"
#include "Actors/Human.h"
#include "Actors/Mammoth.h"
#include "Actors/Ptero.h"
#include "Actors/Scream.h"
#include "Data/AnimationData.h"
#include "World/JREngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A world for the actors: a Main layer of 32-pixel tiles with the given
// cells (0xFFFF: empty) and tile flags, and a factory that makes the actor
// of each type with a 16 x 16 rectangle. Nothing is activated by sections:
// spawned objects are the active ones.
class ActorWorld : public ::testing::Test
{
protected:
    ActorWorld();
    ~ActorWorld() override;

    void Load(int32_t columns, int32_t rows, std::vector<uint16_t> cells = {}, std::vector<uint32_t> flags = {});

    template <typename T>
    T* Spawn(const std::string& type, int32_t x, int32_t y)
    {
        auto* object = dynamic_cast<T*>(engine.SpawnObject(type, x, y));
        EXPECT_TRUE(object) << type;
        return object;
    }

    QZ::Gamebase::GameObject* Create(const std::string& type, int32_t x, int32_t y, bool& front);

    std::vector<AnimationData> animations;
    JREngine engine;
};

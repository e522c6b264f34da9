/*
 * Backs the actor-test fixture. The engine gets an 800 x 600 screen and the fixture's animations,
 * and its object factory is bound to Create, so every SpawnObject comes back here to build the
 * matching DObject subclass. Load writes a generated level to a file and loads it through the
 * engine.
 */
#include "ActorWorld.h"

#include "MapFixtures.h"

#include <cstdio>
#include <string>
#include <utility>

ActorWorld::ActorWorld() : engine(Point(800, 600), animations)
{
    ObjectFactory factory;
    factory.Bind<&ActorWorld::Create>(this);
    engine.SetObjectFactory(factory);
}

ActorWorld::~ActorWorld()
{
    engine.Clear();
}

QZ::Gamebase::GameObject* ActorWorld::Create(const std::string& type, int32_t x, int32_t y, bool&)
{
    DObject* object;
    if (type == Human::TypeName)
        object = new Human;
    else if (type == Scream::TypeName)
        object = new Scream;
    else if (type == "Ptero")
        object = new Ptero;
    else if (type.rfind("Mammoth.", 0) == 0)
        object = new Mammoth(type);
    else
        object = new DObject;
    // Types not matched above, such as Box and Raptor in the tests, become a plain DObject. Every
    // object gets the spawn position and a 16 x 16 rectangle.
    object->position = Point(x, y);
    object->SetRect(Rect(0, 0, 16, 16));
    return object;
}

void ActorWorld::Load(int32_t columns, int32_t rows, std::vector<uint16_t> cells, std::vector<uint32_t> flags)
{
    const ByteBuffer bytes = MakeLevel(columns, rows, {}, std::move(cells)).ToBytes();
    const std::string path = std::string(QZ_TEST_OUT) + "/actor_world.dat";
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(bytes.Data(), 1, bytes.Size(), out);
    std::fclose(out);
    // LoadMap reads from a path, so the generated level goes through a file under QZ_TEST_OUT; the
    // tile flags are set once the main layer exists.
    engine.LoadMap(path, "Main", "Player");
    ASSERT_TRUE(engine.MainLayer());
    engine.SetTileFlags(std::move(flags));
}

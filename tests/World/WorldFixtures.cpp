/*
 * Test helpers for the world engine: writing and reading level bytes, random mutation of a good
 * buffer, and the CountingObject bookkeeping. Each CountingObject adds itself to a static live set
 * when built and removes itself when destroyed. Every override checks that set and the deleted
 * flag before passing on to GameObject. Its operator delete never frees the block but builds a
 * Tombstone in it, so a later virtual call through a stale pointer reaches a failing Tombstone
 * override instead of freed memory.
 */
#include "WorldFixtures.h"
#include "FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <new>

void WriteFile(const std::string& path, const ByteBuffer& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT_TRUE returns from this void function on failure, so fwrite and fclose never get a
    // null file.
    ASSERT_TRUE(file);
    if (!bytes.Empty())
        std::fwrite(bytes.Data(), 1, bytes.Size(), file);
    std::fclose(file);
}

ByteBuffer ReadBuiltLevel(const std::string& name)
{
    ByteBuffer bytes = ReadFileBytes(std::string(QZ_WORLD_LEVELS) + "/" + name);
    EXPECT_NE(bytes.Size(), 0u) << name;
    return bytes;
}

ByteBuffer Mutant(const ByteBuffer& good, std::mt19937& random)
{
    ByteBuffer mutant = good;
    // Gives 1 to 4 writes, e.g. random() % 4 == 2 gives three; positions may repeat, so fewer
    // bytes may differ.
    const int changes = 1 + int(random() % 4);
    for (int k = 0; k < changes; ++k)
        mutant.SetByteAt(random() % mutant.Size(), uint8_t(random()));
    if (random() % 4 == 0)
        mutant = mutant.SubBuffer(0, random() % mutant.Size());
    return mutant;
}

namespace
{
// What a destroyed counting object turns into.
class Tombstone : public QZ::Gamebase::GameObject
{
public:
    ~Tombstone() override { ADD_FAILURE() << "object destroyed twice"; }
    Rect GetRect() const override
    {
        ADD_FAILURE() << "GetRect of a destroyed object";
        return Rect();
    }
    QZ::Gamebase::GameObject* AsGameObject() override
    {
        ADD_FAILURE() << "AsGameObject of a destroyed object";
        return this;
    }
    void Update(JREngine&, float) override { ADD_FAILURE() << "Update of a destroyed object"; }
    void HandleMessage(JREngine&, ObjectEvent& event) override
    {
        ADD_FAILURE() << "event " << event.kind << " sent to a destroyed object";
    }
    // Deleting a tombstone runs its failing destructor but keeps the memory, so the same stale
    // pointer goes on failing.
    static void operator delete(void*) {}
};
}

CountingObject::~CountingObject()
{
    // erase returns 0 when this object is not in the live set, which means it was already
    // destroyed.
    if (!Live().erase(this))
        ADD_FAILURE() << "object destroyed twice";
}

void CountingObject::CheckCall(const char* call) const
{
    if (!Live().count(this))
        ADD_FAILURE() << call << " of a destroyed object";
    else if (m_deleted)
        ADD_FAILURE() << call << " after the deletion was asked for";
}

Rect CountingObject::GetRect() const
{
    CheckCall("GetRect");
    return GameObject::GetRect();
}

void CountingObject::Update(JREngine& engine, float seconds)
{
    CheckCall("Update");
    if (onUpdate)
        onUpdate(engine);
    GameObject::Update(engine, seconds);
}

void CountingObject::HandleMessage(JREngine& engine, ObjectEvent& event)
{
    CheckCall(("event " + std::to_string(event.kind)).c_str());
    // Set before onEvent and the base handler run, so any call made to it after this point reports
    // as coming after the deletion was asked for.
    if (event.kind == ObjectEventKind::AboutToBeDeleted)
        m_deleted = true;
    if (onEvent)
        onEvent(engine, event);
    GameObject::HandleMessage(engine, event);
}

void* CountingObject::operator new(size_t size)
{
    // At least sizeof(Tombstone), so the Tombstone that operator delete builds fits in the block.
    return ::operator new(std::max(size, sizeof(Tombstone)));
}

void CountingObject::operator delete(void* memory, size_t)
{
    // The destructor has already run; the Tombstone built here gives the block its failing
    // overrides, and the block is never returned to the heap.
    new (memory) Tombstone;
}

std::set<const CountingObject*>& CountingObject::Live()
{
    // A function-local static is built on first use, so it exists before the first constructor
    // inserts into it.
    static std::set<const CountingObject*> live;
    return live;
}

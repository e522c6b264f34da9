/*
 * Checks that RefPtr and CRefCountObject share ownership through an intrusive count. Each RefPtr
 * holding an object adds one reference, and dropping or reassigning it removes one; the object
 * deletes itself when the last reference goes. Tracked records each destruction in a caller-owned
 * int, so every case can see exactly when deletion happened.
 */
#include "Util/RefPtr.h"

#include <gtest/gtest.h>

namespace
{
// Records its own destruction so tests can tell when it deleted itself.
struct Tracked : QZ::CRefCountObject
{
    // The int behind deaths must outlive the object, because the destructor writes through the
    // pointer.
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
    int value = 0;
};
}

TEST(RefCountTest, LastReferenceDeletesTheObject)
{
    int deaths = 0;
    {
        RefPtr<Tracked> first(new Tracked(&deaths));
        EXPECT_EQ(first->RefCount(), 1);
        {
            // A copy shares the same object and raises its count to 2. Leaving the scope drops the
            // count back to 1 without deleting.
            RefPtr<Tracked> second(first);
            EXPECT_EQ(first.Get(), second.Get());
            EXPECT_EQ(first->RefCount(), 2);
        }
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(first->RefCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefCountTest, AssignmentMovesOneReferenceEachWay)
{
    int deathsA = 0;
    int deathsB = 0;
    RefPtr<Tracked> a(new Tracked(&deathsA));
    RefPtr<Tracked> b(new Tracked(&deathsB));
    RefPtr<Tracked> keepB(b);
    Tracked* objectA = a.Get();

    // b gives up B, which keepB still holds at count 1, and takes a reference to A. Then keepB = a
    // drops B's last reference, deleting it, and A's count reaches 3.
    b = a;
    EXPECT_EQ(objectA->RefCount(), 2);
    EXPECT_EQ(keepB->RefCount(), 1);
    EXPECT_EQ(deathsB, 0);

    keepB = a;
    EXPECT_EQ(deathsB, 1);
    EXPECT_EQ(objectA->RefCount(), 3);
    EXPECT_EQ(deathsA, 0);
}

TEST(RefCountTest, AssigningTheSameObjectKeepsItAlive)
{
    int deaths = 0;
    RefPtr<Tracked> only(new Tracked(&deaths));
    // Self-assignment through an alias must keep the object alive and leave the count at 1.
    RefPtr<Tracked>& alias = only;
    only = alias;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(only->RefCount(), 1);

    RefPtr<Tracked> other(only);
    // Assigning from a different RefPtr to the same object only moves the count to 2.
    only = other;
    EXPECT_EQ(only->RefCount(), 2);
    EXPECT_EQ(deaths, 0);
}

TEST(RefCountTest, NullPointersHoldNothing)
{
    RefPtr<Tracked> empty;
    RefPtr<Tracked> fromNull(nullptr);
    RefPtr<Tracked> copy(empty);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_FALSE(static_cast<bool>(fromNull));
    copy = fromNull;
    EXPECT_EQ(copy.Get(), nullptr);

    int deaths = 0;
    RefPtr<Tracked> held(new Tracked(&deaths));
    // Assigning an empty RefPtr releases the held object, which is deleted because it was the only
    // reference.
    held = empty;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(held.Get(), nullptr);
}

TEST(RefCountTest, CopyingACountedObjectNeverCopiesItsCount)
{
    int deaths = 0;
    RefPtr<Tracked> source(new Tracked(&deaths));
    source->value = 5;

    // A copy-constructed object starts with count 0, though its value is copied.
    Tracked copied(*source);
    EXPECT_EQ(copied.RefCount(), 0);
    EXPECT_EQ(copied.value, 5);

    Tracked target(&deaths);
    target.AddRef();
    target.AddRef();
    // Copy assignment keeps the target's own count of 2 and leaves the source at 1.
    target = *source;
    EXPECT_EQ(target.RefCount(), 2);
    EXPECT_EQ(source->RefCount(), 1);
    EXPECT_EQ(target.value, 5);
    // target lives on the stack, so its two references are dropped with DecRef, which is expected
    // never to delete.
    target.DecRef();
    target.DecRef();
}

TEST(RefCountTest, DecRefNeverDeletesAndReleaseThroughTheBaseRunsTheDerivedDestructor)
{
    int deaths = 0;
    QZ::CRefCountObject* object = new Tracked(&deaths);
    object->AddRef();
    // DecRef only lowers the count and returns the new value, even when it reaches zero. Release
    // deletes at zero through the base pointer, and Tracked's destructor still runs.
    EXPECT_EQ(object->DecRef(), 0);
    EXPECT_EQ(deaths, 0);
    object->AddRef();
    object->Release();
    EXPECT_EQ(deaths, 1);
}

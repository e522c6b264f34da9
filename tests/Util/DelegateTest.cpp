/*
 * Tests Delegate, a callable that binds one member function to one object. A Delegate is built
 * with MakeDelegate or Bind, and its object and function are read back through Closure. The tests
 * cover empty delegates, calls with zero to four arguments, copies, base-class adjustment under
 * multiple inheritance, equality, and the strict ordering that lets delegates key a std::set.
 * Counter supplies members with varied signatures. Both inherits from two non-empty bases, so its
 * Right part cannot share the address of its Left part.
 */
#include "Util/Delegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Counter
{
    int calls = 0;
    std::string seen;

    void Tick() { ++calls; }
    // The result includes calls, so it reflects the object's state: after two ticks, 3 + 4 + 2 =
    // 9.
    int Add(int a, int b) { return a + b + calls; }
    void Note(int kind, const std::string& key) { seen += std::to_string(kind) + key; }
    // Each argument is weighted by a power of ten, so 1234 shows that the argument order is kept.
    int Sum4(int a, int b, int c, int d) { return a * 1000 + b * 100 + c * 10 + d; }
    void SetFlag(bool& flag) { flag = true; }
    bool Handled(int) { ++calls; return true; }
    int Peek() const { return calls; }
    std::string Take(std::string text) { return text + "!"; }
    Counter* Self() { return this; }
    int Twice(int v) { return 2 * v; }
    int Negate(int v) { return -v; }
    int Square(int v) { return v * v; }
    // Same and AlsoSame have identical bodies. The equality test expects delegates to them to
    // differ anyway.
    int Same(int v) { return v + 1; }
    int AlsoSame(int v) { return v + 1; }
};

struct Left
{
    int left = 1;
    int LeftValue() { return left; }
};

struct Right
{
    int right = 2;
    int RightValue() { return right; }
};

struct Both : Left, Right
{
};

using IntToInt = Delegate<int(int)>;
}

TEST(DelegateTest, EmptyDelegateIsFalseEqualAndCallsNothing)
{
    Delegate<void()> none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.Closure().IsEmpty());
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_TRUE(none == Delegate<void()>());
    EXPECT_FALSE(none < Delegate<void()>());
    none();

    // Calling an empty delegate returns a value-initialised result: 0, nullptr or an empty string.
    // A reference argument is left untouched.
    EXPECT_EQ(Delegate<int(int, int)>()(3, 4), 0);
    EXPECT_EQ(Delegate<Counter*()>()(), nullptr);
    EXPECT_EQ(Delegate<std::string()>()(), "");
    bool flag = false;
    Delegate<void(bool&)>()(flag);
    EXPECT_FALSE(flag);
}

TEST(DelegateTest, BoundDelegateCallsItsMemberWithZeroToFourArguments)
{
    Counter counter;
    auto tick = MakeDelegate<&Counter::Tick>(&counter);
    EXPECT_TRUE(static_cast<bool>(tick));
    EXPECT_FALSE(tick.IsEmpty());
    tick();
    tick();
    EXPECT_EQ(counter.calls, 2);

    EXPECT_EQ(MakeDelegate<&Counter::Add>(&counter)(3, 4), 9);
    MakeDelegate<&Counter::Note>(&counter)(7, "FX.Volume");
    EXPECT_EQ(counter.seen, "7FX.Volume");
    EXPECT_EQ(MakeDelegate<&Counter::Sum4>(&counter)(1, 2, 3, 4), 1234);
    EXPECT_EQ(MakeDelegate<&Counter::Peek>(&counter)(), 2);
    EXPECT_EQ(MakeDelegate<&Counter::Take>(&counter)("roar"), "roar!");
    EXPECT_EQ(MakeDelegate<&Counter::Self>(&counter)(), &counter);

    bool flag = false;
    MakeDelegate<&Counter::SetFlag>(&counter)(flag);
    EXPECT_TRUE(flag);
}

TEST(DelegateTest, ResultOfTheMemberIsIgnoredByAVoidSignature)
{
    Counter counter;
    Delegate<void(int)> handler;
    // The bool result of Handled is discarded because the signature returns void, but the call
    // still happens.
    handler.Bind<&Counter::Handled>(&counter);
    handler(5);
    EXPECT_EQ(counter.calls, 1);
}

TEST(DelegateTest, CopyCallsTheSameMemberOnTheSameObject)
{
    Counter counter;
    Delegate<void()> original;
    original.Bind<&Counter::Tick>(&counter);
    Delegate<void()> copy(original);
    Delegate<void()> assigned;
    assigned = original;
    copy();
    assigned();
    EXPECT_EQ(counter.calls, 2);
    EXPECT_TRUE(copy == original);
    EXPECT_TRUE(assigned == original);
}

TEST(DelegateTest, BaseMemberIsCalledOnTheAdjustedObject)
{
    Both both;
    both.left = 10;
    both.right = 20;
    auto right = MakeDelegate<&Right::RightValue>(&both);
    auto left = MakeDelegate<&Left::LeftValue>(&both);
    EXPECT_EQ(right(), 20);
    EXPECT_EQ(left(), 10);
    // The closure stores the pointer converted to Right*, so a delegate built from &both equals
    // one built from the explicit base pointer.
    EXPECT_EQ(right.Closure().Object(), static_cast<Right*>(&both));
    EXPECT_TRUE(right == MakeDelegate<&Right::RightValue>(static_cast<Right*>(&both)));
}

TEST(DelegateTest, BindingANullObjectLeavesTheDelegateEmpty)
{
    Counter counter;
    Delegate<void()> tick;
    tick.Bind<&Counter::Tick>(&counter);
    // Binding a null object empties a delegate that was bound before, and calling it then does
    // nothing.
    tick.Bind<&Counter::Tick>(nullptr);
    EXPECT_TRUE(tick.IsEmpty());
    EXPECT_TRUE(tick == Delegate<void()>());
    tick();
    EXPECT_EQ(counter.calls, 0);
}

TEST(DelegateTest, EqualityIsPerObjectAndMember)
{
    Counter a;
    Counter b;
    struct Case
    {
        const char* name;
        IntToInt left;
        IntToInt right;
        bool equal;
    };
    IntToInt empty;
    Case cases[] = {
        {"same object, same member", MakeDelegate<&Counter::Twice>(&a), MakeDelegate<&Counter::Twice>(&a), true},
        {"two objects, same member", MakeDelegate<&Counter::Twice>(&a), MakeDelegate<&Counter::Twice>(&b), false},
        {"one object, two members", MakeDelegate<&Counter::Twice>(&a), IntToInt(), false},
        {"two members with the same code", MakeDelegate<&Counter::Same>(&a), MakeDelegate<&Counter::AlsoSame>(&a),
         false},
        {"both empty", empty, IntToInt(), true},
    };
    // The right side of the third row is bound after the array is built. It becomes Negate on the
    // same object as the left side.
    cases[2].right.Bind<&Counter::Negate>(&a);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.left != c.right, !c.equal);
        EXPECT_EQ(c.right == c.left, c.equal);
        // An equal pair must be ordered in neither direction. An unequal pair must be ordered in
        // exactly one direction.
        if (c.equal)
            EXPECT_FALSE(c.left < c.right || c.right < c.left);
        else
            EXPECT_NE(c.left < c.right, c.right < c.left);
    }
}

TEST(DelegateTest, OrdersByObjectAddressThenByFunctionBytesInMemoryOrder)
{
    Counter counters[3];
    std::vector<IntToInt> delegates;
    for (Counter& counter : counters)
    {
        IntToInt d;
        d.Bind<&Counter::Twice>(&counter);
        delegates.push_back(d);
        EXPECT_EQ(d(3), 6);
        d.Bind<&Counter::Negate>(&counter);
        delegates.push_back(d);
        d.Bind<&Counter::Square>(&counter);
        delegates.push_back(d);
    }
    delegates.push_back(IntToInt());
    // Reversing first keeps the insertion order from already looking sorted.
    std::reverse(delegates.begin(), delegates.end());
    std::sort(delegates.begin(), delegates.end());

    // The empty delegate has the lowest object address, so it sorts first.
    EXPECT_TRUE(delegates.front().IsEmpty());
    for (size_t i = 1; i < delegates.size(); ++i)
    {
        const DelegateClosure& before = delegates[i - 1].Closure();
        const DelegateClosure& after = delegates[i].Closure();
        auto beforeObject = reinterpret_cast<uintptr_t>(before.Object());
        auto afterObject = reinterpret_cast<uintptr_t>(after.Object());
        ASSERT_LE(beforeObject, afterObject);
        if (beforeObject == afterObject)
        {
            auto beforeFunction = before.GetFunction();
            auto afterFunction = after.GetFunction();
            // memcmp compares the stored function bytes starting from the lowest address.
            EXPECT_LT(std::memcmp(&beforeFunction, &afterFunction, sizeof beforeFunction), 0);
        }
    }
}

TEST(DelegateTest, FunctionBytesDecideFromTheLowestAddress)
{
    Counter object;
    auto fromBytes = [&](std::initializer_list<unsigned char> bytes) {
        DelegateClosure::Function function = nullptr;
        std::memcpy(&function, bytes.begin(), bytes.size());
        return DelegateClosure(&object, function);
    };
    // As numbers 0x0110 < 0x0201, but the lowest byte 0x10 beats 0x01.
    DelegateClosure larger = fromBytes({0x10, 0x01});
    DelegateClosure smaller = fromBytes({0x01, 0x02});
    EXPECT_TRUE(smaller < larger);
    EXPECT_FALSE(larger < smaller);

    // The object is compared before the function, so a null object sorts first whatever its
    // function bytes are.
    DelegateClosure lowerObject(nullptr, fromBytes({0xFF}).GetFunction());
    EXPECT_TRUE(lowerObject < smaller);
}

TEST(DelegateTest, OrderedSetKeepsOneOfEqualDelegatesAndRemovesByEquality)
{
    Counter a;
    Counter b;
    std::set<Delegate<void()>> holder;
    holder.insert(MakeDelegate<&Counter::Tick>(&a));
    holder.insert(MakeDelegate<&Counter::Tick>(&a));
    holder.insert(MakeDelegate<&Counter::Tick>(&b));
    // The second insertion for a equals the first, so the set keeps one. erase finds it by
    // equality, and only b's delegate remains to be called.
    EXPECT_EQ(holder.size(), 2u);
    EXPECT_EQ(holder.erase(MakeDelegate<&Counter::Tick>(&a)), 1u);
    for (const auto& d : holder)
        d();
    EXPECT_EQ(a.calls, 0);
    EXPECT_EQ(b.calls, 1);
}

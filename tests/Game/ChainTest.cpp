/*
 * Tests Chain, which plays animators one after another. Add appends an animator that the chain
 * then owns, and each caller keeps its own Chain::Position of entry index and time within that
 * entry. Update advances a position by a time step, carrying leftover time into the following
 * entries, while Value and IsDone only read a position. A position one past the last entry is done
 * and reads the last value; an empty chain is done at once and reads 0. With Looping set,
 * positions wrap back to the first entry instead.
 */
#include "Math/AcceleratingIterator.h"
#include "Math/Chain.h"
#include "Math/NullIterator.h"
#include "Math/SlowingIterator.h"

#include <gtest/gtest.h>

#include <limits>

using namespace math::Iterator;

namespace
{
// The win and fail banner: in, hold, out.
Chain BannerChain()
{
    Chain chain;
    // Slows from -100 to 260 over half a second, holds 260 for 10 seconds, then speeds up to 650
    // over half a second: 11 seconds in all.
    chain.Add(new SlowingIterator(-100, 260, 0.5f), 0, 0);
    chain.Add(new NullIterator(260, 10), 0, 0);
    chain.Add(new AcceleratingIterator(260, 650, 0.5f), 0, 0);
    return chain;
}

// Counts its destruction, to show who owns an animator.
struct Counted : NullIterator
{
    // Holds the value 1 for its duration and counts up *deaths when destroyed.
    explicit Counted(int* deaths, float duration = 1) : NullIterator(1, duration), deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};
}

TEST(ChainTest, BannerValuesAlongTheWay)
{
    struct Step
    {
        float total;
        uint32_t index;
        float value;
        bool done;
        bool updated;
    };
    // Reaching an entry's end moves the position on: at 0.5 seconds the index is already 1, at
    // 10.5 it is 2, and at 11 it is 3, one past the last, done and reading 650. A step taken after
    // that returns false.
    const Step steps[] = {
        {0.25f, 0, 154.558f, false, true}, {0.5f, 1, 260, false, true},       {5, 1, 260, false, true},
        {10.5f, 2, 260, false, true},      {10.75f, 2, 374.228f, false, true}, {11, 3, 650, true, true},
        {11.01f, 3, 650, true, false},
    };
    Chain chain = BannerChain();
    Chain::Position position;
    float total = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.total);
        EXPECT_EQ(chain.Update(position, s.total - total), s.updated);
        total = s.total;
        EXPECT_EQ(position.index, s.index);
        EXPECT_NEAR(chain.Value(position), s.value, 0.002f);
        EXPECT_EQ(chain.IsDone(position), s.done);
    }
    EXPECT_FALSE(chain.Update(position, 0.1f));
    EXPECT_EQ(position.index, 3u);
    EXPECT_EQ(chain.Value(position), 650);
}

TEST(ChainTest, LargeStepCarriesIntoTheNextEntry)
{
    Chain chain = BannerChain();
    Chain::Position position;
    // 0.6 seconds overruns the half-second entry by 0.1, which carries into the hold.
    EXPECT_TRUE(chain.Update(position, 0.6f));
    EXPECT_EQ(position.index, 1u);
    EXPECT_NEAR(position.time, 0.1f, 0.00001f);
    EXPECT_EQ(chain.Value(position), 260);

    position.Reset();
    EXPECT_TRUE(chain.Update(position, 11));
    EXPECT_EQ(position.index, 3u);
    EXPECT_TRUE(chain.IsDone(position));
}

TEST(ChainTest, NonPositiveStepsChangeNothing)
{
    Chain chain = BannerChain();
    Chain::Position position;
    chain.Update(position, 0.2f);
    // Zero, negative and NaN steps return true but leave the index and time as they were.
    for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        EXPECT_TRUE(chain.Update(position, dt));
        EXPECT_EQ(position.index, 0u);
        EXPECT_NEAR(position.time, 0.2f, 0.00001f);
    }
    // For a position past the end, a zero step still returns true and a positive one returns
    // false; the index isn't pulled back.
    position.index = 7;
    EXPECT_TRUE(chain.Update(position, 0));
    EXPECT_FALSE(chain.Update(position, 1));
    EXPECT_EQ(position.index, 7u);
}

TEST(ChainTest, ZeroDurationEntriesArePassedAtOnce)
{
    Chain chain;
    chain.Add(new NullIterator(1, 0), 0, 0);
    chain.Add(new NullIterator(2, 0), 0, 0);
    chain.Add(new NullIterator(3, 1), 0, 0);
    Chain::Position position;
    // Both zero-length entries are passed within the step, so 0.5 seconds ends inside the third.
    EXPECT_TRUE(chain.Update(position, 0.5f));
    EXPECT_EQ(position.index, 2u);
    EXPECT_EQ(chain.Value(position), 3);
}

TEST(ChainTest, EmptyChainIsDoneAndZero)
{
    Chain chain;
    Chain::Position position;
    EXPECT_TRUE(chain.IsDone(position));
    EXPECT_EQ(chain.Value(position), 0);
    EXPECT_FALSE(chain.Update(position, 1));
    chain.Looping = true;
    EXPECT_TRUE(chain.IsDone(position));
    EXPECT_FALSE(chain.Update(position, 1));
}

TEST(ChainTest, LoopingChainWrapsAndNeverEnds)
{
    Chain chain;
    chain.Looping = true;
    chain.Add(new SlowingIterator(0, 10, 1), 0, 0);
    chain.Add(new NullIterator(10, 0.5f), 0, 0);
    Chain::Position position;
    // One lap lasts 1.5 seconds, so 3.25 seconds is two laps plus 0.25 into the first entry.
    EXPECT_TRUE(chain.Update(position, 3.25f));
    EXPECT_EQ(position.index, 0u);
    EXPECT_NEAR(position.time, 0.25f, 0.0001f);
    EXPECT_FALSE(chain.IsDone(position));
}

TEST(ChainTest, LoopingLapWithoutTimeEndsTheUpdate)
{
    struct LoopCase
    {
        const char* name;
        float durations[3];
        float dt;
    };
    const float huge = 1e30f;
    // Each lap here either takes no time or is too short to change a 1e30 or infinite step. Update
    // stops, returns false and leaves a valid index.
    const LoopCase cases[] = {
        {"all zero", {0, 0, 0}, 1},
        {"all zero, infinite step", {0, 0, 0}, std::numeric_limits<float>::infinity()},
        {"too short for the step's precision", {0.5f, 0, 0.25f}, huge},
        {"infinite step", {0.5f, 0, 0.25f}, std::numeric_limits<float>::infinity()},
    };
    for (const LoopCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Chain chain;
        chain.Looping = true;
        for (float d : c.durations)
            chain.Add(new NullIterator(4, d), 0, 0);
        Chain::Position position;
        EXPECT_FALSE(chain.Update(position, c.dt));
        EXPECT_LT(position.index, chain.Count());
        EXPECT_EQ(chain.Value(position), 4);
    }
}

TEST(ChainTest, PositionsOnOneChainDoNotDisturbEachOther)
{
    Chain chain = BannerChain();
    Chain::Position early;
    Chain::Position late;
    // Each position keeps its own progress, and reading one doesn't move the other.
    chain.Update(early, 0.25f);
    chain.Update(late, 10.75f);
    EXPECT_NEAR(chain.Value(early), 154.558f, 0.002f);
    EXPECT_NEAR(chain.Value(late), 374.228f, 0.002f);
    EXPECT_NEAR(chain.Value(early), 154.558f, 0.002f);
}

TEST(ChainTest, CopiesShareAnimatorsUntilTheLastGoes)
{
    int deaths = 0;
    {
        Chain chain;
        chain.Add(new Counted(&deaths), 0, 0);
        chain.Add(new Counted(&deaths), 0, 0);
        // The copy shares both animators. Clearing the original destroys none of them; they are
        // destroyed only when the copy goes at the end of the block.
        Chain copy = chain;
        chain.Clear();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(copy.Count(), 2u);
        Chain::Position position;
        // 1.5 seconds over two 1-second entries ends halfway through the second.
        EXPECT_TRUE(copy.Update(position, 1.5f));
        EXPECT_EQ(position.index, 1u);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(ChainTest, ClearThenRebuildLikeANewBanner)
{
    Chain chain = BannerChain();
    Chain::Position position;
    chain.Update(position, 11.5f);
    EXPECT_TRUE(chain.IsDone(position));
    chain.Clear();
    chain.Add(new SlowingIterator(-100, 260, 0.5f), 0, 0);
    chain.Add(new NullIterator(260, 10), 0, 0);
    chain.Add(new AcceleratingIterator(260, 650, 0.5f), 0, 0);
    // Reset returns the position to the start, where the rebuilt first entry reads -100.
    position.Reset();
    EXPECT_FALSE(chain.IsDone(position));
    EXPECT_EQ(chain.Value(position), -100);
}

/*
 * Checks the easing iterators against values worked out by hand. SlowingIterator and
 * AcceleratingIterator move from a start to an end over a duration, NullIterator holds one value
 * for its duration, and PositiveSineSwing keeps swinging above an offset without finishing. Update
 * takes the elapsed seconds and returns the new value, Reset returns the first value again, and
 * IsDone reports whether the duration has passed.
 */
#include "Math/AcceleratingIterator.h"
#include "Math/NullIterator.h"
#include "Math/PositiveSineSwing.h"
#include "Math/SlowingIterator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace math::Iterator;

namespace
{
// One row gives the span, the time passed in a single Update, and the expected slowing and
// accelerating values.
struct EaseCase
{
    float start;
    float end;
    float duration;
    float elapsed;
    float slowing;
    float accelerating;
};
}

TEST(EasingIteratorTest, QuarterWaveEasesAtTheirTimes)
{
    // The rows fit start + span × sin(π/2 × t/d) for slowing and start + span × (1 - cos(π/2 ×
    // t/d)) for accelerating: at 0.25 s of 0.5 s from -100 to 260 these give -100 + 360 × 0.7071 =
    // 154.558 and -100 + 360 × 0.2929 = 5.442. Negative times stay at the start, times past the
    // duration stay at the end, and a zero duration jumps to the end unless the time is negative.
    const EaseCase cases[] = {
        {-100, 260, 0.5f, 0, -100, -100},
        {-100, 260, 0.5f, -1, -100, -100},
        {-100, 260, 0.5f, 0.25f, 154.558f, 5.442f},
        {-100, 260, 0.5f, 0.5f, 260, 260},
        {-100, 260, 0.5f, 3, 260, 260},
        {260, 650, 0.5f, 0.25f, 535.772f, 374.228f},
        {5, 5, 2, 1, 5, 5},
        {5, 9, 0, 0, 9, 9},
        {5, 9, 0, -1, 5, 5},
    };
    for (const EaseCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " in " << c.duration << " at " << c.elapsed);
        SlowingIterator slowing(c.start, c.end, c.duration);
        AcceleratingIterator accelerating(c.start, c.end, c.duration);
        EXPECT_EQ(slowing.Duration(), c.duration);
        EXPECT_NEAR(slowing.Update(c.elapsed), c.slowing, 0.001f);
        EXPECT_NEAR(accelerating.Update(c.elapsed), c.accelerating, 0.001f);
        EXPECT_EQ(slowing.IsDone(), c.elapsed >= c.duration);
        // With zero duration Reset gives the end value, otherwise the start value.
        EXPECT_EQ(slowing.Reset(), c.duration <= 0 ? c.end : c.start);
    }
}

TEST(EasingIteratorTest, UpdatesAddUpAndResetStartsOver)
{
    SlowingIterator slowing(0, 10, 1);
    slowing.Update(0.25f);
    EXPECT_FALSE(slowing.IsDone());
    // Two updates of 0.25 s add up to half the duration, so the value is 10 × sin(π/4).
    EXPECT_NEAR(slowing.Update(0.25f), 10 * std::sin(0.25 * 3.1415925), 0.0001);
    EXPECT_EQ(slowing.Update(0.5f), 10);
    EXPECT_TRUE(slowing.IsDone());
    EXPECT_EQ(slowing.Reset(), 0);
    EXPECT_FALSE(slowing.IsDone());
}

TEST(EasingIteratorTest, NullIteratorHoldsItsValue)
{
    NullIterator hold(260, 10);
    EXPECT_EQ(hold.Duration(), 10);
    EXPECT_EQ(hold.Value(), 260);
    EXPECT_EQ(hold.Update(9.5f), 260);
    EXPECT_FALSE(hold.IsDone());
    EXPECT_EQ(hold.Update(0.5f), 260);
    EXPECT_TRUE(hold.IsDone());
    EXPECT_EQ(hold.Reset(), 260);
    EXPECT_FALSE(hold.IsDone());
}

TEST(EasingIteratorTest, SwingHopsAboveItsOffset)
{
    struct SwingCase
    {
        float amplitude;
        float period;
        float offset;
        float elapsed;
        float value;
        float tolerance;
    };
    // The rows fit offset + amplitude × |sin(π × t / period)|: 0.1 s of a 0.4 s period gives 10 ×
    // 0.7071, and amplitude -4 over offset 3 gives -1 at the crest. A zero or negative period
    // yields offset + amplitude.
    const SwingCase cases[] = {
        {10, 0.4f, 0, 0, 0, 0},
        {10, 0.4f, 0, 0.1f, 7.071f, 0.001f},
        {10, 0.4f, 0, 0.2f, 10, 0.0001f},
        {10, 0.4f, 0, 0.3f, 7.071f, 0.001f},
        {10, 0.4f, 0, 0.4f, 0.0000015f, 0.0000005f},
        {10, 0.4f, 0, 0.6f, 10, 0.0001f},
        {-4, 2, 3, 1, -1, 0.0001f},
        {2, 0, 1, 0.5f, 3, 0.0001f},
        {2, -3, 1, 0.5f, 3, 0.0001f},
    };
    for (const SwingCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.amplitude << "/" << c.period << "/" << c.offset << " at " << c.elapsed);
        PositiveSineSwing swing;
        swing.Set(c.amplitude, c.period, c.offset);
        EXPECT_NEAR(swing.Update(c.elapsed), c.value, c.tolerance);
        EXPECT_FALSE(swing.IsDone());
        EXPECT_EQ(swing.Duration(), 0);
    }
}

TEST(EasingIteratorTest, SwingDefaultsAndSetRestarts)
{
    PositiveSineSwing swing;
    EXPECT_EQ(swing.Value(), 0);
    // With its default settings the swing reaches 1 after half a second.
    EXPECT_NEAR(swing.Update(0.5f), 1, 0.0001f);
    swing.Set(10, 0.4f, 0);
    EXPECT_EQ(swing.Value(), 0);
    EXPECT_EQ(swing.Reset(), 0);
}

/*
 * Tests AdvanceAnimation. Each case builds one animation from frame lengths, sets a position's
 * frame and time, advances it by an elapsed time, and checks the returned frame name, the new
 * frame and the time within it.
 */
#include "Data/AnimationAdvance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Frames are named a, b, c and so on, in order.
AnimationData Frames(std::initializer_list<float> lengths)
{
    AnimationData data;
    char name = 'a';
    for (float length : lengths)
        data.AddFrame(std::string(1, name++), length);
    return data;
}

struct AdvanceCase
{
    const char* what;
    AnimationData data;
    int32_t id, frame;
    float time, elapsed;
    int32_t wantFrame;
    float wantTime;
    const char* wantSection;
};

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(AnimationAdvanceTest, Table)
{
    // In "spans two frames", 90 + 70 = 160 passes frame a's 100 and frame b's 50, leaving 10 in c.
    // A whole loop lasts 250, so 1073741824 leaves 1073741824 - 250 * 4294967 = 74 in a, while
    // exactly four loops end used up at the end of c. Lengths of -1 and 0 hold the frame, and bad
    // ids return an empty name and leave the position unchanged.
    const AdvanceCase cases[] = {
        {"spans two frames", Frames({100, 50, 100}), 0, 0, 90, 70, 2, 10, "c"},
        {"stays in its frame", Frames({100, 50}), 0, 0, 10, 20, 0, 30, "a"},
        {"used up exactly stays", Frames({100, 50}), 0, 0, 90, 10, 0, 100, "a"},
        {"wraps after the last frame", Frames({100, 50}), 0, 1, 40, 20, 0, 10, "a"},
        {"held by a -1 frame", Frames({100, -1, 100}), 0, 0, 90, 500, 1, 0, "b"},
        {"a held frame never moves", Frames({100, -1}), 0, 1, 0, 500, 1, 0, "b"},
        {"a zero frame holds", Frames({0, 100}), 0, 0, 0, 50, 0, 0, "a"},
        {"frame past the end restarts", Frames({100, 50}), 0, 7, 0, 30, 0, 30, "a"},
        {"negative frame restarts", Frames({100, 50}), 0, -3, 0, 30, 0, 30, "a"},
        {"whole loops skipped", Frames({100, 50, 100}), 0, 0, 0, 1073741824.0f, 0, 74, "a"},
        {"exact loops end used up", Frames({100, 50, 100}), 0, 0, 0, 250.0f * 4, 2, 100, "c"},
        {"huge time with tiny frames", Frames({0.001f, 0.001f}), 0, 0, 0, 1e30f, 0, 0, nullptr},
        {"infinite time changes nothing", Frames({100, 50}), 0, 1, 5, inf, 1, 5, "b"},
        {"NaN time changes nothing", Frames({100, 50}), 0, 0, 5, nan, 0, 5, "a"},
        {"negative time changes nothing", Frames({100, 50}), 0, 0, 5, -30, 0, 5, "a"},
        {"negative id selects nothing", Frames({100}), -1, 0, 5, 30, 0, 5, ""},
        {"id past the list selects nothing", Frames({100}), 1, 0, 5, 30, 0, 5, ""},
        {"no frames", Frames({}), 0, 2, 5, 30, 2, 5, ""},
        {"infinite stored time restarts", Frames({100, 50}), 0, 0, inf, 30, 0, 30, "a"},
    };
    for (const AdvanceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The animation id indexes this one-element list, so any id other than 0 selects nothing.
        std::vector<AnimationData> animations{c.data};
        AnimationPos pos(c.id);
        pos.frame = c.frame;
        pos.time = c.time;
        const std::string section = AdvanceAnimation(animations, pos, c.elapsed);
        if (!c.wantSection)
        {
            // Rounding decides where it lands; it must land inside the animation.
            EXPECT_TRUE(pos.frame == 0 || pos.frame == 1);
            EXPECT_TRUE(std::isfinite(pos.time));
            continue;
        }
        EXPECT_EQ(section, c.wantSection);
        EXPECT_EQ(pos.frame, c.wantFrame);
        EXPECT_FLOAT_EQ(pos.time, c.wantTime);
    }
}

TEST(AnimationAdvanceTest, SecondCallAfterUsedUpMovesOn)
{
    std::vector<AnimationData> animations{Frames({100, 50})};
    AnimationPos pos(0);
    // Reaching exactly 100 keeps frame a, and the next advance of 1 moves into b at time 1.
    EXPECT_EQ(AdvanceAnimation(animations, pos, 100), "a");
    EXPECT_EQ(AdvanceAnimation(animations, pos, 1), "b");
    EXPECT_EQ(pos.frame, 1);
    EXPECT_FLOAT_EQ(pos.time, 1);
}
} // namespace

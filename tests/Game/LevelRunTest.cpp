/*
 * Each run loads a level's input script, turns the script's length plus Grace into a frame budget
 * at the given frame time, seeds std::rand, schedules the steps and steps the level until it
 * reports an outcome string. The tests compare that string and print the collected log lines when
 * it differs. After every run the game is exited, the scheduled script cleared and the log
 * emptied, so the next frame time or seed starts from nothing.
 */
#include "RealLevelFixture.h"

#include <cstdlib>

// Every level's input script wins its level, headless, at three frame
// times and twenty seeds; the script that stands in a mammoth lane loses
// level 2.
namespace
{
// Thirty, sixty and 144 frames a second.
constexpr float FrameTimes[] = {1.0f / 30, 1.0f / 60, 1.0f / 144};
constexpr unsigned Seeds = 20;
// Beyond the script, the time a run may take to end.
constexpr double Grace = 20;

class LevelRunTest : public RealLevelTest, public testing::WithParamInterface<int32_t>
{
protected:
    std::string Play(int32_t level, const std::string& scriptPath, float seconds, unsigned seed)
    {
        std::vector<InputStep> steps;
        std::string error;
        EXPECT_TRUE(LoadInputScript(scriptPath, steps, error)) << error;
        // The budget is the script's total seconds plus Grace; steps summing to 40 s give 60 s.
        double length = Grace;
        for (const InputStep& step : steps)
            length += step.seconds;
        Load(level);
        std::srand(seed);
        Schedule(steps, seconds);
        // Seconds become whole frames, cut toward zero: 60 s at 1/60 gives 3600 frames.
        return RunUntilOutcome(level, uint32_t(length / seconds), seconds);
    }

    std::string Lines() const
    {
        std::string all;
        for (const std::string& line : log.lines)
            all += line + "\n";
        return all;
    }
};

TEST_P(LevelRunTest, TheScriptWinsAtEveryFrameTimeAndSeed)
{
    const int32_t level = GetParam();
    const std::string path = LevelScriptPath("level" + std::to_string(level) + ".input");
    for (float seconds : FrameTimes)
    {
        for (unsigned seed = 1; seed <= Seeds; ++seed)
        {
            // Adding 0.5 before the cast rounds the rate, so a float 1/144 labels as 144 rather
            // than possibly 143.
            SCOPED_TRACE("frame time 1/" + std::to_string(int(1 / seconds + 0.5f)) + ", seed " + std::to_string(seed));
            EXPECT_EQ(Play(level, path, seconds, seed), "Level " + std::to_string(level) + " won") << Lines();
            game.Exit();
            script.ClearScript();
            log.lines.clear();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRunTest, testing::Values(1, 2, 3, 4, 5),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             // Names each instance "level1" to "level5" instead of a bare index.
                             return "level" + std::to_string(info.param);
                         });

TEST_F(LevelRunTest, StandingInTheMammothLaneLosesLevelTwo)
{
    for (float seconds : FrameTimes)
    {
        SCOPED_TRACE("frame time 1/" + std::to_string(int(1 / seconds + 0.5f)));
        EXPECT_EQ(Play(2, std::string(QZ_PLAYTHROUGH_DIR) + "/level2-fail.input", seconds, 1),
                  "Level 2 failed: You died")
            << Lines();
        game.Exit();
        script.ClearScript();
        log.lines.clear();
    }
}
}

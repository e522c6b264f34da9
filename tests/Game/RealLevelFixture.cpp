/*
 * Drives the gameplay state through real levels frame by frame. SetUp swaps the environment's
 * "Logger" service for the recording log and loads the game folder's asset project. Load starts a
 * level, and Schedule turns input steps into key spans on the scripted input, counted from the
 * current frame. RunUntilOutcome then runs frames until the log shows that level's result.
 * TearDown undoes SetUp in reverse order.
 */
#include "RealLevelFixture.h"
#include "FixedUpdates.h"

#include "Data/Environment.h"
#include "Data/EventQueue.h"
#include "Data/VAssetLoader.h"

#include <cmath>

namespace
{
// Set by the build through QZ_GAME_DIR; SetUp loads the asset project from this folder.
const std::string GameFolder = QZ_GAME_DIR;
}

std::string LevelScriptPath(const std::string& name)
{
    return std::string(QZ_LEVEL_SCRIPTS) + "/" + name;
}

void RealLevelTest::SetUp()
{
    GameAppTest::SetUp();
    services.input = &script;
    app->SetStandInServices(&services);
    // The frame's own logger gives way to the recording one until the end.
    QZ::IEnvironment& environment = QZ::Service::Environment::Instance();
    // Kept so TearDown can put it back, which it does only when this is non-null.
    frameLogger = environment.GetService("Logger");
    // The name is freed before the recording log takes it, so every line sent through "Logger"
    // lands in log until TearDown.
    environment.RemoveService("Logger");
    environment.SetService("Logger", &log);
    ASSERT_TRUE(Vantor::Asset::VAssetLoader::Instance().LoadProject((GameFolder + "/Fernlock.assetproject").c_str()));
    ASSERT_TRUE(app->CreateAssets());
    app->LoadGameSettings();
}

void RealLevelTest::TearDown()
{
    // The game exits and the world is cleared before the assets are released, the reverse of
    // SetUp's order.
    game.Exit();
    app->World.Clear();
    app->ReleaseAssets();
    QZ::IEnvironment& environment = QZ::Service::Environment::Instance();
    environment.RemoveService("Logger");
    if (frameLogger)
        environment.SetService("Logger", frameLogger);
    GameAppTest::TearDown();
}

void RealLevelTest::Load(int32_t level)
{
    game.Init();
    if (level != 1)
    {
        // Init starts level 1. For level 3, LevelNumber becomes 2 and NextLevel then loads level 3
        // the way play moves on.
        game.LevelNumber = level - 1;
        game.NextLevel();
    }
}

void RealLevelTest::Schedule(const std::vector<InputStep>& steps, float seconds)
{
    const int32_t roar = app->GetKeyBinding(CGSGame::RoarAction);
    const int32_t moves[4] = {app->GetKeyBinding(CGSGame::MoveLeft), app->GetKeyBinding(CGSGame::MoveRight),
                              app->GetKeyBinding(CGSGame::MoveUp), app->GetKeyBinding(CGSGame::MoveDown)};
    // A step begins in the first frame that starts at or after its time.
    auto first = [&](double time) { return frame + uint32_t(std::ceil(time / seconds - 1e-6)); };
    double time = 0;
    for (const InputStep& step : steps)
    {
        // With 0.05-second frames at frame 10, a step from 0.1 s to 0.25 s gives begin = 10 +
        // ceil(2 - 1e-6) = 12 and end = 15. The small subtraction keeps a quotient such as
        // 2.0000001 from rounding up to 13.
        const uint32_t begin = first(time);
        time += step.seconds;
        const uint32_t end = first(time);
        if (step.roar)
            script.TapKey(roar, begin);
        const bool held[4] = {step.left, step.right, step.up, step.down};
        for (int key = 0; key < 4; ++key)
        {
            // end is the first frame after the step, so a hold covers begin to end-1. A step
            // shorter than a frame gets no hold, though its roar still taps.
            if (held[key] && end > begin)
                script.HoldKey(moves[key], begin, end - 1);
        }
    }
}

void RealLevelTest::RunFrame(float seconds)
{
    RunFixedUpdates(game, fixedTime, seconds);
    // StartFrame gets the frame number before the increment, the same count Schedule used.
    script.StartFrame(frame++);
    game.Update(seconds);
    EventQueue::Instance().ProcessEvents();
}

std::string RealLevelTest::RunUntilOutcome(int32_t level, uint32_t frames, float seconds)
{
    const std::string won = "Level " + std::to_string(level) + " won";
    const std::string failed = "Level " + std::to_string(level) + " failed: ";
    for (uint32_t i = 0; i < frames; ++i)
    {
        const size_t before = log.lines.size();
        RunFrame(seconds);
        for (size_t k = before; k < log.lines.size(); ++k)
        {
            // rfind at 0 tests a prefix, so "Level 3 failed: " matches any reason after it, while
            // a win must match the whole line.
            if (log.lines[k] == won || log.lines[k].rfind(failed, 0) == 0)
                return log.lines[k];
        }
    }
    // Also the result when frames is 0.
    return "";
}

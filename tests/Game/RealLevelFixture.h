#pragma once
#include "GameAppFixture.h"
#include "GameStateFixture.h"
#include "InputScript.h"
#include "ScriptedInput.h"
#include "States/CGSGame.h"

#include <cstdint>
#include <string>
#include <vector>

// The gameplay state on the built game: the game folder's asset project and
// levels, the scripted input with the default key bindings, the recording
// sound and the "Game" log lines. Frames run as the program runs them: two
// fixed updates per 0.05 seconds, then the frame's keys, then the update,
// then the queued requests.
class RealLevelTest : public GameAppTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Level number - 1, then the next level: the level loads as in play.
    void Load(int32_t level);
    // Turns the script's steps into frames of the given length, from the
    // frame counter on; the roar is one press as its step begins.
    void Schedule(const std::vector<InputStep>& steps, float seconds);
    // Runs frames until a "Level N won" or "Level N failed: ..." line, at
    // most the given number; that line, or "" when none came.
    std::string RunUntilOutcome(int32_t level, uint32_t frames, float seconds);
    void RunFrame(float seconds);

    ScriptedInput script;
    GameLogLines log;
    CGSGame game;
    uint32_t frame = 0;
    float fixedTime = 0;

private:
    QZ::IService* frameLogger = nullptr;
};

// The level scripts' folder in the source tree.
std::string LevelScriptPath(const std::string& name);

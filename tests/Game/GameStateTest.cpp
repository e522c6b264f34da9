// The gameplay state's phases, run frame by frame with scripted keys at a
// fixed frame time and a seeded rand; the level sequence; the script
// functions; the clone and the registration.
#include "FileBytes.h"
#include "GameStateFixture.h"
#include "RecordingRenderer.h"

#include "Actors/DObject.h"
#include "Actors/Human.h"
#include "App/Frame/IGameStateManager.h"
#include "Util/CCloneFactory.h"
#include "World/JREngine.h"
#include "World/ObjectEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using QZ::Gamebase::GameObject;

namespace
{
// Key codes; the bindings are the defaults, so the key codes themselves.
constexpr int32_t Left = 203, Right = 205, Up = 200, Roar = 29, KeyN = 49, KeyEscape = 1;

// A state that covers the game.
class Cover : public IGameState
{
public:
    // Clone makes a new, empty Cover, and Display draws nothing. Pushed onto a manager, it only
    // sits above the game.
    ICloneAble* Clone() const override { return new Cover(); }
    void Display(VRenderer*) override {}
};

// All three roar names start with '#', and any one of them counts.
bool IsRoar(const std::string& name)
{
    return name == "#Roar.1" || name == "#Roar.2" || name == "#Roar.3";
}
}

class GameStatePhasesTest : public GameStateTest
{
protected:
    // The raptor at (100, 300), a mammoth far from it, one human, the goal.
    TestLevel Field(const std::string& onLoad = "MapGoal(1)")
    {
        // The level uses the default 25 by 18 ground map. None of the three objects starts inside
        // the default goal area (x 640 to 768, y 192 to 352).
        TestLevel level;
        level.objects = {{"Raptor", 100, 300}, {"Mammoth.D", 700, 100}, {"Human.Man", 400, 500}};
        level.goal = true;
        level.onLoad = onLoad;
        return level;
    }

    GameObject* Only(const std::string& name)
    {
        // A test failure is recorded unless exactly one object has the name. The first match is
        // returned, or null when there is none.
        std::vector<GameObject*> found = ObjectsNamed(name);
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? nullptr : found[0];
    }

    std::string LuaText(const std::string& expression)
    {
        // The expression goes through a Lua global and tostring, so booleans, nil and numbers can
        // all be compared as text.
        World().DoString("probe = tostring(" + expression + ")");
        return World().GetGlobalString("probe");
    }
};

TEST_F(GameStatePhasesTest, TutorThenPlayingWithTheRaptorAndItsRoar)
{
    // 1/64 seconds: the raptor's steps add up exactly.
    const float dt = 1.0f / 64;
    // TutorText shows its text with three newlines appended, and the state starts in the tutor
    // phase.
    Play("phases", Field("MapGoal(1) TutorText('Hello')"));
    ASSERT_TRUE(game.Raptor);
    EXPECT_EQ(game.Tutor.Text(), "Hello\n\n\n");
    GameObject* mammoth = Only("Mammoth.D");
    const Point mammothStart = mammoth->position;

    // Tutor: nothing moves, the roar key pushes the text away.
    script.HoldKey(Right, 0, 42);
    script.TapKey(Roar, 10);
    // These are frames 0 to 9. The tutor is still up, so the held key moves nothing.
    RunFrames(10, dt);
    EXPECT_EQ(game.Raptor->position, Point(100, 300));
    EXPECT_EQ(mammoth->position, mammothStart);
    EXPECT_EQ(LuaText("s_TutorPushed"), "false");
    // Frame 10 carries the roar tap, which clears the tutor text. The raptor does not move in that
    // frame either.
    RunFrames(1, dt);
    EXPECT_EQ(game.Tutor.Text(), "");
    EXPECT_EQ(LuaText("s_TutorPushed"), "true");
    EXPECT_EQ(game.Raptor->position, Point(100, 300));

    // Playing: 100 pixels per second, facing and animation by the keys.
    RunFrames(32, dt);
    EXPECT_EQ(game.Raptor->position, Point(150, 300));
    EXPECT_NE(mammoth->position, mammothStart);
    EXPECT_TRUE(game.FacingRight);
    // In CGSGame::DirectionVector, 8 is right and 5 is up-left.
    EXPECT_EQ(game.LastMoveDirection, 8u);
    EXPECT_EQ(game.Raptor->animationName, "Raptor.Run.R");
    script.HoldKey(Left, 43, 58);
    script.HoldKey(Up, 43, 58);
    // Sixteen frames are 0.25 s, giving 25 px on each axis. A diagonal is not slowed, so (150,
    // 300) becomes (125, 275).
    RunFrames(16, dt);
    EXPECT_EQ(game.Raptor->position, Point(125, 275));
    EXPECT_FALSE(game.FacingRight);
    EXPECT_EQ(game.LastMoveDirection, 5u);
    EXPECT_EQ(game.Raptor->animationName, "Raptor.Run.L");
    // Frames 59 and 60 have no keys. The animation is dropped and its first image stays.
    RunFrames(2, dt);
    EXPECT_EQ(game.Raptor->imageName, "Raptor.Run.L.1");
    EXPECT_EQ(game.Raptor->animationName, "");

    // The roar: a wave 20 pixels above, its image and speed by the last
    // move, the sound the next frame; a press during the pause is lost.
    script.TapKey(Roar, frame);
    // The roar key is tapped at frame 61. The wave appears at y 275 - 20 = 255, moving the way of
    // the last move, which is 5 (up-left).
    RunFrames(1, dt);
    GameObject* wave = Only("Scream");
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->position, Point(125, 255));
    EXPECT_EQ(wave->imageName, "Scream.UL");
    EXPECT_EQ(dynamic_cast<DObject*>(wave)->velocity, Point(-250, -250));
    EXPECT_EQ(dynamic_cast<DObject*>(wave)->direction, 5);
    // A 0.5 s cool-down is 32 frames at 1/64 s, so the tap at frame 62 falls inside it.
    EXPECT_FLOAT_EQ(game.RoarCoolDown, 0.5f);
    ASSERT_EQ(game.QueuedSounds.size(), 1u);
    EXPECT_TRUE(IsRoar(*game.QueuedSounds.begin()));
    RunFrames(1, dt);
    EXPECT_TRUE(game.QueuedSounds.empty());
    script.TapKey(Roar, frame);
    // Forty frames outlast the cool-down, yet only one wave exists. The press during the pause was
    // not kept for later.
    RunFrames(40, dt);
    EXPECT_EQ(ObjectsNamed("Scream").size(), 1u);
    EXPECT_EQ(game.RoarCoolDown, 0);
    EXPECT_TRUE(script.unreported.empty());
}

TEST_F(GameStatePhasesTest, LeftAndRightTogetherRoarWithoutDirection)
{
    Play("both", Field());
    // Left (4) and right (8) together make direction 12, whose vector is (0, 0). The raptor stays
    // put, still faces right, and the wave keeps the table's plain image with no speed.
    script.HoldKey(Left, 0, 5);
    script.HoldKey(Right, 0, 5);
    script.TapKey(Roar, 5);
    RunFrames(6);
    EXPECT_EQ(game.Raptor->position, Point(100, 300));
    EXPECT_TRUE(game.FacingRight);
    EXPECT_EQ(game.LastMoveDirection, 12u);
    GameObject* wave = Only("Scream");
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->imageName, "Test.Wave");
    EXPECT_EQ(dynamic_cast<DObject*>(wave)->velocity, Point(0, 0));
}

TEST_F(GameStatePhasesTest, WonRunsTheBannerThenTheNextLevel)
{
    Play("won", Field());
    // With MapGoal(1), a single human reaching the goal wins the level.
    game.OnGoalTrigger(Only("Human.Man"), World().Map().TriggerAreas().at(1), "");
    ASSERT_TRUE(game.Won);
    script.HoldKey(Right, 0, 700);
    // Three hundred frames at the default 1/60 s are 5 s. The held key does not move the raptor
    // while the level is won.
    RunFrames(300);
    EXPECT_EQ(game.Raptor->position, Point(100, 300));
    EXPECT_FLOAT_EQ(game.BannerChain.Value(game.BannerPosition), 260);
    RunFrames(350);
    EXPECT_TRUE(game.Won);
    EXPECT_EQ(game.LevelNumber, 1);
    // The next level loads between frame 650 and frame 670 after the win, roughly 11 s.
    RunFrames(20);
    EXPECT_FALSE(game.Won);
    EXPECT_EQ(game.LevelNumber, 2);
    EXPECT_TRUE(game.Raptor);
}

TEST_F(GameStatePhasesTest, FailedRunsTheBannerUntilTheRoarKeyThenTheSameLevel)
{
    Play("failed", Field());
    game.FailLevel("You died");
    // Thirty frames without a key leave the fail banner up. Only the roar key below reloads the
    // same level.
    RunFrames(30);
    EXPECT_TRUE(game.Failed);
    script.TapKey(Roar, frame);
    RunFrames(1);
    EXPECT_FALSE(game.Failed);
    EXPECT_EQ(game.LevelNumber, 1);
    EXPECT_EQ(game.FailReason, "");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().rfind("Level 1 loaded", 0), 0u) << log.lines.back();
}

TEST_F(GameStatePhasesTest, KeyNDuringTheFailBannerLoadsTheNextLevel)
{
    Play("skip", Field());
    game.FailLevel("You died");
    script.TapKey(KeyN, 0);
    RunFrames(1);
    EXPECT_EQ(game.LevelNumber, 2);
    EXPECT_FALSE(game.Failed);
}

TEST_F(GameStatePhasesTest, EscapeOpensTheOptionsOverTheGame)
{
    Play("escape", Field());
    // Right is held for frame 0 only, the same frame as Escape, and the raptor still does not
    // move.
    script.HoldKey(Right, 0, 0);
    script.TapKey(KeyEscape, 0);
    RunFrames(1);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"App.PushState GSOptions( Submenu=1 )"});
    EXPECT_EQ(game.Raptor->position, Point(100, 300));
}

TEST_F(GameStatePhasesTest, CoveredNothingRunsAndSoundsWait)
{
    Play("covered", Field());
    // The state runs nothing while another state is on top of its manager. No raptor move and no
    // ptero spawn happen, even with a maximum of 5, and the queued sound waits.
    game.PteroMaximum = 5;
    game.QueueSound("Human.Saved");
    IGameStateManager manager;
    manager.PushState(new Cover());
    game.Manager = &manager;
    script.HoldKey(Right, 0, 100);
    RunFrames(100);
    EXPECT_EQ(game.Raptor->position, Point(100, 300));
    EXPECT_TRUE(game.Pteros.empty());
    EXPECT_EQ(game.QueuedSounds.count("Human.Saved"), 1u);
    // Once the game has no manager, a single frame both plays the waiting sound and moves the
    // raptor.
    game.Manager = nullptr;
    manager.PopAll();
    sounds.calls.clear();
    RunFrames(1);
    EXPECT_EQ(sounds.calls, std::vector<std::string>{"play Human.Saved"});
    EXPECT_TRUE(game.QueuedSounds.empty());
    EXPECT_GT(game.Raptor->position.x, 100);
}

TEST_F(GameStatePhasesTest, QueuedSoundsPlayOnceEachInByteOrderRoarsRaised)
{
    Play("sounds", Field("MapGoal(0)"));
    std::vector<GameObject*> humans = {Only("Human.Man"), World().SpawnObject("Human.Man", 300, 500)};
    // Both touches queue the same sound name, and it plays only once.
    for (GameObject* human : humans)
        World().SendEvent(human, ObjectEvent(ObjectEventKind::Touched, nullptr, 0));
    game.QueueSound("Level.Won");
    game.QueueSound("#Roar.2");
    game.QueueSound("Human.Saved");
    // A '#' name that has no asset still reaches the sound service, with handle "none".
    game.QueueSound("#Missing");
    sounds.calls.clear();
    RunFrames(1);
    ASSERT_EQ(sounds.calls.size(), 5u);
    // '#' sorts before letters byte by byte, so both '#' sounds come first, "#Missing" before
    // "#Roar.2". The plain names follow in the same order.
    EXPECT_EQ(sounds.calls[0].rfind("frequency none 100 ", 0), 0u) << sounds.calls[0];
    const std::string roar = "frequency Roar.2 100 ";
    ASSERT_EQ(sounds.calls[1].rfind(roar, 0), 0u) << sounds.calls[1];
    const int frequency = std::stoi(sounds.calls[1].substr(roar.size()));
    // A raised sound plays 2,500 to 5,000 Hz above the 22,050 Hz base. Only these bounds are
    // checked.
    EXPECT_GE(frequency, 22050 + 2500);
    EXPECT_LE(frequency, 22050 + 5000);
    EXPECT_EQ(std::vector<std::string>(sounds.calls.begin() + 2, sounds.calls.end()),
              (std::vector<std::string>{"play Human.Killed", "play Human.Saved", "play Level.Won"}));
}

TEST_F(GameStatePhasesTest, ShakeLoopsTheTrampleFromTheLoadThatSetsIt)
{
    sounds.calls.clear();
    // The load first stops any Trample loop. The OnLoad call to MapShake then starts it looped.
    Play("shake", Field("MapShake()"));
    EXPECT_TRUE(game.Shake);
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"stop Trample", "looped Trample"}));
    // Set after the script's first wait: the screen shakes, the loop waits.
    sounds.calls.clear();
    Play("late", Field("coroutine.yield(1) MapShake()"));
    EXPECT_FALSE(game.Shake);
    RunFrames(3);
    EXPECT_TRUE(game.Shake);
    // The shake turned on by the later call does not start the loop.
    EXPECT_EQ(sounds.calls, std::vector<std::string>{"stop Trample"});
    sounds.calls.clear();
    game.Exit();
    EXPECT_EQ(sounds.calls, std::vector<std::string>{"stop Trample"});
}

TEST_F(GameStatePhasesTest, WithoutInputKeysDoNothing)
{
    // With no input service, keys are never read. The tutor cannot be pushed away, and the raptor
    // only shows its first run image.
    services.input = nullptr;
    app->SetStandInServices(&services);
    Play("noinput", Field("MapGoal(1) TutorText('Stay')"));
    RunFrames(20);
    EXPECT_EQ(game.Tutor.Text(), "Stay\n\n\n");
    game.Tutor.Clear();
    RunFrames(20);
    EXPECT_EQ(game.Raptor->position, Point(100, 300));
    EXPECT_EQ(game.Raptor->imageName, "Raptor.Run.R.1");
    game.FailLevel("You died");
    // With no key to press, the fail banner ends by itself within 700 frames, and level 1 runs
    // again.
    RunFrames(700);
    EXPECT_EQ(game.LevelNumber, 1);
    EXPECT_FALSE(game.Failed);
}

TEST_F(GameStatePhasesTest, ALevelThatCannotBeLoadedSaysSoAndReturnsToTheMenu)
{
    TestLevel refused = Field("MapGoal(1) MapShake() TutorText('Hi') CreateThread('Stay')");
    // An object placed past JREngine::PositionLimit makes the level refused.
    refused.objects[0].x = JREngine::PositionLimit + 1;
    TestLevel without = Field("MapGoal(1)");
    // Erasing the first object removes the raptor, so this level has none.
    without.objects.erase(without.objects.begin());
    // The level file cut to 300 bytes, within the first layer.
    const std::string cut = WriteLevel("cut", Field());
    {
        const ByteBuffer bytes = ReadFileBytes(written.back());
        // The file is rewritten with only its first 300 of the bytes just read.
        FILE* file = std::fopen(written.back().c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(bytes.Data(), 1, 300, file);
        std::fclose(file);
    }
    const struct
    {
        std::string name;
        const char* reason;
        // When byKey is set, the roar key closes the banner. Otherwise the test waits for the
        // banner to run out.
        bool byKey;
    } cases[] = {
        {"test-missing", "The level file is missing", true},
        {cut, "The level file is damaged", false},
        {WriteLevel("refused", refused), "The level file is damaged", true},
        {WriteLevel("without", without), "The level file is damaged", false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        log.lines.clear();
        // Stay is defined again before each case, so the refused level's CreateThread('Stay') has
        // a function to run. The thread count checked below shows that nothing was left running.
        World().DoString("function Stay() while true do coroutine.yield(1) end end");
        game.LoadLevel(test.name);
        EXPECT_TRUE(game.LoadFailed);
        EXPECT_EQ(game.Raptor, nullptr);
        EXPECT_EQ(log.lines, std::vector<std::string>{std::string("Level 1 not loaded: ") + test.reason});
        EXPECT_TRUE(TakeRequests().empty()) << "not the final screen";
        // Nothing of the level runs under the banner.
        EXPECT_EQ(World().ThreadCount(), 0);
        EXPECT_TRUE(World().Objects().begin() == World().Objects().end());
        EXPECT_TRUE(game.Tutor.Empty());
        EXPECT_FALSE(game.Shake);

        RecordingRenderer renderer;
        // After one second of frames, the banner shows its title and the reason on two lines, at y
        // 277 and 307.
        RunFrames(60);
        game.Display(&renderer);
        EXPECT_NE(std::find(renderer.calls.begin(), renderer.calls.end(), "text 400,277,'LEVEL NOT LOADED',#FFFFFFFF"),
                  renderer.calls.end());
        EXPECT_NE(std::find(renderer.calls.begin(), renderer.calls.end(),
                            std::string("text 400,307,'") + test.reason + "',#FFFFFFFF"),
                  renderer.calls.end());
        // The roar key or the banner's end: the title menu, once.
        if (test.byKey)
            script.TapKey(Roar, frame);
        // Eleven times 60 frames is 11 s at 1/60 s per frame, which is enough for the banner to
        // end on its own.
        RunFrames(test.byKey ? 1 : 11 * 60);
        EXPECT_EQ(TakeRequests(), std::vector<std::string>{"App.ChangeState GSMenu"});
        EXPECT_FALSE(game.LoadFailed);
        // Five more frames queue nothing, so the menu change is requested only once.
        RunFrames(5);
        EXPECT_TRUE(TakeRequests().empty());
    }
}

TEST_F(GameStatePhasesTest, ALevelStartsWithNothingOfTheLevelBefore)
{
    Play("plain", Field());
    // This is the Lua memory in use after a plain level, taken as the baseline.
    const size_t plain = World().MemoryInUse();
    // A level whose threads each start their successor every frame and
    // grow a global table by some thousand tables.
    Play("hoard", Field("hoard = {} "
                        "function Grow() for i = 1, 400 do hoard[#hoard + 1] = {i} end end "
                        "function A() Grow() coroutine.yield(1) CreateThread('A2') end "
                        "function A2() Grow() coroutine.yield(1) CreateThread('A') end "
                        "CreateThread('A')"));
    // The threads take turns, one each frame, and each adds 400 tables. Ten frames give more than
    // 4,000 entries and more than 256 KiB above the baseline.
    RunFrames(10);
    ASSERT_GT(World().ThreadCount(), 0);
    ASSERT_GT(World().MemoryInUse(), plain + (size_t(256) << 10));
    EXPECT_GT(std::stoi(LuaText("#hoard")), 10 * 400);

    game.Won = true;
    // A level already won, plus the roar key, moves to level 2 within one frame.
    script.TapKey(Roar, frame);
    RunFrames(1);
    ASSERT_EQ(game.LevelNumber, 2);
    // Neither the previous level's threads nor its globals survive the switch.
    EXPECT_FALSE(World().ThreadExists("A") || World().ThreadExists("A2"));
    EXPECT_EQ(LuaText("hoard"), "nil");
    // The frame's spent budget holds the new level's "OnLoad" to the next.
    Play("next", Field("MapGoal(1)"));
    RunFrames(1);
    EXPECT_EQ(World().ThreadCount(), 0);
    EXPECT_EQ(LuaText("hoard"), "nil");
    // Memory comes back to within 64 KiB of the plain level.
    EXPECT_LT(World().MemoryInUse(), plain + (size_t(64) << 10));
    EXPECT_EQ(game.Goal, 1);
    RunFrames(10);
    EXPECT_EQ(World().ThreadCount(), 0);
    game.OnGoalTrigger(Only("Human.Man"), World().Map().TriggerAreas().at(1), "");
    EXPECT_TRUE(game.Won);
}

TEST_F(GameStatePhasesTest, AGoalReachedOrPassedWinsOnce)
{
    // A goal of 0 (a script that never set it) is passed by the first save;
    // two saves in one frame win once.
    for (const char* onLoad : {"MapGoal(0)", "MapGoal(1)"})
    {
        SCOPED_TRACE(onLoad);
        // A second human is added, so two saves can happen.
        TestLevel level = Field(onLoad);
        level.objects.push_back({"Human.Man", 450, 500});
        Play("goal", level);
        log.lines.clear();
        const std::vector<GameObject*> humans = ObjectsNamed("Human.Man");
        ASSERT_EQ(humans.size(), 2u);
        game.OnGoalTrigger(humans[0], World().Map().TriggerAreas().at(1), "");
        EXPECT_TRUE(game.Won);
        // The banner is moved 0.25 s along. The second save must not restart it or log another
        // win, but Saved still counts it.
        game.BannerChain.Update(game.BannerPosition, 0.25f);
        const float banner = game.BannerChain.Value(game.BannerPosition);
        game.OnGoalTrigger(humans[1], World().Map().TriggerAreas().at(1), "");
        EXPECT_EQ(game.Saved, 2);
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Level 1 won"), 1);
        EXPECT_FLOAT_EQ(game.BannerChain.Value(game.BannerPosition), banner);
    }
}

TEST_F(GameStatePhasesTest, ThePterodactylsSpawnAtTwoFixedUpdatesPerStep)
{
    // Nothing they could kill on their paths, so the world never stops.
    TestLevel level;
    // The raptor is far out at (5000, 5000), with no human in the level.
    level.objects = {{"Raptor", 5000, 5000}};
    level.onLoad = "Ptero(1)";
    Play("sky", level);
    ASSERT_EQ(game.PteroMaximum, 1);
    int spawns = 0;
    // The loop runs 3,600 frames, which is 60 s at 1/60 s. A spawn is counted on each frame where
    // the ptero list goes from empty to non-empty.
    for (int i = 0; i < 60 * 60; ++i)
    {
        const bool none = game.Pteros.empty();
        RunFrames(1);
        spawns += none && !game.Pteros.empty();
        ASSERT_LE(game.Pteros.size(), 1u);
        ASSERT_EQ(ObjectsNamed("Ptero").size(), game.Pteros.size());
    }
    // Each flies 1,500 pixels, out of the world 900 pixels past the centre.
    EXPECT_GE(spawns, 3);
}

TEST_F(GameStateTest, TheLevelSequenceEndsAtTheFirstMissingLevel)
{
    EXPECT_EQ(game.LevelNumber, 1);
    ASSERT_TRUE(game.Raptor);
    // NextLevel adds one to LevelNumber and loads that level, so level 5 here.
    game.LevelNumber = 4;
    game.NextLevel();
    EXPECT_EQ(game.LevelNumber, 5);
    EXPECT_TRUE(game.Raptor);
    EXPECT_TRUE(TakeRequests().empty());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().rfind("Level 5 loaded goal ", 0), 0u) << log.lines.back();
    game.Tutor.Clear();
    game.Won = true;
    script.TapKey(Roar, 0);
    RunFrames(1);
    EXPECT_EQ(game.LevelNumber, 6);
    EXPECT_EQ(game.Raptor, nullptr);
    // Level 6 has no file. The sequence ends with a request for GSDone, leaving no raptor and no
    // main layer.
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"App.ChangeState GSDone"});
    EXPECT_EQ(log.lines.back().rfind("Level 5 loaded", 0), 0u);
    EXPECT_EQ(World().MainLayer(), nullptr);
    RunFrames(5);
    // The test asks only that SpawnPteros returns when no level is loaded.
    game.SpawnPteros();
}

TEST_F(GameStateTest, InitLoadsLevelOneWithTheGeneralScript)
{
    CGSGame second;
    second.Init();
    // Game() reports the most recently initialised state, and Exit sets it back to null.
    EXPECT_EQ(CGSGame::Game(), &second);
    EXPECT_EQ(second.LevelNumber, 1);
    EXPECT_TRUE(second.Raptor);
    EXPECT_TRUE(log.Has("State GSGame init"));
    EXPECT_EQ(app->NextMusic, "ingame.ogg");
    EXPECT_GT(World().ThreadCount(), 0);
    second.Exit();
    EXPECT_EQ(CGSGame::Game(), nullptr);
    EXPECT_EQ(World().ThreadCount(), 0);
    // The exited state's hooks and handlers are gone from the world.
    EXPECT_TRUE(World().Objects().begin() == World().Objects().end());
    const int32_t humans = second.HumansCreated;
    // Once the state has exited, spawning a human yields no Human, and HumansCreated stays the
    // same.
    EXPECT_EQ(dynamic_cast<Human*>(World().SpawnObject("Human.Man", 0, 0)), nullptr);
    EXPECT_EQ(second.HumansCreated, humans);
}

TEST_F(GameStateTest, DirectionVectors)
{
    // In these cases, 1 is up, 2 down, 4 left and 8 right. Opposite pairs (3, 12), all four (15),
    // and values with other bits (16, 0xFFFFFFFF) all map to (0, 0).
    const std::pair<uint32_t, Point> cases[] = {
        {8, {1, 0}},  {9, {1, -1}}, {1, {0, -1}}, {5, {-1, -1}}, {4, {-1, 0}}, {6, {-1, 1}},
        {2, {0, 1}},  {10, {1, 1}}, {0, {0, 0}},  {3, {0, 0}},   {12, {0, 0}}, {15, {0, 0}},
        {16, {0, 0}}, {0xFFFFFFFF, {0, 0}},
    };
    for (const auto& [direction, step] : cases)
        EXPECT_EQ(CGSGame::DirectionVector(direction), step) << direction;
}

TEST_F(GameStateTest, TheCloneHasNoScreenNorManagerAndIsRegistered)
{
    IGameStateManager manager;
    game.Manager = &manager;
    game.Goal = 4;
    game.Tutor.Set(nullptr, "text");
    // The clone copies Goal and the tutor text but leaves Manager and Screen null. Cloning does
    // not change which state Game() reports.
    std::unique_ptr<ICloneAble> clone(game.Clone());
    game.Manager = nullptr;
    auto* copy = dynamic_cast<CGSGame*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ClassName(), "GSGame");
    EXPECT_EQ(copy->Manager, nullptr);
    EXPECT_EQ(copy->Screen, nullptr);
    EXPECT_EQ(copy->Goal, 4);
    EXPECT_EQ(copy->Tutor.Text(), "text");
    EXPECT_EQ(CGSGame::Game(), &game);
    // The factory builds a CGSGame from the class name "GSGame".
    std::unique_ptr<ICloneAble> made(CCloneFactory::Instance().Create("GSGame"));
    ASSERT_TRUE(dynamic_cast<CGSGame*>(made.get()));
    EXPECT_EQ(made->ClassName(), "GSGame");
}

namespace
{
// Each case holds the state expected after the call, given that every case starts from goal 3,
// maximum 3, tutor text "before" and no shake.
struct ScriptCase
{
    const char* call;
    int32_t goal;
    int32_t pteros;
    const char* tutor;
    bool shake;
};

// The state starts each case with goal 3, maximum 3, tutor text "before"
// and no shake.
const ScriptCase ScriptCases[] = {
    {"MapGoal(5)", 5, 3, "before", false},
    {"MapGoal()", 3, 3, "before", false},
    {"MapGoal(1, 2)", 3, 3, "before", false},
    {"MapGoal('text')", 3, 3, "before", false},
    {"MapGoal('7')", 3, 3, "before", false},
    {"MapGoal(0/0)", 0, 3, "before", false},
    {"MapGoal(1e20)", INT32_MAX, 3, "before", false},
    {"MapGoal(-1e20)", 0, 3, "before", false},
    {"MapGoal(-5)", 0, 3, "before", false},
    {"MapGoal(7.9)", 7, 3, "before", false},
    {"MapGoal(1/0)", INT32_MAX, 3, "before", false},
    {"Ptero(2)", 3, 2, "before", false},
    {"Ptero()", 3, 3, "before", false},
    {"Ptero(2, 2)", 3, 3, "before", false},
    {"Ptero('text')", 3, 3, "before", false},
    {"Ptero(0/0)", 3, 0, "before", false},
    {"Ptero(1e20)", 3, INT32_MAX, "before", false},
    {"Ptero(-5)", 3, 0, "before", false},
    {"TutorText('abc')", 3, 3, "abc\n\n\n", false},
    {"TutorText('')", 3, 3, "\n\n\n", false},
    {"TutorText()", 3, 3, "before", false},
    {"TutorText('a', 'b')", 3, 3, "before", false},
    {"TutorText(5)", 3, 3, "before", false},
    {"TutorText({})", 3, 3, "before", false},
    {"TutorText(nil)", 3, 3, "before", false},
    {"MapShake()", 3, 3, "before", true},
    {"MapShake(1, 'x')", 3, 3, "before", true},
};
}

TEST_F(GameStateTest, ScriptFunctionsTakeExactlyTheirArgumentsAndClampNumbers)
{
    for (const ScriptCase& test : ScriptCases)
    {
        game.Goal = 3;
        game.PteroMaximum = 3;
        game.Tutor.Set(nullptr, "before");
        game.Shake = false;
        // select('#', ...) counts the values the call returns. "0" means the function returns
        // nothing, even when it refuses its arguments.
        ASSERT_TRUE(World().DoString(std::string("results = select('#', ") + test.call + ")")) << test.call;
        EXPECT_EQ(World().GetGlobalString("results"), "0") << test.call;
        EXPECT_EQ(game.Goal, test.goal) << test.call;
        EXPECT_EQ(game.PteroMaximum, test.pteros) << test.call;
        EXPECT_EQ(game.Tutor.Text(), test.tutor) << test.call;
        EXPECT_EQ(game.Shake, test.shake) << test.call;
    }
}

TEST_F(GameStateTest, ScriptTextsAreCutToWhatABoxShowsWithALogLine)
{
    // The cases cover the edges at limit - 1, limit and limit + 1, plus a text of 5 MiB.
    const size_t limit = CGSGame::ScriptTextLimit;
    const struct
    {
        size_t length;
        bool cut;
    } cases[] = {{0, false}, {limit - 1, false}, {limit, false}, {limit + 1, true}, {size_t(5) << 20, true}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.length);
        log.lines.clear();
        // The text is passed as a global, so even 5 MiB never appears in the Lua source itself.
        World().SetGlobalString("text", std::string(test.length, 'a'));
        ASSERT_TRUE(World().DoString("TutorText(text)"));
        const size_t kept = test.cut ? limit : test.length;
        EXPECT_EQ(game.Tutor.Text(), std::string(kept, 'a') + "\n\n\n");
        // Without a font nothing is wider than the box: the text, then the
        // two empty lines.
        EXPECT_EQ(game.Tutor.Lines(), (std::vector<std::string>{std::string(kept, 'a'), "", ""}));
        const std::string line =
            "Script text of " + std::to_string(test.length) + " bytes cut to " + std::to_string(limit);
        EXPECT_EQ(log.Has(line), test.cut);
        EXPECT_EQ(log.lines.size(), test.cut ? 1u : 0u);
    }
    // Nothing is left on the Lua stack after any of the calls.
    EXPECT_EQ(World().StackSize(), 0);
}

TEST_F(GameStateTest, ScriptFunctionsWithoutAGameDoNothing)
{
    // After Exit, the script functions still run without error but change nothing. PteroMaximum
    // reads 0 after Exit, and Ptero(2) leaves it there.
    game.Exit();
    game.Goal = 3;
    for (const char* call : {"MapGoal(5)", "Ptero(2)", "TutorText('abc')", "MapShake()"})
        EXPECT_TRUE(World().DoString(call)) << call;
    EXPECT_EQ(game.Goal, 3);
    EXPECT_EQ(game.PteroMaximum, 0);
    EXPECT_EQ(game.Tutor.Text(), "");
    EXPECT_FALSE(game.Shake);
}

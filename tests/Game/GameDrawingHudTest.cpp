#include "GameDrawingTest.h"

#include "States/CGSGame.h"

#include "App/Frame/IGameStateManager.h"
#include "Data/EventQueue.h"
#include "Math/AcceleratingIterator.h"
#include "Math/NullIterator.h"
#include "Math/SlowingIterator.h"

#include <algorithm>
#include <cstdlib>

using QZ::Gamebase::TileLayer;
using Calls = std::vector<std::string>;

namespace
{
// A state that only lies on top.
class CoverState : public GUIGameState
{
public:
    ICloneAble* Clone() const override { return new CoverState(*this); }
    void Display(VRenderer*) override {}
};

class GameDrawingHudTest : public GameDrawingTest
{
protected:
    // The calls after the world's: from the heads-up display's blend on.
    Calls Hud()
    {
        renderer.calls.clear();
        renderer.draws.clear();
        game.Display(&renderer);
        // When no blend 6 call was recorded, find returns end and the result is empty.
        const auto blend = std::find(renderer.calls.begin(), renderer.calls.end(), "blend 6");
        return Calls(blend, renderer.calls.end());
    }

    // The banner's chain: in, stay, out.
    void StartBanner()
    {
        game.BannerChain.Clear();
        // In from -100 to 260 over 0.5 s, a 10 s hold at 260, then out to 650 over 0.5 s.
        game.BannerChain.Add(new math::Iterator::SlowingIterator(-100, 260, 0.5f), 0, 0);
        game.BannerChain.Add(new math::Iterator::NullIterator(260, 10), 0, 0);
        game.BannerChain.Add(new math::Iterator::AcceleratingIterator(260, 650, 0.5f), 0, 0);
        game.BannerPosition.Reset();
    }

    CGSGame game;
};

const std::string Bar0 = "fill 0,576,800,24,#FF316783";
}

TEST_F(GameDrawingHudTest, TheBottomBarCountsZeroOfZeroBeforeTheGoalIsSet)
{
    EXPECT_EQ(Hud(), (Calls{"blend 6", "texture 0,0", Bar0, "text 5,582,'Humans to save 0/0',#FFFFFFFF"}));
    game.Saved = 3;
    game.Goal = 5;
    EXPECT_EQ(Hud().back(), "text 5,582,'Humans to save 3/5',#FFFFFFFF");
}

TEST_F(GameDrawingHudTest, TheTutorBoxIsCentredWithThePortraitAndTheKeyHintOnItsLastLine)
{
    app->SetKeyBinding(CGSGame::RoarAction, 57);
    game.Tutor.Set(app->Font("GUI"), "abc\n\n\n");
    // Three lines of 20: top (600 - 60) / 2; "Press Key57" is 110 wide.
    const Calls box = {"blend 6",
                       "texture 0,0",
                       "fill 190,190,420,150,#FF316783",
                       "draw 530,200",
                       "text 200,270,'abc',#FFFFFFFF",
                       "text 200,290,'',#FFFFFFFF",
                       "text 200,310,'',#FFFFFFFF",
                       "text 490,310,'Press Key57',#FF98B3C1",
                       "texture 0,0",
                       Bar0,
                       "text 5,582,'Humans to save 0/0',#FFFFFFFF"};
    // The text starts at 270 and the box 80 above it at 190. The box is 60 of text plus 90 high,
    // the portrait sits 10 below its top, and the hint ends 10 inside the box's right edge at 610.
    EXPECT_EQ(Hud(), box);
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].section.x, 20) << "the portrait";

    // Centred on the renderer's height.
    renderer.height = 480;
    // (480 - 60) / 2 = 210 for the text, so the box top moves to 130.
    EXPECT_EQ(Hud()[2], "fill 190,130,420,150,#FF316783");
    renderer.height = 600;

    // Without input the key has no name.
    services.input = nullptr;
    app->SetStandInServices(&services);
    // Without a key name the hint is Press and a space, 60 wide, so it starts at 600 - 60 = 540.
    EXPECT_EQ(Hud()[7], "text 540,310,'Press ',#FF98B3C1");
}

TEST_F(GameDrawingHudTest, ATutorBoxHigherThanTheScreenKeepsItsTopOnIt)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line\n";
    game.Tutor.Set(app->Font("GUI"), text);
    const Calls hud = Hud();
    // 40 lines are 800 high, so (600 - 800) / 2 would put the text at -100. The box top stays at 0
    // instead, the text starts at 80, and the box is 800 + 90 = 890 high.
    EXPECT_EQ(hud[2], "fill 190,0,420,890,#FF316783");
    EXPECT_EQ(hud[3], "draw 530,10");
    EXPECT_EQ(hud[4], "text 200,80,'line',#FFFFFFFF");
}

TEST_F(GameDrawingHudTest, TheTutorBoxDrawsTheLinesWrappedWhenSetAndOnlyThoseOnTheScreen)
{
    // 3,000 lines of two words each: the box starts at 80 and the 26 lines
    // above 600 are drawn; the hint's line is far below.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "one two ";
    game.Tutor.Set(app->Font("GUI"), text);
    // Each wrapped line holds five pairs of words, so 3,000 pairs become 600 lines.
    ASSERT_EQ(game.Tutor.Lines().size(), 600u);
    ASSERT_EQ(game.Tutor.Lines()[0], "one two one two one two one two one two");
    for (int frame = 0; frame < 3; ++frame)
    {
        font.measured = 0;
        const Calls hud = Hud();
        EXPECT_EQ(font.measured, 0u) << "nothing is wrapped again";
        // 600 lines of 20 plus 90 make 12090. Visible lines run from 80 to 580 in steps of 20,
        // which is 26 lines, and the last lands at index 29 after blend, texture, fill and
        // portrait.
        EXPECT_EQ(hud[2], "fill 190,0,420,12090,#FF316783");
        EXPECT_EQ(std::count_if(hud.begin(), hud.end(), [](const std::string& call) { return call.rfind("text 200,", 0) == 0; }),
                  26);
        EXPECT_EQ(hud[29], "text 200,580,'one two one two one two one two one two',#FFFFFFFF");
        EXPECT_EQ(hud[30], "texture 0,0");
    }
}

TEST_F(GameDrawingHudTest, TheBannersComeDownStayAndCentreTheirLines)
{
    StartBanner();
    game.Won = true;
    // "WELL DONE" is 90 wide: (400 - 90) / 2 + 200.
    EXPECT_EQ(Hud(), (Calls{"blend 6", "texture 0,0", "fill 190,-100,420,80,#FF316783",
                            "text 355,-70,'WELL DONE',#FFFFFFFF", "texture 0,0", Bar0,
                            "text 5,582,'Humans to save 0/0',#FFFFFFFF"}));
    // Three seconds put the chain inside its hold at 260.
    game.BannerChain.Update(game.BannerPosition, 3.0f);
    EXPECT_EQ(Hud()[2], "fill 190,260,420,80,#FF316783");

    game.Won = false;
    game.Failed = true;
    game.FailReason = "You died";
    const Calls failed = Hud();
    // YOU FAILED is 100 wide, starts at 350 and sits 17 below the top at 277; the reason follows
    // 30 lower and is centred at 360 for its 80 pixels.
    EXPECT_EQ(Calls(failed.begin() + 1, failed.begin() + 5),
              (Calls{"texture 0,0", "fill 190,260,420,80,#FF316783", "text 350,277,'YOU FAILED',#FFFFFFFF",
                     "text 360,307,'You died',#FFFFFFFF"}));

    // Both: the fail banner last. The top edge truncates toward zero.
    game.Won = true;
    game.BannerChain.Clear();
    // A fixed position of -37.8 checks the truncation to -37: the won text sits 30 below it at -7,
    // and the fail title 17 below it at -20.
    game.BannerChain.Add(new math::Iterator::NullIterator(-37.8f, 1), 0, 0);
    game.BannerPosition.Reset();
    EXPECT_EQ(Hud(), (Calls{"blend 6", "texture 0,0", "fill 190,-37,420,80,#FF316783",
                            "text 355,-7,'WELL DONE',#FFFFFFFF", "texture 0,0", "fill 190,-37,420,80,#FF316783",
                            "text 350,-20,'YOU FAILED',#FFFFFFFF", "text 360,10,'You died',#FFFFFFFF",
                            "texture 0,0", Bar0, "text 5,582,'Humans to save 0/0',#FFFFFFFF"}));
}

TEST_F(GameDrawingHudTest, TheShakeJittersTheViewsCornerOnlyWhileTheGameIsOnTop)
{
    Load({{"Main", 25, 18}});
    game.Shake = true;
    bool moved = false;
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        std::srand(seed);
        // Draws the two numbers the test expects Display to draw after the same seed; each offset
        // lies in -2 to 2 and is subtracted from the view's corner.
        const int32_t dx = 2 - std::rand() % 5;
        const int32_t dy = 2 - std::rand() % 5;
        moved = moved || dx != 0 || dy != 0;
        std::srand(seed);
        Hud();
        ASSERT_FALSE(renderer.draws.empty());
        EXPECT_EQ(renderer.draws[0].x, -32 - dx) << seed;
        EXPECT_EQ(renderer.draws[0].y, -32 - dy) << seed;
        // The view keeps its right and bottom edges.
        EXPECT_EQ(renderer.draws.back().x, 800 - dx) << seed;
        EXPECT_EQ(renderer.draws.back().y, 576 - dy) << seed;
    }
    // At least one of the 20 seeds must give a nonzero offset, so a shake that never moves fails.
    EXPECT_TRUE(moved);

    IGameStateManager stack;
    stack.PushState(new CoverState);
    EventQueue::Instance().ProcessEvents();
    // With the cover state pushed, the game is no longer the top state; Manager is set back to
    // nullptr before the stack leaves scope.
    game.Manager = &stack;
    std::srand(5);
    const int first = std::rand();
    std::srand(5);
    Hud();
    game.Manager = nullptr;
    EXPECT_EQ(renderer.draws[0].x, -32);
    EXPECT_EQ(renderer.draws[0].y, -32);
    // Had Display drawn shake offsets, the next rand after srand(5) would no longer be the first
    // number of that seed.
    EXPECT_EQ(std::rand(), first) << "no shake drawn while covered";
}

TEST_F(GameDrawingHudTest, TheWorldIsDrawnUnderTheHudAndNothingWithoutARenderer)
{
    Load({{"Main", 25, 18, TileLayer::EmptyCell}});
    auto* recorder = static_cast<EventRecorder*>(Spawn("Recorder", 0, 0));
    // Without a renderer nothing is recorded and no object is asked to draw.
    game.Display(nullptr);
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_TRUE(recorder->events.empty());
    game.Display(&renderer);
    // With a renderer the world state comes first, and each object receives exactly one
    // DrawYourself event.
    EXPECT_EQ(renderer.calls.front(), "state 2,1");
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].kind, ObjectEventKind::DrawYourself);
}

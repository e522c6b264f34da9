// The title menu and the final screen turn keys into queued state
// requests; the text menu moves and fades its selection.
#include "GameAppFixture.h"
#include "States/CGSDone.h"
#include "States/CGSMenu.h"
#include "States/CGSOptions.h"
#include "States/TextMenu.h"

#include "RecordingRenderer.h"

using Requests = std::vector<std::string>;

namespace
{
// One title-menu case: the starting selection, the keys given in a single frame and the requests
// expected from that frame, in order.
struct MenuCase
{
    uint32_t selected;
    std::initializer_list<int32_t> keys;
    Requests requests;
};

// Keys: 1 Escape, 25 P, 24 O, 32 D, 57 Space, 28 Enter, 156 keypad Enter,
// 29 left Ctrl (the roar binding), 223 the first joystick button.
const MenuCase MenuCases[] = {
    {0, {1}, {"App.ShutDown"}},
    {1, {25}, {"App.ChangeState GSGame"}},
    {2, {24}, {"App.PushState GSOptions"}},
    {0, {32}, {"App.ChangeState GSDone"}},
    {0, {28}, {"App.ChangeState GSGame"}},
    {1, {57}, {"App.PushState GSOptions"}},
    {2, {156}, {"App.ShutDown"}},
    {2, {29}, {"App.ShutDown"}},
    {0, {223}, {"App.ChangeState GSGame"}},
    {1, {30}, {}},
    {2, {1, 25, 28}, {"App.ShutDown", "App.ChangeState GSGame", "App.ShutDown"}},
    {0, {57, 28}, {"App.ChangeState GSGame"}},
};

// One move case: the starting selection, the keys given in a single frame, the selection expected
// afterwards and how many sounds should play.
struct MoveCase
{
    uint32_t selected;
    std::initializer_list<int32_t> keys;
    uint32_t after;
    size_t sounds;
};

// 208 Down, 80 keypad 2, 222 joystick down; 200 Up, 72 keypad 8, 221 joystick up.
const MoveCase MoveCases[] = {
    {0, {208}, 1, 1}, {2, {208}, 0, 1}, {0, {80}, 1, 1},  {1, {222}, 2, 1},
    {0, {200}, 2, 1}, {1, {72}, 0, 1},  {2, {221}, 1, 1}, {1, {208, 200}, 1, 2},
};
}

class MenuStateTest : public GameAppTest
{
protected:
    // Settings load before Init, and sounds from Init are dropped so each case counts only its
    // own.
    void SetUp() override
    {
        GameAppTest::SetUp();
        app->LoadGameSettings();
        menu.Init();
        sound.calls.clear();
    }

    CGSMenu menu;
};

TEST_F(MenuStateTest, KeysQueueTheirRequests)
{
    for (const MenuCase& test : MenuCases)
    {
        // With several keys in a frame, the expected requests follow key order: from Quit, Escape,
        // P and Enter give shut down, start, shut down. Space then Enter on Start Game expects a
        // single request.
        menu.Menu.Selected = test.selected;
        EXPECT_EQ(Frame(menu, test.keys), test.requests) << "selected " << test.selected << ", first key "
                                                         << *test.keys.begin();
    }
}

TEST_F(MenuStateTest, UpAndDownWrapAndPlayTheMenuSoundOncePerMove)
{
    for (const MoveCase& test : MoveCases)
    {
        menu.Menu.Selected = test.selected;
        sound.calls.clear();
        // Moving the selection never queues a request; {1, {208, 200}} goes down and back up to 1
        // with two sounds.
        EXPECT_TRUE(Frame(menu, test.keys).empty());
        EXPECT_EQ(menu.Menu.Selected, test.after) << "from " << test.selected << ", first key " << *test.keys.begin();
        EXPECT_EQ(sound.Plays(), test.sounds);
    }
}

TEST_F(MenuStateTest, InitAsksForTheTitleMusicAndBuildsThreeEntries)
{
    EXPECT_EQ(app->NextMusic, "title.ogg");
    ASSERT_EQ(menu.Menu.Entries.size(), 3u);
    EXPECT_EQ(menu.Menu.Entries[0].Text, "Start Game");
    EXPECT_EQ(menu.Menu.Entries[1].Text, "Options");
    EXPECT_EQ(menu.Menu.Entries[2].Text, "Quit");
    EXPECT_EQ(menu.Menu.Selected, 0u);
    // A menu built directly reports an empty class name, unlike one made by the factory.
    EXPECT_EQ(menu.ClassName(), "");
}

TEST_F(MenuStateTest, WithoutInputKeysDoNothingAndHighlightsStillFade)
{
    // With input off, every key in the table is ignored and the selection stays put.
    UseInput(false);
    for (const MenuCase& test : MenuCases)
    {
        menu.Menu.Selected = test.selected;
        EXPECT_TRUE(Frame(menu, test.keys).empty());
        EXPECT_EQ(menu.Menu.Selected, test.selected);
    }
    menu.Menu.Selected = 1;
    menu.Menu.Entries[0].Highlight = 1.0f;
    // A sixteenth of a second is half of the eighth-second fade, so the old entry drops from 1 to
    // 0.5 and the new one climbs from 0 to 0.5, with no sound.
    Frame(menu, {}, 0.0625f);
    EXPECT_FLOAT_EQ(menu.Menu.Entries[0].Highlight, 0.5f);
    EXPECT_FLOAT_EQ(menu.Menu.Entries[1].Highlight, 0.5f);
    EXPECT_EQ(sound.Plays(), 0u);
}

TEST_F(MenuStateTest, CoveredByTheOptionsItIgnoresItsKeys)
{
    GUIGameStateManager& stack = app->GetStateStack();
    // Pushing the options above this menu is what makes it covered.
    auto* covered = new CGSMenu();
    stack.PushState(covered);
    stack.PushState(new CGSOptions());
    ASSERT_TRUE(covered->IsCovered());
    covered->Menu.Selected = 1;
    covered->Menu.Entries[0].Highlight = 0.5f;
    sound.calls.clear();
    for (const MenuCase& test : MenuCases)
        EXPECT_EQ(Frame(*covered, test.keys), Requests{}) << "first key " << *test.keys.begin();
    for (const MoveCase& test : MoveCases)
        Frame(*covered, test.keys, 0.0625f);
    EXPECT_EQ(covered->Menu.Selected, 1u);
    EXPECT_FLOAT_EQ(covered->Menu.Entries[0].Highlight, 0.5f);
    EXPECT_FLOAT_EQ(covered->Menu.Entries[1].Highlight, 0.0f);
    EXPECT_EQ(sound.Plays(), 0u);

    // With the options gone the same menu answers again.
    stack.PopState({});
    ASSERT_FALSE(covered->IsCovered());
    EXPECT_EQ(Frame(*covered, {25}), Requests{"App.ChangeState GSGame"});
    stack.PopAll();
}

TEST(TextMenuTest, HighlightsCrossFadeInAnEighthOfASecondAndBlendTheColours)
{
    TextMenu menu;
    menu.Add("a");
    menu.Add("b");
    menu.Entries[1].Highlight = 1.0f;
    // An eighth of a second completes the fade: the selected entry 0 reaches 1 and entry 1 reaches
    // 0; the ten-second step shows that 1 is the ceiling.
    menu.Update(nullptr, 0.125f);
    EXPECT_FLOAT_EQ(menu.Entries[0].Highlight, 1.0f);
    EXPECT_FLOAT_EQ(menu.Entries[1].Highlight, 0.0f);
    menu.Update(nullptr, 10.0f);
    EXPECT_FLOAT_EQ(menu.Entries[0].Highlight, 1.0f);

    // Worked for the red channel: (0x98 + 0xFF) / 2 = (152 + 255) / 2 = 203 = 0xCB.
    EXPECT_EQ(TextMenu::EntryColour(0.0f), 0xFF98B3C1u);
    EXPECT_EQ(TextMenu::EntryColour(1.0f), 0xFFFFFFFFu);
    // Each channel (plain + white) / 2, cut toward zero.
    EXPECT_EQ(TextMenu::EntryColour(0.5f), 0xFFCBD9E0u);
}

TEST(TextMenuTest, EmptyMenuIgnoresUpdateAndDrawsNothing)
{
    TextMenu menu;
    menu.Update(nullptr, 1.0f);
    RecordingRenderer renderer;
    // With no entries, display records no renderer calls, even with the -1 argument.
    menu.Display(&renderer, -1);
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(MenuStateTest, DisplayDrawsTitleEntriesAndCreditsInPlace)
{
    RecordingRenderer renderer;
    menu.Display(&renderer);
    std::vector<std::string> texts;
    for (const std::string& call : renderer.calls)
        if (call.rfind("text ", 0) == 0)
            texts.push_back(call);
    // Three entries thirty pixels apart from y 400, then three more text lines from y 536 to 580;
    // the first call sets the blend mode before anything is drawn.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_NE(texts[0].find(",400,'Start Game'"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find(",430,'Options'"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find(",460,'Quit'"), std::string::npos) << texts[2];
    EXPECT_NE(texts[3].find(",536,"), std::string::npos) << texts[3];
    EXPECT_NE(texts[3].find("#FF6E848F"), std::string::npos) << texts[3];
    EXPECT_NE(texts[5].find(",580,"), std::string::npos) << texts[5];
    EXPECT_EQ(renderer.calls.front(), "blend 1");
}

class DoneStateTest : public GameAppTest
{
protected:
    void SetUp() override
    {
        GameAppTest::SetUp();
        app->LoadGameSettings();
        done.Init();
    }

    CGSDone done;
};

TEST_F(DoneStateTest, EveryConfirmKeyAndEscapeReturnToANewTitleMenu)
{
    EXPECT_EQ(app->NextMusic, "end.ogg");
    // Space, Enter, keypad Enter, the roar binding, the first joystick button and Escape each ask
    // for the title menu.
    for (int32_t key : {57, 28, 156, 29, 223, 1})
        EXPECT_EQ(Frame(done, {key}), Requests{"App.ChangeState GSMenu"}) << "key " << key;
    // Three of those keys in one frame still queue only one change, and P queues none.
    EXPECT_EQ(Frame(done, {57, 28, 1}), Requests{"App.ChangeState GSMenu"});
    EXPECT_TRUE(Frame(done, {25}).empty());
    UseInput(false);
    for (int32_t key : {57, 28, 156, 29, 223, 1})
        EXPECT_TRUE(Frame(done, {key}).empty());
}

TEST_F(DoneStateTest, DisplayDrawsFourPicturesAndThreeLines)
{
    RecordingRenderer renderer;
    done.Display(&renderer);
    size_t sections = 0;
    std::vector<std::string> texts;
    for (const std::string& call : renderer.calls)
    {
        sections += call.rfind("draw ", 0) == 0;
        if (call.rfind("text ", 0) == 0)
            texts.push_back(call);
    }
    // Four picture draws come before the three text lines are checked.
    EXPECT_EQ(sections, 4u);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find(",200,'WELL DONE',#FFFFFFFF"), std::string::npos) << texts[0];
    EXPECT_NE(texts[2].find(",280,'in time for the big sale!'"), std::string::npos) << texts[2];
}

TEST(StateRegistrationTest, TheFactoryMakesTheMenusUnderTheirKeys)
{
    for (const char* key : {"GSDone", "GSMenu", "GSOptions"})
    {
        std::unique_ptr<ICloneAble> state(CCloneFactory::Instance().Create(key));
        ASSERT_NE(state, nullptr) << key;
        EXPECT_EQ(state->ClassName(), key);
        std::unique_ptr<ICloneAble> clone(state->Clone());
        // A cloned GSMenu names itself "GSMENU", a key the factory does not know.
        EXPECT_EQ(clone->ClassName(), std::string(key) == "GSMenu" ? "GSMENU" : key);
    }
    EXPECT_EQ(CCloneFactory::Instance().Create("GSMENU"), nullptr);
}

TEST_F(MenuStateTest, AClonedStateHasNoScreenAndNoManager)
{
    // Non-null dummy pointers show the clone resets both fields while keeping the selection and
    // entries; they are cleared again before the test ends.
    menu.Screen = reinterpret_cast<GUI::Component*>(&menu);
    menu.Manager = reinterpret_cast<IGameStateManager*>(&menu);
    menu.Menu.Selected = 2;
    std::unique_ptr<CGSMenu> clone(static_cast<CGSMenu*>(menu.Clone()));
    EXPECT_EQ(clone->Screen, nullptr);
    EXPECT_EQ(clone->Manager, nullptr);
    EXPECT_EQ(clone->Menu.Selected, 2u);
    EXPECT_EQ(clone->Menu.Entries.size(), 3u);
    menu.Screen = nullptr;
    menu.Manager = nullptr;
}

/*
 * Plays the levels on the application's world. Init registers this object as the current game,
 * binds the world's hooks to it and loads level 1. LoadLevel restarts the scripts, loads the map
 * and finds the raptor, and Exit unbinds everything. Update plays the queued sounds and handles
 * the skip and options keys. It then runs the tutor scripts, the end-of-level banner, or the world
 * step with raptor steering and roaring.
 */
#include "States/CGSGame.h"

#include "Actors/DObject.h"
#include "Actors/GameTileFlags.h"
#include "GameLog.h"
#include "Quellon2013.h"
#include "States/KeyTests.h"

#include "App/VInput.h"
#include "App/VSound.h"
#include "Data/EventQueue.h"
#include "Util/AppPath.h"
#include "Util/FileFunctions.h"
#include "Util/FormatString.h"
#include "Util/TempPrintf.h"
#include "World/JREngine.h"

#include <cstdlib>

namespace
{
// Set by Init and cleared by Exit. Game returns it, and Exit and the destructor compare against
// it.
CGSGame* g_game = nullptr;

struct RaptorMove
{
    CGSGame::Action action;
    float dx;
    float dy;
    uint32_t bit;
};

// Each held key moves the raptor along its axis and adds its bit; right and up together give 8 | 1
// = 9.
constexpr RaptorMove RaptorMoves[] = {
    {CGSGame::MoveLeft, -1, 0, 4},
    {CGSGame::MoveRight, 1, 0, 8},
    {CGSGame::MoveUp, 0, -1, 1},
    {CGSGame::MoveDown, 0, 1, 2},
};

// Combined direction bits map to a scream image: right and up (9) give Scream.UR, while an
// unlisted mix such as left plus right (12) gives null.
const char* ScreamImage(uint32_t direction)
{
    switch (direction)
    {
    case 8: return "Scream.R";
    case 9: return "Scream.UR";
    case 10: return "Scream.DR";
    case 5: return "Scream.UL";
    case 6: return "Scream.DL";
    case 1: return "Scream.U";
    case 4: return "Scream.L";
    case 2: return "Scream.D";
    default: return nullptr;
    }
}

bool RoarPressed(Vantor::VInput* input)
{
    return FirstPressed(input, {BoundAction(CGSGame::RoarAction)});
}

void StopTrample(Quellon2013& application)
{
    if (VSound* sound = application.SoundService())
        sound->Stop(application.Sound("Trample"));
}

// Number 3 gives level3, which LevelPath turns into data/level3.dat under the application path.
std::string LevelName(int32_t number)
{
    return (FormatString::Create("level%1%") % number).Result();
}

std::string LevelPath(const std::string& name)
{
    return AppPathString("data/%s.dat", name.c_str());
}
}

CGSGame::CGSGame() = default;

CGSGame::~CGSGame()
{
    // A game destroyed while still registered runs Exit, so the world keeps no hooks or handlers
    // bound to it.
    if (g_game == this)
        Exit();
}

ICloneAble* CGSGame::Clone() const
{
    auto* clone = new CGSGame(*this);
    clone->SetClassName(Name);
    return clone;
}

CGSGame* CGSGame::Game()
{
    return g_game;
}

void CGSGame::Init()
{
    GameLog("State %s init", "GSGame");
    Quellon2013* application = Quellon2013::Instance();
    if (!application)
        return;
    application->NextMusic = "ingame.ogg";
    // The hooks are bound before the level loads, so they are already in place while the map is
    // loaded.
    g_game = this;
    InstallHooks(application->World, this);
    LevelNumber = 1;
    LoadLevel(LevelName(LevelNumber));
}

void CGSGame::Exit()
{
    Quellon2013* application = Quellon2013::Instance();
    // Only the registered game tears down the world, so exiting a copy leaves the running game's
    // world alone.
    if (application && g_game == this)
    {
        StopTrample(*application);
        // The hooks and the objects' handlers are bound to this state, which
        // is deleted after its exit: the world lets go of all of them. The
        // level's threads end too; a later game runs the general script
        // again, whose generations would start over under them.
        JREngine& world = application->World;
        InstallHooks(world, nullptr);
        world.ClearObjects();
        world.KillAllThreads();
        Raptor = nullptr;
        Pteros.clear();
    }
    if (g_game == this)
        g_game = nullptr;
}

void CGSGame::InstallHooks(JREngine& world, CGSGame* game)
{
    // With a null game each delegate is bound to null, which is how Exit empties the hooks.
    world.SetObjectFactory(MakeDelegate<&CGSGame::CreateObject>(game));
    world.SetTriggerHandler(MakeDelegate<&CGSGame::OnTrigger>(game));
    world.SetCollisionFilter(MakeDelegate<&CGSGame::CollisionFilter>(game));
    world.SetCollisionHandler(MakeDelegate<&CGSGame::OnCollision>(game));
    world.SetTileMoveHandler(MakeDelegate<&CGSGame::OnTileMove>(game));
}

void CGSGame::ResetLevel(Quellon2013& application)
{
    StopTrample(application);
    // Counters and flags go back to zero, so the next level's scripts and map start from nothing.
    Goal = Saved = PteroMaximum = HumansKilled = HumansCreated = 0;
    Won = Failed = LoadFailed = Shake = false;
    FacingRight = true;
    Pteros.clear();
    FailReason.clear();
    Raptor = nullptr;
}

void CGSGame::LoadLevel(const std::string& name)
{
    Quellon2013* application = Quellon2013::Instance();
    if (!application)
        return;
    ResetLevel(*application);

    // Each level's scripts start afresh: nothing an earlier level's scripts
    // left behind runs on or holds script memory.
    JREngine& world = application->World;
    world.RestartScripts();
    // Registration follows the restart, because the fresh script state does not yet have the
    // game's functions.
    RegisterScriptFunctions(world);
    world.DoFile(AppPath("data\\general.lua"));
    const std::string path = LevelPath(name);
    world.LoadMap(path, "Main", "Player");
    QZ::Gamebase::LayerObject* found = world.Map().FindObject("Main", "Raptor");
    // The raptor must be found by name on the Main layer and must be a DObject; anything else
    // counts as a failed load.
    Raptor = found ? dynamic_cast<DObject*>(found->AsGameObject()) : nullptr;
    if (!Raptor)
    {
        FailLoad(*application,
                 Win::Util::FileExists(path) ? "The level file is damaged" : "The level file is missing");
        return;
    }
    // The roar is ready at once, and the first scream goes right (8) until the raptor moves.
    RoarCoolDown = 0;
    LastMoveDirection = 8;
    world.RegisterEventHandler(Raptor, ObjectEventKind::AboutToBeDeleted,
                               MakeDelegate<&CGSGame::OnRaptorRemoved>(this));
    world.ActivateAllSections(true);
    // ResetLevel cleared Shake, so only something run during this load can start the trample loop.
    if (Shake)
    {
        if (VSound* sound = application->SoundService())
            sound->PlayLooped(application->Sound("Trample"));
    }
    GameLog("Level %d loaded goal %d humans %d", LevelNumber, Goal, HumansCreated);
}

void CGSGame::FailLoad(Quellon2013& application, const std::string& reason)
{
    // Nothing of the level runs under its banner.
    ResetLevel(application);
    application.World.ClearObjects();
    application.World.KillAllThreads();
    Tutor.Clear();
    LoadFailed = true;
    FailReason = reason;
    StartBanner();
    GameLog("Level %d not loaded: %s", LevelNumber, reason.c_str());
}

void CGSGame::NextLevel()
{
    Quellon2013* application = Quellon2013::Instance();
    if (!application)
        return;
    ++LevelNumber;
    const std::string name = LevelName(LevelNumber);
    // The first number without a level file after a level is the end.
    if (!Win::Util::FileExists(LevelPath(name)))
    {
        ResetLevel(*application);
        application->World.Clear();
        application->World.KillAllThreads();
        EventQueue::Instance().QueueEvent("App.ChangeState", "GSDone", 0, 0, 0, 0);
        return;
    }
    LoadLevel(name);
}

Point CGSGame::DirectionVector(uint32_t direction)
{
    switch (direction)
    {
    case 8: return Point(1, 0);
    case 9: return Point(1, -1);
    case 1: return Point(0, -1);
    case 5: return Point(-1, -1);
    case 4: return Point(-1, 0);
    case 6: return Point(-1, 1);
    case 2: return Point(0, 1);
    case 10: return Point(1, 1);
    default: return Point(0, 0);
    }
}

void CGSGame::QueueSound(const std::string& name)
{
    QueuedSounds.insert(name);
}

void CGSGame::PlayQueuedSounds()
{
    Quellon2013* application = Quellon2013::Instance();
    VSound* sound = application ? application->SoundService() : nullptr;
    if (sound)
    {
        for (const std::string& name : QueuedSounds)
        {
            // A leading # plays the sound named by the rest at its base frequency plus 2500 to
            // 5000, because rand() % 2501 spans 0 to 2500; a base of 22050 gives 24550 to 27050.
            if (name[0] == '#')
            {
                const uint32_t handle = application->Sound(name.c_str() + 1);
                const int frequency = sound->BaseFrequency(handle) + 5000 - std::rand() % 2501;
                sound->PlayAtFrequency(handle, 100, 0, frequency, 0);
            }
            else
                sound->Play(application->Sound(name.c_str()), 0);
        }
    }
    // The set is cleared even without a sound service, so sounds do not pile up across frames.
    QueuedSounds.clear();
}

void CGSGame::Update(float seconds)
{
    Quellon2013* application = Quellon2013::Instance();
    // A covered state, for example one under the options screen that Escape pushes, neither plays
    // sounds nor advances.
    if (IsCovered() || !application)
        return;
    PlayQueuedSounds();
    Vantor::VInput* input = application->InputService();
    // N skips to the next level at any time, even during the tutor box or a banner.
    if (FirstPressed(input, {KeyCode(KeyN)}))
    {
        NextLevel();
        return;
    }
    if (FirstPressed(input, {KeyCode(MenuKeys::Escape)}))
    {
        EventQueue::Instance().QueueEvent("App.PushState", "GSOptions( Submenu=1 )", 0, 0, 0, 0);
        return;
    }
    JREngine& world = application->World;
    // While the tutor box shows, only the scripts run; the roar key closes the box and tells the
    // script through s_TutorPushed.
    if (!Tutor.Empty())
    {
        if (RoarPressed(input))
        {
            Tutor.Clear();
            world.StartScript("s_TutorPushed = true;");
        }
        world.UpdateScripts(seconds);
        return;
    }
    // A won, failed or unloadable level freezes the world while its banner runs.
    if (Won || Failed || LoadFailed)
    {
        RunBanner(seconds, input);
        return;
    }
    // The countdown stops at exactly 0, which the roar test below requires.
    if (RoarCoolDown > 0)
    {
        RoarCoolDown -= seconds;
        if (RoarCoolDown < 0)
            RoarCoolDown = 0;
    }
    world.UpdateSections(input, seconds);
    world.Update(input, seconds);
    // The world update may remove the raptor, which is why it is checked here and again before the
    // roar.
    if (!Raptor)
        return;
    SteerRaptor(world, input, seconds);
    if (Raptor && RoarPressed(input) && RoarCoolDown == 0)
        Roar(world);
}

void CGSGame::RunBanner(float seconds, Vantor::VInput* input)
{
    BannerChain.Update(BannerPosition, seconds);
    // The banner ends on its own, or at once when the roar key is pressed.
    if (!BannerChain.IsDone(BannerPosition) && !RoarPressed(input))
        return;
    // Won is tested first; a failed level is played again.
    if (Won)
        NextLevel();
    else if (Failed)
        LoadLevel(LevelName(LevelNumber));
    else
    {
        LoadFailed = false;
        EventQueue::Instance().QueueEvent("App.ChangeState", "GSMenu", 0, 0, 0, 0);
    }
}

void CGSGame::SteerRaptor(JREngine& world, Vantor::VInput* input, float seconds)
{
    Quellon2013* application = Quellon2013::Instance();
    // Collects the bits of every held direction; left and down together give 4 | 2 = 6, the
    // down-left step.
    uint32_t bits = 0;
    for (const RaptorMove& move : RaptorMoves)
    {
        if (!Raptor)
            return;
        if (!input || !input->VKeyPressed(static_cast<uint32_t>(application->GetKeyBinding(move.action))))
            continue;
        world.MoveObject(Raptor, move.dx * RaptorSpeed * seconds, move.dy * RaptorSpeed * seconds);
        bits |= move.bit;
        if (move.action == MoveLeft)
            FacingRight = false;
        else if (move.action == MoveRight)
            FacingRight = true;
    }
    if (!Raptor)
        return;
    const bool swimming = (Raptor->tileFlags & GameTileFlag::Water) != 0;
    const char* animation = swimming ? (FacingRight ? "Raptor.Swim.R" : "Raptor.Swim.L")
                                     : (FacingRight ? "Raptor.Run.R" : "Raptor.Run.L");
    // While moving, the run or swim animation plays; standing still shows its first frame, such as
    // Raptor.Run.R.1.
    if (bits != 0)
    {
        // Only a moving frame updates LastMoveDirection, so the roar aims the way the raptor last
        // went.
        LastMoveDirection = bits;
        Raptor->SetAnimation(animation);
    }
    else
        Raptor->SetImage(std::string(animation) + ".1");
}

void CGSGame::Roar(JREngine& world)
{
    GameObject* spawned = world.SpawnObject("Scream", Raptor->position.x, Raptor->position.y - ScreamRise);
    RoarCoolDown = RoarPause;
    // Queues one of #Roar.1 to #Roar.3 for the next update, where it plays at a raised frequency.
    QueueSound(TempPrintf("#Roar.%d", std::rand() % 3 + 1));
    auto* scream = dynamic_cast<DObject*>(spawned);
    if (!scream)
        return;
    if (const char* image = ScreamImage(LastMoveDirection))
        scream->imageName = image;
    const Point step = DirectionVector(LastMoveDirection);
    // The scream moves at 250 per axis in the last direction; up-right gives (250, -250).
    scream->velocity = Point(step.x * ScreamSpeed, step.y * ScreamSpeed);
    scream->direction = static_cast<int32_t>(LastMoveDirection);
}

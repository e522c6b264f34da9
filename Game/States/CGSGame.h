#pragma once
#include "States/GameStateBase.h"
#include "States/TutorBox.h"

#include "Math/Chain.h"
#include "Util/Point.h"
#include "Util/Rect.h"

#include <cstdint>
#include <list>
#include <set>
#include <string>

class CLuaInstance;
class CVFrameApp;
class DObject;
class JREngine;
class Ptero;
class Quellon2013;
class VFont;
class VRenderer;
struct ObjectEvent;
struct TileMoveEvent;
struct TriggerArea;
struct TriggerEvent;
namespace QZ::Gamebase
{
class GameObject;
class LayerObject;
}
namespace Vantor
{
class VInput;
}

// The state that plays the levels on the application's world: it plugs the
// game's rules into the world's hooks, steers the raptor, decides when a
// level is won or failed and offers "MapGoal", "TutorText", "MapShake" and
// "Ptero" to the level scripts. Levels are "data/level<N>.dat" from 1 on;
// the first number after level 1 without a level file ends the game. A
// level that cannot be loaded (no file, or no raptor in it) shows its
// banner and returns to the title menu.
// It needs no state stack: without a manager it is never covered.
class CGSGame : public GameStateBase
{
public:
    using GameObject = QZ::Gamebase::GameObject;

    static constexpr const char* Name = "GSGame";
    static constexpr float RoarPause = 0.5f;
    // Pixels per second along each axis.
    static constexpr float RaptorSpeed = 100.0f;
    static constexpr int32_t ScreamSpeed = 250;
    static constexpr int32_t ScreamRise = 20;
    static constexpr int32_t KeyN = 49;
    // Texts from scripts are cut to this many bytes, more than a box shows.
    static constexpr size_t ScriptTextLimit = 4096;
    // Key binding actions.
    enum Action : int32_t
    {
        MoveLeft = 0,
        MoveRight = 1,
        MoveUp = 2,
        MoveDown = 3,
        RoarAction = 4
    };

    CGSGame();
    // A copy without screen and manager.
    CGSGame(const CGSGame& other) = default;
    ~CGSGame() override;

    ICloneAble* Clone() const override;
    void Init() override;
    void Exit() override;
    void Display(VRenderer* renderer) override;
    void Update(float seconds) override;
    // The spawner runs as the fixed step.
    void FixedUpdate() override { SpawnPteros(); }

    // The running gameplay state (set by Init, cleared by Exit), or null.
    static CGSGame* Game();

    // Loads "data/<name>.dat" with fresh scripts and prepares the level;
    // without a raptor the level is not loaded.
    void LoadLevel(const std::string& name);
    // Level number + 1, then that level, or the final screen past the last.
    void NextLevel();
    // The step of direction bits: 8 (1, 0), 9 (1, -1), 1 (0, -1), 5 (-1, -1),
    // 4 (-1, 0), 6 (-1, 1), 2 (0, 1), 10 (1, 1); any other (0, 0).
    static Point DirectionVector(uint32_t direction);

    // World hooks.
    GameObject* CreateObject(const std::string& type, int32_t x, int32_t y, bool& onBottom);
    bool CollisionFilter(GameObject* a, GameObject* b, int32_t direction);
    uint32_t OnCollision(GameObject* a, GameObject* b, int32_t direction);
    bool OnTileMove(TileMoveEvent& event);
    bool OnTrigger(TriggerEvent& event);
    void OnGoalTrigger(QZ::Gamebase::LayerObject* object, const TriggerArea& area, const std::string& text);

    // Per-object event handlers.
    void OnHumanKilled(GameObject* object, ObjectEvent& event);
    void OnHumanScreamed(GameObject* object, ObjectEvent& event);
    void OnRaptorRemoved(GameObject* object, ObjectEvent& event);
    void OnPteroRemoved(GameObject* object, ObjectEvent& event);

    // Fails the level once; later reasons are ignored.
    void FailLevel(const std::string& reason);
    // Two chances in 100 per call of a pterodactyl flying in at the screen
    // centre from 600 pixels away, while fewer than the maximum are alive.
    void SpawnPteros();
    // Played at the start of the next update; "#Name" at a raised frequency.
    void QueueSound(const std::string& name);

    // Drawing: the world, then the tutor box, the banners and the bottom bar.
    void DisplayTutor(VRenderer* renderer, VFont* font);
    void DisplayBanners(VRenderer* renderer, VFont* font);
    void DisplayBottomBar(VRenderer* renderer, VFont* font);

    DObject* Raptor = nullptr;
    float RoarCoolDown = 0;
    uint32_t LastMoveDirection = 8;
    bool FacingRight = true;
    int32_t Goal = 0;
    int32_t Saved = 0;
    int32_t PteroMaximum = 0;
    int32_t HumansCreated = 0;
    int32_t HumansKilled = 0;
    // The tutor box is shown while its text is not empty.
    TutorBox Tutor;
    // The banner's top edge over time, and where it stands.
    math::Iterator::Chain BannerChain;
    math::Iterator::Chain::Position BannerPosition;
    bool Won = false;
    bool Failed = false;
    // The level could not be loaded; its banner leads to the title menu.
    bool LoadFailed = false;
    // Why the level failed or could not be loaded.
    std::string FailReason;
    // 0 before the first level.
    int32_t LevelNumber = 0;
    bool Shake = false;
    // Byte order, no duplicates.
    std::set<std::string> QueuedSounds;
    std::list<Ptero*> Pteros;

private:
    static void RegisterScriptFunctions(CLuaInstance& lua);
    // Binds the world's hooks to the game; null empties them.
    static void InstallHooks(JREngine& world, CGSGame* game);
    void PlayQueuedSounds();
    // Clears what a level set, before the next one loads.
    void ResetLevel(Quellon2013& application);
    // Ends what the level started and shows why it was not loaded.
    void FailLoad(Quellon2013& application, const std::string& reason);
    // Advances the banner; at its end or on the roar key the next level, the
    // same level again after a fail, or the title menu.
    void RunBanner(float seconds, Vantor::VInput* input);
    void SteerRaptor(JREngine& world, Vantor::VInput* input, float seconds);
    void Roar(JREngine& world);
    void StartBanner();
};

// Draws the level's layers and objects for a view.
void DrawWorld(CVFrameApp& application, VRenderer* renderer, JREngine& world, const Rect& view, bool debug);

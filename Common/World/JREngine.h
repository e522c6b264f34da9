#pragma once
#include "Data/AnimationData.h"
#include "Util/Delegate.h"
#include "Util/Point.h"
#include "Util/Rect.h"
#include "World/ExtraData.h"
#include "World/LayeredMap.h"
#include "World/ObjectEvent.h"
#include "World/ObjectLayer.h"
#include "World/ObjectList.h"
#include "World/ScriptHandler.h"
#include "World/TileMoveEvent.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace QZ::Gamebase
{
class GameObject;
class TileLayer;
}

using CollisionFilter = Delegate<bool(QZ::Gamebase::GameObject*, QZ::Gamebase::GameObject*, int32_t direction)>;
using CollisionHandler = Delegate<uint32_t(QZ::Gamebase::GameObject*, QZ::Gamebase::GameObject*, int32_t direction)>;
using TileMoveHandler = Delegate<bool(TileMoveEvent&)>;
using ObjectEventHandler = Delegate<void(QZ::Gamebase::GameObject*, ObjectEvent&)>;

// The world of one running level: the map, the objects that live and move,
// sections activated around the player, the camera, events, hooks and the
// level's script threads. Objects are deleted only by the engine, exactly
// once: a deleted object is taken out of everything at once and freed when
// the outermost public operation ends. Each operation stops working on an
// object as soon as a callback has asked for its deletion.
class JREngine : public ScriptHandler
{
public:
    using GameObject = QZ::Gamebase::GameObject;
    using ActiveObjects = ObjectList<GameObject>;

    // Positions stay within this distance of the origin; a level's object
    // placed farther is refused.
    static constexpr int32_t PositionLimit = QZ::Gamebase::ObjectLayer::PositionLimit;

    JREngine(const Point& viewSize, const std::vector<AnimationData>& animations);
    ~JREngine() override;

    void SetViewSize(const Point& size) { m_viewSize = size; }
    const std::vector<AnimationData>& Animations() const { return m_animations; }

    void StartScript(const std::string& snippet, const char* origin = "Snippet");
    void RunPropertyScript(const std::string& key);
    void UpdateScripts(float seconds) { UpdateThreads(seconds); }
    // A fresh script state with the world's classes and "Map": no thread,
    // global or memory of the scripts before is left. Refused, with a log
    // line, while the engine walks its lists or loads.
    void RestartScripts();

    void SetObjectFactory(const ObjectFactory& factory);
    // The map raises its events through the engine, which holds back those
    // of an object being deleted.
    void SetTriggerHandler(const TriggerHandler& handler) { m_triggerHandler = handler; }
    void SetCollisionFilter(const CollisionFilter& filter) { m_collisionFilter = filter; }
    void SetStandingFilter(const CollisionFilter& filter) { m_standingFilter = filter; }
    void SetCollisionHandler(const CollisionHandler& handler) { m_collisionHandler = handler; }
    void SetTileMoveHandler(const TileMoveHandler& handler) { m_tileMoveHandler = handler; }

    // Refused, with a log line, while the engine walks its lists or loads.
    void LoadMap(const std::string& fileName, const std::string& mainLayerName, const std::string& playerName);
    void Clear();
    void ClearObjects();
    void ActivateAllSections(bool);

    void UpdateSections(void* context, float seconds);
    void Update(void* context, float seconds);

    GameObject* SpawnObject(const std::string& type, int32_t x, int32_t y);
    // Sends event 18, takes the object out of every list, queue and link
    // and deletes it; nothing for an object already being deleted.
    void DeleteObject(GameObject* object);
    void SendEvent(GameObject* object, ObjectEvent& event);
    void SendEvent(GameObject* object, ObjectEvent&& event) { SendEvent(object, event); }
    void RegisterEventHandler(GameObject* object, int32_t kind, const ObjectEventHandler& handler);
    void SetObjectPosition(GameObject* object, const Point& position);
    void ApplyPendingMoves();
    void AddObjectToMainLayer(GameObject* object);
    void RemoveObjectFromMainLayer(GameObject* object);

    void ActivateSection(const Point& section);
    void DeactivateSection(const Point& section);
    void ActivateObject(GameObject* object);
    void DeactivateObject(GameObject* object);

    void CenterCamera(GameObject* object);
    void ClampCamera(Point& point, const Rect& bounds) const;
    void UpdateCamera();

    uint32_t MoveObject(GameObject* object, float dx, float dy);
    uint32_t MoveObjectUnchecked(GameObject* object, float dx, float dy);
    uint32_t MoveObjectPixels(GameObject* object, int32_t dx, int32_t dy);
    void ShiftObject(GameObject* object, int32_t dx, int32_t dy);
    bool TestMove(GameObject* object, int32_t dx, int32_t dy, int32_t direction);
    bool IsBlocked(GameObject* object, const Rect& test, int32_t direction);
    bool CheckObjectCollisions(GameObject* object, const Rect& unused, int32_t direction);
    bool CheckObjectCollisionsInRect(GameObject* object, const Rect& test, int32_t direction);
    bool CanCollide(GameObject* object, GameObject* other, int32_t direction);
    bool PassesCollisionFilter(GameObject* object, GameObject* other, int32_t direction);
    void CollisionResponse(GameObject* object, GameObject* other, int32_t direction, uint32_t& flags);
    bool IsStandingOn(GameObject* object, GameObject* other, int32_t direction);

    void FireTrigger(const TriggerArea& area, QZ::Gamebase::LayerObject* object);
    void DefaultTriggerHandler(TriggerEvent& event);
    // The record is a copy: a warp that loads another map destroys the
    // map's own record.
    void HandleExtraData(ExtraData record, GameObject* object, bool allowed);

    LayeredMap& Map() { return m_map; }
    QZ::Gamebase::TileLayer* MainLayer() const { return m_mainLayer; }
    GameObject* Player() const { return m_player; }
    const ActiveObjects& Objects() const { return m_active; }
    // Flags of the main layer's tileset tile; 0 past the table.
    uint32_t TileFlags(int32_t value) const;
    void SetTileFlags(std::vector<uint32_t> flags) { m_tileFlags = std::move(flags); }
    const std::set<Point>& ActiveSections() const { return m_activeSections; }
    const std::vector<std::pair<int32_t, GameObject*>>& WarpQueue() const { return m_warpQueue; }
    Point CameraTarget() const { return m_cameraTarget; }
    Point CameraPosition() const { return m_cameraPosition; }
    void SetCameraTarget(const Point& target) { m_cameraTarget = target; }
    void SetCameraPosition(const Point& position) { m_cameraPosition = position; }
    const std::string& MainLayerName() const { return m_mainLayerName; }
    const std::string& PlayerName() const { return m_playerName; }

private:
    // Marks the engine busy while it walks its lists.
    class Busy
    {
    public:
        explicit Busy(JREngine& engine);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        JREngine& m_engine;
    };

    bool Dying(const QZ::Gamebase::LayerObject* object) const { return !m_dying.empty() && m_dying.count(object); }
    void Deliver(GameObject* object, ObjectEvent& event);
    bool RaiseTrigger(TriggerEvent& event);
    void Detach(GameObject* object);
    void FreeGraveyard();
    void LoadTileFlags();
    void DeleteFlagged(ObjectList<QZ::Gamebase::LayerObject>* list);
    Point TargetFor(GameObject* object) const;
    void RememberSection(GameObject* object);
    Point WarpTarget(const ExtraData& record) const;
    void RunWarpQueue();

    LayeredMap m_map;
    const std::vector<AnimationData>& m_animations;
    GameObject* m_player = nullptr;
    Point m_viewSize;
    Point m_cameraTarget;
    Point m_cameraPosition;
    std::string m_mainLayerName;
    std::string m_playerName;
    CollisionFilter m_collisionFilter;
    CollisionFilter m_standingFilter;
    CollisionHandler m_collisionHandler;
    TileMoveHandler m_tileMoveHandler;
    TriggerHandler m_triggerHandler;
    std::map<std::pair<int32_t, GameObject*>, ObjectEventHandler> m_handlers;
    std::map<GameObject*, Point> m_pendingMoves;
    std::vector<std::pair<int32_t, GameObject*>> m_warpQueue;
    // The warps of the pass that runs; a deleted object's warp leaves it too.
    std::vector<std::pair<int32_t, GameObject*>> m_runningWarps;
    QZ::Gamebase::TileLayer* m_mainLayer = nullptr;
    ActiveObjects m_active;
    std::set<Point> m_activeSections;
    std::vector<uint32_t> m_tileFlags;

    int m_busy = 0;
    bool m_loading = false;
    std::unordered_set<const QZ::Gamebase::LayerObject*> m_dying;
    std::vector<GameObject*> m_graveyard;
    std::unordered_set<GameObject*> m_carrying;
    // The objects whose collision check runs, innermost last; a short list
    // that a check per pixel step can fill without allocating.
    std::vector<GameObject*> m_colliding;
};

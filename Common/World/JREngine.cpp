/*
 * Runs one level's world. It loads a map and activates the sections around the player, spawns
 * objects, delivers events through per-object handlers, and records the section an object leaves
 * when it moves. Deletion has two phases. DeleteObject marks the object dying, sends
 * AboutToBeDeleted, detaches it from every list and link, and parks it in a graveyard. The
 * graveyard is freed when the outermost Busy guard ends. Dying checks make later calls ignore such
 * objects, and LoadMap, Clear, ClearObjects and RestartScripts refuse to run while the engine is
 * busy.
 */
#include "World/JREngine.h"
#include "Data/Environment.h"
#include "Data/FileStream.h"
#include "Data/IAssetLoader.h"
#include "Data/VAssetTileset.h"
#include "Util/DebugLog.h"
#include "World/GameObject.h"
#include "World/LuaScriptMap.h"
#include "World/TileLayer.h"

#include <algorithm>

using namespace QZ::Gamebase;

JREngine::Busy::Busy(JREngine& engine) : m_engine(engine)
{
    ++m_engine.m_busy;
}

JREngine::Busy::~Busy()
{
    // Only the outermost guard frees, so an object deleted from inside an event handler stays
    // allocated while outer callers still use it.
    if (--m_engine.m_busy == 0)
        m_engine.FreeGraveyard();
}

JREngine::JREngine(const Point& viewSize, const std::vector<AnimationData>& animations)
    : m_animations(animations), m_viewSize(viewSize)
{
    LuaScriptMap::SetGlobal(*this, &m_map, "Map");
    m_map.SetTriggerHandler(MakeDelegate<&JREngine::RaiseTrigger>(this));
}

JREngine::~JREngine()
{
    // Objects are cleared while m_mainLayer is still set, so they can be removed from it before
    // the map is cleared and the script state closed.
    ClearObjects();
    m_map.Clear();
    Close();
}

void JREngine::StartScript(const std::string& snippet, const char* origin)
{
    StartCodeThread(snippet, std::string(), origin);
}

void JREngine::RestartScripts()
{
    if (m_busy > 0 || m_loading)
    {
        DebugLogError("JREngine::RestartScripts: refused while the world walks or loads");
        return;
    }
    Close();
    Init();
    RegisterClasses();
    // The new script state lacks the Map global, so it is registered again.
    LuaScriptMap::SetGlobal(*this, &m_map, "Map");
}

void JREngine::RunPropertyScript(const std::string& key)
{
    auto property = m_map.Properties().find(key);
    // The key doubles as chunk name, so script errors name the property, e.g. "OnLoad".
    if (property != m_map.Properties().end())
        StartCodeThread(std::string(property->second), std::string(), key.c_str());
}

void JREngine::SetObjectFactory(const ObjectFactory& factory)
{
    m_map.SetObjectFactory(factory);
}

uint32_t JREngine::TileFlags(int32_t value) const
{
    // Negative or out-of-range values give 0, e.g. -1, or 40 with a 30-entry table.
    return value >= 0 && size_t(value) < m_tileFlags.size() ? m_tileFlags[size_t(value)] : 0;
}

void JREngine::LoadTileFlags()
{
    // Clearing first means every early return leaves an empty table, and TileFlags then returns 0.
    m_tileFlags.clear();
    if (!m_mainLayer)
        return;
    auto* loader = dynamic_cast<Vantor::Asset::IAssetLoader*>(
        QZ::Service::Environment::Instance().GetService("AssetLoader"));
    if (!loader)
        return;
    auto* tileset = dynamic_cast<Vantor::Asset::VAssetTileset*>(
        loader->Asset(Vantor::Asset::AssetTileset, m_mainLayer->tilesetName.c_str()));
    if (!tileset)
        return;
    for (size_t i = 0; i < tileset->Tiles().size(); ++i)
        m_tileFlags.push_back(uint32_t(tileset->TileType(int32_t(i))));
}

void JREngine::LoadMap(const std::string& fileName, const std::string& mainLayerName, const std::string& playerName)
{
    if (m_busy > 0 || m_loading)
    {
        DebugLogError("JREngine::LoadMap: %s refused while the world walks or loads", fileName.c_str());
        return;
    }
    // Loading is set before Clear, so a LoadMap or RestartScripts reached from the loading code is
    // refused. The Busy guard comes after Clear, because Clear refuses while busy.
    m_loading = true;
    Clear();
    Busy busy(*this);
    {
        QZ::IO::FileStream stream;
        // If the file does not open, the map stays empty, and the lookups below give a null player
        // and layer.
        if (stream.Open(fileName.c_str(), 1))
        {
            m_map.Load(stream);
            stream.Close();
        }
    }
    m_mainLayerName = mainLayerName;
    m_playerName = playerName;
    LayerObject* player = m_map.FindObject(mainLayerName, playerName);
    m_player = player ? player->AsGameObject() : nullptr;
    Layer* main = m_map.FindLayer(mainLayerName);
    m_mainLayer = main ? main->AsTileLayer() : nullptr;
    LuaScriptMap::SetLayerGlobal(*this, &m_map, mainLayerName, "mainLayer");
    LuaScriptMap::SetLayerGlobal(*this, &m_map, "Foreground", "fgLayer");
    LoadTileFlags();
    if (m_player)
    {
        CenterCamera(m_player);
        if (m_mainLayer)
        {
            const Point c = m_mainLayer->SectionOf(m_player);
            // Activates the 3 by 3 block of sections around the player's section; a player in
            // (2,5) activates x 1 to 3 and y 4 to 6.
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                for (int32_t dy = -1; dy <= 1; ++dy)
                {
                    ActivateSection(c + Point(dx, dy));
                    m_activeSections.insert(c + Point(dx, dy));
                }
            }
        }
    }
    // The OnLoad script starts only once the layers, globals and sections are in place.
    RunPropertyScript("OnLoad");
    m_loading = false;
}

void JREngine::Clear()
{
    if (m_busy > 0)
    {
        DebugLogError("JREngine::Clear: refused while the world walks");
        return;
    }
    ClearObjects();
    m_map.Clear();
    m_mainLayer = nullptr;
    m_player = nullptr;
    m_warpQueue.clear();
    m_tileFlags.clear();
}

void JREngine::ClearObjects()
{
    if (m_busy > 0)
    {
        DebugLogError("JREngine::ClearObjects: refused while the world walks");
        return;
    }
    m_handlers.clear();
    // The active objects are copied before the list is cleared. Each one is taken off the main
    // layer before delete, so the layer keeps no freed pointer.
    std::vector<GameObject*> objects(m_active.begin(), m_active.end());
    m_active.Clear();
    for (GameObject* object : objects)
    {
        if (m_mainLayer)
            m_mainLayer->RemoveObject(object);
        delete object;
    }
    if (m_mainLayer)
        m_mainLayer->DeleteObjects();
    m_activeSections.clear();
    m_pendingMoves.clear();
    m_warpQueue.clear();
    m_player = nullptr;
}

GameObject* JREngine::SpawnObject(const std::string& type, int32_t x, int32_t y)
{
    bool front = false;
    GameObject* object = nullptr;
    // A factory may refuse by returning null, and it decides through front whether the object goes
    // to the head of the active list.
    if (m_map.Factory())
        object = m_map.Factory()(type, x, y, front);
    else
    {
        object = new GameObject;
        object->position = Point(x, y);
    }
    if (!object)
        return nullptr;
    object->name = type;
    if (front)
        m_active.PushFront(object);
    else
        m_active.PushBack(object);
    return object;
}

void JREngine::Detach(GameObject* object)
{
    // Handlers are keyed by kind and object, so every kind registered for this object is erased.
    for (auto handler = m_handlers.begin(); handler != m_handlers.end();)
    {
        if (handler->first.second == object)
            handler = m_handlers.erase(handler);
        else
            ++handler;
    }
    m_active.Remove(object);
    if (m_mainLayer)
        m_mainLayer->RemoveObject(object);
    m_pendingMoves.erase(object);
    // Queued and running warps of the object are dropped, so no warp acts on a freed object.
    std::erase_if(m_warpQueue, [object](const auto& warp) { return warp.second == object; });
    std::erase_if(m_runningWarps, [object](const auto& warp) { return warp.second == object; });
    // Both sides of the standing and rider links are broken, and then every other active object's
    // links and spawner are cleared.
    for (GameObject* rider : object->riders)
    {
        if (rider->standingOn == object)
            rider->standingOn = nullptr;
    }
    object->riders.clear();
    if (object->standingOn)
        object->standingOn->riders.remove(object);
    object->standingOn = nullptr;
    for (GameObject* other : m_active)
    {
        if (other->spawner == object)
            other->spawner = nullptr;
        if (other->standingOn == object)
            other->standingOn = nullptr;
        other->riders.remove(object);
    }
    if (m_player == object)
        m_player = nullptr;
}

void JREngine::DeleteObject(GameObject* object)
{
    // The Dying check makes a second delete a no-op, e.g. one made from the object's own
    // AboutToBeDeleted handler.
    if (!object || Dying(object))
        return;
    Busy busy(*this);
    // The object is marked dying before the event, so handlers' calls on it are ignored, and it
    // goes to the graveyard only once.
    m_dying.insert(object);
    m_graveyard.push_back(object);
    ObjectEvent event(ObjectEventKind::AboutToBeDeleted, nullptr, 0);
    Deliver(object, event);
    Detach(object);
}

void JREngine::FreeGraveyard()
{
    while (!m_graveyard.empty())
    {
        std::vector<GameObject*> dead;
        // Swapping lets deletes add new graveyard entries; the loop repeats until none remain.
        dead.swap(m_graveyard);
        for (GameObject* object : dead)
        {
            m_dying.erase(object);
            delete object;
        }
    }
}

void JREngine::SendEvent(GameObject* object, ObjectEvent& event)
{
    if (!object || Dying(object))
        return;
    Busy busy(*this);
    Deliver(object, event);
}

void JREngine::Deliver(GameObject* object, ObjectEvent& event)
{
    auto handler = m_handlers.find({event.kind, object});
    if (handler != m_handlers.end())
    {
        // The handler is copied before the call, since the call may erase its own map entry
        // through DeleteObject.
        ObjectEventHandler call = handler->second;
        call(object, event);
        // Event 18 reaches the object itself in any case; any other event
        // stops when the handler deleted the object or the one it is about.
        if (event.kind != ObjectEventKind::AboutToBeDeleted && (Dying(object) || Dying(event.object)))
            return;
    }
    object->HandleMessage(*this, event);
}

void JREngine::RegisterEventHandler(GameObject* object, int32_t kind, const ObjectEventHandler& handler)
{
    if (object && !Dying(object))
        m_handlers[{kind, object}] = handler;
}

void JREngine::RememberSection(GameObject* object)
{
    // Only the first section of a pass is kept, so an object that moves several times is compared
    // against where it started.
    if (m_mainLayer && !m_pendingMoves.count(object))
        m_pendingMoves.emplace(object, m_mainLayer->SectionOf(object));
}

void JREngine::SetObjectPosition(GameObject* object, const Point& position)
{
    if (!object || Dying(object))
        return;
    RememberSection(object);
    // Coordinates beyond PositionLimit in either direction are clamped to the limit.
    object->position = Point(std::clamp(position.x, -PositionLimit, PositionLimit),
                             std::clamp(position.y, -PositionLimit, PositionLimit));
}

void JREngine::ApplyPendingMoves()
{
    std::map<GameObject*, Point> pending;
    // Swapping empties the pending map even when there is no main layer.
    pending.swap(m_pendingMoves);
    if (!m_mainLayer)
        return;
    for (const auto& [object, section] : pending)
    {
        // AddObject is called again only for objects whose section changed since RememberSection.
        if (m_mainLayer->SectionOf(object) != section)
            m_mainLayer->AddObject(object);
    }
}

void JREngine::AddObjectToMainLayer(GameObject* object)
{
    // A dying object is never put back on the layer.
    if (m_mainLayer && !Dying(object))
        m_mainLayer->AddObject(object);
}

void JREngine::RemoveObjectFromMainLayer(GameObject* object)
{
    if (m_mainLayer)
        m_mainLayer->RemoveObject(object);
}

/*
 * Routes trigger areas and extra-data records to their effects. A fired area goes to the map's
 * handler first, and otherwise to DefaultTriggerHandler, which marks once-only areas and passes
 * areas of type 1 to HandleExtraData. Script records start a code thread. Warp records either move
 * the object within the current map or load another map. A map-loading warp met while busy,
 * loading or not allowed waits in m_warpQueue until RunWarpQueue.
 */
#include "Util/AppPath.h"
#include "Util/DebugLog.h"
#include "Util/Path.h"
#include "World/GameObject.h"
#include "World/JREngine.h"
#include "World/TileLayer.h"

#include <algorithm>

using namespace QZ::Gamebase;

void JREngine::FireTrigger(const TriggerArea& area, LayerObject* object)
{
    Busy busy(*this);
    TriggerEvent event{object, TriggerKind::Fired, area.id};
    if (!m_map.RaiseTriggerEvent(event) && !Dying(object))
        DefaultTriggerHandler(event);
}

bool JREngine::RaiseTrigger(TriggerEvent& event)
{
    Busy busy(*this);
    // If the handler deletes the object, the event's object is cleared, so callers do not use it.
    const bool handled = m_triggerHandler && !Dying(event.object) && m_triggerHandler(event);
    if (Dying(event.object))
        event.object = nullptr;
    return handled;
}

void JREngine::DefaultTriggerHandler(TriggerEvent& event)
{
    if (event.kind != TriggerKind::Fired)
        return;
    TriggerArea area;
    auto found = m_map.TriggerAreas().find(event.triggerId);
    if (found != m_map.TriggerAreas().end())
    {
        // The Fired mark goes on the stored area before the copy is taken. An unknown id leaves
        // area at its default values.
        if (found->second.flags & TriggerArea::OnceOnly)
            found->second.flags |= TriggerArea::Fired;
        area = found->second;
    }
    if (area.type != 1)
        return;
    ExtraData record;
    auto extra = m_map.ExtraDataRecords().find(area.extraDataId);
    if (extra != m_map.ExtraDataRecords().end())
        record = extra->second;
    HandleExtraData(record, event.object ? event.object->AsGameObject() : nullptr, false);
}

Point JREngine::WarpTarget(const ExtraData& record) const
{
    const int64_t tw = m_mainLayer ? m_mainLayer->tileWidth : 32;
    const int64_t th = m_mainLayer ? m_mainLayer->tileHeight : 32;
    // Takes the tile's centre column and its bottom pixel row. With 32-pixel tiles, tile (3, 2)
    // gives (112, 95). 32 is used when there is no main layer.
    const int64_t x = int64_t(record.tileX) * tw + tw / 2;
    const int64_t y = (int64_t(record.tileY) + 1) * th - 1;
    return Point(int32_t(std::clamp<int64_t>(x, -PositionLimit, PositionLimit)),
                 int32_t(std::clamp<int64_t>(y, -PositionLimit, PositionLimit)));
}

namespace
{
// The name a warp gives, without one leading separator.
std::string WarpFileName(std::string text)
{
    // Only one leading slash or backslash is removed.
    if (!text.empty() && (text[0] == '\\' || text[0] == '/'))
        text.erase(0, 1);
    return text;
}
}

void JREngine::HandleExtraData(ExtraData record, GameObject* object, bool allowed)
{
    if (record.type == ExtraData::Script)
    {
        const std::string origin = "ExtraData " + std::to_string(record.id);
        StartCodeThread(record.text, std::string(), origin.c_str());
        return;
    }
    if (record.type != ExtraData::Warp)
        return;
    if (!object)
    {
        DebugLog("JREngine::HandleExtraData: Warp without object");
        return;
    }
    if (Dying(object))
        return;
    // A warp with empty text stays inside the current map.
    if (record.text.empty())
    {
        Busy busy(*this);
        SendEvent(object, ObjectEvent(ObjectEventKind::WarpedInPlace, nullptr, 0));
        if (Dying(object))
            return;
        SetObjectPosition(object, WarpTarget(record));
        if (object == m_player)
            CenterCamera(object);
        return;
    }
    // The warp is queued by id, so its record is looked up again when the queue runs.
    if (!allowed || m_busy > 0 || m_loading)
    {
        m_warpQueue.emplace_back(record.id, object);
        return;
    }
    const std::string fileName = WarpFileName(record.text);
    // A name that the path check refuses is logged and dropped.
    if (const char* refused = Path::RefusedContentPath(fileName))
    {
        DebugLogError("JREngine::HandleExtraData: warp to %.260s refused: %s", record.text.c_str(), refused);
        return;
    }
    // Map names resolve in the game folder, whatever the current folder.
    LoadMap(AppPathString("%s", fileName.c_str()), m_mainLayerName, m_playerName);
    const Point target = WarpTarget(record);
    // After loading, if there is no player, one is spawned at the target. A spawned object that is
    // not a game object is removed and deleted.
    if (!m_player)
    {
        LayerObject* made = m_map.SpawnObject(m_mainLayerName, m_playerName, target.x, target.y);
        if (made && !made->AsGameObject())
        {
            if (m_mainLayer)
                m_mainLayer->RemoveObject(made);
            else if (Layer* layer = m_map.FindLayer(m_mainLayerName); layer && layer->AsObjectLayer())
                layer->AsObjectLayer()->RemoveObject(made);
            delete made;
        }
        return;
    }
    SetObjectPosition(m_player, target);
    CenterCamera(m_player);
}

void JREngine::RunWarpQueue()
{
    // Warps queued while this pass runs wait for the next one.
    m_runningWarps = std::move(m_warpQueue);
    // A moved-from vector is valid but unspecified, so clearing it makes sure the queue starts
    // empty.
    m_warpQueue.clear();
    while (!m_runningWarps.empty())
    {
        const auto [id, object] = m_runningWarps.front();
        // Each entry is taken off before it is handled, so handling it cannot meet it again.
        m_runningWarps.erase(m_runningWarps.begin());
        if (Dying(object))
            continue;
        ExtraData record;
        auto extra = m_map.ExtraDataRecords().find(id);
        if (extra != m_map.ExtraDataRecords().end())
            record = extra->second;
        // A warp that loads a map ends the pass: the rest belonged to the old one.
        if (record.type == ExtraData::Warp && !record.text.empty())
            m_runningWarps.clear();
        // Even with allowed set, HandleExtraData still queues a map-loading warp while busy or
        // loading.
        HandleExtraData(record, object, true);
    }
}

#pragma once
#include "Util/Delegate.h"
#include "Util/Point.h"
#include "Util/Rect.h"
#include "World/ExtraData.h"
#include "World/TriggerArea.h"
#include "World/TriggerEvent.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class IIOStream;
class MapFile;

namespace QZ::Gamebase
{
class GameObject;
class Layer;
class LayerObject;
class ObjectLayer;
}

using ObjectFactory = Delegate<QZ::Gamebase::GameObject*(const std::string& type, int32_t x, int32_t y, bool& addAtFront)>;
// A handler that deleted the event's object sets it to null, and the map
// then leaves that object alone.
using TriggerHandler = Delegate<bool(TriggerEvent&)>;

// The loaded level: layers in file order, properties, camera bounds,
// trigger areas and extra data, the latter two filed in 1024-pixel buckets.
class LayeredMap
{
public:
    static constexpr int32_t BucketSize = 1024;

    LayeredMap() = default;
    ~LayeredMap();
    LayeredMap(const LayeredMap&) = delete;
    LayeredMap& operator=(const LayeredMap&) = delete;

    void Clear();
    // Applies the chunks of a level file; false, with a log line, when a
    // chunk lied (it is then applied as far as it reads) or an object lies
    // past the position limit (that object is not made).
    bool Load(IIOStream& stream);
    bool Load(const MapFile& file);

    void SetObjectFactory(const ObjectFactory& factory) { m_factory = factory; }
    void SetTriggerHandler(const TriggerHandler& handler) { m_triggerHandler = handler; }
    const ObjectFactory& Factory() const { return m_factory; }

    QZ::Gamebase::Layer* FindLayer(std::string_view name) const;
    // The layer whose serial is given, or null once it is gone.
    QZ::Gamebase::Layer* LayerBySerial(uint64_t serial) const;
    QZ::Gamebase::LayerObject* FindObject(const std::string& layerName, const std::string& objectName) const;
    QZ::Gamebase::LayerObject* SpawnObject(const std::string& layerName, const std::string& type, int32_t x, int32_t y);
    QZ::Gamebase::LayerObject* SpawnObjectFront(const std::string& layerName, const std::string& type, int32_t x, int32_t y);

    void AddCameraBounds(const Rect& rect);
    void AddTriggerArea(const TriggerArea& area);
    bool UpdateCameraBounds(const Rect& rect);
    bool RaiseTriggerEvent(TriggerEvent& event);
    bool CheckTriggers(QZ::Gamebase::LayerObject* object);

    static Point BucketOf(int32_t x, int32_t y) { return Point(x / BucketSize, y / BucketSize); }

    const std::vector<std::unique_ptr<QZ::Gamebase::Layer>>& Layers() const { return m_layers; }
    std::map<std::string, std::string>& Properties() { return m_properties; }
    std::map<int32_t, TriggerArea>& TriggerAreas() { return m_triggerAreas; }
    std::map<int32_t, ExtraData>& ExtraDataRecords() { return m_extraData; }
    const std::map<Point, std::vector<Rect>>& CameraBounds() const { return m_cameraBounds; }

    Point cameraPosition;
    Rect currentCameraBounds;

private:
    QZ::Gamebase::LayerObject* Spawn(const std::string& layerName, const std::string& type, int32_t x, int32_t y,
                                     bool front);
    // False when the handler took the object away.
    bool Raise(QZ::Gamebase::LayerObject* object, int32_t kind);
    // Calls visit(bucket key, value) for the buckets that the rectangle
    // covers and that exist, columns outer and rows inner.
    template <typename Buckets, typename Visit>
    static bool VisitBuckets(const Buckets& buckets, const Rect& rect, Visit visit);

    ObjectFactory m_factory;
    TriggerHandler m_triggerHandler;
    std::vector<std::unique_ptr<QZ::Gamebase::Layer>> m_layers;
    std::map<std::string, std::string> m_properties;
    std::map<Point, std::vector<Rect>> m_cameraBounds;
    std::map<Point, std::set<int32_t>> m_triggerBuckets;
    std::map<int32_t, TriggerArea> m_triggerAreas;
    std::map<int32_t, ExtraData> m_extraData;
};

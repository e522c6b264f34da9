/*
 * Builds a level from parsed map records and answers run-time queries over it. Load turns each
 * record into one of several things: a layer, an object made by the factory on the layer read just
 * before it, a camera bound, a trigger area, extra data or a property. Damaged chunks are read
 * again leniently, and any damage makes Load report false. Camera bounds and trigger ids are filed
 * in buckets keyed by the 1024-unit cell of their top-left corner, and VisitBuckets walks the
 * cells that a rectangle covers. CheckTriggers keeps each object's current area in its triggerId
 * and reports Enter, Inside and Leave through the trigger handler, stopping when the handler takes
 * the object away.
 */
#include "World/LayeredMap.h"
#include "Util/DebugLog.h"
#include "World/GameObject.h"
#include "World/MapFile.h"
#include "World/SectionedLayer.h"
#include "World/TileLayer.h"
#include "World/WorldCodes.h"

#include <climits>
#include <cstring>

using namespace QZ::Gamebase;

LayeredMap::~LayeredMap()
{
    // Destroying the layers makes LayerBySerial return null for every serial a script value still
    // holds.
    Clear();
}

void LayeredMap::Clear()
{
    // Clear keeps the factory, the trigger handler and cameraPosition; everything that came from a
    // file goes.
    m_layers.clear();
    m_properties.clear();
    m_cameraBounds.clear();
    m_triggerBuckets.clear();
    m_triggerAreas.clear();
    m_extraData.clear();
    currentCameraBounds = Rect();
}

bool LayeredMap::Load(IIOStream& stream)
{
    MapFile file;
    bool sound = file.Read(stream);
    // Load(file) comes first so the records that did read are applied even when Read reported
    // damage; true needs both results to be true.
    return Load(file) && sound;
}

namespace
{
bool WithinPositionLimit(int32_t v)
{
    // Both bounds are inclusive, so a coordinate is accepted from -PositionLimit through
    // PositionLimit.
    return v >= -ObjectLayer::PositionLimit && v <= ObjectLayer::PositionLimit;
}

// Builds a tile layer; a grid that is refused leaves it without cells.
std::unique_ptr<TileLayer> MakeTileLayer(const MapTileLayer& record, bool& sound)
{
    // A refused grid still yields a layer that is added, so the layer order keeps matching the
    // file.
    auto layer = std::make_unique<TileLayer>();
    layer->name = record.name;
    layer->type = record.type;
    layer->tilesetName = record.tileset;
    layer->parallax = record.parallax != 0;
    if (!record.SidesValid())
    {
        DebugLogError("LayeredMap::Load: layer %s has tile size %ux%u", record.name.c_str(), record.tileWidth,
                      record.tileHeight);
        sound = false;
        return layer;
    }
    layer->tileWidth = int32_t(record.tileWidth);
    layer->tileHeight = int32_t(record.tileHeight);
    // Pixel size over tile size, truncated: a width of 100 with 16-unit tiles gives 6 columns.
    const int64_t columns = record.Columns();
    const int64_t rows = record.Rows();
    // A grid with no columns or no rows leaves the layer empty without counting as damage.
    if (columns < 1 || rows < 1)
        return layer;
    // The stored cell count must equal columns times rows exactly: a 6x4 grid needs 24 cells, and
    // 23 or 25 are refused.
    if (!TileLayer::Fits(columns, rows) || record.cells.size() != size_t(columns * rows))
    {
        DebugLogError("LayeredMap::Load: layer %s refuses a grid of %lldx%lld cells", record.name.c_str(),
                      (long long)columns, (long long)rows);
        sound = false;
        return layer;
    }
    layer->Init(int32_t(columns), int32_t(rows));
    // Cells are copied as raw 16-bit values in record order; the copy relies on Init having made
    // room for columns times rows cells.
    std::memcpy(layer->Cells(), record.cells.data(), record.cells.size() * sizeof(uint16_t));
    return layer;
}
}

bool LayeredMap::Load(const MapFile& file)
{
    // Only properties are reset here; layers, camera bounds, trigger areas and extra data are
    // added to what the map already holds.
    m_properties.clear();
    bool sound = true;
    for (const MapRecord& stored : file.records)
    {
        MapRecord lenient;
        const MapRecord* record = &stored;
        // A raw record is one the file reader did not take as exact; it is parsed again here
        // without strictness.
        if (const MapRawChunk* raw = std::get_if<MapRawChunk>(&stored))
        {
            bool exact = false;
            lenient = MapFile::Parse(raw->id, raw->payload, exact);
            // An id the parser does not know stays raw and is skipped without making the load
            // unsound.
            if (std::holds_alternative<MapRawChunk>(lenient))
                continue;
            DebugLogError("LayeredMap::Load: chunk 0x%04X does not hold what it says", raw->id);
            sound = false;
            // From here the leniently read record goes through the same branches as an exact one.
            record = &lenient;
        }
        if (const MapTileLayer* tiles = std::get_if<MapTileLayer>(record))
        {
            std::unique_ptr<TileLayer> layer = MakeTileLayer(*tiles, sound);
            layer->owner = this;
            m_layers.push_back(std::move(layer));
        }
        else if (const MapSectionedLayer* sectioned = std::get_if<MapSectionedLayer>(record))
        {
            auto layer = std::make_unique<SectionedLayer>();
            layer->name = sectioned->name;
            layer->type = sectioned->type;
            layer->SetSectionSize(sectioned->sectionWidth, sectioned->sectionHeight);
            layer->parallax = sectioned->parallax != 0;
            layer->owner = this;
            m_layers.push_back(std::move(layer));
        }
        else if (const MapObjects* objects = std::get_if<MapObjects>(record))
        {
            // Objects go onto the layer read just before them; with no such object layer, or with
            // no factory, the whole record is skipped.
            ObjectLayer* layer = m_layers.empty() ? nullptr : m_layers.back()->AsObjectLayer();
            if (!layer || m_factory.IsEmpty())
                continue;
            for (const auto& entry : objects->entries)
            {
                MapObject lenientObject;
                const MapObject* object = std::get_if<MapObject>(&entry);
                if (!object)
                {
                    // A raw entry with any other chunk id is skipped silently; a raw Object chunk
                    // is read leniently and its object is still placed.
                    const MapRawChunk& raw = std::get<MapRawChunk>(entry);
                    if (raw.id != MapChunkId::Object)
                        continue;
                    bool exact = false;
                    lenientObject = MapFile::ParseObject(raw.payload, exact);
                    object = &lenientObject;
                    DebugLogError("LayeredMap::Load: an object record does not hold what it says");
                    sound = false;
                }
                // The position is checked before the factory runs, so nothing is made at a refused
                // position.
                if (!WithinPositionLimit(object->x) || !WithinPositionLimit(object->y))
                {
                    DebugLogError("LayeredMap::Load: object %s refused at (%d, %d)", object->type.c_str(),
                                  object->x, object->y);
                    sound = false;
                    continue;
                }
                bool front = false;
                // The factory chooses front placement through the out flag and may return null to
                // skip the object without error.
                GameObject* made = m_factory(object->type, object->x, object->y, front);
                if (!made)
                    continue;
                // The object's name becomes its type string, which FindObject later matches.
                made->name = object->type;
                if (front)
                    layer->AddObjectFront(made);
                else
                    layer->AddObject(made);
                // The record's flags replace whatever flags the factory set.
                made->flags = object->flags;
            }
        }
        else if (const MapCameraBounds* bounds = std::get_if<MapCameraBounds>(record))
            AddCameraBounds(Rect(bounds->x, bounds->y, bounds->width, bounds->height));
        else if (const MapTrigger* trigger = std::get_if<MapTrigger>(record))
        {
            TriggerArea area;
            area.id = int32_t(trigger->id);
            area.rect = Rect(trigger->x, trigger->y, trigger->width, trigger->height);
            area.type = trigger->type;
            area.flags = trigger->flags;
            area.firstText = trigger->firstText;
            area.secondText = trigger->secondText;
            area.extraDataId = int32_t(trigger->extraDataId);
            // Trigger areas are keyed by id, so a later trigger with the same id replaces the
            // stored area.
            AddTriggerArea(area);
        }
        else if (const MapExtraData* extra = std::get_if<MapExtraData>(record))
        {
            ExtraData data;
            data.id = extra->id;
            data.type = extra->type;
            data.tileX = extra->tileX;
            data.tileY = extra->tileY;
            data.reserved1 = extra->reserved1;
            data.reserved2 = extra->reserved2;
            data.text = extra->text;
            // A later extra-data record with the same id replaces an earlier one; properties do
            // the same per key.
            m_extraData[data.id] = data;
        }
        else if (const MapProperty* property = std::get_if<MapProperty>(record))
            m_properties[property->key] = property->value;
    }
    return sound;
}

Layer* LayeredMap::FindLayer(std::string_view name) const
{
    for (const auto& layer : m_layers)
    {
        // The first match in file order wins; later layers with the same name cannot be reached by
        // name.
        if (layer->name == name)
            return layer.get();
    }
    return nullptr;
}

Layer* LayeredMap::LayerBySerial(uint64_t serial) const
{
    for (const auto& layer : m_layers)
    {
        // Serials are never reused in the process, so a serial from a layer destroyed by a reload
        // never matches a new layer.
        if (layer->Serial() == serial)
            return layer.get();
    }
    return nullptr;
}

LayerObject* LayeredMap::FindObject(const std::string& layerName, const std::string& objectName) const
{
    for (const auto& layer : m_layers)
    {
        // Only layers of type 0 or 1 are searched. The first layer with that name and type ends
        // the search, even when it lacks the object or is not an object layer.
        if (layer->name != layerName || layer->type > 1)
            continue;
        ObjectLayer* objects = layer->AsObjectLayer();
        return objects ? objects->FindObject(objectName) : nullptr;
    }
    return nullptr;
}

LayerObject* LayeredMap::Spawn(const std::string& layerName, const std::string& type, int32_t x, int32_t y,
                               bool front)
{
    Layer* found = FindLayer(layerName);
    // The first layer of that name decides; when it is not an object layer, nothing is spawned.
    ObjectLayer* layer = found ? found->AsObjectLayer() : nullptr;
    if (!layer)
        return nullptr;
    LayerObject* object = nullptr;
    if (m_factory)
    {
        // The front flag that the factory reports is ignored here; the caller's choice decides
        // placement.
        bool ignored = false;
        object = m_factory(type, x, y, ignored);
    }
    else
    {
        // Without a factory, a plain LayerObject is made at the given point.
        object = new LayerObject;
        object->position = Point(x, y);
    }
    if (!object)
        return nullptr;
    // Set after creation, overriding any name the factory gave.
    object->name = type;
    if (front)
        layer->AddObjectFront(object);
    else
        layer->AddObject(object);
    return object;
}

LayerObject* LayeredMap::SpawnObject(const std::string& layerName, const std::string& type, int32_t x, int32_t y)
{
    return Spawn(layerName, type, x, y, false);
}

LayerObject* LayeredMap::SpawnObjectFront(const std::string& layerName, const std::string& type, int32_t x, int32_t y)
{
    return Spawn(layerName, type, x, y, true);
}

void LayeredMap::AddCameraBounds(const Rect& rect)
{
    // Bounds are filed by the top-left corner only. A rectangle at (-500, 1500) goes into bucket
    // (0, 1), because the division truncates toward zero, so bucket 0 spans -1023 to 1023.
    m_cameraBounds[BucketOf(rect.left, rect.top)].push_back(rect);
}

void LayeredMap::AddTriggerArea(const TriggerArea& area)
{
    m_triggerBuckets[BucketOf(area.rect.left, area.rect.top)].insert(area.id);
    m_triggerAreas[area.id] = area;
}

template <typename Buckets, typename Visit>
bool LayeredMap::VisitBuckets(const Buckets& buckets, const Rect& rect, Visit visit)
{
    // The bucket range comes from the rectangle's two corners: left 500 and right 2100 scan
    // columns 0 through 2.
    const Point first = BucketOf(rect.left, rect.top);
    const Point last = BucketOf(rect.right, rect.bottom);
    // Starting at (first.x, INT32_MIN) and stopping past last.x relies on Point keys ordered by x,
    // then y. Rows outside the range are stepped over within each column.
    for (auto at = buckets.lower_bound(Point(first.x, INT32_MIN)); at != buckets.end() && at->first.x <= last.x; ++at)
    {
        // When visit returns true, the walk stops and the whole call returns true.
        if (at->first.y >= first.y && at->first.y <= last.y && visit(at->second))
            return true;
    }
    return false;
}

bool LayeredMap::UpdateCameraBounds(const Rect& rect)
{
    // While the current bounds still touch the view, nothing changes and false says so.
    if (currentCameraBounds.Intersects(rect))
        return false;
    // Reset first, so that when no bound touches the rectangle the current bounds stay a default
    // Rect and true is still returned.
    currentCameraBounds = Rect();
    // The first intersecting bound in bucket-walk order becomes current.
    VisitBuckets(m_cameraBounds, rect, [&](const std::vector<Rect>& list) {
        for (const Rect& bounds : list)
        {
            if (bounds.Intersects(rect))
            {
                currentCameraBounds = bounds;
                return true;
            }
        }
        return false;
    });
    return true;
}

bool LayeredMap::RaiseTriggerEvent(TriggerEvent& event)
{
    // Without a handler, no event is delivered and the result is false.
    return m_triggerHandler ? m_triggerHandler(event) : false;
}

bool LayeredMap::Raise(LayerObject* object, int32_t kind)
{
    TriggerEvent event{object, kind, 0};
    RaiseTriggerEvent(event);
    // The handler's own return value is ignored; only whether it cleared the object matters.
    return event.object != nullptr;
}

bool LayeredMap::CheckTriggers(LayerObject* object)
{
    if (!object)
        return false;
    const Rect rect = object->GetRect();
    // A triggerId of -1 means the object is in no area.
    if (object->triggerId != -1)
    {
        auto area = m_triggerAreas.find(object->triggerId);
        // An area that is no longer in the map counts as left.
        if (area != m_triggerAreas.end() && area->second.rect.Intersects(rect))
        {
            // Inside is reported and true returned even if the handler takes the object away.
            Raise(object, TriggerKind::Inside);
            return true;
        }
        // When the handler took the object away, it must not be touched again, so the call returns
        // before triggerId is written.
        if (!Raise(object, TriggerKind::Leave))
            return false;
        object->triggerId = -1;
    }
    int32_t entered = -1;
    // One call can report Leave for the old area and then Enter for a new one.
    VisitBuckets(m_triggerBuckets, rect, [&](const std::set<int32_t>& ids) {
        for (int32_t id : ids)
        {
            auto area = m_triggerAreas.find(id);
            if (area != m_triggerAreas.end() && area->second.rect.Intersects(rect))
            {
                entered = id;
                return true;
            }
        }
        return false;
    });
    if (entered == -1)
        return false;
    // Set before Enter is raised so the handler sees the new id; what Enter's handler does does
    // not change the result.
    object->triggerId = entered;
    Raise(object, TriggerKind::Enter);
    return true;
}

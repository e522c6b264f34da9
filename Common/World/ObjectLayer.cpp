/*
 * Files layer objects into 640-pixel square sections, each keyed by its section coordinates. A
 * second map records each object's section, so removing or re-filing an object needs no search.
 * File is the one path that inserts; AddObject, AddObjectFront and MoveObject all reach it. Every
 * removal clears both maps together, which keeps them in step. A search by name walks every
 * section, while a search by position reads only one.
 */
#include "World/ObjectLayer.h"
#include "World/LayerObject.h"

#include <algorithm>

namespace QZ::Gamebase
{
namespace
{
// Example: -1 gives 0 - 1 = -1 while 639 gives 0, so positions just either side of the origin fall
// in different sections.
int32_t SectionCoordinate(int32_t v)
{
    v = std::clamp(v, -ObjectLayer::PositionLimit, ObjectLayer::PositionLimit);
    int32_t s = v / ObjectLayer::SectionSize;
    return v < 0 ? s - 1 : s;
}
}

ObjectLayer::~ObjectLayer()
{
    DeleteObjects();
}

Point ObjectLayer::SectionOfPosition(const Point& position)
{
    return Point(SectionCoordinate(position.x), SectionCoordinate(position.y));
}

Point ObjectLayer::SectionOf(const LayerObject* object) const
{
    return SectionOfPosition(object->position);
}

void ObjectLayer::File(LayerObject* object, bool front)
{
    if (!object)
        return;
    const Point section = SectionOf(object);
    // An object already filed in the target section keeps its place even when front is asked for.
    // An object filed elsewhere leaves its old list first, since each object sits in at most one
    // section.
    auto filed = m_filed.find(object);
    if (filed != m_filed.end())
    {
        if (filed->second == section)
            return;
        m_sections[filed->second].Remove(object);
        m_filed.erase(filed);
    }
    Section& list = m_sections[section];
    if (front)
        list.PushFront(object);
    else
        list.PushBack(object);
    // Recorded only after the list insert, so RemoveObject can go straight to the holding section.
    m_filed.emplace(object, section);
}

void ObjectLayer::AddObject(LayerObject* object)
{
    File(object, false);
}

void ObjectLayer::AddObjectFront(LayerObject* object)
{
    File(object, true);
}

void ObjectLayer::RemoveObject(LayerObject* object)
{
    auto filed = m_filed.find(object);
    if (filed == m_filed.end())
        return;
    m_sections[filed->second].Remove(object);
    m_filed.erase(filed);
}

void ObjectLayer::RemoveObjectFromSection(const Point& section, LayerObject* object)
{
    auto filed = m_filed.find(object);
    if (filed != m_filed.end() && filed->second == section)
        RemoveObject(object);
}

bool ObjectLayer::IsFiled(const LayerObject* object) const
{
    return m_filed.count(object) != 0;
}

void ObjectLayer::MoveObject(LayerObject* object, const Point& delta)
{
    const Point before = SectionOf(object);
    object->position += delta;
    // Only spawners (flag bit 1) that are already filed are re-filed, so moving an unfiled object
    // never adds it to the layer.
    if ((object->flags & 1) && SectionOf(object) != before && IsFiled(object))
        AddObject(object);
}

LayerObject* ObjectLayer::FindObject(const std::string& name) const
{
    for (const auto& [section, list] : m_sections)
    {
        for (LayerObject* object : list)
        {
            if (object->name == name)
                return object;
        }
    }
    return nullptr;
}

// Appends to found without clearing it, so the answer is true whenever found was non-empty on
// entry, even if nothing matched.
bool ObjectLayer::ObjectsAt(const Point& position, std::vector<LayerObject*>& found) const
{
    auto list = m_sections.find(SectionOfPosition(position));
    if (list != m_sections.end())
    {
        for (LayerObject* object : list->second)
        {
            if (object->position == position)
                found.push_back(object);
        }
    }
    return !found.empty();
}

ObjectLayer::Section* ObjectLayer::SectionList(const Point& section)
{
    auto list = m_sections.find(section);
    return list == m_sections.end() ? nullptr : &list->second;
}

// Pointers are gathered and both maps emptied before any delete, so no map or list still refers to
// an object when it is destroyed.
void ObjectLayer::DeleteObjects()
{
    std::vector<const LayerObject*> objects;
    objects.reserve(m_filed.size());
    for (const auto& [object, section] : m_filed)
        objects.push_back(object);
    m_filed.clear();
    for (auto& [section, list] : m_sections)
        list.Clear();
    m_sections.clear();
    for (const LayerObject* object : objects)
        delete object;
}
}

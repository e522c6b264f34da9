/*
 * Decides which game objects are active near the player, and drives the per-frame update and the
 * camera. Inactive objects wait in their section's list on the main layer. ActivateSection moves
 * them into m_active and out of the list, and DeactivateObject puts them back. Spawner objects
 * stay in the list and make copies, which are deleted again when deactivated. UpdateSections keeps
 * the 3×3 block of sections around the player active and deletes flagged objects; after its Busy
 * scope it applies pending moves and runs queued warps. Update runs each active object, then feeds
 * the player to the camera and the map triggers.
 */
#include "World/GameObject.h"
#include "World/JREngine.h"
#include "World/TileLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace QZ::Gamebase;

// Does nothing for a section already in m_activeSections or one with no list. This method does not
// add the section to that set; UpdateSections records it after the call.
void JREngine::ActivateSection(const Point& section)
{
    ObjectLayer::Section* list = m_mainLayer ? m_mainLayer->SectionList(section) : nullptr;
    if (m_activeSections.count(section) || !list)
        return;
    Busy busy(*this);
    ObjectLayer::Section::Walk walk(*list);
    for (LayerObject* object : *list)
    {
        GameObject* game = object->AsGameObject();
        if (game)
            ActivateObject(game);
        // Only an object that became active leaves the list: one that a
        // handler deactivated again, or deleted, is not taken out here.
        if (game && list->Contains(object) && game->activeFlag && !(object->flags & ObjectFlag::Spawner))
            m_mainLayer->RemoveObject(object);
    }
}

void JREngine::ActivateObject(GameObject* object)
{
    if (!object || Dying(object) || object->activeFlag)
        return;
    Busy busy(*this);
    // A spawner never becomes active itself. It spawns one copy at its own position and sets
    // CopyAlive, so no second copy is made until that copy is deactivated.
    if (object->flags & ObjectFlag::Spawner)
    {
        if (object->flags & ObjectFlag::CopyAlive)
            return;
        object->flags |= ObjectFlag::CopyAlive;
        LayerObject* made = m_map.SpawnObject(m_mainLayerName, object->name, object->position.x, object->position.y);
        GameObject* copy = made ? made->AsGameObject() : nullptr;
        if (made && !copy)
        {
            // A plain layer object cannot live in the world.
            m_mainLayer->RemoveObject(made);
            delete made;
        }
        if (!copy)
            return;
        // The factory may have deleted the spawner; the copy then lives on its own.
        copy->spawner = Dying(object) ? nullptr : object;
        copy->activeFlag = true;
        m_active.PushBack(copy);
        SendEvent(copy, ObjectEvent(ObjectEventKind::Activated, nullptr, 0));
        return;
    }
    object->activeFlag = true;
    m_active.PushBack(object);
    SendEvent(object, ObjectEvent(ObjectEventKind::Activated, nullptr, 0));
}

void JREngine::DeactivateSection(const Point& section)
{
    ObjectLayer::Section* list = m_mainLayer ? m_mainLayer->SectionList(section) : nullptr;
    if (!m_activeSections.count(section) || !list)
        return;
    Busy busy(*this);
    ObjectLayer::Section::Walk walk(*list);
    for (LayerObject* object : *list)
    {
        if (GameObject* game = object->AsGameObject())
            DeactivateObject(game);
    }
}

void JREngine::DeactivateObject(GameObject* object)
{
    if (!object || Dying(object) || !object->activeFlag)
        return;
    // A copy is recognised by its spawner link.
    const bool copy = object->spawner != nullptr;
    // An inactive object belongs to its section's list, from which it is
    // activated again; without a main layer nothing could own it.
    if (!copy && !m_mainLayer)
        return;
    Busy busy(*this);
    if (copy)
    {
        // Clearing CopyAlive lets the next activation of the spawner make a fresh copy. removeFlag
        // marks this copy for deletion.
        object->spawner->flags &= ~uint32_t(ObjectFlag::CopyAlive);
        object->spawner = nullptr;
        object->removeFlag = true;
    }
    object->activeFlag = false;
    m_active.Remove(object);
    // A normal object goes back into the main layer, where ActivateSection finds it again.
    if (!copy)
        m_mainLayer->AddObject(object);
    SendEvent(object, ObjectEvent(ObjectEventKind::Deactivated, nullptr, 0));
    // A copy lives only while active; its spawner makes a new one. The
    // handler may have deleted it already.
    if (copy)
        DeleteObject(object);
}

// Gathers the section keys first, then activates each one; activation removes objects from the
// layer while it runs.
void JREngine::ActivateAllSections(bool)
{
    if (!m_mainLayer)
        return;
    Busy busy(*this);
    std::vector<Point> sections;
    for (const auto& [section, list] : m_mainLayer->Sections())
        sections.push_back(section);
    for (const Point& section : sections)
        ActivateSection(section);
}

// Deletes each game object in the list whose removeFlag is set.
void JREngine::DeleteFlagged(ObjectList<LayerObject>* list)
{
    if (!list)
        return;
    ObjectList<LayerObject>::Walk walk(*list);
    for (LayerObject* object : *list)
    {
        GameObject* game = object->AsGameObject();
        if (game && game->removeFlag)
            DeleteObject(game);
    }
}

void JREngine::UpdateSections(void*, float seconds)
{
    // Scripts run before any section changes.
    UpdateScripts(seconds);
    {
        Busy busy(*this);
        if (m_player && m_mainLayer)
        {
            const Point c = m_mainLayer->SectionOf(m_player);
            // Example: a player in section (4, 7) keeps sections (3..5, 6..8) active. Flagged
            // objects in all nine lists are deleted on every call.
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                for (int32_t dy = -1; dy <= 1; ++dy)
                {
                    const Point s = c + Point(dx, dy);
                    if (!m_activeSections.count(s))
                    {
                        ActivateSection(s);
                        m_activeSections.insert(s);
                    }
                    DeleteFlagged(m_mainLayer->SectionList(s));
                }
            }
            std::vector<Point> leaving;
            for (const Point& s : m_activeSections)
            {
                // The differences are taken in 64 bits, so sections near the int32 limits cannot
                // overflow. A section more than one step away on either axis is deactivated.
                if (std::abs(int64_t(s.x) - c.x) > 1 || std::abs(int64_t(s.y) - c.y) > 1)
                    leaving.push_back(s);
            }
            for (const Point& s : leaving)
            {
                DeactivateSection(s);
                m_activeSections.erase(s);
            }
        }
        ActiveObjects::Walk walk(m_active);
        for (GameObject* object : m_active)
        {
            if (object->removeFlag)
                DeleteObject(object);
        }
    }
    // These run after the Busy scope has closed.
    ApplyPendingMoves();
    RunWarpQueue();
}

void JREngine::Update(void*, float seconds)
{
    Busy busy(*this);
    {
        ActiveObjects::Walk walk(m_active);
        for (auto at = m_active.begin(); at != m_active.end();)
        {
            GameObject* object = *at;
            // The next entry is fixed before the update; when the update
            // takes it out, the walk goes on after it.
            const auto next = m_active.After(at.Raw());
            const bool last = next == m_active.end();
            object->Update(*this, seconds);
            // When the object was last before its update, the walk ends, even if the update
            // appended new objects.
            if (last)
                break;
            at = m_active.From(next.Raw());
        }
    }
    if (m_player)
    {
        // TargetFor also updates the map's camera bounds from the player's rectangle.
        Point target = TargetFor(m_player);
        m_cameraTarget = target;
        m_cameraPosition = m_map.cameraPosition;
        m_map.CheckTriggers(m_player);
    }
    ApplyPendingMoves();
    UpdateCamera();
}

// Centres the view on the position; for example, x 500 with a view 320 wide gives 340. The result
// is then clamped into the map's camera bounds, or into the whole main layer when those bounds
// have zero width.
Point JREngine::TargetFor(GameObject* object) const
{
    // Half the view off the position, in 64 bits: no position overflows it.
    const auto centred = [](int32_t position, int32_t view) {
        return int32_t(std::clamp<int64_t>(int64_t(position) - view / 2, INT32_MIN, INT32_MAX));
    };
    Point target(centred(object->position.x, m_viewSize.x), centred(object->position.y, m_viewSize.y));
    const_cast<LayeredMap&>(m_map).UpdateCameraBounds(object->GetRect());
    if (m_map.currentCameraBounds.Width() != 0)
        ClampCamera(target, m_map.currentCameraBounds);
    else if (m_mainLayer)
        ClampCamera(target, Rect(0, 0, m_mainLayer->Width(), m_mainLayer->Height()));
    return target;
}

void JREngine::ClampCamera(Point& point, const Rect& bounds) const
{
    int64_t x = point.x, y = point.y;
    if (x < bounds.left)
        x = bounds.left;
    if (y < bounds.top)
        y = bounds.top;
    // The maximum keeps the view inside the bounds: right 1000 with view 320 gives 679. The lower
    // limit is applied first, so when the bounds are narrower than the view the upper limit wins:
    // right 200 gives -121.
    const int64_t maxX = int64_t(bounds.right) - m_viewSize.x - 1;
    const int64_t maxY = int64_t(bounds.bottom) - m_viewSize.y - 1;
    if (x > maxX)
        x = maxX;
    if (y > maxY)
        y = maxY;
    point = Point(int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                  int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
}

void JREngine::CenterCamera(GameObject* object)
{
    if (!object)
        return;
    m_cameraTarget = TargetFor(object);
    m_cameraPosition = m_cameraTarget;
    // Jumps straight to the target, with no easing.
    m_map.cameraPosition = m_cameraTarget;
}

void JREngine::UpdateCamera()
{
    const int64_t dx = int64_t(m_cameraTarget.x) - m_cameraPosition.x;
    const int64_t dy = int64_t(m_cameraTarget.y) - m_cameraPosition.y;
    // The camera moves at most 15 pixels per call along the line to the target. For dx 30 and dy
    // 40 the distance is 50, so it moves (9, 12). Within 15 pixels it snaps to the target.
    const double distance = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    if (distance <= 15)
        m_cameraPosition = m_cameraTarget;
    else
    {
        m_cameraPosition = Point(int32_t(m_cameraPosition.x + int64_t(double(dx) * 15 / distance)),
                                 int32_t(m_cameraPosition.y + int64_t(double(dy) * 15 / distance)));
    }
    m_map.cameraPosition = m_cameraPosition;
}

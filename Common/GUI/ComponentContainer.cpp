/*
 * Keeps a container's children and the rules for taking components out. Delete only flags a child,
 * queues it in m_pending and marks the chain to the root for a purge; PurgeDeleted later unlinks
 * and frees the queued ones, and Add and DeleteComponents purge only outside a delivery. Because
 * handlers can destroy components mid-call, a registry of live containers with serials backs
 * LifeCheck, taken before raising an event and tested after. ForgetReferences clears the top
 * level's focus, modal, move, drag and active pointers before a component leaves.
 */
#include "GUI/ComponentContainer.h"

#include "GUI/Component.h"
#include "Util/DebugLog.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace GUI
{
namespace
{
// Every living container by address, with the serial it was built under,
// so that a check made before a delivery can tell a destroyed one from a
// new one built at the same address.
struct LiveContainers
{
    // Registered containers; one rebuilt at a freed address overwrites the entry with a new
    // serial.
    std::unordered_map<const ComponentContainer*, uint64_t> serials;
    uint64_t nextSerial = 1;
    uint64_t destructions = 0;
};

LiveContainers& Live()
{
    static LiveContainers live;
    return live;
}

uint64_t RegisterLive(const ComponentContainer* container)
{
    LiveContainers& live = Live();
    uint64_t serial = live.nextSerial++;
    live.serials[container] = serial;
    return serial;
}

OutputEvent MakeOutputEvent(Component* component, int32_t id, uint32_t type, intptr_t p1, intptr_t p2, intptr_t p3,
                            intptr_t p4)
{
    OutputEvent event;
    event.type = type;
    event.id = id;
    event.p1 = p1;
    event.p2 = p2;
    event.p3 = p3;
    event.p4 = p4;
    event.component = component;
    return event;
}
}

ComponentContainer::LifeCheck::LifeCheck(const ComponentContainer* container)
    : m_container(container), m_serial(container ? container->m_serial : 0), m_destructions(Live().destructions)
{
}

// A null container is never alive. With no destruction since the check began the container must
// still exist; otherwise it needs the same serial at the same address, so one destroyed with
// serial 4 and replaced there by serial 9 fails.
bool ComponentContainer::LifeCheck::Alive() const
{
    if (!m_container)
        return false;
    const LiveContainers& live = Live();
    if (live.destructions == m_destructions)
        return true;
    auto entry = live.serials.find(m_container);
    return entry != live.serials.end() && entry->second == m_serial;
}

ComponentContainer::ComponentContainer() : m_serial(RegisterLive(this)) {}

ComponentContainer::ComponentContainer(const ComponentContainer& other)
    : EventProducer<OutputEvent>(other), EventListener<OutputEvent>(), m_clientRect(other.m_clientRect),
      m_serial(RegisterLive(this))
{
}

// Children are destroyed first, then the registry entry goes and the destruction count rises, so
// every pending LifeCheck of this container fails.
ComponentContainer::~ComponentContainer()
{
    DestroyChildren();
    m_hovered = m_active = m_modal = m_moved = m_dragImage = m_dragSource = nullptr;
    LiveContainers& live = Live();
    live.serials.erase(this);
    ++live.destructions;
}

bool ComponentContainer::Encloses(const ComponentContainer* other) const
{
    for (const ComponentContainer* c = other; c; c = c->m_container)
        if (c == this)
            return true;
    return false;
}

void ComponentContainer::MarkPurgeNeeded()
{
    // Stops at the first marked container, relying on every ancestor of a marked one being marked
    // too.
    for (ComponentContainer* c = this; c && !c->m_purgeNeeded; c = c->m_container)
        c->m_purgeNeeded = true;
}

void ComponentContainer::Add(Component* component)
{
    if (!component)
        return;
    if (component->m_container)
    {
        DebugLogError("Component already has parent!");
        return;
    }
    if (component->Encloses(this))
    {
        DebugLogError("Tried to add component to itself!");
        return;
    }
    // Queued deletions are purged before appending, unless a delivery is running and the lists may
    // be under iteration.
    if (!IsDelivering() && m_purgeNeeded)
        PurgeDeleted(true);
    component->m_container = this;
    m_children.push_back(component);
    // A child carrying its own purge mark is unmarked and re-marked so the mark reaches this
    // container and its ancestors; MarkPurgeNeeded would otherwise stop at the child.
    if (component->m_purgeNeeded)
    {
        component->m_purgeNeeded = false;
        component->MarkPurgeNeeded();
    }
    component->ProcessEvent(ComponentEvent(ComponentEvent::Added));
}

void ComponentContainer::ForgetReferences(Component* component)
{
    // Encloses counts the component itself, so each check covers it and its whole subtree; the
    // drag image is deleted, deferred, when its source goes, and clearing the active component
    // last raises StoppedActive.
    ComponentContainer* top = TopLevelContainer();
    if (Component* focus = top->FocusedComponent(); focus && component->Encloses(focus))
        top->SetFocus(nullptr);
    if (top->m_modal && component->Encloses(top->m_modal))
        top->SetModalComponent(nullptr);
    if (m_modal == component)
        m_modal = nullptr;
    if (m_hovered == component)
        m_hovered = nullptr;
    if (top->m_moved && component->Encloses(top->m_moved))
    {
        top->m_moved->EndMove();
        top->m_moved = nullptr;
    }
    if (top->m_dragImage && component->Encloses(top->m_dragImage))
    {
        top->m_dragImage->EndMove();
        top->m_dragImage = nullptr;
        top->m_dragSource = nullptr;
    }
    if (top->m_dragSource && component->Encloses(top->m_dragSource))
    {
        Component* image = top->m_dragImage;
        top->m_dragImage = nullptr;
        top->m_dragSource = nullptr;
        if (image && image->m_container)
            image->m_container->Delete(image);
    }
    if (top->m_active && component->Encloses(top->m_active))
        top->ClearActiveComponent();
}

void ComponentContainer::Unlink(Component* component)
{
    // Also drops it from the queued deletions, so a later purge will not destroy it; no event is
    // sent.
    std::erase(m_children, component);
    std::erase(m_pending, component);
    component->m_container = nullptr;
    component->m_parent = nullptr;
}

std::vector<Component*> ComponentContainer::TakeChildren()
{
    std::vector<Component*> children = std::move(m_children);
    m_children.clear();
    m_pending.clear();
    for (Component* child : children)
    {
        child->m_container = nullptr;
        child->m_parent = nullptr;
    }
    return children;
}

void ComponentContainer::DestroyChildren()
{
    // Each child first goes through Delete for its Deleted event and reference cleanup; the size
    // is reread so children added by those handlers are deleted too. All that remain are then
    // destroyed at once.
    for (size_t i = 0; i < m_children.size(); ++i)
        Delete(m_children[i]);
    for (Component* child : TakeChildren())
        delete child;
}

bool ComponentContainer::Detach(Component* component)
{
    if (!component || component->m_container != this)
        return false;
    // ForgetReferences can raise StoppedActive, whose handlers may destroy or move the component,
    // so it is checked before unlinking.
    LifeCheck alive(component);
    ForgetReferences(component);
    if (!alive.Alive() || component->m_container != this)
        return false;
    Unlink(component);
    return true;
}

bool ComponentContainer::Remove(Component* component)
{
    return Detach(component) && component->ProcessEvent(ComponentEvent(ComponentEvent::Removed));
}

void ComponentContainer::RemoveAll()
{
    for (size_t i = 0; i < m_children.size(); ++i)
        ForgetReferences(m_children[i]);
    TakeChildren();
}

void ComponentContainer::Delete(Component* component)
{
    // Deletion is deferred: the child stays in m_children flagged as deleted until a purge, so
    // lookups must skip it. Null, already deleted or foreign components are ignored.
    if (!component || component->IsDeleted() || component->m_container != this)
        return;
    LifeCheck alive(component);
    // The Deleted handlers and the reference cleanup can each delete, move or destroy the
    // component, so both are followed by the same check.
    component->RaiseOutputEvent(OutputEvent::Deleted, 0, 0, 0, 0);
    if (!alive.Alive() || component->IsDeleted() || component->m_container != this)
        return;
    ForgetReferences(component);
    if (!alive.Alive() || component->IsDeleted() || component->m_container != this)
        return;
    component->RemoveAllListeners();
    component->m_handlers.clear();
    component->m_flags |= Component::DeletedFlag;
    m_pending.push_back(component);
    MarkPurgeNeeded();
}

void ComponentContainer::DeleteComponents(bool onlyHidden)
{
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        Component* child = m_children[i];
        if (!onlyHidden || !child->IsVisible())
            Delete(child);
    }
    if (!IsDelivering())
        PurgeDeleted(true);
}

void ComponentContainer::PurgeDeleted(bool recursive)
{
    if (recursive)
    {
        for (size_t i = 0; i < m_children.size(); ++i)
            if (m_children[i]->m_purgeNeeded)
                m_children[i]->PurgeDeleted(true);
    }
    // Destroying components can queue new deletions here, as when a dying drag source deletes its
    // drag image, so the queue is drained until empty.
    while (!m_pending.empty())
    {
        std::vector<Component*> pending = std::move(m_pending);
        m_pending.clear();
        std::unordered_set<Component*> doomed(pending.begin(), pending.end());
        std::erase_if(m_children, [&](Component* c) { return doomed.count(c) != 0; });
        for (Component* c : pending)
        {
            // The container pointer is cleared before delete so the destructor skips
            // ForgetReferences and Unlink, both already done.
            c->m_container = nullptr;
            c->m_parent = nullptr;
            delete c;
        }
    }
    m_purgeNeeded = false;
}

void ComponentContainer::ToggleChildVisibility()
{
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetVisible(!m_children[i]->IsVisible());
}

void ComponentContainer::EnableInput(bool enable)
{
    m_inputDisabled = !enable;
}

ComponentContainer* ComponentContainer::TopLevelContainer()
{
    ComponentContainer* c = this;
    while (c->m_container)
        c = c->m_container;
    return c;
}

void ComponentContainer::SetModalComponent(Component* component)
{
    m_modal = component;
}

bool ComponentContainer::RaiseEvent(Component* component, int32_t id, uint32_t type, intptr_t p1, intptr_t p2,
                                    intptr_t p3, intptr_t p4)
{
    if (!component)
        return false;
    DeliveryScope delivery;
    OutputEvent event = MakeOutputEvent(component, id, type, p1, p2, p3, p4);
    LifeCheck alive(component);
    auto entry = component->m_handlers.find(type);
    if (entry != component->m_handlers.end() && !entry->second.empty())
    {
        // The handler list is copied so handlers that add or remove handlers do not disturb this
        // loop, and each handler gets its own event copy. If one destroys the component the raise
        // ends with false before the listeners.
        std::vector<ComponentHandler> handlers = entry->second;
        for (const ComponentHandler& handler : handlers)
        {
            OutputEvent copy = event;
            handler(copy);
            if (!alive.Alive())
                return false;
        }
    }
    return component->SendEvent(event);
}

bool ComponentContainer::RaiseEventToTop(Component* component, int32_t id, uint32_t type, intptr_t p1,
                                         intptr_t p2, intptr_t p3, intptr_t p4)
{
    if (!component || component->IsDeleted())
        return false;
    DeliveryScope delivery;
    LifeCheck alive(component);
    // The top level's listeners see the event first, their result ignored; then the component's
    // own handlers and listeners give the result.
    TopLevelContainer()->SendEvent(MakeOutputEvent(component, id, type, p1, p2, p3, p4));
    if (!alive.Alive())
        return false;
    return RaiseEvent(component, id, type, p1, p2, p3, p4);
}

void ComponentContainer::SetActiveComponent(Component* component)
{
    if (!component)
        return;
    ComponentContainer* top = TopLevelContainer();
    // The previous active component learns of the switch with the new one in p1; BecameActive is
    // raised even when the same component is made active again.
    if (top->m_active && top->m_active != component)
        top->m_active->RaiseOutputEvent(OutputEvent::StoppedActive, reinterpret_cast<intptr_t>(component), 0, 0, 0);
    top->m_active = component;
    component->RaiseOutputEvent(OutputEvent::BecameActive, 0, 0, 0, 0);
}

void ComponentContainer::ClearActiveComponent()
{
    ComponentContainer* top = TopLevelContainer();
    Component* active = top->m_active;
    top->m_active = nullptr;
    if (active)
        active->RaiseOutputEvent(OutputEvent::StoppedActive, 0, 0, 0, 0);
}

Point ComponentContainer::RootToClient(Point point, const Component* component) const
{
    // Subtracts each level's position and client offset, giving client coordinates: with the
    // component at (10, 5), client offset (3, 3), in a parent at (100, 50) with offset (2, 2),
    // root (120, 70) becomes (5, 10).
    for (const Component* c = component; c; c = c->Parent())
        point -= c->Position() + c->ClientOffset();
    return point;
}

Point ComponentContainer::RootToComponent(Point point, const Component* component) const
{
    if (!component)
        return point;
    // The component's own client offset is not subtracted, giving coordinates in its bounds; the
    // same example gives (8, 13).
    point -= component->Position();
    for (const Component* c = component->Parent(); c; c = c->Parent())
        point -= c->Position() + c->ClientOffset();
    return point;
}

Rect ComponentContainer::ComponentRectToRoot(Rect rectangle, const Component* component) const
{
    for (const Component* c = component; c; c = c->Parent())
        rectangle.Offset(c->Position());
    return rectangle;
}

Point ComponentContainer::ComponentToRoot(Point point, const Component* component) const
{
    for (const Component* c = component; c; c = c->Parent())
        point += c->Position();
    return point;
}

Rect ComponentContainer::ClientRect() const
{
    // Size only, at the origin: a client rectangle (1, 1, 99, 49) becomes (0, 0, 98, 48).
    return Rect(0, 0, m_clientRect.Width(), m_clientRect.Height());
}

Point ComponentContainer::ClientOffset() const
{
    return m_clientRect.Position();
}

void ComponentContainer::SetFocus(Component*) {}

Component* ComponentContainer::FocusedComponent()
{
    return nullptr;
}

Component* ComponentContainer::FirstChild() const
{
    return m_children.empty() ? nullptr : m_children.front();
}

Component* ComponentContainer::NextChild(const Component* child) const
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end() || it + 1 == m_children.end())
        return nullptr;
    return *(it + 1);
}

Component* ComponentContainer::PreviousChild(const Component* child) const
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end() || it == m_children.begin())
        return nullptr;
    return *(it - 1);
}

void ComponentContainer::ReplaceFont(VFont* old, VFont* font)
{
    ReplaceFonts({{old, font}});
}

void ComponentContainer::ReplaceFonts(const std::map<VFont*, VFont*>& fonts)
{
    // Each child's subtree is handled before the child's own font; fonts not in the map are kept,
    // and the font of the one called is not touched.
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        Component* child = m_children[i];
        child->ReplaceFonts(fonts);
        auto found = fonts.find(child->Font());
        if (found != fonts.end())
            child->SetFont(found->second);
    }
}
}

/*
 * Implements the component node: construction sizes the client area, destruction unlinks it from
 * its container and owner, releases what it owns and destroys its children, and Add ties a child
 * into the container list and its parent and owner links. Setters for size, position, caption,
 * client size and enable state write nothing themselves; they pass a component event synchronously
 * to the component's own ProcessEvent. Owner links run both ways, m_owner on the owned side and
 * m_owned on the owner, and SetOwner and ReleaseOwned keep the two matched.
 */
#include "GUI/Component.h"

#include "Util/DebugLog.h"

#include <algorithm>

namespace GUI
{
Component::Component(int32_t id) : m_id(id)
{
    SetClassName("Component");
    UpdateClientRect();
}

Component::Component(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : m_position(x, y), m_width(width), m_height(height), m_id(id)
{
    SetClassName("Component");
    UpdateClientRect();
}

Component::Component(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id)
    : m_position(x, y), m_width(width), m_height(height), m_caption(caption), m_id(id)
{
    SetClassName("Component");
    UpdateClientRect();
}

// The copy gets its own registry serial, no container, parent or children, and loses the focus,
// pointer, move and deleted flags; SetOwner then enters it in the owner's owned list.
Component::Component(const Component& other)
    : ComponentContainer(other), ICloneAble(other), EventListener<ComponentEvent>(), m_edge(other.m_edge),
      m_style(other.m_style), m_userValue(other.m_userValue), m_position(other.m_position),
      m_grabOffset(other.m_grabOffset), m_width(other.m_width), m_height(other.m_height),
      m_flags(other.m_flags & ~(Focused | PointerInside | BeingMoved | DeletedFlag)), m_caption(other.m_caption),
      m_id(other.m_id), m_hottipId(other.m_hottipId), m_textAlignment(other.m_textAlignment),
      m_colors(other.m_colors), m_colorSet(other.m_colorSet), m_handlers(other.m_handlers),
      m_textLines(other.m_textLines), m_font(other.m_font)
{
    SetOwner(other.m_owner);
}

Component::~Component()
{
    // Forgetting references can fire handlers that detach this component, so Unlink runs only if
    // it is still in the same container; a purge clears m_container before deleting, which skips
    // this block.
    if (m_container)
    {
        ComponentContainer* container = m_container;
        container->ForgetReferences(this);
        if (m_container == container)
            container->Unlink(this);
    }
    // The second release catches components that became owned by this one while its children were
    // being destroyed.
    ReleaseOwned();
    DestroyChildren();
    ReleaseOwned();
    SetOwner(nullptr);
}

void Component::ReleaseOwned()
{
    for (Component* owned : m_owned)
        owned->m_owner = nullptr;
    m_owned.clear();
}

void Component::SetOwner(Component* owner)
{
    if (owner == m_owner)
        return;
    if (m_owner)
        std::erase(m_owner->m_owned, this);
    m_owner = owner;
    if (owner)
        owner->m_owned.push_back(this);
}

void Component::Add(Component* component)
{
    // The base Add may refuse the child, or its Added event may move it, so parent and owner are
    // set only if it really ended up here; a child that already has an owner keeps it.
    if (!component || component->m_container == this)
        return;
    if (component == this)
    {
        DebugLogError("Tried to add component to itself!");
        return;
    }
    ComponentContainer::Add(component);
    if (component->m_container != this)
        return;
    component->m_parent = this;
    if (!component->m_owner)
        component->SetOwner(this);
}

bool Component::Remove(Component* component)
{
    return Detach(component);
}

void Component::RemoveAll()
{
    DeleteComponents(false);
}

Component* Component::FindById(int32_t id)
{
    // Direct children come before any subtree: if child A holds a grandchild with ID 7 and a later
    // child B has ID 7, B is returned.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (!m_children[i]->IsDeleted() && m_children[i]->m_id == id)
            return m_children[i];
    for (size_t i = 0; i < m_children.size(); ++i)
        if (!m_children[i]->IsDeleted())
            if (Component* found = m_children[i]->FindById(id))
                return found;
    return nullptr;
}

bool Component::RaiseOutputEvent(uint32_t type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4)
{
    return RaiseEvent(this, m_id, type, p1, p2, p3, p4);
}

bool Component::RaiseOutputEventToTop(uint32_t type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4)
{
    if (IsDeleted())
        return false;
    return RaiseEventToTop(this, m_id, type, p1, p2, p3, p4);
}

bool Component::Send(uint32_t type, Point point, intptr_t param)
{
    ComponentEvent event(type, this);
    event.point = point;
    event.param = param;
    return ProcessEvent(event);
}

uint32_t Component::ModifyStyle(uint32_t add, uint32_t remove)
{
    // Remove applies before add: style 0b0110 with add 0b0001 and remove 0b0011 becomes 0b0101. If
    // a StyleChanged handler destroys the component, 0 is returned without touching members;
    // otherwise the current size is sent again so the size handling sees the new style.
    m_style = (m_style & ~remove) | add;
    LifeCheck alive(this);
    Send(ComponentEvent::StyleChanged);
    if (!alive.Alive())
        return 0;
    SetSize(m_width, m_height);
    return m_style;
}

uint32_t Component::ModifyFlags(uint32_t add, uint32_t remove)
{
    m_flags = (m_flags & ~remove) | add;
    // Captured before FlagsChanged is sent, so the result is the flags as set here even if a
    // handler changes them or destroys the component.
    uint32_t flags = m_flags;
    Send(ComponentEvent::FlagsChanged);
    return flags;
}

uint32_t Component::ModifyEdge(uint32_t add, uint32_t remove)
{
    m_edge = (m_edge & ~remove) | add;
    LifeCheck alive(this);
    Send(ComponentEvent::EdgeChanged);
    if (!alive.Alive())
        return 0;
    SetSize(m_width, m_height);
    return m_edge;
}

void Component::SetTextAlignment(uint32_t bits)
{
    m_textAlignment = bits;
    LayoutText();
}

void Component::AdjustSizeForEdges(Point& size, bool add)
{
    // Sections 3 and 4 are the left and right edges, 1 and 6 the top and bottom; with edge 0x1
    // each is 2, so (100, 50) grows to (104, 54).
    int32_t w = EdgeWidth(3) + EdgeWidth(4);
    int32_t h = EdgeHeight(1) + EdgeHeight(6);
    if (add)
        size += Point(w, h);
    else
        size -= Point(w, h);
}

void Component::UpdateClientRect()
{
    // A 100 by 50 component with edge 0 gets the client rectangle (1, 1, 99, 49).
    m_clientRect = Rect(0, 0, m_width, m_height);
    m_clientRect.left += EdgeWidth(3);
    m_clientRect.right -= EdgeWidth(4);
    m_clientRect.top += EdgeHeight(1);
    m_clientRect.bottom -= EdgeHeight(6);
    LayoutText();
}

bool Component::IsInClientArea(Point point) const
{
    return point.x >= 0 && point.y >= 0 && int64_t(point.x) < int64_t(m_clientRect.right) - m_clientRect.left &&
           int64_t(point.y) < int64_t(m_clientRect.bottom) - m_clientRect.top;
}

bool Component::IsInside(Point point) const
{
    return point.x >= 0 && point.x < m_width && point.y >= 0 && point.y < m_height;
}

bool Component::SetSize(int32_t width, int32_t height)
{
    return Send(ComponentEvent::SetSize, Point(width, height));
}

bool Component::SetCaption(const std::string& caption)
{
    // The string's address travels in param, which stays valid only because Send handles the event
    // before returning.
    return Send(ComponentEvent::SetCaption, Point(), reinterpret_cast<intptr_t>(&caption));
}

bool Component::SetCaption(const char* caption)
{
    return SetCaption(std::string(caption ? caption : ""));
}

int32_t Component::EdgeWidth(int) const
{
    // Bit 0x2 gives 1 whatever else is set; otherwise 0x1 or 0x4 gives 2, so edge 0x3 is 1 wide
    // and edge 0x4 is 2.
    if (m_edge & 0x2)
        return 1;
    return (m_edge & 0x5) ? 2 : 1;
}

int32_t Component::EdgeHeight(int section) const
{
    return EdgeWidth(section);
}

void Component::SetFont(VFont* font)
{
    m_font = font;
    LayoutText();
}

ICloneAble* Component::Clone() const
{
    Component* copy = new Component(*this);
    copy->SetClassName("Component");
    return copy;
}

bool Component::SetPosition(int32_t x, int32_t y)
{
    return Send(ComponentEvent::SetPosition, Point(x, y));
}

bool Component::SetClientSize(int32_t width, int32_t height)
{
    return Send(ComponentEvent::SetClientSize, Point(width, height));
}

bool Component::Enable(bool enable)
{
    return Send(ComponentEvent::Enable, Point(), enable ? 1 : 0);
}

void Component::SetVisible(bool visible)
{
    // Hiding a component that holds the focus, itself or within it, passes the focus to the tab
    // stop its container finds after it; if that is none or the focused one, the focus stays.
    if (visible)
    {
        m_flags &= ~Hidden;
        return;
    }
    m_flags |= Hidden;
    Component* focus = TopLevelContainer()->FocusedComponent();
    if (!focus || !focus->IsWithin(this) || !m_container)
        return;
    Component* next = m_container->FindTabStop(focus, false);
    if (next && next != focus)
        next->RequestFocus();
}

bool Component::IsEnabled() const
{
    return !IsDeleted() && !(m_flags & Disabled) && !IsParentDisabled();
}

bool Component::IsParentDisabled() const
{
    for (const Component* p = m_parent; p; p = p->m_parent)
        if (p->IsDeleted() || (p->m_flags & Disabled))
            return true;
    return false;
}

bool Component::BeginMove()
{
    if (m_flags & BeingMoved)
        return false;
    m_flags |= BeingMoved;
    return true;
}

uint32_t Component::Color(int index) const
{
    return index >= 0 && index < ColorCount ? m_colors[size_t(index)] : 0;
}

void Component::SetColor(int index, uint32_t value, bool isDefault)
{
    if (index < 0 || index >= ColorCount)
        return;
    m_colors[size_t(index)] = value;
    m_colorSet[size_t(index)] = !isDefault;
}

bool Component::IsColorSet(int index) const
{
    return index >= 0 && index < ColorCount && m_colorSet[size_t(index)];
}

void Component::AddEventHandler(uint32_t type, ComponentHandler handler)
{
    std::vector<ComponentHandler>& list = m_handlers[type];
    if (std::find(list.begin(), list.end(), handler) == list.end())
        list.push_back(handler);
}

void Component::RemoveEventHandler(uint32_t type, ComponentHandler handler)
{
    auto entry = m_handlers.find(type);
    if (entry == m_handlers.end())
        return;
    std::erase(entry->second, handler);
    if (entry->second.empty())
        m_handlers.erase(entry);
}

void Component::MakeModal()
{
    ComponentContainer* top = TopLevelContainer();
    if (top != this)
        top->SetModalComponent(this);
}

void Component::MakeActive()
{
    TopLevelContainer()->SetActiveComponent(this);
}

void Component::RequestFocus()
{
    // Only an attached, enabled component asks; the top-level container decides what SetFocus
    // does.
    if (m_container && IsEnabled())
        TopLevelContainer()->SetFocus(this);
}

void Component::Close(intptr_t result)
{
    if (!m_container)
        return;
    // A Closed handler may destroy, delete or detach the component, so the deferred Delete runs
    // only if it is still alive and attached.
    LifeCheck alive(this);
    RaiseOutputEventToTop(OutputEvent::Closed, result, 0, 0, 0);
    if (alive.Alive() && m_container)
        m_container->Delete(this);
}

void Component::CenterIn(ComponentContainer* container)
{
    // With a 200 by 100 client area and a 50 by 20 component the position is (75, 40); a component
    // larger than the area gets a negative one.
    if (!container)
        container = m_parent ? static_cast<ComponentContainer*>(m_parent) : m_container;
    if (!container)
        return;
    Rect client = container->ClientRect();
    SetPosition(int32_t((int64_t(client.Width()) - m_width) / 2), int32_t((int64_t(client.Height()) - m_height) / 2));
}

bool Component::IsWithin(const Component* other) const
{
    if (!other)
        return false;
    // Along the owner chain, a match is a link's owner or its parent's owner; the seen list ends
    // the walk when owners form a loop.
    for (const Component* c = this; c; c = c->m_parent)
        if (c == other)
            return true;
    std::vector<const Component*> seen;
    for (const Component* c = this; c; c = c->m_owner)
    {
        if (std::find(seen.begin(), seen.end(), c) != seen.end())
            return false;
        seen.push_back(c);
        if (c->m_owner == other || (c->m_parent && c->m_parent->m_owner == other))
            return true;
    }
    return false;
}

Rect Component::RootRect() const
{
    // A component at (10, 5) whose parent has client offset (2, 2) and sits at (100, 50) at the
    // top starts at (112, 57).
    Rect r(0, 0, m_width, m_height);
    for (const Component* c = this; c; c = c->m_parent)
    {
        r.Offset(c->m_position);
        if (c->m_parent)
            r.Offset(c->m_parent->ClientOffset());
    }
    return r;
}

void Component::DumpTree(int depth) const
{
    std::string indent(size_t(std::max(depth, 0)) * 2, ' ');
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        const Component* child = m_children[i];
        std::string line = indent + child->ClassName() + " - (" + child->m_caption + ")";
        if (child->HasFocus())
            line += " Focus";
        if (!child->IsEnabled())
            line += " Disabled";
        DebugLog("%s", line.c_str());
        child->DumpTree(depth + 1);
    }
}

void Component::BroadcastEvent(ComponentContainer* component, const ComponentEvent& event)
{
    if (!component)
        return;
    // Children are read by index each pass since handlers may change the list; the walk stops if
    // the container is destroyed, and a child destroyed by its own handler has its subtree
    // skipped.
    DeliveryScope delivery;
    LifeCheck alive(component);
    const std::vector<Component*>& children = component->Children();
    for (size_t i = 0; i < children.size() && alive.Alive(); ++i)
    {
        Component* child = children[i];
        LifeCheck childAlive(child);
        child->ProcessEvent(event);
        if (childAlive.Alive())
            BroadcastEvent(child, event);
    }
}
}

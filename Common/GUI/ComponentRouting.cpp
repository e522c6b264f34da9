/*
 * Routes pointer input down the component tree. A top-level container (one with no m_container)
 * serves a running drag first, then a move, then an active component that captures pointer events.
 * Otherwise each container passes the event to the topmost visible, non-transparent child under
 * the point. The point is given in that child's client coordinates, or, outside the client area,
 * as a frame event in the child's own coordinates. Hover is tracked per container in m_hovered and
 * per component in the PointerInside flag, with enter and leave events sent on each change. Also
 * finds components by point, applies modal blocking, walks tab stops and keeps the drag and move
 * state.
 */
#include "GUI/Component.h"

namespace GUI
{
namespace
{
// Only these types are rerouted to children or the active component. Enter, leave and frame types
// are not.
bool IsPointerType(uint32_t type)
{
    switch (type)
    {
    case ComponentEvent::PointerMoved:
    case ComponentEvent::Wheel:
    case ComponentEvent::LeftDown:
    case ComponentEvent::LeftUp:
    case ComponentEvent::RightDown:
    case ComponentEvent::RightUp:
        return true;
    default:
        return false;
    }
}

// Wheel has no frame type and maps to 0. RouteToChild drops a wheel event outside the client area
// before it gets here.
uint32_t FrameType(uint32_t type)
{
    switch (type)
    {
    case ComponentEvent::PointerMoved:
        return ComponentEvent::FrameMoved;
    case ComponentEvent::LeftDown:
        return ComponentEvent::FrameLeftDown;
    case ComponentEvent::LeftUp:
        return ComponentEvent::FrameLeftUp;
    case ComponentEvent::RightDown:
        return ComponentEvent::FrameRightDown;
    case ComponentEvent::RightUp:
        return ComponentEvent::FrameRightUp;
    default:
        return 0;
    }
}
}

bool ComponentContainer::ProcessEvent(const ComponentEvent& event)
{
    // Disabled input counts as taken, so the event stops here and reaches no child.
    if (m_inputDisabled)
        return true;
    DeliveryScope delivery;
    if (!m_container)
    {
        if (m_dragImage)
            return RouteDrag(event);
        if (m_moved)
            return RouteMove(event);
        // An active component that is this container itself is skipped, which keeps the event from
        // being sent back into this same call.
        if (m_active && static_cast<ComponentContainer*>(m_active) != this && IsPointerType(event.type))
            return RouteToActive(event);
    }
    if (event.type == ComponentEvent::PointerLeft)
    {
        // Leaving the container also leaves its hovered child. Clearing m_hovered makes the next
        // move enter again.
        LeaveHovered();
        m_hovered = nullptr;
        return false;
    }
    if (IsPointerType(event.type))
        return RouteToChild(event);
    return false;
}

void ComponentContainer::LeaveHovered()
{
    Component* hovered = m_hovered;
    if (hovered && hovered->IsPointerInside())
    {
        // The flag is cleared before PointerLeft is sent, so nested handling already sees the
        // pointer as outside.
        hovered->m_flags &= ~Component::PointerInside;
        hovered->ProcessEvent(ComponentEvent(ComponentEvent::PointerLeft));
    }
}

bool ComponentContainer::RouteDrag(const ComponentEvent& event)
{
    if (event.type != ComponentEvent::PointerMoved)
        return true;
    // A move with value 0 ends the drag. A drop target gets Dropped, then raises it to the top if
    // it is still alive. Without a target, the source gets DroppedNowhere. The stack record lives
    // only during these raises.
    if (event.value == 0)
    {
        DragRecord record;
        record.source = m_dragSource;
        record.image = m_dragImage;
        Component* target = ComponentAt(event.point, true, true);
        Component* image = m_dragImage;
        LifeCheck imageAlive(image);
        if (target && (target->Flags() & Component::DropTarget))
        {
            LifeCheck targetAlive(target);
            target->RaiseOutputEvent(OutputEvent::Dropped, reinterpret_cast<intptr_t>(&record), 0, 0, 0);
            if (targetAlive.Alive())
                target->RaiseOutputEventToTop(OutputEvent::Dropped, reinterpret_cast<intptr_t>(&record), 0, 0, 0);
        }
        else if (m_dragSource)
        {
            m_dragSource->RaiseOutputEventToTop(OutputEvent::DroppedNowhere, reinterpret_cast<intptr_t>(&record), 0,
                                                0, 0);
        }
        // The image is deleted only if it is still the drag image and still alive, since the drop
        // handlers may have replaced or destroyed it.
        if (m_dragImage == image && imageAlive.Alive() && image->m_container)
            image->m_container->Delete(image);
        m_dragImage = nullptr;
        m_dragSource = nullptr;
        return true;
    }
    m_dragImage->SetPosition(event.point.x, event.point.y);
    // SetPosition can run handlers that end the drag, so the image is checked again.
    if (m_dragImage)
        m_dragImage->SetGrabOffset(event.point);
    return true;
}

bool ComponentContainer::RouteMove(const ComponentEvent& event)
{
    if (event.type != ComponentEvent::PointerMoved)
        return true;
    Component* moved = m_moved;
    if (event.value == 0)
    {
        // A move with value 0 ends the move.
        moved->EndMove();
        m_moved = nullptr;
        return true;
    }
    // The grab offset holds the last root pointer point. For example, with position (100,50), grab
    // offset (110,55) and pointer (130,60), wanted is (120,55). If the position lands at (115,55),
    // the offset becomes (125,60), so the next move is measured from where the component really
    // sits.
    Point wanted = moved->Position() + event.point - moved->GrabOffset();
    LifeCheck alive(moved);
    moved->SetPosition(wanted.x, wanted.y);
    if (alive.Alive() && m_moved == moved)
        moved->SetGrabOffset(event.point + (moved->Position() - wanted));
    return true;
}

bool ComponentContainer::RouteToActive(const ComponentEvent& event)
{
    Component* active = m_active;
    LifeCheck alive(active);
    ComponentEvent copy = event;
    // The point is converted from root coordinates to the active component's coordinates. Enter
    // and leave are derived from IsInside because the active component gets events wherever the
    // pointer is.
    copy.point = RootToComponent(event.point, active);
    bool inside = active->IsInside(copy.point);
    if (inside && !active->IsPointerInside())
    {
        active->m_flags |= Component::PointerInside;
        ComponentEvent entered(ComponentEvent::PointerEntered);
        entered.value = event.value;
        // The entered event gets client coordinates, while the routed copy keeps the
        // RootToComponent point.
        entered.point = copy.point - active->ClientOffset();
        active->ProcessEvent(entered);
    }
    else if (!inside && active->IsPointerInside())
    {
        active->m_flags &= ~Component::PointerInside;
        active->ProcessEvent(ComponentEvent(ComponentEvent::PointerLeft));
    }
    // Enter or leave handlers may destroy the component or change which one is active. The event
    // is then dropped, but it still counts as taken.
    if (alive.Alive() && m_active == active)
        active->ProcessEvent(copy);
    return true;
}

bool ComponentContainer::RouteToChild(const ComponentEvent& event)
{
    Component* target = ComponentAt(event.point, false, true);
    // Input to a component outside the modal one is not taken.
    if (IsBlockedByModal(target))
        return false;
    if (target != m_hovered)
    {
        LifeCheck targetAlive(target);
        // Leave handlers may destroy the new target. Routing then stops before m_hovered could
        // point at it.
        LeaveHovered();
        if (target && !targetAlive.Alive())
            return false;
        m_hovered = target;
    }
    if (!target)
        return false;
    // For example, a target at (40,20) with client offset (2,12) and an event at (45,25) gives own
    // (5,5) and client (3,-7).
    Point own = event.point - target->Position();
    Point client = own - target->ClientOffset();
    ComponentEvent copy = event;
    if (!target->IsInClientArea(client))
    {
        if (event.type == ComponentEvent::Wheel)
            return false;
        copy.type = FrameType(event.type);
        copy.point = own;
        target->ProcessEvent(copy);
        // Frame events count as taken whatever the target returns.
        return true;
    }
    copy.point = client;
    return target->ProcessEvent(copy);
}

Component* ComponentContainer::ComponentAt(Point point, bool recursive, bool skipTransparent) const
{
    // The walk goes from the last child backward so the topmost child wins. Only the first child
    // hit is searched further.
    for (size_t i = m_children.size(); i-- > 0;)
    {
        Component* c = m_children[i];
        if (!c->IsVisible() || (skipTransparent && (c->Flags() & Component::Transparent)))
            continue;
        Point own = point - c->Position();
        if (!c->IsInside(own))
            continue;
        if (!recursive)
            return c;
        // Descent uses the child's client coordinates. When no grandchild is hit, the child itself
        // is the answer.
        Component* inner = c->ComponentAt(own - c->ClientOffset(), true, skipTransparent);
        return inner ? inner : c;
    }
    return nullptr;
}

bool ComponentContainer::IsBlockedByModal(Component* component)
{
    if (!component)
        return false;
    Component* modal = TopLevelContainer()->m_modal;
    if (!modal || modal == component)
        return false;
    // A component is blocked unless it is the modal component, lies within it, or contains it.
    return !modal->IsWithin(component) && !component->IsWithin(modal);
}

Component* ComponentContainer::FindTabStop(Component* current, bool backwards)
{
    if (m_children.empty())
        return nullptr;
    return SearchTabStop(current, backwards);
}

// Walks the children in order, or in reverse when backwards. Visible, enabled children without
// TabStop are searched recursively. Otherwise the first usable child after current is returned.
// When none follows, the second loop wraps to the first usable child, and when there is none at
// all, current comes back. If current is no child here, only nested results or the wrap can
// answer.
Component* ComponentContainer::SearchTabStop(Component* current, bool backwards)
{
    auto usable = [](const Component* c) {
        return c->IsVisible() && c->IsEnabled() && (c->Flags() & Component::TabStop);
    };
    size_t count = m_children.size();
    bool found = false;
    for (size_t n = 0; n < count && n < m_children.size(); ++n)
    {
        Component* c = m_children[backwards ? m_children.size() - 1 - n : n];
        if (c->IsVisible() && c->IsEnabled() && !(c->Flags() & Component::TabStop))
        {
            // A child that answers current has no tab stop of its own to
            // offer: the walk goes on past it.
            Component* inner = c->FindTabStop(current, backwards);
            if (inner && inner != current)
                return inner;
            continue;
        }
        if (found && usable(c))
            return c;
        if (c == current)
            found = true;
    }
    for (size_t n = 0; n < m_children.size(); ++n)
    {
        Component* c = m_children[backwards ? m_children.size() - 1 - n : n];
        if (usable(c))
            return c;
    }
    return current;
}

void ComponentContainer::StartMove(Component* component, Point grabOffset)
{
    // Only stores the state. RouteMove handles every later move until one arrives with value 0.
    component->SetGrabOffset(grabOffset);
    m_moved = component;
}

void ComponentContainer::StartDrag(Component* source, Component* image, Point rootPoint, Point grabOffset)
{
    image->BeginMove();
    image->ModifyFlags(Component::Transparent, 0);
    // The drag image is set before Add, so the drag already counts as running while it is added.
    // If Add does not take the image, everything is undone, which the caller detects through
    // DragImage().
    m_dragImage = image;
    if (image->m_container != this)
        Add(image);
    if (image->m_container != this)
    {
        image->EndMove();
        m_dragImage = nullptr;
        return;
    }
    m_dragSource = source;
    source->SetGrabOffset(grabOffset);
    // The image is placed at the root press point shifted by the grab offset.
    Point place = rootPoint + grabOffset;
    image->SetPosition(place.x, place.y);
}
}

/*
 * Delivers one ComponentEvent to a component. Component::ProcessEvent drops events for deleted
 * components and input events for disabled ones, tells listeners about Added and Removed, and lets
 * the container base route pointer events to the children first. Only when no child takes the
 * event does it fall back to HandleOwnEvent, which turns input into output events raised to the
 * top and applies size, position, caption and enable requests. Any raise can run handlers that
 * destroy or delete the component, so each one is followed by a LifeCheck and IsDeleted test.
 * Pointer moves can also start a frame move or a drag through the top-level container's StartMove
 * and StartDrag.
 */
#include "GUI/Component.h"

namespace GUI
{
namespace
{
// Input types are the pointer and frame types 1 to 13 and the key types 32 to 34. Focus and
// request types such as SetSize lie outside these ranges, so a disabled component still applies
// them.
bool IsInputType(uint32_t type)
{
    return (type >= 1 && type <= 13) || (type >= 32 && type <= 34);
}
}

bool Component::ProcessEvent(const ComponentEvent& event)
{
    if (IsDeleted())
        return false;
    if (IsInputType(event.type) && !IsEnabled())
        return false;
    // The scope stops purges from destroying children during this call. The LifeCheck catches a
    // handler that destroys this component anyway.
    DeliveryScope delivery;
    LifeCheck alive(this);
    if (event.type == ComponentEvent::Added)
        RaiseOutputEvent(OutputEvent::Added, 0, 0, 0, 0);
    else if (event.type == ComponentEvent::Removed)
        RaiseOutputEvent(OutputEvent::Removed, 0, 0, 0, 0);
    if (!alive.Alive())
        return false;
    // Children get the event first. A true result means a child took it, so this component's own
    // handling is skipped.
    if (ComponentContainer::ProcessEvent(event))
        return true;
    if (!alive.Alive() || IsDeleted())
        return false;
    return HandleOwnEvent(event);
}

bool Component::HasVisibleChildAt(Point point) const
{
    return ComponentAt(point, false, false) != nullptr;
}

bool Component::HandleOwnEvent(const ComponentEvent& event)
{
    intptr_t x = event.point.x;
    intptr_t y = event.point.y;
    switch (event.type)
    {
    case ComponentEvent::PointerEntered:
        RaiseOutputEventToTop(OutputEvent::PointerEntered, 0, 0, 0, 0);
        return false;
    case ComponentEvent::PointerLeft:
        RaiseOutputEventToTop(OutputEvent::PointerLeft, 0, 0, 0, 0);
        return false;
    case ComponentEvent::PointerMoved:
        return HandlePointerMoved(event);
    case ComponentEvent::LeftDown:
        return HandlePress(event, OutputEvent::LeftPressed);
    case ComponentEvent::LeftUp:
        if (!(m_flags & BeingMoved))
            RaiseOutputEventToTop(OutputEvent::LeftReleased, x, y, event.value, event.param);
        return false;
    case ComponentEvent::FrameMoved:
        return HandleFrameMoved(event);
    case ComponentEvent::RightDown:
        // The press result is discarded, so a right press never counts as taken here, unlike a
        // left press.
        HandlePress(event, OutputEvent::RightPressed);
        return false;
    case ComponentEvent::RightUp:
        if (!(m_flags & BeingMoved))
            RaiseOutputEventToTop(OutputEvent::RightReleased, x, y, event.value, event.param);
        return false;
    case ComponentEvent::KeyDown:
        RaiseOutputEventToTop(OutputEvent::KeyPressed, event.key, 0, 0, 0);
        return false;
    case ComponentEvent::KeyUp:
        RaiseOutputEventToTop(OutputEvent::KeyReleased, event.key, 0, 0, 0);
        return false;
    case ComponentEvent::KeyTyped:
        RaiseOutputEventToTop(OutputEvent::KeyTyped, event.key, 0, 0, 0);
        return false;
    case ComponentEvent::FocusLost:
        RaiseEvent(this, m_id, OutputEvent::FocusLost, 0, 0, 0, 0);
        return false;
    case ComponentEvent::SetSize:
        // The size is stored as given. SetClientSize below passes its size through
        // AdjustSizeForEdges before storing it.
        m_width = event.point.x;
        m_height = event.point.y;
        UpdateClientRect();
        return true;
    case ComponentEvent::SetPosition:
        m_position = event.point;
        RaiseOutputEvent(OutputEvent::PositionChanged, event.point.x, event.point.y, 0, 0);
        return true;
    case ComponentEvent::Closing:
    {
        ComponentContainer* top = TopLevelContainer();
        // A closing modal component releases the modal lock. Without a modal, IsBlockedByModal
        // lets every component through.
        if (top->ModalComponent() == this)
            top->SetModalComponent(nullptr);
        RaiseOutputEventToTop(OutputEvent::Deleted, 0, 0, 0, 0);
        return false;
    }
    case ComponentEvent::Enable:
        // A nonzero param enables the component and zero disables it.
        if (event.param)
            m_flags &= ~Disabled;
        else
            m_flags |= Disabled;
        return false;
    case ComponentEvent::SetClientSize:
    {
        Point size = event.point;
        AdjustSizeForEdges(size, true);
        m_width = size.x;
        m_height = size.y;
        UpdateClientRect();
        return true;
    }
    case ComponentEvent::SetCaption:
        // A nonzero param points to a std::string owned by the sender. Zero clears the caption.
        m_caption = event.param ? *reinterpret_cast<const std::string*>(event.param) : std::string();
        LayoutText();
        return true;
    default:
        return false;
    }
}

bool Component::HandlePointerMoved(const ComponentEvent& event)
{
    // While the component is being moved, RouteMove in the top-level container drives it and plain
    // moves are ignored here.
    if (m_flags & BeingMoved)
        return false;
    LifeCheck alive(this);
    // The first move that lands inside enters the pointer. If entering destroys or deletes the
    // component, the move stops here.
    if (!(m_flags & PointerInside) && IsInside(event.point) && !EnterPointer(event))
        return false;
    RaiseOutputEventToTop(OutputEvent::PointerMoved, event.point.x, event.point.y, event.value, event.param);
    if (!alive.Alive() || IsDeleted())
        return false;
    // With bit 0 of the event value set, a draggable component starts a drag, but only when no
    // drag image is active at the top.
    if ((event.value & 0x1) && (m_flags & Draggable) && !TopLevelContainer()->DragImage())
        return StartDrag(event);
    return false;
}

// The flag is set before the nested ProcessEvent. The Entered event is not routed to children, so
// it reaches HandleOwnEvent. The result is false when the component is gone afterwards.
bool Component::EnterPointer(const ComponentEvent& event)
{
    LifeCheck alive(this);
    m_flags |= PointerInside;
    ComponentEvent entered(ComponentEvent::PointerEntered);
    entered.value = event.value;
    entered.point = event.point;
    ProcessEvent(entered);
    return alive.Alive() && !IsDeleted();
}

bool Component::HandleFrameMoved(const ComponentEvent& event)
{
    if (m_flags & BeingMoved)
        return false;
    LifeCheck alive(this);
    // Frame events arrive only for points inside the component, so entering needs no IsInside test
    // here.
    if (!(m_flags & PointerInside) && !EnterPointer(event))
        return false;
    if (event.value != 0 && !(m_flags & NoFocusOnClick))
    {
        RequestFocus();
        if (!alive.Alive() || IsDeleted())
            return false;
    }
    if ((event.value & 0x1) && (m_flags & Movable) && BeginMove())
    {
        // BeginMove must succeed first. The press point, converted to root coordinates, becomes
        // the grab offset that RouteMove measures later moves from.
        TopLevelContainer()->StartMove(this, ComponentToRoot(event.point, this));
        return true;
    }
    return false;
}

bool Component::HandlePress(const ComponentEvent& event, uint32_t output)
{
    if (m_flags & BeingMoved)
        return false;
    LifeCheck alive(this);
    RaiseOutputEventToTop(output, event.point.x, event.point.y, event.value, event.param);
    // A press over a visible child that did not take it gives no focus and is not taken.
    if (!alive.Alive() || IsDeleted() || HasVisibleChildAt(event.point))
        return false;
    if (!(m_flags & NoFocusOnClick))
        RequestFocus();
    return true;
}

// Asks this component first with a DragQuery carrying the record. If that gives no image, the
// handlers are asked with the offset holding the press point, and the offset is reset afterwards.
// The result is always true, so the move counts as taken even when no drag begins.
bool Component::StartDrag(const ComponentEvent& event)
{
    DragRecord record;
    LifeCheck alive(this);
    ComponentEvent query(ComponentEvent::DragQuery, this);
    query.param = reinterpret_cast<intptr_t>(&record);
    bool answered = ProcessEvent(query);
    if (!alive.Alive() || IsDeleted())
        return true;
    if (!answered || !record.image)
    {
        record.offset = event.point;
        RaiseOutputEventToTop(OutputEvent::DragQuery, reinterpret_cast<intptr_t>(&record), 0, 0, 0);
        record.offset = Point();
        if (!alive.Alive() || IsDeleted() || !record.image)
            return true;
    }
    ComponentContainer* top = TopLevelContainer();
    // No drag starts while another one runs, or when the image is this component or encloses it.
    if (top->DragImage() || record.image == this || record.image->Encloses(this))
        return true;
    record.source = this;
    top->StartDrag(this, record.image, ComponentToRoot(event.point, this), record.offset);
    // The top-level StartDrag undoes itself when Add does not take the image, so DragStarted is
    // raised only for a drag that is actually running.
    if (top->DragImage() == record.image)
        RaiseOutputEventToTop(OutputEvent::DragStarted, reinterpret_cast<intptr_t>(&record), 0, 0, 0);
    return true;
}
}

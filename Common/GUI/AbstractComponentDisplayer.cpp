/*
 * Implements the root of a GUI component tree. It registers itself as the "GUI" service, turns raw
 * input into component events, owns the keyboard focus, draws the tree and builds components from
 * XML. Input flows from OnInputEvent into ProcessEvent. That routes key events to the focused
 * component through DispatchKey and all others to the container, first adding button up/down
 * events derived from the pointer button bits. Drawing starts at DisplayAll or
 * DrawComponentClipped and descends through DrawTopLevel, DisplayComponent, DisplayChildren and
 * DisplayTree with ever narrower clip rectangles, then restores the saved clip. LifeCheck guards
 * follow every call that may destroy a component, and deleted components are purged only while
 * IsDelivering() is false.
 */
#include "GUI/AbstractComponentDisplayer.h"

#include "App/RenderFrame.h"
#include "App/VFont.h"
#include "Data/Environment.h"
#include "Data/IAssetLoader.h"
#include "Data/VAsset.h"
#include "Data/XMLElementIterator.h"
#include "GUI/GUIComponent.h"
#include "GUI/SystemColors.h"
#include "Util/DebugLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GUI
{
namespace
{
// Narrows 64-bit coordinate sums and right - left sizes to int, saturating at the int32 limits
// instead of wrapping.
int Clamp32(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The four key codes that ArrowSearch turns into a search direction.
bool IsArrowKey(int key)
{
    return key == 200 || key == 203 || key == 205 || key == 208;
}
}

template <typename ComponentType>
AbstractComponentDisplayer<ComponentType>::AbstractComponentDisplayer()
{
    // Color slots 0-24 take the system color of the same index, and 25-29 take the system color
    // one index higher. Slots 30 and 31 are opaque white and black, and 32 and 33 are the window
    // text color.
    for (int i = 0; i <= 24; ++i)
        SetColor(uint32_t(i), SystemColorARGB(i));
    for (int i = 25; i <= 29; ++i)
        SetColor(uint32_t(i), SystemColorARGB(i + 1));
    SetColor(30, 0xFFFFFFFFu);
    SetColor(31, 0xFF000000u);
    SetColor(32, SystemColorARGB(COLOR_WINDOWTEXT));
    SetColor(33, SystemColorARGB(COLOR_WINDOWTEXT));
    QZ::Service::Environment::Instance().SetService("GUI", this);
}

template <typename ComponentType>
AbstractComponentDisplayer<ComponentType>::~AbstractComponentDisplayer()
{
    QZ::Service::Environment& environment = QZ::Service::Environment::Instance();
    // The "GUI" entry is removed only when it still points to this instance, so a displayer
    // registered later keeps its entry.
    if (environment.GetService("GUI") == this)
        environment.RemoveService("GUI");
    // Each child goes through Delete, then PurgeDeleted(true) runs over all of them; focus is
    // cleared last.
    for (size_t i = 0; i < m_children.size(); ++i)
        Delete(m_children[i]);
    PurgeDeleted(true);
    m_focus = nullptr;
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::SetColor(uint32_t index, uint32_t colour)
{
    // Indices past the color table are ignored.
    if (index < m_colors.size())
        m_colors[index] = colour;
}

template <typename ComponentType>
uint32_t AbstractComponentDisplayer<ComponentType>::Color(int index) const
{
    // Out-of-range indices, negative ones included, give 0 instead of reading past the table.
    return index >= 0 && index < Component::ColorCount ? m_colors[size_t(index)] : 0;
}

template <typename ComponentType>
bool AbstractComponentDisplayer<ComponentType>::OnInputEvent(const Vantor::tInputEvent& input)
{
    ComponentEvent event(0);
    // param1 is X * 65536 + Y with a signed Y in the low 16 bits.
    int32_t y = int16_t(uint32_t(input.param1) & 0xFFFF);
    int32_t x = int32_t((int64_t(input.param1) - y) / 65536);
    // Type 1 is pointer motion with the button bits in param2, and 3 and 4 are wheel steps of -1
    // and +1. Types 7 and 8 are key down and up, with the key code in the low 16 bits of param1.
    // Type 2 is a typed character taken from param2. Every other type is consumed without an
    // event.
    switch (input.type)
    {
    case 1:
        event.type = ComponentEvent::PointerMoved;
        event.value = input.param2;
        event.point = Point(x, y);
        break;
    case 3:
    case 4:
        event.type = ComponentEvent::Wheel;
        event.param = input.type == 4 ? 1 : -1;
        event.point = Point(x, y);
        break;
    case 7:
    case 8:
        event.type = input.type == 7 ? ComponentEvent::KeyDown : ComponentEvent::KeyUp;
        event.key = uint16_t(uint32_t(input.param1) & 0xFFFF);
        event.param = input.param2;
        break;
    case 2:
        event.type = ComponentEvent::KeyTyped;
        event.key = uint16_t(uint32_t(input.param2) & 0xFFFF);
        break;
    default:
        return true;
    }
    ProcessEvent(event);
    // The input is reported as handled whatever the components did with it.
    return true;
}

template <typename ComponentType>
bool AbstractComponentDisplayer<ComponentType>::IsShownWithAncestors(const Component* component) const
{
    if (!component)
        return false;
    // A component counts as shown only when it and every parent are visible.
    for (const Component* c = component; c; c = c->Parent())
        if (!c->IsVisible())
            return false;
    return true;
}

template <typename ComponentType>
bool AbstractComponentDisplayer<ComponentType>::DispatchKey(const ComponentEvent& event)
{
    // ProcessEvent calls this only when a focus exists. A hidden or disabled focus consumes the
    // key without receiving it.
    Component* focus = m_focus;
    if (!focus->IsVisible() || !focus->IsEnabled())
        return true;
    // KeyDown of code 15 moves focus to the next tab stop, or to the previous one while the input
    // service reports shift. The focus's own container is searched first, then this displayer. If
    // the result is the focus itself, the key falls through to the component.
    if (event.type == ComponentEvent::KeyDown && event.key == 15)
    {
        bool backwards = m_input && m_input->ShiftPressed();
        Component* next = focus->Container() ? focus->Container()->FindTabStop(focus, backwards) : nullptr;
        if (!next)
            next = FindTabStop(focus, backwards);
        if (next != focus)
        {
            SetFocus(next);
            return true;
        }
    }
    // The focused component sees the key first; arrow navigation runs only when it leaves the key
    // unhandled.
    if (focus->ProcessEvent(event))
        return true;
    if (event.type == ComponentEvent::KeyDown && IsArrowKey(event.key))
    {
        // m_focus is read again because handling the key may have changed or cleared it.
        Component* current = m_focus;
        if (!current)
            return false;
        // ArrowSearch returns current when nothing lies in the pressed direction, and then focus
        // stays put.
        Component* next = ArrowSearch(this, current, event.key);
        if (next != current)
        {
            SetFocus(next);
            return true;
        }
    }
    return false;
}

template <typename ComponentType>
bool AbstractComponentDisplayer<ComponentType>::ProcessEvent(const ComponentEvent& event)
{
    // While input is disabled every event is swallowed and reported handled.
    if (m_inputDisabled)
        return true;
    // Held for the whole dispatch; purging elsewhere waits until IsDelivering() is false.
    DeliveryScope delivery;
    bool isKey = event.type == ComponentEvent::KeyDown || event.type == ComponentEvent::KeyUp ||
                 event.type == ComponentEvent::KeyTyped;
    // A key reaches the focus only when its parents are enabled and the whole chain is shown.
    // Otherwise, or when DispatchKey leaves it unhandled, the key goes to the container like any
    // other event.
    if (isKey && m_focus && !m_focus->IsParentDisabled() && IsShownWithAncestors(m_focus))
    {
        if (DispatchKey(event))
            return true;
    }
    if (event.type == ComponentEvent::PointerMoved)
    {
        // Bit 0 is the left button and bit 1 the right. Each change between the previous and
        // current bits sends a copy of the motion event as LeftUp/LeftDown or RightUp/RightDown
        // before the motion itself. Example: old 0x1 and now 0x2 send LeftUp, then RightDown.
        uint32_t old = m_buttonState;
        uint32_t now = uint32_t(event.value);
        m_buttonState = now;
        auto send = [&](uint32_t type) {
            ComponentEvent button = event;
            button.type = type;
            ComponentContainer::ProcessEvent(button);
        };
        if ((old & 0x1) && !(now & 0x1))
            send(ComponentEvent::LeftUp);
        else if (!(old & 0x1) && (now & 0x1))
            send(ComponentEvent::LeftDown);
        if ((old & 0x2) && !(now & 0x2))
            send(ComponentEvent::RightUp);
        else if (!(old & 0x2) && (now & 0x2))
            send(ComponentEvent::RightDown);
    }
    return ComponentContainer::ProcessEvent(event);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::SetFocus(Component* component)
{
    Component* old = m_focus;
    if (component == old)
        return;
    // Both guards are taken first because FocusLost handlers may destroy either component.
    LifeCheck newAlive(component);
    LifeCheck oldAlive(old);
    if (old)
    {
        // m_focus is cleared before the old component is told. If its handlers set another focus,
        // the m_focus test below abandons this request.
        m_focus = nullptr;
        old->ModifyFlags(0, Component::Focused);
        if (oldAlive.Alive())
        {
            ComponentEvent lost(ComponentEvent::FocusLost);
            old->ProcessEvent(lost);
        }
        // The FocusLost output carries the component about to receive focus as its parameter.
        if (oldAlive.Alive())
            RaiseEventToTop(old, old->ID(), OutputEvent::FocusLost, reinterpret_cast<intptr_t>(component), 0, 0, 0);
    }
    if (!component || !newAlive.Alive() || m_focus)
        return;
    // Only a component still attached here, with nothing deleted on its way up.
    for (const ComponentContainer* c = component; c != this; c = c->Container())
    {
        if (!c || static_cast<const Component*>(c)->IsDeleted())
            return;
    }
    m_focus = component;
    component->ModifyFlags(Component::Focused, 0);
    if (!newAlive.Alive())
        return;
    component->ProcessEvent(ComponentEvent(ComponentEvent::FocusGained));
    // A FocusGained handler that moves focus elsewhere suppresses this output. The old component
    // is named only while it is still alive, otherwise 0 is sent.
    if (newAlive.Alive() && m_focus == component)
        RaiseEventToTop(component, component->ID(), OutputEvent::FocusGained,
                        oldAlive.Alive() ? reinterpret_cast<intptr_t>(old) : 0, 0, 0, 0);
}

template <typename ComponentType>
Component* AbstractComponentDisplayer<ComponentType>::ArrowSearch(ComponentContainer* container, Component* current,
                                                                  int key)
{
    if (!container || container->Children().empty())
        return nullptr;
    // Key 200 searches at 90 degrees, 203 at 180, 208 at 270, and any other code at 0. Angles run
    // counter-clockwise from the positive x axis, and screen y grows downward, hence -dy below.
    double direction = key == 200 ? 90.0 : key == 203 ? 180.0 : key == 208 ? 270.0 : 0.0;
    Rect from = current ? current->RootRect() : Rect();
    int64_t fromX = int64_t(from.left) + (int64_t(from.right) - from.left) / 2;
    int64_t fromY = int64_t(from.top) + (int64_t(from.bottom) - from.top) / 2;
    // Squared-distance limit: targets about 316 pixels or more from the start are never chosen.
    double best = 100000.0;
    Component* chosen = nullptr;
    const std::vector<Component*>& children = container->Children();
    for (size_t i = 0; i < children.size(); ++i)
    {
        Component* c = children[i];
        if (!c->IsVisible())
            continue;
        Component* candidate = nullptr;
        bool tabStop = (c->Flags() & Component::TabStop) != 0;
        // Enabled children without TabStop are searched recursively for the nearest tab stop
        // inside them. Enabled tab stops are candidates themselves, and disabled children are
        // skipped.
        if (c->IsEnabled() && !tabStop)
            candidate = ArrowSearch(c, current, key);
        else if (c->IsEnabled() && tabStop)
            candidate = c;
        if (!candidate || candidate == current)
            continue;
        Rect to = candidate->RootRect();
        int64_t dx = int64_t(to.left) + (int64_t(to.right) - to.left) / 2 - fromX;
        int64_t dy = int64_t(to.top) + (int64_t(to.bottom) - to.top) / 2 - fromY;
        double distance = double(dx) * double(dx) + double(dy) * double(dy);
        double angle = std::atan2(double(-dy), double(dx)) * 180.0 / 3.1415925;
        while (angle < 0.0)
            angle += 360.0;
        // A target must lie within 45 degrees on either side of the direction; the >= 315 test
        // covers the wrap at 0. Example: a target 100 right and 10 up gives about 5.7 degrees and
        // a squared distance of 10100, which counts for direction 0.
        double difference = std::fabs(angle - direction);
        if ((difference <= 45.0 || difference >= 315.0) && distance < best)
        {
            best = distance;
            chosen = candidate;
        }
    }
    // A nested call that finds nothing returns current or nullptr, and the caller skips both as no
    // candidate.
    return chosen ? chosen : current;
}

template <typename ComponentType>
bool AbstractComponentDisplayer<ComponentType>::ProcessEvent(const char* event, QZ::IService* sender)
{
    // Only the asset-loaded notification is handled, and only it returns true.
    if (event && std::strcmp(event, "AssetLoader.AssetsLoaded") == 0)
    {
        OnAssetsLoaded(sender);
        return true;
    }
    return false;
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::OnAssetsLoaded(QZ::IService* sender)
{
    if (!sender)
    {
        DebugLog("CAbstractComponentDisplayer No AssetLoader found");
        return;
    }
    // sender is used as the asset loader. The default font stays as it was when the "GUI.Default"
    // asset or its "Font" entry is missing.
    auto* loader = static_cast<Vantor::Asset::IAssetLoader*>(sender);
    Vantor::Asset::VAsset* asset = loader->Asset(Vantor::Asset::AssetFont, "GUI.Default");
    if (!asset)
        return;
    if (auto* font = static_cast<VFont*>(asset->Get("Font")))
        m_defaultFont = font;
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::OnWindowFrameEvent(const QZ::tRenderFrameEvent& event)
{
    // Only frame event type 1 is handled; its point gives the new screen width and height.
    if (event.type == 1)
        SetScreenSize(event.point.x, event.point.y);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::AttachWindowFrame(QZ::IService* service)
{
    if (!service)
        return;
    auto* frame = static_cast<QZ::RenderFrame*>(service);
    // DetachWindowFrame removes a delegate built the same way from this instance.
    frame->AddHandler(MakeDelegate<&AbstractComponentDisplayer::OnWindowFrameEvent>(this));
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::DetachWindowFrame(QZ::IService* service)
{
    if (!service)
        return;
    auto* frame = static_cast<QZ::RenderFrame*>(service);
    frame->RemoveHandler(MakeDelegate<&AbstractComponentDisplayer::OnWindowFrameEvent>(this));
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::AttachInput(QZ::IService* service)
{
    auto* input = static_cast<Vantor::VInput*>(service);
    // A null service leaves every listener alone but still clears m_input.
    if (input)
        static_cast<IEventProducer<Vantor::tInputEvent>*>(input)->AddListener(this);
    m_input = input;
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::DetachInput()
{
    if (m_input)
        static_cast<IEventProducer<Vantor::tInputEvent>*>(m_input)->RemoveListener(this);
    m_input = nullptr;
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::Init()
{
    QZ::IEnvironment* environment = GetEnvironment();
    if (!environment)
        return;
    AttachWindowFrame(environment->GetService("WindowFrame"));
    if (QZ::IService* input = environment->GetService("Input"))
        AttachInput(input);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::Exit()
{
    if (QZ::IEnvironment* environment = GetEnvironment())
    {
        DetachWindowFrame(environment->GetService("WindowFrame"));
        // Input is unregistered only while the environment still offers the same service; m_input
        // is cleared either way.
        if (environment->GetService("Input") == m_input)
            DetachInput();
    }
    m_input = nullptr;
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::ServiceAdded(const char* name, QZ::IService* service)
{
    if (std::strcmp(name, "WindowFrame") == 0)
        AttachWindowFrame(service);
    else if (std::strcmp(name, "Input") == 0)
    {
        // A new Input service replaces the old one: the listener leaves the old service before
        // joining the new one.
        DetachInput();
        AttachInput(service);
    }
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::ServiceRemoved(const char* name, QZ::IService* service)
{
    if (std::strcmp(name, "WindowFrame") == 0)
        DetachWindowFrame(service);
    else if (std::strcmp(name, "Input") == 0 && service)
    {
        // The listener is removed from the service being removed, not from m_input.
        static_cast<IEventProducer<Vantor::tInputEvent>*>(static_cast<Vantor::VInput*>(service))
            ->RemoveListener(this);
        m_input = nullptr;
    }
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::PushClip(int x, int y, int width, int height, int offsetX,
                                                         int offsetY)
{
    // Two parallel stacks, and PopClip restores the pair pushed last. A Rect built from x, y,
    // width and height is read back as left, top, right - left and bottom - top.
    m_savedClips.push_back(Rect(x, y, width, height));
    m_savedOffsets.push_back(Point(offsetX, offsetY));
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::PopClip()
{
    if (!m_savedClips.empty())
    {
        Rect r = m_savedClips.back();
        m_savedClips.pop_back();
        SetClipRect(r.left, r.top, Clamp32(int64_t(r.right) - r.left), Clamp32(int64_t(r.bottom) - r.top));
    }
    if (!m_savedOffsets.empty())
    {
        Point p = m_savedOffsets.back();
        m_savedOffsets.pop_back();
        SetOffset(p.x, p.y);
    }
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::SavedClip(int& x, int& y, int& width, int& height, int& offsetX,
                                                          int& offsetY) const
{
    // Outputs stay untouched when a stack is empty, so callers set them to zero first.
    if (!m_savedClips.empty())
    {
        const Rect& r = m_savedClips.back();
        x = r.left;
        y = r.top;
        width = Clamp32(int64_t(r.right) - r.left);
        height = Clamp32(int64_t(r.bottom) - r.top);
    }
    if (!m_savedOffsets.empty())
    {
        offsetX = m_savedOffsets.back().x;
        offsetY = m_savedOffsets.back().y;
    }
}

template <typename ComponentType>
Component* AbstractComponentDisplayer<ComponentType>::FindById(int32_t id)
{
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        Component* child = m_children[i];
        // Deleted components and their subtrees are skipped; the search is depth first in child
        // order.
        if (child->IsDeleted())
            continue;
        if (child->ID() == id)
            return child;
        if (Component* found = child->FindById(id))
            return found;
    }
    return nullptr;
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::CloseComponentById(int32_t id)
{
    if (Component* component = FindById(id))
        CloseComponent(component);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::CloseComponent(Component* component)
{
    if (!component)
        return;
    // Disabling, hiding and removing may each run handlers that destroy the component, so every
    // step first checks that it is still alive. Removal goes through the component's own
    // container.
    LifeCheck alive(component);
    component->Enable(false);
    if (alive.Alive())
        component->SetVisible(false);
    if (alive.Alive() && component->Container())
        component->Container()->Delete(component);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::DisplayComponent(ComponentType* component)
{
    // Nothing is drawn when the component is hidden or CanDraw() fails. Children follow the
    // component's own content, and only if it survived that.
    if (!component || !component->IsVisible() || !CanDraw())
        return;
    LifeCheck alive(component);
    DisplayComponentContent(component);
    if (alive.Alive())
        DisplayChildren(component);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::DisplayChildren(ComponentType* component)
{
    if (!component)
        return;
    // The current clip and offset are saved and read back as the bounds for the children. A
    // zero-sized clip skips the children, and either way the clip is popped and the offset
    // restored.
    SaveClip();
    int x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
    SavedClip(x, y, w, h, ox, oy);
    if (w == 0 || h == 0)
    {
        PopClip();
        SetOffset(ox, oy);
        return;
    }
    LifeCheck alive(component);
    for (size_t i = 0; alive.Alive() && i < component->Children().size(); ++i)
    {
        Component* child = component->Children()[i];
        LifeCheck childAlive(child);
        // Children are updated before the visibility test, so hidden children still update; only
        // children of ComponentType are drawn.
        child->Update(m_frameTime);
        if (!childAlive.Alive() || !child->IsVisible())
            continue;
        if (auto* drawable = dynamic_cast<ComponentType*>(child))
            DisplayTree(drawable, ox, oy, x, y, w, h);
    }
    PopClip();
    SetOffset(ox, oy);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::DisplayTree(ComponentType* component, int ox, int oy, int cx,
                                                            int cy, int cw, int ch)
{
    if (!component || !CanDraw())
        return;
    // Without a parent the bound is a 500000 square, in effect no limit. The frame is cut both by
    // the current clip and by the parent's client area placed at the offset.
    Rect parentClient = component->Parent() ? component->Parent()->ClientRect() : Rect(0, 0, 500000, 500000);
    int64_t bw = int64_t(parentClient.right) - parentClient.left;
    int64_t bh = int64_t(parentClient.bottom) - parentClient.top;
    int64_t px = component->Position().x;
    int64_t py = component->Position().y;
    int64_t clipRight = int64_t(cx) + cw;
    int64_t clipBottom = int64_t(cy) + ch;
    auto clamp = [&](int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) {
        x0 = std::max<int64_t>(x0, cx);
        x1 = std::min<int64_t>(x1, clipRight);
        y0 = std::max<int64_t>(y0, cy);
        y1 = std::min<int64_t>(y1, clipBottom);
        x0 = std::max<int64_t>(x0, ox);
        x1 = std::min<int64_t>(x1, int64_t(ox) + bw);
        y0 = std::max<int64_t>(y0, oy);
        y1 = std::min<int64_t>(y1, int64_t(oy) + bh);
    };
    LifeCheck alive(component);
    int64_t x0 = ox + px, y0 = oy + py;
    int64_t x1 = x0 + component->Width(), y1 = y0 + component->Height();
    if (x0 < clipRight && cx < x1 && y0 < clipBottom && cy < y1 && ox < x1 && oy < y1 && x0 < ox + bw &&
        y0 < oy + bh)
    {
        clamp(x0, y0, x1, y1);
        SetClipRect(Clamp32(x0), Clamp32(y0), Clamp32(x1 - x0), Clamp32(y1 - y0));
        SetOffset(Clamp32(ox + px), Clamp32(oy + py));
        if (!m_clipEmpty)
            DisplayComponentFrame(component);
        if (!alive.Alive())
            return;
    }
    // The client area sits at ClientOffset inside the outer rectangle. Its clip uses the same
    // bounds, but the offset stays at the unclipped client origin, so content does not shift when
    // clipped. Example: origin x 10 with clip left 40 clips from 40 but still draws relative to
    // 10.
    Rect client = component->ClientRect();
    Point offset = component->ClientOffset();
    x0 = ox + px + offset.x;
    y0 = oy + py + offset.y;
    x1 = x0 + (int64_t(client.right) - client.left);
    y1 = y0 + (int64_t(client.bottom) - client.top);
    if (x0 < clipRight && x1 >= cx && y0 < clipBottom && y1 >= cy && x1 >= ox && y1 >= oy && x0 < ox + bw &&
        y0 < oy + bh)
    {
        int64_t originX = x0, originY = y0;
        clamp(x0, y0, x1, y1);
        SetClipRect(Clamp32(x0), Clamp32(y0), Clamp32(x1 - x0), Clamp32(y1 - y0));
        SetOffset(Clamp32(originX), Clamp32(originY));
        if (!m_clipEmpty)
            DisplayComponent(component);
    }
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::PurgeTree()
{
    // Deleted components are purged only outside event delivery.
    if (!IsDelivering())
        PurgeDeleted(true);
}

template <typename ComponentType>
bool AbstractComponentDisplayer<ComponentType>::DrawTopLevel(ComponentType* drawable, int ox, int oy)
{
    LifeCheck alive(drawable);
    // Update runs first and may hide or destroy the component; false means nothing was shown. The
    // frame is clipped only to the component's own rectangle, with no parent bound. The client
    // area is drawn only when it has a positive size and ends right of and below 0.
    drawable->Update(m_frameTime);
    if (!alive.Alive() || !drawable->IsVisible())
        return false;
    int64_t left = int64_t(ox) + drawable->Position().x;
    int64_t top = int64_t(oy) + drawable->Position().y;
    SetClipRect(Clamp32(left), Clamp32(top), drawable->Width(), drawable->Height());
    SetOffset(Clamp32(left), Clamp32(top));
    if (m_clipEmpty)
        return true;
    DisplayComponentFrame(drawable);
    if (!alive.Alive())
        return true;
    Rect client = drawable->ClientRect();
    Point offset = drawable->ClientOffset();
    int64_t x0 = left + offset.x, y0 = top + offset.y;
    int64_t x1 = x0 + (int64_t(client.right) - client.left);
    int64_t y1 = y0 + (int64_t(client.bottom) - client.top);
    if (x1 - x0 > 0 && y1 - y0 > 0 && x1 > 0 && y1 > 0)
    {
        SetClipRect(Clamp32(x0), Clamp32(y0), Clamp32(x1 - x0), Clamp32(y1 - y0));
        SetOffset(Clamp32(x0), Clamp32(y0));
        if (!m_clipEmpty)
            DisplayComponent(drawable);
    }
    return true;
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::DrawComponentClipped(Component* component)
{
    // Redraws one component as a top-level one at the saved offset. When nothing was shown,
    // neither the offset restore nor the purge of its deleted descendants takes place.
    auto* drawable = dynamic_cast<ComponentType*>(component);
    if (!drawable || !CanDraw())
        return;
    LifeCheck alive(drawable);
    {
        DeliveryScope delivery;
        SaveClip();
        int x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
        SavedClip(x, y, w, h, ox, oy);
        bool shown = DrawTopLevel(drawable, ox, oy);
        PopClip();
        if (!shown)
            return;
        SetOffset(ox, oy);
    }
    if (alive.Alive() && !IsDelivering())
        drawable->PurgeDeleted(true);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::DisplayAll()
{
    if (!CanDraw())
        return;
    {
        DeliveryScope delivery;
        SaveClip();
        int x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
        SavedClip(x, y, w, h, ox, oy);
        // Top-level children are drawn in list order, each with its own clip.
        for (size_t i = 0; i < m_children.size(); ++i)
            if (auto* drawable = dynamic_cast<ComponentType*>(m_children[i]))
                DrawTopLevel(drawable, ox, oy);
        PopClip();
        SetOffset(ox, oy);
    }
    PurgeTree();
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::SetScreenSize(int width, int height)
{
    // The left/top corner is kept and only the size changes. Every component in the tree then gets
    // a ScreenSize broadcast.
    m_clientRect.right = Clamp32(int64_t(m_clientRect.left) + width);
    m_clientRect.bottom = Clamp32(int64_t(m_clientRect.top) + height);
    ComponentEvent event(ComponentEvent::ScreenSize);
    event.point = Point(width, height);
    Component::BroadcastEvent(this, event);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::SetScreenRect(int x, int y, int width, int height)
{
    m_clientRect = Rect(x, y, width, height);
    ComponentEvent event(ComponentEvent::ScreenSize);
    event.point = Point(width, height);
    Component::BroadcastEvent(this, event);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::AddPostProcessor(PostProcessor processor)
{
    // Duplicates are kept; RemovePostProcessor drops only the first equal entry.
    m_postProcessors.push_back(processor);
}

template <typename ComponentType>
void AbstractComponentDisplayer<ComponentType>::RemovePostProcessor(PostProcessor processor)
{
    auto it = std::find(m_postProcessors.begin(), m_postProcessors.end(), processor);
    if (it != m_postProcessors.end())
        m_postProcessors.erase(it);
}

template <typename ComponentType>
Component* AbstractComponentDisplayer<ComponentType>::ComponentFromXML(const QZ::Strings::XMLElement* element)
{
    return BuildFromXML(element, 0);
}

template <typename ComponentType>
Component* AbstractComponentDisplayer<ComponentType>::BuildFromXML(const QZ::Strings::XMLElement* element, int depth)
{
    if (!element)
        return nullptr;
    std::string className = element->Attribute("Class");
    if (className.empty())
        return nullptr;
    // Elements at MaxBuildDepth or deeper are skipped along with their subtrees, which bounds
    // recursion on nested XML.
    if (depth >= MaxBuildDepth)
    {
        DebugLog("ComponentFromXML: %s deeper than %d levels skipped", className.c_str(), MaxBuildDepth);
        return nullptr;
    }
    // The created object is deleted and skipped when it is not a Component.
    ICloneAble* object = Create(className);
    auto* component = dynamic_cast<Component*>(object);
    if (!component)
    {
        delete object;
        DebugLog("ComponentFromXML: Unregistered class %s", className.c_str());
        return nullptr;
    }
    QZ::IEnvironment* environment = GetEnvironment();
    // Falls back to the global environment when this displayer has none.
    component->ParseXML(element, environment ? environment : &QZ::Service::Environment::Instance());
    // Processors run from a copy, so one that adds or removes processors does not disturb this
    // loop.
    std::vector<PostProcessor> processors = m_postProcessors;
    for (const PostProcessor& processor : processors)
        processor(element, component);
    for (QZ::Strings::XMLElementIterator it(element->FirstChild()); it != QZ::Strings::XMLElementIterator::End();
         it = it.Next())
    {
        Component* child = BuildFromXML(it.Element(), depth + 1);
        if (child)
            component->Add(child);
        // A child that Add did not attach to this component is deleted here.
        if (child && child->Container() != component)
            delete child;
    }
    return component;
}

// These definitions are compiled here for GUIComponent only.
template class AbstractComponentDisplayer<GUIComponent>;
}

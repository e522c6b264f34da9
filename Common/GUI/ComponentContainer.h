#pragma once
#include "Data/EventListener.h"
#include "Data/EventProducer.h"
#include "GUI/ComponentEvent.h"
#include "Util/Rect.h"

#include <cstdint>
#include <map>
#include <vector>

class VFont;

namespace GUI
{
class Component;

// An ordered list of owned child components and the references that input
// routing needs. The last child is the topmost. Children are never destroyed
// while an event delivery, update, broadcast or draw runs: Delete marks and
// queues them, and the purges skip while any of those is under way.
class ComponentContainer : public EventProducer<OutputEvent>, public EventListener<OutputEvent>
{
public:
    ComponentContainer();
    // Takes the listeners; the copy starts detached and childless.
    ComponentContainer(const ComponentContainer& other);
    ComponentContainer& operator=(const ComponentContainer&) = delete;
    ~ComponentContainer() override;

    virtual void Add(Component* component);
    virtual bool Remove(Component* component);
    // Forgets every child without destroying it; the caller owns them.
    virtual void RemoveAll();
    virtual void Delete(Component* component);
    virtual void DeleteComponents(bool onlyHidden);
    virtual void ToggleChildVisibility();
    virtual void EnableInput(bool enable);
    virtual ComponentContainer* TopLevelContainer();
    virtual void SetModalComponent(Component* component);
    virtual bool IsBlockedByModal(Component* component);
    virtual bool RaiseEvent(Component* component, int32_t id, uint32_t type, intptr_t p1, intptr_t p2, intptr_t p3,
                            intptr_t p4);
    virtual bool RaiseEventToTop(Component* component, int32_t id, uint32_t type, intptr_t p1, intptr_t p2,
                                 intptr_t p3, intptr_t p4);
    // Routes pointer events to the children; true when one took the event.
    virtual bool ProcessEvent(const ComponentEvent& event);
    virtual void SetActiveComponent(Component* component);
    virtual void ClearActiveComponent();
    virtual Point RootToClient(Point point, const Component* component) const;
    virtual Point RootToComponent(Point point, const Component* component) const;
    virtual Rect ComponentRectToRoot(Rect rectangle, const Component* component) const;
    virtual Point ComponentToRoot(Point point, const Component* component) const;
    virtual Rect ClientRect() const;
    virtual Point ClientOffset() const;
    virtual void SetFocus(Component* component);
    virtual Component* FocusedComponent();

    // Output events sent to a container as a listener are not handled.
    bool ProcessEvent(const OutputEvent&) override { return false; }

    // Destroys the children marked deleted (first in every child's subtree
    // when recursive); only subtrees with something pending are visited.
    void PurgeDeleted(bool recursive);
    // The topmost visible child under a point in client coordinates.
    Component* ComponentAt(Point point, bool recursive, bool skipTransparent) const;
    Component* FindTabStop(Component* current, bool backwards);
    Component* FirstChild() const;
    Component* NextChild(const Component* child) const;
    Component* PreviousChild(const Component* child) const;
    Component* ModalComponent() const { return m_modal; }
    // Every descendant whose font is old gets the new one.
    void ReplaceFont(VFont* old, VFont* font);
    // Every descendant whose font is a key gets the font it maps to, all at
    // once: a font given out is not replaced again.
    void ReplaceFonts(const std::map<VFont*, VFont*>& fonts);

    ComponentContainer* Container() const { return m_container; }
    const std::vector<Component*>& Children() const { return m_children; }
    Component* HoveredChild() const { return m_hovered; }
    Component* ActiveComponent() const { return m_active; }
    Component* MovedComponent() const { return m_moved; }
    Component* DragImage() const { return m_dragImage; }
    Component* DragSource() const { return m_dragSource; }
    bool IsInputDisabled() const { return m_inputDisabled; }
    // True when other is this container or lies inside it.
    bool Encloses(const ComponentContainer* other) const;

    // True while a delivery, update, broadcast or draw runs.
    static bool IsDelivering() { return s_deliveryDepth > 0; }
    // Marks a delivery for as long as it lives.
    class DeliveryScope
    {
    public:
        DeliveryScope() { ++s_deliveryDepth; }
        ~DeliveryScope() { --s_deliveryDepth; }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;
    };

    // Tells whether a container seen earlier has been destroyed since.
    class LifeCheck
    {
    public:
        explicit LifeCheck(const ComponentContainer* container);
        bool Alive() const;

    private:
        const ComponentContainer* m_container;
        uint64_t m_serial;
        uint64_t m_destructions;
    };

protected:
    // Clears this container's and the top-level container's references to
    // the component or anything inside it, and ends a drag it takes part in.
    void ForgetReferences(Component* component);
    // Takes the child out of the lists and clears its links.
    void Unlink(Component* component);
    // Clears the references to a child of this container and unlinks it;
    // false when it is no child or a handler on the way took it elsewhere.
    bool Detach(Component* component);
    // Empties the lists and clears every child's links; the caller owns them.
    std::vector<Component*> TakeChildren();
    // Deletes every child, so that references to them are cleared, then
    // destroys them at once.
    void DestroyChildren();
    // Marks this container and those above it as holding pending deletions.
    void MarkPurgeNeeded();
    // The drag and move state of the top-level container.
    void StartDrag(Component* source, Component* image, Point rootPoint, Point grabOffset);
    void StartMove(Component* component, Point grabOffset);

    Component* m_hovered = nullptr;
    ComponentContainer* m_container = nullptr;
    Component* m_active = nullptr;
    Component* m_modal = nullptr;
    Rect m_clientRect;
    bool m_inputDisabled = false;
    uint32_t m_buttonState = 0;
    Component* m_moved = nullptr;
    Component* m_dragImage = nullptr;
    Component* m_dragSource = nullptr;
    std::vector<Component*> m_children;
    std::vector<Component*> m_pending;
    bool m_purgeNeeded = false;

private:
    friend class Component;

    bool RouteDrag(const ComponentEvent& event);
    bool RouteMove(const ComponentEvent& event);
    bool RouteToActive(const ComponentEvent& event);
    bool RouteToChild(const ComponentEvent& event);
    void LeaveHovered();
    Component* SearchTabStop(Component* current, bool backwards);

    static inline int s_deliveryDepth = 0;
    uint64_t m_serial;
};
}

#pragma once
#include "GUI/ComponentContainer.h"
#include "Util/Delegate.h"
#include "Util/ICloneAble.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class VFont;
namespace QZ
{
class IEnvironment;
namespace Strings
{
class XMLElement;
}
}

namespace GUI
{
using ComponentHandler = Delegate<void(const OutputEvent&)>;
// Per output-event type, the handlers in the order they were added.
using ComponentHandlerMap = std::map<uint32_t, std::vector<ComponentHandler>>;

// A visible rectangle in the tree: position, size, frame, flags, caption
// broken into lines, colours, ID and font. Every change of size, position,
// caption, enable state, style, flags or edge goes through its own
// ProcessEvent as a component event.
class Component : public ComponentContainer, public ICloneAble, public EventListener<ComponentEvent>
{
public:
    enum Flag : uint32_t
    {
        Hidden = 0x1,
        Disabled = 0x2,
        Focused = 0x4,
        PointerInside = 0x8,
        Movable = 0x10,
        BeingMoved = 0x20,
        DeletedFlag = 0x40,
        TabStop = 0x80,
        NoBorder = 0x100,
        NoBehaviour = 0x200,
        NoFocusOnClick = 0x400,
        Transparent = 0x800,
        TextFromTable = 0x1000,
        RaisesDisplayRequest = 0x4000,
        Draggable = 0x8000,
        DropTarget = 0x10000
    };
    enum Alignment : uint32_t
    {
        AlignLeftBit = 0x1,
        AlignRightBit = 0x2,
        AlignTopBit = 0x4,
        AlignBottomBit = 0x8
    };
    static constexpr int ColorCount = 34;

    explicit Component(int32_t id);
    Component(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    Component(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id);
    // Detached and childless; keeps listeners, handlers and the owner.
    Component(const Component& other);
    ~Component() override;

    void Add(Component* component) override;
    bool Remove(Component* component) override;
    // Deletes every child and purges them.
    void RemoveAll() override;
    bool ProcessEvent(const ComponentEvent& event) override;
    using ComponentContainer::ProcessEvent;

    virtual Component* FindById(int32_t id);
    virtual bool RaiseOutputEvent(uint32_t type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4);
    virtual bool RaiseOutputEventToTop(uint32_t type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4);
    virtual std::string Caption() const { return m_caption; }
    virtual uint32_t ModifyStyle(uint32_t add, uint32_t remove);
    virtual uint32_t ModifyFlags(uint32_t add, uint32_t remove);
    virtual void SetTextAlignment(uint32_t bits);
    virtual void AdjustSizeForEdges(Point& size, bool add);
    virtual void UpdateClientRect();
    // Called by the GUI root once per frame before drawing.
    virtual void Update(float) {}
    virtual bool IsInClientArea(Point point) const;
    virtual bool IsPointerInside() const { return (m_flags & PointerInside) != 0; }
    virtual bool IsInside(Point point) const;
    virtual bool SetSize(int32_t width, int32_t height);
    virtual bool SetCaption(const std::string& caption);
    virtual bool SetCaption(const char* caption);
    virtual int32_t EdgeWidth(int section) const;
    virtual int32_t EdgeHeight(int section) const;
    virtual void ParseXML(const QZ::Strings::XMLElement* element, QZ::IEnvironment* environment);
    virtual void SaveXML(QZ::Strings::XMLElement* element) const;
    virtual void SetFont(VFont* font);

    ICloneAble* Clone() const override;

    bool SetPosition(int32_t x, int32_t y);
    bool SetClientSize(int32_t width, int32_t height);
    bool Enable(bool enable);
    void SetVisible(bool visible);
    bool IsVisible() const { return (m_flags & (Hidden | DeletedFlag)) == 0; }
    bool IsEnabled() const;
    bool IsParentDisabled() const;
    bool HasFocus() const { return (m_flags & Focused) != 0; }
    bool IsDeleted() const { return (m_flags & DeletedFlag) != 0; }
    bool HasNoBehaviour() const { return (m_flags & NoBehaviour) != 0; }
    uint32_t Flags() const { return m_flags; }
    uint32_t Style() const { return m_style; }
    uint32_t Edge() const { return m_edge; }
    uint32_t TextAlignment() const { return m_textAlignment; }
    uint32_t UserValue() const { return m_userValue; }
    void SetUserValue(uint32_t value) { m_userValue = value; }
    uint32_t ModifyEdge(uint32_t add, uint32_t remove);

    Component* Parent() const { return m_parent; }
    Component* Owner() const { return m_owner; }
    void SetOwner(Component* owner);
    int32_t ID() const { return m_id; }
    void SetID(int32_t id) { m_id = id; }
    int32_t HottipID() const { return m_hottipId; }
    void SetHottipID(int32_t id) { m_hottipId = id; }
    Point Position() const { return m_position; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    Rect Bounds() const { return Rect(0, 0, m_width, m_height); }
    Point GrabOffset() const { return m_grabOffset; }
    void SetGrabOffset(Point offset) { m_grabOffset = offset; }
    bool BeginMove();
    void EndMove() { m_flags &= ~BeingMoved; }

    uint32_t Color(int index) const;
    void SetColor(int index, uint32_t value, bool isDefault);
    bool IsColorSet(int index) const;

    void AddEventHandler(uint32_t type, ComponentHandler handler);
    void RemoveEventHandler(uint32_t type, ComponentHandler handler);
    const ComponentHandlerMap& Handlers() const { return m_handlers; }

    void MakeModal();
    void MakeActive();
    void RequestFocus();
    void Close(intptr_t result);
    void CenterIn(ComponentContainer* container);
    // True when other is this, an ancestor, or on the owner chain.
    bool IsWithin(const Component* other) const;
    Rect RootRect() const;

    void LayoutText();
    // Cuts text into lines at line feeds, at backslash-n and, for BreakLines,
    // where a line reaches the rectangle's width. With measure the rectangle
    // becomes the size of the lines.
    void BreakLines(const std::string& text, Rect& rectangle, std::vector<std::string>& lines, bool measure) const;
    void SplitLines(const std::string& text, Rect& rectangle, std::vector<std::string>& lines, bool measure) const;
    // Where a one-line text starts, in client coordinates without a rectangle.
    Point TextPosition(const std::string& text, uint32_t alignment, const Rect* rectangle) const;
    const std::vector<std::string>& TextLines() const { return m_textLines; }
    VFont* Font() const { return m_font; }

    void DumpTree(int depth) const;

    // Delivers the event to every descendant, depth first.
    static void BroadcastEvent(ComponentContainer* component, const ComponentEvent& event);

protected:
    bool Send(uint32_t type, Point point = Point(), intptr_t param = 0);

    uint32_t m_edge = 0;
    uint32_t m_style = 0;
    uint32_t m_userValue = 0;
    Point m_position;
    Point m_grabOffset;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_flags = 0;
    std::string m_caption;
    int32_t m_id = 0;
    int32_t m_hottipId = -1;
    uint32_t m_textAlignment = 15;
    std::array<uint32_t, ColorCount> m_colors{};
    std::array<bool, ColorCount> m_colorSet{};
    Component* m_parent = nullptr;
    Component* m_owner = nullptr;
    ComponentHandlerMap m_handlers;
    std::vector<std::string> m_textLines;
    VFont* m_font = nullptr;

private:
    friend class ComponentContainer;

    bool HandleOwnEvent(const ComponentEvent& event);
    bool HandlePointerMoved(const ComponentEvent& event);
    bool HandleFrameMoved(const ComponentEvent& event);
    // Sets the pointer-inside flag and sends the component event 1; false
    // when that deleted or destroyed the component.
    bool EnterPointer(const ComponentEvent& event);
    bool HandlePress(const ComponentEvent& event, uint32_t output);
    bool StartDrag(const ComponentEvent& event);
    bool HasVisibleChildAt(Point point) const;
    void Cut(const std::string& text, Rect& rectangle, std::vector<std::string>& lines, bool measure,
             bool wrap) const;
    // Makes the components this one owns forget it.
    void ReleaseOwned();
    // The components this one owns, so that they forget it when it goes.
    std::vector<Component*> m_owned;
};
}

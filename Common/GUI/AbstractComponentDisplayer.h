#pragma once
#include "App/VInput.h"
#include "Data/EventListener.h"
#include "Data/Service.h"
#include "GUI/Component.h"
#include "Util/CCloneFactory.h"

#include <array>
#include <vector>

namespace QZ
{
struct tRenderFrameEvent;
}

namespace GUI
{
// The top of every shown component tree: routes input from the input
// service, owns the keyboard focus, holds the defaults new components copy,
// draws the trees with a clip stack, and is the class factory of the
// component classes. ComponentType is the class it draws.
template <typename ComponentType>
class AbstractComponentDisplayer : public ComponentContainer,
                                   public EventListener<Vantor::tInputEvent>,
                                   public QZ::Service::Service,
                                   public CCloneFactory
{
public:
    using PostProcessor = Delegate<void(const QZ::Strings::XMLElement*, Component*)>;

    AbstractComponentDisplayer();
    ~AbstractComponentDisplayer() override;

    bool ProcessEvent(const ComponentEvent& event) override;
    void SetFocus(Component* component) override;
    Component* FocusedComponent() override { return m_focus; }
    using ComponentContainer::ProcessEvent;

    // The input listener; always true.
    bool ProcessEvent(const Vantor::tInputEvent& event) override { return OnInputEvent(event); }
    bool OnInputEvent(const Vantor::tInputEvent& event);

    bool ProcessEvent(const char* event, QZ::IService* sender) override;
    void ServiceAdded(const char* name, QZ::IService* service) override;
    void ServiceRemoved(const char* name, QZ::IService* service) override;
    void Init() override;
    void Exit() override;

    virtual void SetClipRect(int x, int y, int width, int height) = 0;
    virtual void SetOffset(int x, int y) = 0;
    virtual void SaveClip() = 0;
    virtual void PushClip(int x, int y, int width, int height, int offsetX, int offsetY);
    virtual void PopClip();
    virtual void SavedClip(int& x, int& y, int& width, int& height, int& offsetX, int& offsetY) const;
    virtual void CloseComponentById(int32_t id);
    virtual void CloseComponent(Component* component);
    virtual void DisplayComponent(ComponentType* component);
    virtual void DisplayTree(ComponentType* component, int offsetX, int offsetY, int clipX, int clipY,
                             int clipWidth, int clipHeight);
    virtual void DisplayChildren(ComponentType* component);
    virtual void PurgeTree();

    // Draws one top-level component and then purges its subtree.
    void DrawComponentClipped(Component* component);
    void DisplayAll();
    // Sizes the root and sends component event 512 to every component.
    void SetScreenSize(int width, int height);
    void SetScreenRect(int x, int y, int width, int height);
    // Each child, then its subtree; queued deletions are skipped.
    Component* FindById(int32_t id);

    void SetDefaultFont(VFont* font) { m_defaultFont = font; }
    VFont* DefaultFont() const { return m_defaultFont; }
    void SetColor(uint32_t index, uint32_t colour);
    uint32_t Color(int index) const;
    float FrameTime() const { return m_frameTime; }
    bool IsClipEmpty() const { return m_clipEmpty; }
    Vantor::VInput* InputService() const { return m_input; }

    void AddPostProcessor(PostProcessor processor);
    void RemovePostProcessor(PostProcessor processor);
    // Builds a component and its children by the elements' "Class" texts;
    // null for an element whose class gives no component.
    Component* ComponentFromXML(const QZ::Strings::XMLElement* element);

    void OnAssetsLoaded(QZ::IService* sender);
    void OnWindowFrameEvent(const QZ::tRenderFrameEvent& event);

    // The deepest template the builder follows.
    static constexpr int MaxBuildDepth = 64;

protected:
    // The component that a key moves the focus to with the arrows.
    Component* ArrowSearch(ComponentContainer* container, Component* current, int key);
    // Drawing of one component, by the class that holds the renderer.
    virtual bool CanDraw() const = 0;
    virtual void DisplayComponentFrame(ComponentType* component) = 0;
    virtual void DisplayComponentContent(ComponentType* component) = 0;
    bool IsShownWithAncestors(const Component* component) const;
    // One top-level component inside the saved clip with origin (ox, oy): its
    // update, then its frame in its bounds and its content in its client
    // area; false when it is hidden or went away in its update.
    bool DrawTopLevel(ComponentType* component, int ox, int oy);
    bool DispatchKey(const ComponentEvent& event);
    void AttachInput(QZ::IService* service);
    void DetachInput();
    void AttachWindowFrame(QZ::IService* service);
    void DetachWindowFrame(QZ::IService* service);
    Component* BuildFromXML(const QZ::Strings::XMLElement* element, int depth);

    std::vector<PostProcessor> m_postProcessors;
    std::vector<Rect> m_savedClips;
    std::vector<Point> m_savedOffsets;
    float m_frameTime = 0.0f;
    VFont* m_defaultFont = nullptr;
    Vantor::VInput* m_input = nullptr;
    bool m_clipEmpty = false;
    std::array<uint32_t, Component::ColorCount> m_colors{};
    Component* m_focus = nullptr;
};
}

#pragma once
#include "App/VFont.h"
#include "Data/Environment.h"
#include "FakeInput.h"
#include "GUI/GUIComponentDisplayer.h"
#include "GUI/GUIScreen.h"
#include "RecordingRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// 8 pixels a glyph, 4 a space, lines of 16.
class FakeFont : public VFont
{
public:
    int TextWidth(const char* text) override
    {
        int width = 0;
        for (const char* c = text; *c; ++c)
            width += *c == ' ' ? 4 : 8;
        return width;
    }
    int LineHeight(int) override { return 16; }
};

// A skinned component that counts its constructions and destructions.
class CountedComponent : public GUIComponent
{
public:
    static inline int constructed = 0;
    static inline int destroyed = 0;
    static inline std::set<const GUI::ComponentContainer*> living;
    static int Alive() { return constructed - destroyed; }
    // True for null and for a living component that is not deleted.
    static bool IsFresh(const GUI::Component* c)
    {
        return !c || (living.count(c) && !c->IsDeleted());
    }

    CountedComponent(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
        : GUIComponent(x, y, width, height, id)
    {
        ++constructed;
        living.insert(this);
    }
    ~CountedComponent() override
    {
        ++destroyed;
        living.erase(this);
    }
};

// Records the output events a component raises to its handlers.
class OutputRecorder
{
public:
    struct Entry
    {
        uint32_t type;
        int32_t id;
        intptr_t p1;
        GUI::Component* component;
    };
    std::vector<Entry> events;

    void Watch(GUI::Component* component, std::initializer_list<uint32_t> types)
    {
        for (uint32_t type : types)
            component->AddEventHandler(type, MakeDelegate<&OutputRecorder::On>(this));
    }
    void On(const GUI::OutputEvent& event) { events.push_back({event.type, event.id, event.p1, event.component}); }
    std::vector<uint32_t> Types() const
    {
        std::vector<uint32_t> types;
        for (const Entry& e : events)
            types.push_back(e.type);
        return types;
    }
    int Count(uint32_t type) const
    {
        int n = 0;
        for (const Entry& e : events)
            n += e.type == type;
        return n;
    }
};

// The root's listener part: every output event raised to the top.
class TopListener : public EventListener<GUI::OutputEvent>
{
public:
    std::vector<GUI::OutputEvent> events;
    bool ProcessEvent(const GUI::OutputEvent& event) override
    {
        events.push_back(event);
        return false;
    }
    int Count(uint32_t type) const
    {
        int n = 0;
        for (const GUI::OutputEvent& e : events)
            n += e.type == type;
        return n;
    }
};

// A drag image handed out by a listener of the drag query.
class DragImages : public EventListener<GUI::OutputEvent>
{
public:
    GUI::Component* image = nullptr;
    bool ProcessEvent(const GUI::OutputEvent& event) override
    {
        if (event.type == GUI::OutputEvent::DragQuery)
            reinterpret_cast<GUI::DragRecord*>(event.p1)->image = image;
        return false;
    }
};

// The GUI root with a recording renderer, a fake font and a fake "Input";
// everything is put back after each test, and no counted component outlives it.
class GUIFixture : public ::testing::Test
{
protected:
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    RecordingRenderer renderer;
    FakeFont font;
    FakeInput input;
    TopListener top;

    void SetUp() override
    {
        m_alive = CountedComponent::Alive();
        QZ::Service::Environment::Instance().SetService("Input", &input);
        root.SetRenderer(&renderer);
        root.SetDefaultFont(&font);
        root.SetScreenSize(800, 600);
        root.AddListener(&top);
    }

    void TearDown() override
    {
        root.RemoveListener(&top);
        root.EnableInput(true);
        Mouse(-1000, -1000, 0);
        root.DeleteComponents(false);
        root.PurgeDeleted(true);
        EXPECT_EQ(root.FocusedComponent(), nullptr);
        EXPECT_EQ(root.ModalComponent(), nullptr);
        EXPECT_EQ(root.ActiveComponent(), nullptr);
        EXPECT_EQ(root.DragImage(), nullptr);
        EXPECT_EQ(root.MovedComponent(), nullptr);
        QZ::Service::Environment::Instance().RemoveService("Input");
        root.SetRenderer(nullptr);
        root.SetDefaultFont(nullptr);
        EXPECT_EQ(CountedComponent::Alive(), m_alive);
    }

    // A counted component added to the parent (the root when null).
    CountedComponent* Make(GUI::ComponentContainer* parent, int x, int y, int w, int h, int id = 0,
                           uint32_t flags = 0)
    {
        auto* c = new CountedComponent(x, y, w, h, id);
        c->ModifyFlags(flags, 0);
        (parent ? parent : static_cast<GUI::ComponentContainer*>(&root))->Add(c);
        return c;
    }

    void Mouse(int x, int y, int buttons) { input.Send(1, x * 65536 + y, buttons); }
    void Click(int x, int y)
    {
        Mouse(x, y, 1);
        Mouse(x, y, 0);
    }
    void Key(int code) { input.Send(7, code, 0); }
    void Typed(int character) { input.Send(2, 0, character); }
    // The recorded calls from the given index on.
    std::vector<std::string> CallsFrom(size_t first) const
    {
        return std::vector<std::string>(renderer.calls.begin() + long(first), renderer.calls.end());
    }

private:
    int m_alive = 0;
};

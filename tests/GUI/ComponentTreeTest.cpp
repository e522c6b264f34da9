/*
 * Checks the component tree: refusal of second parents and cycles, deferred deletion, lookup by
 * id, edge insets, owner chains, colour slots, class registration, and how component state filters
 * output events. Components come from the fixture's Make, which attaches them under the given
 * parent, or under root for nullptr. Results are read through the tree's queries and the
 * recorders.
 */
#include "GUITestSupport.h"
#include "ViewerRecorder.h"

namespace
{
using ComponentTree = GUIFixture;

TEST_F(ComponentTree, AddRefusesSecondParentsAndCycles)
{
    ViewerRecorder viewer;
    CountedComponent* a = Make(nullptr, 0, 0, 100, 100);
    CountedComponent* b = Make(a, 0, 0, 50, 50);
    CountedComponent* c = Make(b, 0, 0, 10, 10);
    // Adding an existing child again still leaves one entry.
    a->Add(b);
    EXPECT_EQ(a->Children().size(), 1u);
    CountedComponent* other = Make(nullptr, 0, 0, 10, 10);
    // A second parent is refused and b stays under a. Refusals reach the viewer as text.
    other->Add(b);
    EXPECT_EQ(b->Parent(), a);
    // a is an ancestor of c, so this would close a cycle. It is refused, as is adding c to itself.
    c->Add(a);
    c->Add(c);
    EXPECT_TRUE(c->Children().empty());
    EXPECT_EQ(root.TopLevelContainer(), &root);
    EXPECT_EQ(c->TopLevelContainer(), &root);
    EXPECT_TRUE(viewer.ReceivedContaining("Component already has parent!"));
    EXPECT_TRUE(viewer.ReceivedContaining("Tried to add component to itself!"));
}

TEST_F(ComponentTree, DeletedChildrenWaitForThePurge)
{
    CountedComponent* screen = Make(nullptr, 0, 0, 100, 100);
    CountedComponent* child = Make(screen, 0, 0, 10, 10, 7);
    int before = CountedComponent::destroyed;
    // Delete hides the child and hides it from FindById, but it stays in Children and alive until
    // a purge.
    screen->Delete(child);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_EQ(screen->FindById(7), nullptr);
    EXPECT_EQ(screen->Children().size(), 1u);
    EXPECT_EQ(CountedComponent::destroyed, before);
    // Creating another child under screen purges the deleted one and destroys it, so the count
    // stays at one.
    Make(screen, 0, 0, 10, 10);
    EXPECT_EQ(CountedComponent::destroyed, before + 1);
    EXPECT_EQ(screen->Children().size(), 1u);
}

TEST_F(ComponentTree, FindByIdPrefersADirectChild)
{
    CountedComponent* screen = Make(nullptr, 0, 0, 100, 100);
    CountedComponent* first = Make(screen, 0, 0, 10, 10, 1);
    CountedComponent* deep = Make(first, 0, 0, 5, 5, 5);
    CountedComponent* direct = Make(screen, 0, 0, 10, 10, 5);
    // Both searches return direct, a child of screen added after first, rather than deep, the
    // child of first. First's own search reaches deep.
    EXPECT_EQ(screen->FindById(5), direct);
    EXPECT_EQ(root.FindById(5), direct);
    EXPECT_EQ(first->FindById(5), deep);
}

TEST_F(ComponentTree, PlainComponentInsetsFollowTheEdge)
{
    struct Case
    {
        uint32_t edge;
        int inset;
    } cases[] = {{0, 1}, {1, 2}, {4, 2}, {3, 1}};
    // Edges 1 and 4 inset by 2, while edges 0 and 3 inset by 1. The client rect loses the inset on
    // both sides, so edge 1 gives 20 - 2 × 2 = 16.
    for (const Case& c : cases)
    {
        GUI::Component plain(0, 0, 20, 20, 0);
        plain.ModifyEdge(c.edge, 0xFFFFFFFFu);
        EXPECT_EQ(plain.ClientOffset(), Point(c.inset, c.inset)) << c.edge;
        EXPECT_EQ(plain.ClientRect(), Rect(0, 0, 20 - 2 * c.inset, 20 - 2 * c.inset)) << c.edge;
    }
}

TEST_F(ComponentTree, OwnerChainsEndAndForgetADestroyedOwner)
{
    CountedComponent* a = Make(nullptr, 0, 0, 10, 10);
    CountedComponent* b = Make(nullptr, 0, 0, 10, 10);
    CountedComponent* c = Make(nullptr, 0, 0, 10, 10);
    a->SetOwner(b);
    b->SetOwner(a);
    // a and b own each other, yet the owner walk for c still ends, returning false.
    EXPECT_FALSE(a->IsWithin(c));
    EXPECT_TRUE(a->IsWithin(b));
    root.Delete(b);
    // Once the purge destroys b, a no longer names it as owner.
    root.PurgeDeleted(true);
    EXPECT_EQ(a->Owner(), nullptr);
}

TEST_F(ComponentTree, ColoursOutsideTheSlotsAreIgnored)
{
    GUIComponent c(0);
    // Slot 5 is stored and marked. A true last argument leaves slot 6 unmarked. Slots 34 and -1
    // are outside the range, so Color(34) reads 0.
    c.SetColor(5, 0x11223344, false);
    c.SetColor(6, 0x55, true);
    c.SetColor(34, 1, false);
    c.SetColor(-1, 1, false);
    EXPECT_EQ(c.Color(5), 0x11223344u);
    EXPECT_TRUE(c.IsColorSet(5));
    EXPECT_FALSE(c.IsColorSet(6));
    EXPECT_EQ(c.Color(34), 0u);
    EXPECT_FALSE(c.IsColorSet(34));
}

TEST_F(ComponentTree, ClassesAreRegisteredBeforeMain)
{
    // Create builds a component by registered class name, and the caller owns the result. A
    // created Screen has width 0, id 0 and edge 8.
    std::unique_ptr<ICloneAble> screen(root.Create("Screen"));
    auto* asScreen = dynamic_cast<GUIScreen*>(screen.get());
    ASSERT_NE(asScreen, nullptr);
    EXPECT_EQ(asScreen->ClassName(), "Screen");
    EXPECT_EQ(asScreen->Width(), 0);
    EXPECT_EQ(asScreen->ID(), 0);
    EXPECT_EQ(asScreen->Edge(), 8u);
    std::unique_ptr<ICloneAble> component(root.Create("GUI.Component"));
    auto* asComponent = dynamic_cast<GUIComponent*>(component.get());
    ASSERT_NE(asComponent, nullptr);
    EXPECT_EQ(asComponent->ClassName(), "GUI.Component");
}

// Output events by component state: enabled, disabled, deleted and being moved.
TEST_F(ComponentTree, EventsByState)
{
    struct Case
    {
        uint32_t type;
        uint32_t output;
    } cases[] = {
        {GUI::ComponentEvent::PointerMoved, GUI::OutputEvent::PointerMoved},
        {GUI::ComponentEvent::LeftDown, GUI::OutputEvent::LeftPressed},
        {GUI::ComponentEvent::LeftUp, GUI::OutputEvent::LeftReleased},
        {GUI::ComponentEvent::RightDown, GUI::OutputEvent::RightPressed},
        {GUI::ComponentEvent::RightUp, GUI::OutputEvent::RightReleased},
        {GUI::ComponentEvent::KeyDown, GUI::OutputEvent::KeyPressed},
        {GUI::ComponentEvent::KeyTyped, GUI::OutputEvent::KeyTyped},
    };
    enum State { Enabled, Disabled, Deleted, Moving };
    for (State state : {Enabled, Disabled, Deleted, Moving})
        for (const Case& c : cases)
        {
            CountedComponent* screen = Make(nullptr, 0, 0, 100, 100);
            CountedComponent* target = Make(screen, 10, 10, 20, 20);
            OutputRecorder recorder;
            recorder.Watch(target, {c.output});
            if (state == Disabled)
                screen->Enable(false);
            if (state == Deleted)
                screen->Delete(target);
            if (state == Moving)
                target->BeginMove();
            GUI::ComponentEvent event(c.type);
            event.point = Point(5, 5);
            event.key = 30;
            target->ProcessEvent(event);
            // Pointer and button types, which are those up to RightUp in value, stay silent while
            // moving, but key events still go out. A disabled parent, or deleting the target,
            // silences every type.
            bool movingSilent = state == Moving && c.type <= GUI::ComponentEvent::RightUp;
            int expected = (state == Enabled || (state == Moving && !movingSilent)) ? 1 : 0;
            EXPECT_EQ(recorder.Count(c.output), expected) << state << " " << c.type;
            root.DeleteComponents(false);
        }
}

TEST_F(ComponentTree, RequestsPassWhileDisabled)
{
    CountedComponent* c = Make(nullptr, 0, 0, 10, 10);
    c->Enable(false);
    OutputRecorder recorder;
    recorder.Watch(c, {GUI::OutputEvent::PositionChanged});
    // Size, position and caption requests succeed while disabled. The position change reaches the
    // component's own recorder once, and top counts none.
    EXPECT_TRUE(c->SetSize(30, 40));
    EXPECT_TRUE(c->SetPosition(3, 4));
    EXPECT_TRUE(c->SetCaption("x"));
    EXPECT_EQ(c->Width(), 30);
    EXPECT_EQ(recorder.Count(GUI::OutputEvent::PositionChanged), 1);
    EXPECT_EQ(top.Count(GUI::OutputEvent::PositionChanged), 0);
    c->Enable(true);
    EXPECT_TRUE(c->IsEnabled());
}
}

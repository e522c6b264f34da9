/*
 * Tests how the GUI fixture's root routes mouse and key input to a tree of CountedComponent
 * objects built with Make. Each test drives input through the fixture's Click, Mouse, Key and
 * Typed helpers. It then checks the events seen by OutputRecorder watchers or by the fixture's own
 * top recorder. It also checks the root's state afterwards: focused, modal, moved and drag
 * components. Tests that add or delete components mid-test, or set the active component, undo that
 * themselves before they end.
 */
#include "GUITestSupport.h"

#include <functional>
#include <map>
#include <string>

namespace
{
using Routing = GUIFixture;

TEST_F(Routing, PressOnAButtonTakesTheFocusAndReleaseReachesTheScreen)
{
    // A null parent makes a top-level component. The button then spans x 50..150 and y 50..80, so
    // the click at (70, 60) lands inside it.
    CountedComponent* screen = Make(nullptr, 0, 0, 400, 300);
    CountedComponent* button = Make(screen, 50, 50, 100, 30, 1, GUI::Component::TabStop);
    OutputRecorder onButton, onScreen;
    onButton.Watch(button, {GUI::OutputEvent::LeftPressed, GUI::OutputEvent::LeftReleased});
    onScreen.Watch(screen, {GUI::OutputEvent::LeftPressed, GUI::OutputEvent::LeftReleased});
    Click(70, 60);
    // The button records both watched types in this order, while the screen records only the
    // second one. This shows how the two halves of the click travel differently.
    EXPECT_EQ(onButton.Types(), (std::vector<uint32_t>{4099, 4098}));
    EXPECT_EQ(onScreen.Types(), (std::vector<uint32_t>{4098}));
    EXPECT_EQ(root.FocusedComponent(), button);
    EXPECT_TRUE(button->HasFocus());
}

TEST_F(Routing, MouseYBelowZeroDecodes)
{
    CountedComponent* screen = Make(nullptr, 0, 0, 400, 300);
    OutputRecorder recorder;
    std::vector<Point> points;
    recorder.Watch(screen, {GUI::OutputEvent::PointerMoved});
    screen->MakeActive();
    // Each pair puts a negative value in x, in y or in both, plus one ordinary point. Every pair
    // must come back unchanged in p1 and p2.
    for (auto [x, y] : {std::pair{10, -3}, std::pair{-7, 5}, std::pair{-2, -1}, std::pair{300, 200}})
    {
        // Only the local recorder is cleared. The checks read the newest entry of the fixture's
        // top recorder, so each iteration looks only at the event its own Mouse call produced.
        recorder.events.clear();
        Mouse(x, y, 0);
        ASSERT_EQ(top.events.empty(), false);
        const GUI::OutputEvent& e = top.events.back();
        EXPECT_EQ(e.p1, x) << x << "," << y;
        EXPECT_EQ(e.p2, y) << x << "," << y;
    }
    // The screen was made active above, so the root's active component is reset before the test
    // ends.
    root.ClearActiveComponent();
}

TEST_F(Routing, ModalDialogBlocksTheScreensButton)
{
    CountedComponent* screen = Make(nullptr, 0, 0, 400, 300);
    CountedComponent* button = Make(screen, 10, 10, 50, 20, 1);
    // The dialog covers x 200..300 and y 100..200. The click at (20, 15) falls inside the button
    // (10..60 by 10..30), not the dialog.
    CountedComponent* dialog = Make(screen, 200, 100, 100, 100, 2);
    dialog->MakeModal();
    OutputRecorder onButton, onScreen;
    onButton.Watch(button, {GUI::OutputEvent::LeftPressed});
    onScreen.Watch(screen, {GUI::OutputEvent::LeftPressed});
    // While the dialog is modal, the press reaches the screen but not the button, and no component
    // takes the focus.
    Click(20, 15);
    EXPECT_EQ(onButton.events.size(), 0u);
    EXPECT_EQ(onScreen.events.size(), 1u);
    EXPECT_EQ(root.FocusedComponent(), nullptr);
    // Removing the dialog from its parent is enough to clear the root's modal component. It is
    // deleted only after it is detached.
    screen->Remove(dialog);
    EXPECT_EQ(root.ModalComponent(), nullptr);
    delete dialog;
    Click(20, 15);
    EXPECT_EQ(onButton.events.size(), 1u);
}

TEST_F(Routing, TabAndArrowsMoveTheFocus)
{
    CountedComponent* screen = Make(nullptr, 0, 0, 400, 300);
    CountedComponent* a = Make(screen, 10, 10, 40, 20, 1, GUI::Component::TabStop);
    CountedComponent* b = Make(screen, 100, 10, 40, 20, 2, GUI::Component::TabStop);
    CountedComponent* c = Make(screen, 10, 100, 40, 20, 3, GUI::Component::TabStop);
    a->RequestFocus();
    // Key 15 steps through the tab stops in creation order: a, then b, then c, and wraps back to
    // a. With shift held, it steps backwards from a to c.
    Key(15);
    EXPECT_EQ(root.FocusedComponent(), b);
    Key(15);
    EXPECT_EQ(root.FocusedComponent(), c);
    Key(15);
    EXPECT_EQ(root.FocusedComponent(), a);
    input.shift = true;
    Key(15);
    EXPECT_EQ(root.FocusedComponent(), c);
    input.shift = false;
    // From c, key 200 lands on a, and key 205 from a lands on b. The same code 203 sent through
    // Typed leaves the focus on b.
    Key(200);
    EXPECT_EQ(root.FocusedComponent(), a);
    Key(205);
    EXPECT_EQ(root.FocusedComponent(), b);
    Typed(203);
    EXPECT_EQ(root.FocusedComponent(), b);
    // With b disabled, key 205 from a finds no target, so the focus stays on a.
    b->Enable(false);
    a->RequestFocus();
    Key(205);
    EXPECT_EQ(root.FocusedComponent(), a);
}

TEST_F(Routing, TabGoesOnPastContainersWithoutTabStops)
{
    struct Case
    {
        // A lower-case letter is a tab stop named by it, 'H' and 'D' a hidden
        // and a disabled tab stop, '-' a plain component and "[...]" a
        // component that is no tab stop, with its children inside.
        const char* tree;
        char from;
        bool backwards;
        // The focus after each TAB.
        const char* visits;
    };
    // For example, "a [-] b" from a visits b, a, b: the bracketed container holds no tab stop and
    // is skipped both ways. "a [-] [p] b" goes from a straight into the container's child p.
    const Case cases[] = {
        {"a [-] b", 'a', false, "bab"},
        {"a b [-]", 'b', false, "ab"},
        {"[-] a b", 'b', false, "ab"},
        {"a [[-] -] b", 'a', false, "ba"},
        {"a [H D -] b", 'a', false, "ba"},
        {"a [-] b", 'b', true, "ab"},
        {"a [-] b [-]", 'b', true, "ab"},
        {"a [-] [p] b", 'a', false, "p"},
        {"[-] a", 'a', false, "a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.tree << " from " << c.from << (c.backwards ? " backwards" : ""));
        std::map<char, GUI::Component*> named;
        // Each non-space token makes a 10 by 10 child of parent. On '[', the parser recurses with
        // text moved past the bracket. The inner loop stops with text on ']', and the outer loop's
        // ++text then steps past it.
        std::function<void(GUI::ComponentContainer*, const char*&)> build = [&](GUI::ComponentContainer* parent,
                                                                                const char*& text) {
            for (; *text && *text != ']'; ++text)
            {
                const char token = *text;
                if (token == ' ')
                    continue;
                // 'H' and 'D' still get the TabStop flag but are never put into named. If focus
                // landed on them, no letter would be added and the visits string would come out
                // short.
                const bool tabStop = token != '-' && token != '[';
                const uint32_t flags = tabStop ? uint32_t(GUI::Component::TabStop) : 0u;
                CountedComponent* child = Make(parent, 0, 0, 10, 10, 0, flags);
                if (token == 'H')
                    child->SetVisible(false);
                else if (token == 'D')
                    child->Enable(false);
                else if (tabStop)
                    named[token] = child;
                if (token == '[')
                    build(child, ++text);
            }
        };
        const char* text = c.tree;
        build(Make(nullptr, 0, 0, 400, 300), text);
        // named.at throws if the start letter is not a tab stop in the tree.
        named.at(c.from)->RequestFocus();
        ASSERT_EQ(root.FocusedComponent(), named.at(c.from));
        input.shift = c.backwards;
        std::string visits;
        for (size_t i = 0; c.visits[i]; ++i)
        {
            Key(15);
            for (const auto& [name, component] : named)
                if (component == root.FocusedComponent())
                    visits += name;
        }
        EXPECT_EQ(visits, c.visits);
        input.shift = false;
        // Deleting and purging every component gives the next case an empty root.
        root.DeleteComponents(false);
        root.PurgeDeleted(true);
    }
}

TEST_F(Routing, MovingByTheFrameEndsOnAMoveWithoutButtons)
{
    CountedComponent* window = Make(nullptr, 100, 100, 100, 100, 1, GUI::Component::Movable);
    window->ModifyEdge(0x4, 0);
    // A press at (101, 101) with button value 1 puts the window into the root's moved state.
    Mouse(101, 101, 1);
    EXPECT_EQ(root.MovedComponent(), window);
    // Moving by (10, 20) with the button held shifts the window from (100, 100) to (110, 120).
    Mouse(111, 121, 1);
    EXPECT_EQ(window->Position(), Point(110, 120));
    // The same position with no button ends the move, clears MovedComponent and drops the
    // BeingMoved flag.
    Mouse(111, 121, 0);
    EXPECT_EQ(root.MovedComponent(), nullptr);
    EXPECT_FALSE(window->Flags() & GUI::Component::BeingMoved);
}

TEST_F(Routing, DragAndDrop)
{
    CountedComponent* source = Make(nullptr, 0, 0, 50, 50, 1, GUI::Component::Draggable);
    CountedComponent* target = Make(nullptr, 200, 0, 50, 50, 2, GUI::Component::DropTarget);
    DragImages images;
    images.image = new CountedComponent(0, 0, 10, 10, 3);
    // The root takes its drag image from this listener. The listener is local, so it is removed
    // again before the test ends.
    root.AddListener(&images);
    OutputRecorder onTarget;
    onTarget.Watch(target, {GUI::OutputEvent::Dropped});
    Mouse(10, 10, 1);
    // The press inside the source followed by a 2-pixel move with the button held starts the drag.
    Mouse(12, 12, 1);
    EXPECT_EQ(root.DragImage(), images.image);
    EXPECT_EQ(root.DragSource(), source);
    // (220, 20) lies inside the target (200..250 by 0..50), and the drag image follows the pointer
    // there.
    Mouse(220, 20, 1);
    EXPECT_EQ(images.image->Position(), Point(220, 20));
    Mouse(220, 20, 0);
    // The target's recorder counts two Dropped events, while the top recorder counts one.
    EXPECT_EQ(onTarget.Count(GUI::OutputEvent::Dropped), 2);
    EXPECT_EQ(top.Count(GUI::OutputEvent::Dropped), 1);
    EXPECT_EQ(root.DragImage(), nullptr);
    EXPECT_TRUE(images.image->IsDeleted());
    root.RemoveListener(&images);
}

TEST_F(Routing, DeletingTheDragSourceEndsTheDragWithoutADrop)
{
    CountedComponent* source = Make(nullptr, 0, 0, 50, 50, 1, GUI::Component::Draggable);
    DragImages images;
    images.image = new CountedComponent(0, 0, 10, 10, 3);
    root.AddListener(&images);
    Mouse(10, 10, 1);
    Mouse(12, 12, 1);
    ASSERT_EQ(root.DragImage(), images.image);
    // Deleting the source mid-drag clears both the drag image and the drag source at once.
    root.Delete(source);
    EXPECT_EQ(root.DragImage(), nullptr);
    EXPECT_EQ(root.DragSource(), nullptr);
    // The release afterwards produces neither a drop nor a drop-nowhere event.
    Mouse(100, 100, 0);
    EXPECT_EQ(top.Count(GUI::OutputEvent::DroppedNowhere), 0);
    EXPECT_EQ(top.Count(GUI::OutputEvent::Dropped), 0);
    root.RemoveListener(&images);
}
}

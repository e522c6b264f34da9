/*
 * Tests the singleton GUI root's drawing, clipping and tree handling against a renderer that
 * records each call as text. Clip rectangles are cut to the 800 by 600 screen, a draw must restore
 * the viewport and leave no saved clip, and huge or tiled components must stay within bounded call
 * counts. Handlers that delete, add, remove or close components while their event is delivered
 * must leave the root's focus, modal, active and hovered pointers null or on living components.
 * Components placed above 4 GiB check that pointers carried by events and drags come back whole.
 */
#include "GUI/DisplayRecord.h"
#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"
#include "GUITestSupport.h"

#include <windows.h>

namespace
{
using Root = GUIFixture;

TEST_F(Root, ClipRectangleIsCutToTheRenderArea)
{
    // x of -10 is cut to 0, and the width drops by the same 10: 100 becomes 90, giving viewport
    // 0,5,90,50.
    root.SetClipRect(-10, 5, 100, 50);
    EXPECT_EQ(renderer.calls.back(), "viewport 0,5,90,50");
    EXPECT_EQ(root.ClipRect(), Rect(0, 5, 90, 50));
    size_t before = renderer.calls.size();
    // A rectangle starting right of the 800-pixel screen is empty and sets no viewport.
    root.SetClipRect(900, 0, 10, 10);
    EXPECT_TRUE(root.IsClipEmpty());
    EXPECT_EQ(renderer.calls.size(), before);
    // Here x plus width passes int max, and the clip must still come out empty.
    root.SetClipRect(2147483000, 2147483000, 2147483000, 10);
    EXPECT_TRUE(root.IsClipEmpty());
}

TEST_F(Root, DrawingIsAnExactCallListAndLeavesTheClipStackEmpty)
{
    auto* c = Make(nullptr, 10, 20, 40, 30);
    c->ModifyEdge(0x2, 0xFFFFFFFFu);
    // As the expected calls show, colour 15 fills the box and colour 21 draws the border.
    c->SetColor(15, 0xFF112233u, false);
    c->SetColor(21, 0xFF000000u, false);
    root.SetClipRect(0, 0, 800, 600);
    size_t first = renderer.calls.size();
    root.DrawComponentClipped(c);
    // The 40 by 30 component at 10,20 gets a one-pixel border. Top: 10,20,40,1. Sides: height 30 -
    // 2 = 28, at x 10 and x 10 + 40 - 1 = 49. Bottom: y 20 + 30 - 1 = 49. The box fills the 38 by
    // 28 inside, and the last call restores the screen viewport.
    EXPECT_EQ(CallsFrom(first), (std::vector<std::string>{
                                    "viewport 10,20,40,30",
                                    "blend 6",
                                    "blend 2",
                                    "box 11,21,38,28,#FF112233",
                                    "blend 6",
                                    "texture 0,0",
                                    "fill 10,20,40,1,#FF000000",
                                    "fill 10,21,1,28,#FF000000",
                                    "fill 49,21,1,28,#FF000000",
                                    "fill 10,49,40,1,#FF000000",
                                    "viewport 11,21,38,28",
                                    "viewport 11,21,38,28",
                                    "viewport 0,0,800,600",
                                }));
    // The outputs start at -1 and must stay there, which shows that no saved clip remains after
    // the draw and the offset is back at 0,0.
    int x = -1, y = -1, w = -1, h = -1, ox = -1, oy = -1;
    root.SavedClip(x, y, w, h, ox, oy);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(ox, -1);
    EXPECT_EQ(root.Offset(), Point(0, 0));
}

TEST_F(Root, HiddenComponentsAndNoRendererDrawNothing)
{
    auto* c = Make(nullptr, 10, 20, 40, 30);
    c->SetVisible(false);
    root.SetClipRect(0, 0, 800, 600);
    size_t first = renderer.calls.size();
    root.DrawComponentClipped(c);
    // A hidden component records only the viewport being reset to the screen.
    EXPECT_EQ(CallsFrom(first), (std::vector<std::string>{"viewport 0,0,800,600"}));
    c->SetVisible(true);
    // Without a renderer, none of these drawing calls may record anything.
    root.SetRenderer(nullptr);
    first = renderer.calls.size();
    root.DrawComponentClipped(c);
    root.DisplayBackground();
    root.ResetAndDisplayAll();
    EXPECT_EQ(renderer.calls.size(), first);
}

class DisplayHandler
{
public:
    GUI::DisplayRecord record;
    int count = 0;
    void On(const GUI::OutputEvent& event)
    {
        // Copies the DisplayRecord that p1 points to, so its fields can be checked after the draw
        // returns.
        record = *reinterpret_cast<const GUI::DisplayRecord*>(event.p1);
        ++count;
    }
};

TEST_F(Root, DisplayRequestCarriesTheRenderer)
{
    // RaisesDisplayRequest makes drawing raise one DisplayRequest carrying the renderer, the
    // component and a value of -1.
    auto* screen = Make(nullptr, 0, 0, 800, 600, 0, GUI::Component::RaisesDisplayRequest);
    DisplayHandler handler;
    screen->AddEventHandler(GUI::OutputEvent::DisplayRequest, MakeDelegate<&DisplayHandler::On>(&handler));
    root.SetClipRect(0, 0, 800, 600);
    root.DrawComponentClipped(screen);
    EXPECT_EQ(handler.count, 1);
    EXPECT_EQ(handler.record.renderer, &renderer);
    EXPECT_EQ(handler.record.component, screen);
    EXPECT_EQ(handler.record.value, -1);
}

TEST_F(Root, HugeComponentsDrawBoundedCalls)
{
    VTexture* texture = renderer.CreateTexture(4, 4, 1, 0);
    ImageSection pixel(texture, 0, 0, 1, 1, 0);
    // Tiling one-pixel sections over an int-max component could mean about 4.6e18 calls. The bound
    // allows one per pixel of the 800 by 600 clip, which is 480000, plus 5000. More than 1000
    // calls shows that drawing did happen.
    auto* c = Make(nullptr, 0, 0, 2147483647, 2147483647);
    for (int i = 0; i < 8; ++i)
        c->SetSection(i, pixel);
    c->SetSection(16, pixel);
    c->ModifyEdge(0x4 | 0x10 | 0x20, 0xFFFFFFFFu);
    root.SetClipRect(0, 0, 800, 600);
    size_t first = renderer.calls.size();
    root.DrawComponentClipped(c);
    EXPECT_LT(renderer.calls.size() - first, 800u * 600u + 5000u);
    EXPECT_GT(renderer.calls.size() - first, 1000u);
}

TEST_F(Root, TilingCutsTheRemainders)
{
    VTexture* texture = renderer.CreateTexture(64, 64, 1, 0);
    auto* c = Make(nullptr, 0, 0, 25, 15);
    c->SetSection(16, ImageSection(texture, 0, 0, 10, 10, 0));
    c->ModifyEdge(0x10, 0xFFFFFFFFu);
    root.SetClipRect(0, 0, 800, 600);
    renderer.draws.clear();
    root.DrawComponentClipped(c);
    std::vector<std::pair<int, int>> sizes;
    for (const auto& draw : renderer.draws)
        sizes.push_back({draw.section.width, draw.section.height});
    // A 25 by 15 component tiled with a 10 by 10 section has columns of 10, 10 and 5 and rows of
    // 10 and 5. That makes six draws, with the last column and row cut to the remainder.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{10, 10}, {10, 10}, {5, 10}, {10, 5}, {10, 5}, {5, 5}}));
}

TEST_F(Root, FrameEventEightReleasesScreenTexturesBeforeDestruction)
{
    EventProducer<QZ::Gamebase::tVFrameEvent> producer;
    auto* screen = new GUIScreen(0, 0, 100, 100, 0);
    root.Add(screen);
    screen->BackgroundTexture().Attach(&renderer, &producer);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // The process id in the name keeps concurrent test processes from sharing one temp file.
    std::string path = std::string(folder) + "qz_gui_" + std::to_string(GetCurrentProcessId()) + ".bmp";
    QZ::Graphic::ImageData image;
    // A 300 by 10 RGB image, wider than the 256 passed to Load.
    image.CreateData(300, 10, QZ::Graphic::FormatR8G8B8, 0);
    ASSERT_TRUE(ImageFormatManager::Instance().SaveData(path.c_str(), &image));
    EXPECT_TRUE(screen->BackgroundTexture().Load(path.c_str(), 256, 256));
    DeleteFileA(path.c_str());
    ASSERT_FALSE(screen->BackgroundTexture().GetTiles().empty());
    // After frame event 8 is sent, deleting and purging the screen must record no renderer call.
    producer.SendEvent(QZ::Gamebase::tVFrameEvent(8));
    size_t first = renderer.calls.size();
    root.Delete(screen);
    root.PurgeDeleted(true);
    EXPECT_EQ(renderer.calls.size(), first);
}

// A handler that changes the tree while the event that called it is delivered.
class Mischief
{
public:
    enum Action { DeleteFocus, DeleteParentThenAdd, DestroyRemovedSubtree, DeleteModalsParent, DeleteSource, CloseScreen };
    Action action = DeleteFocus;
    CountedComponent* screen = nullptr;
    CountedComponent* panel = nullptr;
    CountedComponent* button = nullptr;
    CountedComponent* dialog = nullptr;
    // The handler acts only once, because its own changes can raise further events that call it
    // again.
    bool done = false;

    void On(const GUI::OutputEvent&)
    {
        if (done)
            return;
        done = true;
        GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
        switch (action)
        {
        case DeleteFocus:
            // Deletes whatever holds focus, which starts as the button.
            if (GUI::Component* focus = root.FocusedComponent())
                focus->Container()->Delete(focus);
            break;
        case DeleteParentThenAdd:
            // Deletes the panel and adds a fresh component with id 9 within the same delivery.
            screen->Delete(panel);
            screen->Add(new CountedComponent(0, 0, 5, 5, 9));
            break;
        case DestroyRemovedSubtree:
            // Removes the panel and destroys it at once instead of marking it deleted, but only
            // while it is still under the screen.
            if (panel->Container() == screen)
            {
                screen->Remove(panel);
                delete panel;
            }
            break;
        case DeleteModalsParent:
            // Makes the dialog modal, then deletes its parent panel.
            dialog->MakeModal();
            screen->Delete(panel);
            break;
        case DeleteSource:
            // Deletes the button, which is the source of the click and focus events.
            panel->Delete(button);
            break;
        case CloseScreen:
            root.CloseComponent(screen);
            break;
        }
    }
};

TEST_F(Root, HandlersThatChangeTheTreeLeaveNothingStale)
{
    // Four triggers times six actions gives 24 cases, each with a freshly built tree.
    const uint32_t triggers[] = {GUI::OutputEvent::LeftPressed, GUI::OutputEvent::FocusLost,
                                 GUI::OutputEvent::Deleted, GUI::OutputEvent::DisplayRequest};
    for (uint32_t trigger : triggers)
        for (int action = 0; action <= Mischief::CloseScreen; ++action)
        {
            Mischief mischief;
            mischief.action = Mischief::Action(action);
            mischief.screen = Make(nullptr, 0, 0, 400, 300, 1, GUI::Component::RaisesDisplayRequest);
            mischief.panel = Make(mischief.screen, 10, 10, 200, 200, 2);
            mischief.button = Make(mischief.panel, 10, 10, 50, 20, 3, GUI::Component::TabStop);
            mischief.dialog = Make(mischief.panel, 100, 100, 50, 50, 4);
            CountedComponent* other = Make(mischief.screen, 300, 200, 50, 50, 5, GUI::Component::TabStop);
            mischief.button->RequestFocus();
            ASSERT_EQ(root.FocusedComponent(), mischief.button);
            auto handler = MakeDelegate<&Mischief::On>(&mischief);
            // Deleted is raised by the dialog, DisplayRequest by the screen, and the other two
            // triggers by the button.
            GUI::Component* holder = trigger == GUI::OutputEvent::Deleted         ? mischief.dialog
                                     : trigger == GUI::OutputEvent::DisplayRequest ? mischief.screen
                                                                                   : mischief.button;
            holder->AddEventHandler(trigger, handler);
            // Click 25,25 lands on the button: the panel at 10,10 inside the screen at 0,0 places
            // the button at 20,20 to 70,40.
            if (trigger == GUI::OutputEvent::LeftPressed)
                Click(25, 25);
            else if (trigger == GUI::OutputEvent::FocusLost)
                other->RequestFocus();
            else if (trigger == GUI::OutputEvent::Deleted)
                mischief.panel->Delete(mischief.dialog);
            else
            {
                root.SetClipRect(0, 0, 800, 600);
                root.DrawComponentClipped(mischief.screen);
            }
            std::string label = std::to_string(trigger) + "/" + std::to_string(action);
            EXPECT_TRUE(mischief.done) << label;
            // After the change, every pointer the root keeps must be null or a living, undeleted
            // component.
            EXPECT_TRUE(CountedComponent::IsFresh(root.FocusedComponent())) << label;
            EXPECT_TRUE(CountedComponent::IsFresh(root.ModalComponent())) << label;
            EXPECT_TRUE(CountedComponent::IsFresh(root.ActiveComponent())) << label;
            EXPECT_TRUE(CountedComponent::IsFresh(root.HoveredChild())) << label;
            // Then 50 mouse moves and key presses, a full draw and an update must still leave no
            // stale focus.
            for (int i = 0; i < 50; ++i)
            {
                Mouse((i * 37) % 400, (i * 53) % 300, i % 3);
                Key(15);
                Key(205);
            }
            Mouse(0, 0, 0);
            root.SetClipRect(0, 0, 800, 600);
            for (size_t i = 0; i < root.Children().size(); ++i)
                root.DrawComponentClipped(root.Children()[i]);
            root.Update(0.0f);
            EXPECT_TRUE(CountedComponent::IsFresh(root.FocusedComponent())) << label;
            root.DeleteComponents(false);
        }
}

// Memory above 4 GiB, so that a pointer cut to 32 bits shows.
class HighMemory
{
public:
    HighMemory()
    {
        // Tries the base addresses 2^33, 2^34 and so on below 2^40, stopping at the first 1 MiB
        // block that can be reserved and committed there.
        for (uintptr_t base = uintptr_t(1) << 33; !m_block && base < (uintptr_t(1) << 40); base <<= 1)
            m_block = VirtualAlloc(reinterpret_cast<void*>(base), 1 << 20, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    }
    ~HighMemory()
    {
        if (m_block)
            VirtualFree(m_block, 0, MEM_RELEASE);
    }
    char* At(size_t offset) const { return static_cast<char*>(m_block) + offset; }
    // True only when a block was obtained and it lies above 0xFFFFFFFF.
    bool Ok() const { return m_block && reinterpret_cast<uintptr_t>(m_block) > 0xFFFFFFFFu; }

private:
    void* m_block = nullptr;
};

TEST_F(Root, PointersAboveFourGigabytesComeBackWhole)
{
    HighMemory memory;
    ASSERT_TRUE(memory.Ok());
    // Objects built with placement new inside the high block. They are ended by explicit
    // destructor calls, and HighMemory frees the block.
    auto* screen = new (memory.At(0)) CountedComponent(0, 0, 400, 300, 1);
    screen->ModifyFlags(GUI::Component::RaisesDisplayRequest, 0);
    auto* a = new (memory.At(4096)) CountedComponent(0, 0, 10, 10, 2);
    auto* caption = new (memory.At(8192)) std::string("high caption");
    root.Add(screen);
    screen->Add(a);
    auto* b = Make(screen, 50, 50, 10, 10, 3);
    a->RequestFocus();
    // After focus moves from a to b, the last event is FocusGained, and its p1 must equal a's full
    // address.
    b->RequestFocus();
    ASSERT_GT(top.Count(GUI::OutputEvent::FocusGained), 0);
    EXPECT_EQ(top.events.back().type, uint32_t(GUI::OutputEvent::FocusGained));
    EXPECT_EQ(top.events.back().p1, reinterpret_cast<intptr_t>(a));
    a->SetCaption(*caption);
    EXPECT_EQ(a->Caption(), "high caption");
    DisplayHandler display;
    screen->AddEventHandler(GUI::OutputEvent::DisplayRequest, MakeDelegate<&DisplayHandler::On>(&display));
    root.SetClipRect(0, 0, 800, 600);
    root.DrawComponentClipped(screen);
    EXPECT_EQ(display.record.component, screen);
    auto* image = new (memory.At(12288)) CountedComponent(0, 0, 5, 5, 4);
    DragImages images;
    images.image = image;
    root.AddListener(&images);
    b->ModifyFlags(GUI::Component::Draggable, 0);
    // Pressing on b at 55,55 and moving to 57,57 with the button held starts a drag. The listener
    // answers the drag query with the high-memory image.
    Mouse(55, 55, 1);
    Mouse(57, 57, 1);
    EXPECT_EQ(root.DragImage(), image);
    root.RemoveListener(&images);
    // Each high-memory object is taken out of the tree before its destructor runs: the image
    // first, then a and the screen.
    root.Remove(image);
    image->~CountedComponent();
    screen->Remove(a);
    root.Remove(screen);
    a->~CountedComponent();
    screen->~CountedComponent();
    caption->~basic_string();
}
}

/*
 * Runs one whole frame-application lifetime with a GUI-driven state and checks the order in which
 * the state, the GUI and the renderer are called. MenuState and PresentingRenderer both append to
 * the shared Log, so their calls interleave in a single sequence. GUIFrame pushes the state at
 * start-up, raises one output event from a top-level component in its only Update pass and then
 * quits. The test compares the whole log, then checks that every child of the GUI root is marked
 * deleted and that the root no longer holds a renderer.
 */
#include "App/Frame/CVFrameApp.h"
#include "App/Frame/GUIGameState.h"
#include "GUI/GUIComponent.h"
#include "GUI/GUIComponentDisplayer.h"

#include "RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Log;

class MenuState : public GUIGameState
{
public:
    MenuState() { SetClassName("menu"); }
    // The expected log puts "deleted" after "Exit" and before "shutdown", so the state goes before
    // the renderer is shut down.
    ~MenuState() override { Log.push_back("deleted"); }
    ICloneAble* Clone() const override { return new MenuState(*this); }
    void Init() override { Log.push_back("Init"); }
    void Exit() override { Log.push_back("Exit"); }
    void Display(VRenderer*) override { Log.push_back("Display"); }
    bool ProcessOutputEvent(const GUI::OutputEvent& event) override
    {
        // The type is logged as a number; the expected "Output 4098" entry is the type of the
        // event that Update raises.
        Log.push_back("Output " + std::to_string(event.type));
        return true;
    }
};

// A renderer that presents what it is given.
class PresentingRenderer : public RecordingRenderer
{
public:
    bool BeginScene() override { return Note("begin"); }
    bool EndScene() override { return Note("end"); }
    bool Present(const RECT*, const RECT*) override { return Note("present"); }
    bool Shutdown() override { return Note("shutdown"); }
    bool Release() override { return Note("release"); }

private:
    // Returns true so that each overridden renderer call reports success to the frame.
    bool Note(const char* call)
    {
        Log.push_back(call);
        return true;
    }
};

// Pushes the menu on start and, in its one pass, lets a top-level
// component raise an output event.
class GUIFrame : public CVFrameApp
{
public:
    bool InitInstance() override
    {
        // The frame is pointed at the member renderer rather than a loaded module, so every
        // renderer call lands in Log.
        m_renderer = &renderer;
        GetStateStack().PushState(new MenuState);
        // Activation is sent by hand so the loop runs its pass; the WindowProc override keeps it
        // active if the system passes activation elsewhere.
        SendMessageA(GetWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
        return true;
    }
    void Update(float) override
    {
        // Not deleted here: after Run the test expects every child of the GUI root to report
        // IsDeleted.
        auto* button = new GUIComponent(0);
        GetGUI().Add(button);
        button->RaiseOutputEventToTop(GUI::OutputEvent::LeftReleased, 0, 0, 0, 0);
        // Ends the loop after this single pass, and Run returns the 0 given here. The log shows
        // the output event before "begin", so the update comes before the pass draws.
        Quit(0);
    }
    // Stays active when another program takes the activation, so that its pass runs.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATE)
            wParam = WA_ACTIVE;
        return CVFrameApp::WindowProc(message, wParam, lParam);
    }

    PresentingRenderer renderer;
};
}

TEST(FrameGUITest, StatesAreDrawnThroughTheirScreensAndHearTheGUI)
{
    Log.clear();
    GUIFrame frame;
    ASSERT_TRUE(frame.Create(WS_OVERLAPPED | WS_SYSMENU, 800, 600, "frame GUI test", 0, 0, 0));
    EXPECT_EQ(frame.Run(), 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"Init", "Output 4098", "begin", "Display", "end", "present", "Exit",
                                             "deleted", "shutdown", "release"}));
    GUIComponentDisplayer& root = frame.GetGUI();
    for (GUI::Component* component : root.Children())
        EXPECT_TRUE(component->IsDeleted());
    // Run must also leave the GUI root without a renderer.
    EXPECT_EQ(root.Renderer(), nullptr);
}

#pragma once
#include <cstdint>

class GUIGameState;
namespace GUI
{
class Component;
}

// What the state stack needs of the GUI root to give its states screens.
class IStateScreens
{
public:
    virtual ~IStateScreens() = default;

    // False while the GUI root (the service "GUI") does not exist.
    virtual bool HasRoot() = 0;
    // A new "Screen" from the GUI class factory; null when the class is not
    // registered.
    virtual GUI::Component* CreateScreen() = 0;
    virtual void SetSize(GUI::Component* screen, int32_t width, int32_t height) = 0;
    // Sets the screen's flag 0x4000, so that it raises the display request
    // (output event 4864) instead of drawing itself, and binds that request
    // to the stack's DisplayState for the state.
    virtual void BindDisplay(GUI::Component* screen, GUIGameState* state) = 0;
    // Adds the screen to the GUI root as a top-level component.
    virtual void AddScreen(GUI::Component* screen) = 0;
    // Lets the GUI root delete the screen (queued).
    virtual void DeleteScreen(GUI::Component* screen) = 0;
};

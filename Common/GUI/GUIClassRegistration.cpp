/*
 * Provides the factory functions for the "GUI.Component" and "Screen" classes and registers them
 * with the GUI root through static objects. This lets the root create either class by name before
 * main starts.
 */
#include "GUI/GUIClassRegistration.h"

#include "GUI/GUIComponentDisplayer.h"
#include "GUI/GUIScreen.h"

// The component classes of the GUI class factory, registered before main.
ICloneAble* CreateGUIComponent()
{
    // The class name is set here because the constructor leaves it unset, and the factory name
    // must match it.
    auto* component = new GUIComponent(0);
    component->SetClassName("GUI.Component");
    return component;
}

ICloneAble* CreateGUIScreen()
{
    return new GUIScreen(0, 0, 0, 0, 0);
}

namespace
{
struct GUIClassRegistrar
{
    GUIClassRegistrar(const char* name, CCloneFactory::CreateFunction create)
    {
        GUIComponentDisplayer::Instance().Register(name, create, true);
    }
};

const GUIClassRegistrar RegisterGUIComponent("GUI.Component", CreateGUIComponent);
const GUIClassRegistrar RegisterGUIScreen("Screen", CreateGUIScreen);
}
